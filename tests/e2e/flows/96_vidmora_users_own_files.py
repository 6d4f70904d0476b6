"""Vidmora: the user's own files stay as they are.

A folder holds clip.mpg, clip.wmv and the user's own clip_2.wmv, which is not selected.
Converting the first two into that folder keeps all three byte for byte: a numbered name is
taken only where no file has it, so the outputs are clip_3.wmv and clip_4.wmv.

Then the program folder lies on a full file system: closing the window cannot save the
settings file, says so with the reason, and the settings file stays whole."""
import filecmp
import os
import shutil
import subprocess

from e2elib import media
from e2elib.screen import Failure, wait_for

PROFILE_BPS = 448000   # Rizuru ROR High CBR


def own_wmv(path, seconds, frequency):
    """A video of the user's own, in Windows Media format already."""
    media.ffmpeg("-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f", "lavfi",
                 "-i", f"sine=frequency={frequency}:sample_rate=44100", "-t", seconds, "-c:v", "wmv2",
                 "-b:v", "500k", "-c:a", "wmav2", "-b:a", "64k", "-ac", "2", "-f", "asf", path)


def numbered_names_leave_the_users_file(s):
    clips = s.folder("Clips")
    files = {
        "clip.mpg": s.fixture("vcd-3s.mpg", media.vcd_dat, 3),
        "clip.wmv": s.fixture("own-3s.wmv", own_wmv, 3, 770),
        "clip_2.wmv": s.fixture("own-2s.wmv", own_wmv, 2, 550),
    }
    for name, fixture in files.items():
        shutil.copyfile(fixture, os.path.join(clips, name))

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Clips")
    w.choose_folder("cmdOutput", "Clips")
    row_height, row_top = w.list_rows("File1")
    w.click_row("File1", 1, row_height, row_top, modifier="ctrl")
    if w.selected_rows("File1", row_height, row_top, 3) != [0, 1]:
        raise Failure("click and Ctrl-click did not select clip.mpg and clip.wmv alone")
    w.choose_from_list("Combo1", "Rizuru ROR High C")
    w.click("optOnePass", dx=8)

    outputs = {"clip_3.wmv": "clip.mpg", "clip_4.wmv": "clip.wmv"}
    w.click("cmdStart")
    w.wait_run_end([os.path.join(clips, name) for name in outputs], 120)
    w.wait_window_back()
    w.screen.shot("users-own-files-done", w.id)
    if w.message_boxes():
        raise Failure("a message came up after the run")

    present = sorted(os.listdir(clips))
    expected = sorted(list(files) + list(outputs))
    if present != expected:
        raise Failure(f"the folder holds {present}, expected {expected}")
    for name, fixture in files.items():
        if not filecmp.cmp(os.path.join(clips, name), fixture, shallow=False):
            raise Failure(f"{name} was changed by the run")
    for output, source in outputs.items():
        media.check_asf(os.path.join(clips, output), True, PROFILE_BPS, round(media.duration(files[source])))
    w.close()


def mount(*args):
    run = subprocess.run(["mount", *args], capture_output=True, text=True)
    if run.returncode != 0:
        raise Failure(f"mount {' '.join(args)} failed (the flow needs root): {run.stderr.strip()}")


def settings_kept_on_a_full_disk(s):
    folder = s.program_dir
    settings = os.path.join(folder, "profile.txt")
    with open(settings, "rb") as f:
        before = f.read()
    # The program folder's files, on a file system of their own with no byte to spare.
    aside = os.path.join(s.work_dir, "program-folder")
    shutil.rmtree(aside, ignore_errors=True)
    shutil.copytree(folder, aside, symlinks=True)
    size = sum(os.lstat(os.path.join(root, name)).st_size for root, _, names in os.walk(aside) for name in names)
    mount("-t", "tmpfs", "-o", f"size={size + (1 << 20)}", "tmpfs", folder)
    try:
        subprocess.run(["cp", "-a", aside + "/.", folder], check=True)
        filler = os.path.join(folder, ".filler")
        with open(filler, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError:
                pass
        w = s.main_window("vidmora", "Vidmora")
        w.click("optOnePass", dx=8)
        windows_before = w.windows_now()
        w.screen.close(w.id)
        box = w.screen.wait_window("^Vidmora$", 30, pid=w.process.pid, exclude=windows_before)
        wait_for("the message box to be drawn", lambda: w.screen.geometry(box)[2] > 50, 10)
        left, top, width, height = w.screen.geometry(box)
        text = wait_for("the message's text", lambda: w.screen.read_text(
            "settings-not-saved", box, (0, 0, width, height)) or None, 10)
        s.log(f"message: {text!r}")
        if "could not be saved" not in text or "Disk full" not in text or "profile.txt" not in text:
            raise Failure(f"closing on a full disk did not say the settings could not be saved and why: {text!r}")
        w.screen.click(left + width // 2, top + 8)
        w.screen.key("Return")
        w.process.wait(20)
        with open(settings, "rb") as f:
            after = f.read()
        if after != before:
            raise Failure(f"the settings file changed on a full disk: {before!r} became {after!r}")
        leftovers = sorted(set(os.listdir(folder)) - set(os.listdir(aside)) - {".filler"})
        if leftovers:
            raise Failure(f"the failed save left {leftovers} in the program folder")
    finally:
        for process in s.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        subprocess.run(["umount", folder], check=False)
        if os.path.ismount(folder):
            subprocess.run(["umount", "-l", folder], check=False)
        shutil.rmtree(aside, ignore_errors=True)


def run(s):
    numbered_names_leave_the_users_file(s)
    settings_kept_on_a_full_disk(s)
