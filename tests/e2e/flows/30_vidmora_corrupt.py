"""Vidmora: a corrupt file mid-batch ends the run with a message naming it; nothing of it is left.

All files are selected with Ctrl+A; the file before the corrupt one is converted."""
import os

from e2elib import media
from e2elib.screen import Failure, wait_for

PROFILE_BPS = 448000


def run(s):
    clips = s.folder("Clips")
    converted = s.folder("Converted")
    os.link(s.fixture("film-6s.vob", media.dvd_vob, 6), os.path.join(clips, "a-first.vob"))
    media.corrupt(os.path.join(clips, "b-broken.mpg"))
    os.link(s.fixture("vcd-6s.dat", media.vcd_dat, 6), os.path.join(clips, "c-last.dat"))
    sources_before = {name: os.path.getsize(os.path.join(clips, name)) for name in os.listdir(clips)}

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Clips")
    w.choose_folder("cmdOutput", "Converted")
    row_height, row_top = w.list_rows("File1")
    w.screen.key("ctrl+a")
    if w.selected_rows("File1", row_height, row_top, 3) != [0, 1, 2]:
        raise Failure("Ctrl+A did not select all three files")
    w.choose_from_list("Combo1", "Rizuru ROR High C")

    titles = w.record_titles()
    windows_before = w.windows_now()
    w.click("cmdStart")
    message = w.screen.wait_window("^Vidmora$", 60, pid=w.process.pid, exclude=windows_before)
    # A box may be mapped a moment before it takes its size and draws its text.
    wait_for("the message box to be drawn", lambda: w.screen.geometry(message)[2] > 50, 10)
    left, top, width, height = w.screen.geometry(message)
    read = []

    def names_the_file():
        read.append(w.screen.read_text("corrupt-file-message", message, (0, 0, width, height)))
        return "b-broken.mpg" in read[-1]

    try:
        wait_for("the message to name the corrupt file", names_the_file, 20)
    except Failure:
        raise Failure(f"the message does not name the corrupt file: {read[-1]!r}") from None
    text = read[-1]
    s.log(f"message: {text!r}; captions so far: {titles.titles()}")
    w.screen.click(left + width // 2, top + height // 2)   # the box takes the keys
    w.screen.key("Return")
    wait_for("the message box to close", lambda: message not in w.windows_now(), 10)
    # The failure ends the run: the window is reset, its caption the program's name alone,
    # and the run gives the window back (the title watcher has seen all it did by then).
    try:
        wait_for("the window at rest", lambda: w.process.poll() is not None or (
            w.title() == "Vidmora" and w.controls_back() and titles.titles()[-1:] == ["Vidmora"]), 30)
    except Failure:
        raise Failure(f"after the message the window did not come to rest: caption {w.title()!r}, "
                      f"captions seen {titles.titles()}") from None
    finally:
        titles.stop()
    s.log(f"captions seen: {titles.titles()}; title now {w.title()!r}")
    if w.process.poll() is not None:
        raise Failure("Vidmora ended after the corrupt file")
    if w.title() != "Vidmora" or titles.count("Vidmora - stopped") != 1:
        raise Failure(f"after the message the run went on: {titles.titles()}")

    outputs = sorted(os.listdir(converted))
    s.log(f"output folder: {outputs}")
    media.check_asf(os.path.join(converted, "a-first.wmv"), True, PROFILE_BPS,
                    round(media.duration(os.path.join(clips, "a-first.vob"))))
    # Nothing of the corrupt file, no hidden half-written file, and the file after it is
    # left for another run.
    if outputs != ["a-first.wmv"]:
        raise Failure(f"the output folder holds {outputs}, expected only the file before the corrupt one")
    sources_after = {name: os.path.getsize(os.path.join(clips, name)) for name in os.listdir(clips)}
    if sources_after != sources_before:
        raise Failure(f"the input folder changed: {sources_before} became {sources_after}")
    w.close()
