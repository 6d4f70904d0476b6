"""Vidmora: SIGTERM and SIGHUP close the window as a close does; the first start's mark is saved at its Yes.

Each signal is sent to the program as a logout, a shutdown or a service manager's stop sends
it. At rest the program ends with status 0 and its settings file holds the window's choices
(a pass mode changed just before). With a question open (Settings > Profile Setup) the
question is closed as No and the program ends: the profile copies stay untouched. Mid-run
the file under way ends as Stop leaves it (a shorter, playable file and nothing hidden or
temporary beside it), no other file begins, and the program ends. A first start killed with
SIGKILL right after its set-up's Yes does not ask again at the next start."""
import os
import signal
import subprocess
import time

from e2elib import media
from e2elib.programs import MainWindow, twips
from e2elib.screen import Failure, is_text, wait_for

PASS_LINE = 7          # the settings file's pass value, counted from 0
FIRST_RUN_LINE = 10    # its first-start mark


def end_with(w, number, what, timeout=60):
    """Sends a signal to the program and waits for it to end; returns how long it took."""
    sent = time.monotonic()
    os.kill(w.process.pid, number)
    try:
        status = w.process.wait(timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"Vidmora did not end within {timeout} s of {signal.Signals(number).name} ({what})")
    if status != 0:
        raise Failure(f"Vidmora ended with status {status} after {signal.Signals(number).name} ({what}), expected 0")
    return time.monotonic() - sent


def option_chosen(w, option):
    """Whether an option button shows the dot of the chosen one in its round mark."""
    image = w.screen.image(f"{option}-mark", w.id)
    left, top, _, _ = w.rect(option)
    return image.count((left - w.left + 3, top - w.top + 2, 9, 9), is_text) > 10


def pass_saved(s):
    return s.settings("profile.txt")[PASS_LINE]


def run(s):
    at_rest(s)
    during_a_question(s)
    mid_run(s)
    first_start_killed_after_its_yes(s)


def at_rest(s):
    # The settings of the first start say two passes: a changed choice must reach the file.
    for number, option, expected in ((signal.SIGTERM, "optOnePass", "1"), (signal.SIGHUP, "optTwoPass", "2")):
        w = s.main_window("vidmora", "Vidmora")
        w.click(option, dx=8)
        # Sent before the window shows the click's choice, the signal could end the program
        # before the click reaches it.
        wait_for(f"{option} to show as chosen", lambda: option_chosen(w, option), 10)
        end_with(w, number, "at rest")
        saved = pass_saved(s)
        s.log(f"{signal.Signals(number).name} at rest: pass {saved!r} saved")
        if saved != expected:
            raise Failure(f"after {signal.Signals(number).name} the settings file holds pass {saved!r}, "
                          f"expected the window's {expected!r}")


def during_a_question(s):
    profiles = os.path.join(s.drive_c, "Program Files", "Windows Media Components", "Encoder", "Profiles")
    copy = os.path.join(profiles, "Rizuru ROR Medium CBR.prx")
    before = os.stat(copy)
    w = s.main_window("vidmora", "Vidmora")
    w.click("optOnePass", dx=8)
    # Settings > Profile Setup asks whether to copy the profiles again, Yes being the default.
    w.menu("Settings", 1)
    box = w.wait_message_box(10)
    s.screen.shot("signal-during-question", box)
    end_with(w, signal.SIGTERM, "during a question")
    after = os.stat(copy)
    if (after.st_ino, after.st_mtime_ns, after.st_size) != (before.st_ino, before.st_mtime_ns, before.st_size):
        raise Failure("the question open at SIGTERM was taken as Yes: the user's profile copy was replaced")
    if pass_saved(s) != "1":
        raise Failure(f"with a question open, SIGTERM saved pass {pass_saved(s)!r}, expected the window's '1'")


def mid_run(s):
    clips = s.folder("Clips")
    converted = s.folder("Converted")
    os.link(s.fixture("film-240s.vob", media.dvd_vob, 240, rate="3M"), os.path.join(clips, "a-long.vob"))
    os.link(s.fixture("film-6s.vob", media.dvd_vob, 6), os.path.join(clips, "b-short.vob"))

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Clips")
    w.choose_folder("cmdOutput", "Converted")
    row_height, row_top = w.list_rows("File1")
    w.click_row("File1", 1, row_height, row_top, modifier="ctrl")
    if w.selected_rows("File1", row_height, row_top, 2) != [0, 1]:
        raise Failure("click and Ctrl-click did not select both files")
    w.choose_from_list("Combo1", "Rizuru ROR High C")
    # One pass: the signal then lands in the pass that writes the output.
    w.click("optOnePass", dx=8)

    titles = w.record_titles()
    w.click("cmdStart")
    wait_for("the running caption", lambda: w.title().startswith("Vidmora - running"), 30)
    wait_for("the progress read-outs", lambda: w.text_pixels("Label17") > 10, 10)
    # The bar fills once some of the file is encoded: the signal then has something to keep.
    wait_for("the progress bar to fill", lambda: w.progress_filled() > 10, 30)
    titles.stop()
    if titles.count("Vidmora - stopped"):
        raise Failure("the long file ended before the signal could be sent; it is too short for this machine")
    # The bound is only far beyond the second or so a stop takes, for a loaded machine.
    took = end_with(w, signal.SIGTERM, "mid-run", 60)
    s.log(f"SIGTERM mid-run: the program ended {took:.1f} s later")

    outputs = sorted(os.listdir(converted))
    s.log(f"output folder: {outputs}")
    if outputs != ["a-long.wmv"]:
        raise Failure(f"the output folder holds {outputs}, expected only the stopped file's part (no hidden or "
                      f"temporary file, no next file)")
    path = os.path.join(converted, "a-long.wmv")
    seconds = media.duration(path)
    if not 0 < seconds < 200:
        raise Failure(f"the stopped file lasts {seconds:.1f} s of 240")
    media.frame_rgb(path, max(0.0, seconds - 1.5), 320, 240)
    if pass_saved(s) != "1":
        raise Failure(f"SIGTERM mid-run saved pass {pass_saved(s)!r}, expected the window's '1'")


def first_start_killed_after_its_yes(s):
    # The shipped settings file: no profile yet, and the mark of a first start.
    lines = s.settings("profile.txt")
    shipped = ["[profile]", "", "", "[recalc]", "0", "", "[pass]", "2", "", "[FirstRun]", "1", ""]
    with open(os.path.join(s.program_dir, "profile.txt"), "w", encoding="latin-1", newline="") as settings:
        settings.write("\r\n".join(shipped))
    process = s.launch("vidmora")
    # The pointer to Settings > Profile Setup (OK), then the set-up's question (Yes).
    s.start_messages(process, "Vidmora", 2)
    wait_for("the first start's mark to be saved",
             lambda: s.settings("profile.txt")[FIRST_RUN_LINE] == "0", 10)
    # Killed while the set-up's report is still on the screen, as a crash would end it.
    os.kill(process.pid, signal.SIGKILL)
    process.wait(10)
    s.log(f"settings after the kill: {s.settings('profile.txt')} (before the start: {lines})")
    # The next start shows its window straight away: a message would come before it.
    process = s.launch("vidmora")
    first = s.screen.wait_window("^Vidmora$", 30, pid=process.pid)
    if s.screen.geometry(first)[2] != twips(7116):
        s.screen.shot("killed-first-start-asks-again", first)
        raise Failure("the start after a first start killed after its Yes showed a message first")
    MainWindow(s, process, "Vidmora").close()
