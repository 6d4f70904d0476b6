"""The installed programs in the suite's own prefix, started as the desktop's menu starts
them, and their windows driven by the places of their controls."""
import os
import shlex
import shutil
import signal
import subprocess
import time

from .screen import Failure, TitleRecorder, bands, is_folder_button, is_highlight, is_text, wait_for


def twips(value):
    """Twips (1440 to the inch) to pixels at 96 dots per inch, as the window places them."""
    return (value * 2 + 15) // 30


# Places of the main window's controls in twips (left, top, width, height), measured from
# the top left corner of the window's area below the menu bar.
CONTROLS = {
    "cmdInput": (480, 360, 1092, 300),
    "cmdOutput": (1920, 360, 1092, 300),
    "Text4": (3600, 360, 3492, 732),
    "File1": (0, 960, 3492, 1944),
    "Text3": (3600, 1440, 3492, 1524),
    "Combo1": (720, 3120, 6372, 315),
    "Label7": (2520, 3600, 4452, 204),
    "optOnePass": (720, 3840, 1695, 200),
    "Label1": (2520, 3840, 2532, 204),
    "chkCopytoStorage": (5040, 3840, 900, 252),
    "Label12": (6000, 3852, 1092, 204),
    "Label2": (2520, 4080, 2532, 204),
    "chkTrim": (5040, 4080, 612, 252),
    "txtMarkin": (6000, 4110, 440, 200),
    "txtMarkout": (6580, 4110, 440, 200),
    "optTwoPass": (720, 4320, 1695, 200),
    "Label3": (2520, 4320, 2532, 204),
    "txtCropTop": (6360, 4350, 300, 200),
    "chkCrop": (5040, 4410, 612, 252),
    "Combo2": (5040, 4430, 2052, 288),
    "txtCropLeft": (6000, 4440, 300, 200),
    "txtCropRight": (6720, 4440, 300, 200),
    "chkVideo": (1560, 4530, 732, 252),
    "chkAudio": (840, 4560, 732, 192),
    "Label5": (2520, 4560, 2652, 204),
    "txtCropBottom": (6360, 4570, 300, 200),
    "ProgressBar1": (240, 4800, 6732, 96),
    "cmdReset": (240, 4920, 2172, 340),
    "cmdStart": (2520, 4920, 2172, 340),
    "cmdStop": (4800, 4920, 2172, 340),
    "Label6": (120, 5280, 4332, 204),
    "Label17": (240, 5280, 2172, 200),
    "Label16": (2520, 5280, 2172, 200),
    "Label15": (5400, 5280, 1692, 200),
    "frameTimer": (2400, 3480, 2412, 1332),
    # Inside frameTimer, placed from the frame's corner.
    "lblClock": (2400 + 1116, 3480 + 240, 936, 252),
    "txtTimer": (2400 + 1080, 3480 + 480, 660, 288),
    "frameOK": (2400 + 1080, 3480 + 840, 492, 280),
}
# The window's area below the menu bar: 7116 x 5628 twips.
AREA_HEIGHT = twips(5628)

# The profile family each program ships.
FAMILIES = {"Vidmora": "Rizuru ROR", "Sonmora": "Rizoze VOZ"}

# The three menus of the menu bar, left to right.
MENUS = ("Settings", "Mode", "Help")


