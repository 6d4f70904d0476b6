"""The screen as a user meets it: windows found by title, clicks and keys through
xdotool, screenshots, and the colours of regions in them."""
import os
import re
import shutil
import subprocess
import threading
import time

from . import xserver


# ImageMagick's converter (a PATH may put another program of that name first).
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


class Failure(AssertionError):
    """A step whose outcome is not what a user should get."""


def wait_for(what, condition, timeout, interval=0.05):
    """Polls condition() until it returns a true value, at most timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


class Image:
    """A screenshot as RGB pixels (read through ImageMagick as PPM)."""

    def __init__(self, path):
        data = subprocess.run([CONVERT, path, "ppm:-"], check=True, capture_output=True).stdout
        fields = []
        position = 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position) + 1
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise Failure(f"{path}: not an 8-bit RGB picture")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[position + 1:]
        self.path = path

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])

    def count(self, region, predicate):
        left, top, width, height = region
        found = 0
        for y in range(max(0, top), min(self.height, top + height)):
            for x in range(max(0, left), min(self.width, left + width)):
                if predicate(self.pixel(x, y)):
                    found += 1
        return found

    def rows_with(self, region, predicate, minimum=3):
        """The rows of a region in which at least `minimum` pixels match."""
        left, top, width, height = region
        rows = []
        for y in range(max(0, top), min(self.height, top + height)):
            hits = 0
            for x in range(max(0, left), min(self.width, left + width)):
                if predicate(self.pixel(x, y)):
                    hits += 1
                    if hits >= minimum:
                        rows.append(y)
                        break
        return rows


def is_highlight(rgb):
    """The toolkit's selection colour: a saturated blue."""
    r, g, b = rgb
    return b >= 150 and b - r >= 90 and b - g >= 30


def is_folder_button(rgb):
    """The folder buttons' colour at rest (0, 192, 192); a run paints them grey."""
    r, g, b = rgb
    return r <= 8 and abs(g - 192) <= 8 and abs(b - 192) <= 8


def is_text(rgb):
    r, g, b = rgb
    return r < 110 and g < 110 and b < 110


def bands(rows):
    """Runs of consecutive row numbers as (first, last) pairs."""
    runs = []
    for y in rows:
        if runs and y == runs[-1][1] + 1:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    return [tuple(run) for run in runs]


class Screen:
    def __init__(self, display, shots_dir):
        self.display = display
        self.shots_dir = shots_dir
        self.env = dict(os.environ, DISPLAY=display)
        self._shot_number = 0

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    # Windows -----------------------------------------------------------------
    def windows(self, title_pattern=None, pid=None):
        """Visible windows, by a regular expression on the whole title and/or by process."""
        args = ["search", "--onlyvisible"]
        if pid is not None and title_pattern is not None:
            args += ["--all"]   # xdotool takes a window that meets any one condition otherwise
        if pid is not None:
            args += ["--pid", pid]
        if title_pattern is not None:
            args += ["--name", title_pattern]
        elif pid is None:
            args += ["--name", "."]
        return [int(line) for line in self.xdotool(*args, check=False).split()]

    def title(self, window):
        return self.xdotool("getwindowname", window, check=False).rstrip("\n")

    def geometry(self, window):
        """(left, top, width, height) of the window's inside, in screen pixels."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_window(self, title_pattern, timeout=20.0, pid=None, exclude=()):
        def found():
            for window in self.windows(title_pattern, pid):
                if window not in exclude:
                    return window
            return None
        return wait_for(f"a window titled /{title_pattern}/", found, timeout)

    def wait_gone(self, window, timeout=20.0):
        wait_for(f"window {window} to close", lambda: window not in self.windows(pid=None), timeout)

    def close(self, window):
        xserver.close_window(self.display, window)

    # Mouse and keys ------------------------------------------------------------
    def click(self, x, y, button=1, modifier=None, repeat=1):
        args = []
        if modifier:
            args += ["keydown", modifier]
        args += ["mousemove", "--sync", int(x), int(y), "sleep", "0.05", "click"]
        if repeat > 1:
            args += ["--repeat", repeat, "--delay", 80]
        args += [button]
        if modifier:
            args += ["keyup", modifier]
        self.xdotool(*args)
        time.sleep(0.15)

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)
        time.sleep(0.15)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)
        time.sleep(0.15)

    # Pictures ------------------------------------------------------------------
    def shot(self, name, window="root"):
        """A screenshot of the screen or of one window, kept among the run's pictures."""
        self._shot_number += 1
        path = os.path.join(self.shots_dir, f"{self._shot_number:02d}-{name}.png")
        subprocess.run(["import", "-display", self.display, "-window", str(window), path],
                       check=True, capture_output=True)
        return path

    def image(self, name, window="root"):
        return Image(self.shot(name, window))

    def read_text(self, name, window, region):
        """The text shown in a region of a window (left, top, width, height), read by optical
        character recognition (tesseract) from a screenshot enlarged four times."""
        if not shutil.which("tesseract"):
            raise Failure("tesseract is missing (scripts/install-deps installs it)")
        shot = self.shot(name, window)
        left, top, width, height = region
        crop = shot[:-4] + "-crop.png"
        subprocess.run([CONVERT, shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", "-colorspace", "Gray",
                        "-resize", "400%", "-threshold", "60%", crop], check=True)
        result = subprocess.run(["tesseract", crop, "-", "--psm", "6"], capture_output=True, text=True)
        return " ".join(result.stdout.split())


class TitleRecorder:
    """Every change of a window's title, with the time it was seen (xprop -spy)."""

    def __init__(self, screen, window):
        self.changes = []
        self._process = subprocess.Popen(["xprop", "-spy", "-id", str(window), "_NET_WM_NAME"],
                                         env=screen.env, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, text=True)
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()
        # xprop prints the title as it stands first: from then on no change is missed.
        wait_for("the title watcher to start", lambda: self.changes, 20)

    def _read(self):
        pattern = re.compile(r'= "(.*)"$')
        for line in self._process.stdout:
            match = pattern.search(line.strip())
            if match:
                with self._lock:
                    self.changes.append((time.monotonic(), match.group(1)))

    def titles(self):
        with self._lock:
            return [title for _, title in self.changes]

    def count(self, title):
        """How many times the title was reached: repeated notifications of one change
        (two changes in quick succession read after both) count once."""
        reached = 0
        previous = None
        for seen in self.titles():
            if seen == title and previous != title:
                reached += 1
            previous = seen
        return reached

    def stop(self):
        self._process.terminate()
        self._process.wait()
        self._thread.join(2)
