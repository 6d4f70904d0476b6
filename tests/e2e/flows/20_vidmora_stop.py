"""Vidmora: Stop during a long file ends that file only; the run goes on with the next."""
import os
import time

from e2elib import media
from e2elib.screen import Failure, wait_for

PROFILE_BPS = 448000   # Rizuru ROR High CBR


def run(s):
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
    # One pass: Stop then lands in the pass that writes the output.
    w.click("optOnePass", dx=8)

    titles = w.record_titles()
    w.click("cmdStart")
    wait_for("the running caption", lambda: w.title().startswith("Vidmora - running"), 30)
    wait_for("the progress read-outs", lambda: w.text_pixels("Label17") > 10, 10)
    # The bar fills once some of the file is encoded: Stop then has something to keep, and
    # the picture shows a run under way.
    wait_for("the progress bar to fill", lambda: w.progress_filled() > 10, 30)
    s.keep_doc_shot(w.screen.shot("vidmora-mid-run", w.id), "vidmora.png")
    if titles.count("Vidmora - stopped"):
        raise Failure("the long file ended before Stop could be clicked; it is too short for this machine")
    stopped_at = time.monotonic()
    w.click("cmdStop")
    w.wait_run_end([os.path.join(converted, "b-short.wmv")], 60)
    seen = w.wait_run_over(titles)
    s.log(f"captions seen: {seen}")
    w.check_run_captions(seen, files=2)
    first_stop = next(moment for moment, title in titles.changes if title == "Vidmora - stopped")
    # What shows the stop is the stopped file's length below; this bound is only far beyond
    # the second or so a stop takes, so that a loaded machine does not fail it.
    if first_stop - stopped_at > 30:
        raise Failure(f"the file stopped {first_stop - stopped_at:.1f} s after the click on Stop")

    outputs = sorted(os.listdir(converted))
    s.log(f"output folder: {outputs}")
    # The next file is converted whole.
    media.check_asf(os.path.join(converted, "b-short.wmv"), True, PROFILE_BPS, round(media.duration(
        os.path.join(clips, "b-short.vob"))))
    # The stopped file keeps what was written, as a playable file, and nothing else is left.
    if outputs != ["a-long.wmv", "b-short.wmv"]:
        raise Failure(f"the output folder holds {outputs}, expected the stopped file's part and the next file")
    path = os.path.join(converted, "a-long.wmv")
    seconds = media.duration(path)
    if not 0 < seconds < 200:
        raise Failure(f"the stopped file lasts {seconds:.1f} s of 240")
    media.frame_rgb(path, max(0.0, seconds - 1.5), 320, 240)
    w.close()