def process_gone(pid):
    """Whether a process that is not ours to wait for has ended (a zombie has)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return True


def desktop_exec(entry_path):
    """The argument list of a .desktop entry's Exec key, as a desktop's menu reads it."""
    exec_line = None
    with open(entry_path, encoding="utf-8") as entry:
        in_main = False
        for line in entry:
            line = line.rstrip("\n")
            if line.startswith("["):
                in_main = line == "[Desktop Entry]"
            elif in_main and line.startswith("Exec="):
                exec_line = line[len("Exec="):]
    if exec_line is None:
        raise Failure(f"{entry_path} has no Exec key")
    # The string escapes of the file format first, then the quoting of the Exec key.
    unescaped = exec_line.replace("\\\\", "\0").replace("\\s", " ").replace("\0", "\\")
    return [word for word in shlex.split(unescaped) if not (len(word) == 2 and word[0] == "%")]


class Session:
    """One run of the suite: the prefix, the environment of the programs, the folders
    of the flows under drive C:, and the programs started."""

    def __init__(self, source_dir, build_dir, work_dir, screen, docs_dir=None, package_root=None):
        self.source_dir = source_dir
        self.package_root = package_root
        self.build_dir = build_dir
        self.work_dir = work_dir
        self.screen = screen
        self.docs_dir = docs_dir
        self.data_home = os.path.join(work_dir, "xdg-data")
        self.prefix = os.path.join(self.data_home, "mora")
        self.drive_c = os.path.join(self.prefix, "drive_c")
        self.program_dir = os.path.join(self.drive_c, "Program Files", "Vidmora")
        self.media_dir = os.path.join(work_dir, "media")
        self.processes = []
        self.flow_folders = []
        self.baseline = {}
        home = os.path.join(work_dir, "home")
        runtime = os.path.join(work_dir, "runtime")
        for folder in (home, runtime, self.media_dir):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        keep = {name: os.environ[name] for name in ("PATH", "LD_LIBRARY_PATH") if name in os.environ}
        self.env = dict(keep, HOME=home, XDG_DATA_HOME=self.data_home,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_RUNTIME_DIR=runtime, DISPLAY=screen.display, QT_QPA_PLATFORM="xcb",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8", NO_AT_BRIDGE="1")
        if package_root:
            # The package's commands come first, as /usr/bin does for an installed package.
            self.env["PATH"] = os.pathsep.join([os.path.join(package_root, "usr", "bin"), self.env.get("PATH", "")])
            self.env["XDG_DATA_DIRS"] = os.path.join(package_root, "usr", "share")

    def install(self):
        """Lays out the prefix and the menu entries as the set-up does, into the suite's own
        XDG_DATA_HOME. The package's programs lay out the prefix themselves."""
        if self.package_root:
            return
        script = os.path.join(self.source_dir, "scripts", "install-prefix")
        subprocess.run([script, self.build_dir], env=dict(os.environ, XDG_DATA_HOME=self.data_home),
                       check=True, capture_output=True)

    # Media and folders ---------------------------------------------------------
    def fixture(self, name, maker, *args, **kwargs):
        """A media file, made once and kept between runs of the suite under a name that
        holds how it was made."""
        recipe = "-".join([maker.__name__] + [str(arg) for arg in args] +
                          [f"{key}{value}" for key, value in sorted(kwargs.items())])
        path = os.path.join(self.media_dir, f"{recipe}-{name}")
        if not os.path.exists(path):
            partial = os.path.join(self.media_dir, f"partial-{recipe}-{name}")
            maker(partial, *args, **kwargs)
            os.replace(partial, path)
        return path

    def folder(self, name):
        """A fresh folder at the root of drive C:, removed after the flow."""
        path = os.path.join(self.drive_c, name)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        self.flow_folders.append(path)
        return path

    def drive_c_folders(self):
        """The folders of C:\\ in the order the folder tree shows them."""
        names = [name for name in os.listdir(self.drive_c) if os.path.isdir(os.path.join(self.drive_c, name))]
        return sorted(names, key=lambda name: (name.lower(), name))

    def settings(self, file_name):
        path = os.path.join(self.program_dir, file_name)
        with open(path, encoding="latin-1", newline="") as settings:
            return settings.read().split("\r\n")

    # Programs ------------------------------------------------------------------
    def launch(self, desktop_id):
        """Starts a program by its menu entry."""
        entries = os.path.join(self.package_root, "usr", "share") if self.package_root else self.data_home
        entry = os.path.join(entries, "applications", desktop_id + ".desktop")
        argv = desktop_exec(entry)
        log = open(os.path.join(self.work_dir, f"{desktop_id}-{len(self.processes)}.log"), "w")
        process = subprocess.Popen(argv, env=self.env, stdout=log, stderr=subprocess.STDOUT,
                                   cwd=self.work_dir, start_new_session=True)
        log.close()
        self.processes.append(process)
        return process

    def settings_name(self, title):
        return "profile.txt" if title == "Vidmora" else "profile2.txt"

    def start_messages(self, process, title, count, read=False):
        """Answers the first `count` message boxes of a program's start, each with Return
        (OK, or Yes to a question), before its window shows; each is kept as a screenshot
        named by its place, and its text is read when asked. Returns the texts read. A
        program that another one started is given as None: its boxes are found by title."""
        texts = []
        seen = []
        for number in range(count):
            box = self.screen.wait_window(f"^{title}$", 30, pid=process.pid if process else None, exclude=seen)
            seen.append(box)
            wait_for("the message box to be drawn", lambda: self.screen.geometry(box)[2] > 50, 10)
            left, top, width, height = self.screen.geometry(box)
            name = f"{title.lower()}-start-message-{number + 1}"
            if read:
                # A box may be mapped a moment before its text is drawn.
                texts.append(wait_for("the message's text", lambda: self.screen.read_text(
                    name, box, (0, 0, width, height)) or None, 10))
            else:
                self.screen.shot(name, box)
            self.screen.click(left + width // 2, top + 8)
            self.screen.key("Return")
            self.screen.wait_gone(box, 10)
        return texts

    def first_start(self, desktop_id, title, read=False):
        """A program's first start in the prefix, as a new user meets it: a message points
        to Settings > Profile Setup (OK), the first start then asks whether to copy the
        shipped profiles into the encoder's folder (Yes) and reports the copy (OK); the
        profile list's reload entry then lists them, and one is picked. Closing the window
        writes the settings file that later flows start from. Returns the messages' texts
        when asked to read them."""
        process = self.launch(desktop_id)
        # The messages come while the window loads, before the window itself is shown.
        texts = self.start_messages(process, title, 3, read)
        window = MainWindow(self, process, title)
        window.choose_from_list("Combo1", "<reload")
        window.choose_from_list("Combo1", FAMILIES[title] + " Medium CBR")
        window.close()
        self.baseline[title] = self.settings(self.settings_name(title))
        return texts

    def main_window(self, desktop_id, title):
        """The program's window, started from its menu entry as a returning user meets it:
        profiles installed, the settings of the first start."""
        if title not in self.baseline:
            self.first_start(desktop_id, title)
        return MainWindow(self, self.launch(desktop_id), title)

    def end_flow(self):
        for process in self.processes:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self.processes = []
        # Programs that the flow's programs started (the companion, the profile editor)
        # end with the flow too: every window on the suite's display is the suite's.
        ended = []
        for window in self.screen.windows():
            pid = self.screen.xdotool("getwindowpid", window, check=False).strip()
            if pid.isdigit() and int(pid) > 1:
                try:
                    os.kill(int(pid), signal.SIGTERM)
                    ended.append(int(pid))
                except ProcessLookupError:
                    pass
        # A program ended so saves its settings as it closes: that must be over before the
        # settings of the first start are put back below.
        for pid in ended:
            try:
                wait_for(f"process {pid} to end", lambda: process_gone(pid), 10)
            except Failure:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        for folder in self.flow_folders:
            shutil.rmtree(folder, ignore_errors=True)
        self.flow_folders = []
        # Each flow starts with the settings of the first start, not those of another flow.
        for title, lines in self.baseline.items():
            with open(os.path.join(self.program_dir, self.settings_name(title)), "w", encoding="latin-1",
                      newline="") as settings:
                settings.write("\r\n".join(lines))

    def log(self, text):
        print(f"    {text}", flush=True)

    def keep_doc_shot(self, path, name):
        """Copies a screenshot into the README's pictures (docs/) when asked to."""
        if self.docs_dir:
            shutil.copyfile(path, os.path.join(self.docs_dir, name))


class MainWindow:
    """The main window of Vidmora or Sonmora, its controls found by their places."""

    def __init__(self, session, process, title, timeout=30.0):
        self.session = session
        self.screen = session.screen
        self.process = process
        self.product = title
        self._drive_c_open = False
        # Message boxes carry the program's title too: the main window is the one of the
        # window's fixed width.
        self.id = wait_for(f"{title}'s main window", self._find, timeout)
        wait_for("the window to settle at its fixed size", self._settled, 10)

    def _find(self):
        if self.process.poll() is not None:
            raise Failure(f"{self.product} ended at start-up with status {self.process.returncode}")
        for window in self.screen.windows(f"^{self.product}( - .*)?$", self.process.pid):
            if self.screen.geometry(window)[2] == twips(7116):
                return window
        return None

    def _settled(self):
        left, top, width, height = self.screen.geometry(self.id)
        if height <= AREA_HEIGHT:
            return False
        self.left, self.top, self.width, self.height = left, top, width, height
        self.menu_height = height - AREA_HEIGHT
        return True

    def message_boxes(self):
        """The open message boxes of the program (titled as the program, not its window)."""
        return [window for window in self.screen.windows(f"^{self.product}$", self.process.pid) if window != self.id]

    def wait_message_box(self, timeout):
        return wait_for(f"a message box of {self.product}", lambda: (self.message_boxes() or [None])[0], timeout)

    def answer(self, box, key="Return"):
        """Answers a message box with a key (Return takes its default button)."""
        left, top, width, height = self.screen.geometry(box)
        self.screen.click(left + width // 2, top + 8)
        self.screen.key(key)
        wait_for("the message box to close", lambda: box not in self.message_boxes(), 10)

    def title(self):
        return self.screen.title(self.id)

    def rect(self, control):
        left, top, width, height = CONTROLS[control]
        return (self.left + twips(left), self.top + self.menu_height + twips(top), twips(width), twips(height))

    def point(self, control, dx=None, dy=None):
        """A point of a control: its centre, or dx/dy pixels from its left/top edge (negative
        from the right/bottom edge)."""
        left, top, width, height = self.rect(control)
        x = left + width // 2 if dx is None else (left + dx if dx >= 0 else left + width + dx)
        y = top + height // 2 if dy is None else (top + dy if dy >= 0 else top + height + dy)
        return x, y

    def click(self, control, dx=None, dy=None, modifier=None, repeat=1):
        x, y = self.point(control, dx, dy)
        self.screen.click(x, y, modifier=modifier, repeat=repeat)

    def replace_text(self, control, text):
        """Clicks into an entry box, selects what it holds and types over it."""
        self.click(control)
        self.screen.key("ctrl+a")
        self.screen.type(text)

    def choose_from_list(self, combo, text):
        """Opens a drop-down list with its arrow, types the beginning of an entry (the open
        list moves to the first entry that begins so) and clicks that entry."""
        before = self.windows_now()
        self.click(combo, dx=-8)
        popup = wait_for("the list to open", lambda: (list(self.windows_now() - before) or [None])[0], 5)
        self.screen.type(text)
        time.sleep(0.3)
        left, top, width, height = self.screen.geometry(popup)
        image = self.screen.image(f"{combo}-list", popup)
        runs = bands(image.rows_with((2, 0, width - 20, height), is_highlight, minimum=width // 3))
        if len(runs) != 1:
            raise Failure(f"no single entry of {combo}'s list is marked after typing {text!r}: {runs}")
        first, last = runs[0]
        self.screen.click(left + width // 3, top + (first + last) // 2)
        wait_for("the list to close", lambda: popup not in self.windows_now(), 5)

    def windows_now(self):
        return set(self.screen.windows(pid=self.process.pid))

    def menu(self, menu, item_index):
        """Opens a menu of the menu bar by a click on its first title and moves to it by the
        arrow keys, then picks the item at item_index (0 = the first). A menu opened by the
        click has no item marked yet; one reached with Right has its first item marked."""
        self.screen.click(self.left + 20, self.top + self.menu_height // 2)
        moves = MENUS.index(menu)
        keys = ["Right"] * moves + ["Down"] * (item_index + (0 if moves else 1)) + ["Return"]
        self.screen.key(*keys)

    def close(self, timeout=20.0):
        """Closes the window as the window manager's close button does, and waits for the
        program to end."""
        self.screen.close(self.id)
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.product} did not end within {timeout:g} s of closing its window")

    # The two lists ---------------------------------------------------------------
    def list_rows(self, control, first_row_click=True):
        """The height of a list's rows, measured from the selection band of its first row."""
        left, top, width, height = self.rect(control)
        if first_row_click:
            self.screen.click(left + width // 3, top + 6)
        image = self.screen.image(f"{control}-first-row", self.id)
        region = (twips(CONTROLS[control][0]) + 4, self.menu_height + twips(CONTROLS[control][1]) + 1,
                  twips(CONTROLS[control][2]) // 2, twips(CONTROLS[control][3]) - 2)
        runs = bands(image.rows_with(region, is_highlight, minimum=20))
        if not runs:
            raise Failure(f"no selected row to be seen in {control}")
        first, last = runs[0]
        return last - first + 1, first - self.menu_height - twips(CONTROLS[control][1])

    def row_point(self, control, row, row_height, row_top):
        left, top, width, height = self.rect(control)
        y = top + row_top + row * row_height + row_height // 2
        if y >= top + height - 2:
            raise Failure(f"row {row} of {control} is not in sight")
        return left + width // 3, y

    def click_row(self, control, row, row_height, row_top, modifier=None):
        x, y = self.row_point(control, row, row_height, row_top)
        self.screen.click(x, y, modifier=modifier)

    def selected_rows(self, control, row_height, row_top, rows):
        image = self.screen.image(f"{control}-selection", self.id)
        left, top, width, height = self.rect(control)
        selected = []
        for row in range(rows):
            y = top + row_top + row * row_height + row_height // 2 - self.top
            region = (left - self.left + 4, y - 1, width // 2, 3)
            if image.count(region, is_highlight) > 20:
                selected.append(row)
        return selected

    # The folder dialog ---------------------------------------------------------
    def choose_folder(self, button, folder_name, doc_shot=None):
        """Picks a folder of drive C: with the folder dialog: a click on C:, a double click
        that opens it, a click on the folder's node, OK."""
        before = self.windows_now()
        self.click(button)
        title = "Select input directory" if button == "cmdInput" else "Select output directory"
        dialog = self.screen.wait_window(f"^{title}$", 10, pid=self.process.pid)
        left, top, width, height = self.screen.geometry(dialog)
        tree_height = twips(3852)
        self.screen.click(left + 60, top + 6)
        image = self.screen.image("folder-dialog-drive", dialog)
        runs = bands(image.rows_with((30, 0, width - 60, tree_height), is_highlight, minimum=15))
        if not runs:
            raise Failure("clicking the first node of the folder tree selected nothing")
        row_top, row_last = runs[0]
        row_height = row_last - row_top + 1
        rows = [None] + self.session.drive_c_folders()
        if folder_name not in rows:
            raise Failure(f"{folder_name} is not a folder of C:")
        first_node = (left + 60, top + row_top + row_height // 2)
        # The dialog keeps its tree when it comes back: C: is opened on its first showing only.
        if not self._drive_c_open:
            self.screen.click(*first_node, repeat=2)
            self._drive_c_open = True
        row = rows.index(folder_name)
        self.screen.click(left + 70, top + row_top + row * row_height + row_height // 2)
        if doc_shot:
            self.session.keep_doc_shot(self.screen.shot("folder-dialog", dialog), doc_shot)
        ok_x = left + twips(2000 + 1455 // 2)
        ok_y = top + height - twips(715) + twips(340) // 2 + twips(390)
        self.screen.click(ok_x, ok_y)
        wait_for(f"the dialog \"{title}\" to close", lambda: dialog not in self.screen.windows(pid=self.process.pid), 10)
        return before

    # What the window shows ------------------------------------------------------
    def text_pixels(self, control):
        """How many dark (text) pixels a control's place shows."""
        image = self.screen.image(f"{control}-text", self.id)
        left, top, width, height = self.rect(control)
        return image.count((left - self.left, top - self.top, width, height), is_text)

    def progress_filled(self):
        """How many pixels of the progress bar show its fill (in the selection colour): none
        until a run has encoded some of its file."""
        image = self.screen.image("ProgressBar1-fill", self.id)
        left, top, width, height = self.rect("ProgressBar1")
        return image.count((left - self.left, top - self.top, width, height), is_highlight)

    def read_text(self, control):
        """The text a control shows, read from the screen."""
        left, top, width, height = self.rect(control)
        return self.screen.read_text(f"{control}-read", self.id, (left - self.left, top - self.top - 1, width, height + 2))

    def record_titles(self):
        return TitleRecorder(self.screen, self.id)

    def wait_run_end(self, outputs, timeout):
        """Waits until every given output file exists (the engine names a file only once it
        is complete) and the caption reads stopped."""
        wait_for(f"the outputs {[os.path.basename(path) for path in outputs]} and the stopped caption",
                 lambda: all(os.path.exists(path) for path in outputs)
                 and self.title() == f"{self.product} - stopped", timeout)

    def controls_back(self):
        """Whether the window shows its folder buttons in their colour at rest: a run paints
        them grey from its start until it gives the window back, its copy to a storage card
        included."""
        image = self.screen.image("run-controls", self.id)
        for control in ("cmdInput", "cmdOutput"):
            left, top, width, height = self.rect(control)
            if image.count((left - self.left, top - self.top, width, height), is_folder_button) < width * height // 4:
                return False
        return True

    def wait_window_back(self, timeout=60):
        """After wait_run_end: waits until the run has given the window back, or a message of
        the program stands in front of it (a run shows its messages before it gives the
        window back)."""
        wait_for("the run to give the window back", lambda: self.message_boxes() or self.controls_back(), timeout)

    def wait_run_over(self, titles, timeout=60):
        """After wait_run_end: waits until the run has given the window back (or a message
        of the program stands in front of it) and the title watcher has seen the stopped
        caption, then stops the watcher. Returns the captions seen."""
        self.wait_window_back(timeout)
        wait_for("the title watcher to see the stopped caption",
                 lambda: titles.titles()[-1:] == [f"{self.product} - stopped"], timeout)
        titles.stop()
        return titles.titles()

    def check_run_captions(self, seen, files):
        """The caption through a run of some files. Each file changes it at least four times:
        starting, running (then its moving dots), stopping, stopped. A watcher reads the
        caption after each change, so a read can come after the next change already (the
        engine reports starting and running within microseconds): the values read are the
        run's captions in their order, one read a change."""
        product = self.product
        running = {f"{product} - running", f"{product} - running .", f"{product} - running ..",
                   f"{product} - running ..."}
        allowed = running | {product, f"{product} - starting", f"{product} - stopping", f"{product} - stopped"}
        strange = [title for title in seen if title not in allowed]
        if strange:
            raise Failure(f"captions {strange} are none of the run's")
        changes = seen[1:] if seen and seen[0] == product else seen
        if len(changes) < 4 * files:
            raise Failure(f"{len(changes)} caption changes for {files} files, expected at least four a file: {seen}")
        if changes[0] not in (f"{product} - starting", f"{product} - running"):
            raise Failure(f"the run's first caption is {changes[0]!r}, expected starting (or running read late)")
        if not any(title in running for title in changes):
            raise Failure(f"the caption never read running: {seen}")
        if changes[-1] != f"{product} - stopped":
            raise Failure(f"the run's last caption is {changes[-1]!r}, expected stopped")

    @staticmethod
    def check_clock_text(hms, earliest, latest, what):
        """A clock text hh:mm:ss lies between two moments (seconds of the epoch)."""
        seconds = int(hms[0]) * 3600 + int(hms[1]) * 60 + int(hms[2])

        def of_day(moment):
            local = time.localtime(moment)
            return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec

        if not of_day(earliest) - 1 <= seconds <= of_day(latest) + 1:
            raise Failure(f"the {what} time {':'.join(hms)} is not the moment of the run")
