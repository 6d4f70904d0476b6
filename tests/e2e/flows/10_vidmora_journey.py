"""Vidmora's whole journey: folders, files, profile, two-pass, trim, crop; captions, summary, outputs.

Folders by clicking the tree's nodes, files by click, Shift-click and Ctrl-click, a profile
picked in the list, two-pass with the picture analysed, trim and a crop preset; the caption
through starting, running and stopped for each file; the summary line; the outputs by ffprobe."""
import os
import re
import time

from e2elib import media
from e2elib.screen import Failure, wait_for

PROFILE = "Rizuru ROR High CBR"
PROFILE_BPS = 448000
BORDER = 24           # red pixels round the source pictures; the preset crops 33 a side
TRIM_IN, TRIM_OUT = 2, 3


def run(s):
    clips = s.folder("Clips")
    converted = s.folder("Converted")
    sources = {
        "a-film.vob": s.fixture("film-16s.vob", media.dvd_vob, 16, border=BORDER),
        "b-vcd.dat": s.fixture("vcd-6s.dat", media.vcd_dat, 6),
        "c-home.avi": s.fixture("home-12s.avi", media.avi, 12),
        "d-film.vob": s.fixture("film-12s.vob", media.dvd_vob, 12, border=BORDER),
    }
    for name, fixture in sources.items():
        os.link(fixture, os.path.join(clips, name))
    for name in ("a-film.vob", "d-film.vob"):
        picture = media.frame_rgb(sources[name], 1, 320, 240)
        if media.red_pixels(picture) < 1000:
            raise Failure(f"the fixture {name} lacks the red border the crop check relies on")

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Clips", doc_shot="folder-dialog.png")
    w.choose_folder("cmdOutput", "Converted")

    # Click the first file, Shift-click the third, Ctrl-click the second off and the fourth on.
    row_height, row_top = w.list_rows("File1")
    w.click_row("File1", 2, row_height, row_top, modifier="shift")
    if w.selected_rows("File1", row_height, row_top, 4) != [0, 1, 2]:
        raise Failure("Shift-click did not select the first three files")
    w.click_row("File1", 1, row_height, row_top, modifier="ctrl")
    w.click_row("File1", 3, row_height, row_top, modifier="ctrl")
    selected = w.selected_rows("File1", row_height, row_top, 4)
    if selected != [0, 2, 3]:
        raise Failure(f"after the Ctrl-clicks rows {selected} are selected, expected [0, 2, 3]")

    w.choose_from_list("Combo1", PROFILE)
    w.click("optTwoPass", dx=8)
    w.click("chkVideo", dx=7)
    w.click("chkTrim", dx=7)
    w.replace_text("txtMarkin", str(TRIM_IN))
    w.replace_text("txtMarkout", str(TRIM_OUT))
    w.click("chkCrop", dx=7)
    w.choose_from_list("Combo2", "Widescreen 1,85")

    summary_before = w.text_pixels("Label6")
    titles = w.record_titles()
    started, started_here = time.time(), time.monotonic()
    w.click("cmdStart")
    w.wait_run_end([os.path.join(converted, name) for name in ("a-film.wmv", "c-home.wmv", "d-film.wmv")], 180)
    seen = w.wait_run_over(titles)
    s.log(f"captions seen: {seen}")
    w.check_run_captions(seen, files=3)

    # The summary line stands where the read-outs were, with the run's start and end.
    try:
        wait_for("the summary line", lambda: w.text_pixels("Label6") > summary_before + 20, 30)
    except Failure:
        raise Failure("no summary line after the run") from None
    # The run is over and its summary shown: its end lies before this moment.
    ended = time.time()
    # The run takes its start before the first file's caption changes: the start lies
    # between the click and the moment the title watcher saw that change.
    first_change = next((moment for moment, _ in titles.changes if moment > started_here), None)
    if first_change is None:
        raise Failure(f"the caption did not change after Start: {seen}")
    first_caption = started + (first_change - started_here)
    summary = w.read_text("Label6")
    s.log(f"summary line read: {summary!r}")
    # Recognition may take a small ";" or "," for a neighbour; the words and digits count.
    match = re.search(r"Status: ready[;:,.]? start[;:]? (\d+)-(\d+)[,.]? (\d\d)[:.](\d\d)[:.](\d\d)[;:,.]? "
                      r"end[;:]? (\d+)-(\d+)[,.]? (\d\d)[:.](\d\d)[:.](\d\d)", summary)
    if not match:
        raise Failure(f"the summary line reads {summary!r}")
    today = time.localtime(started)
    if match.group(1, 2) != (str(today.tm_mday), str(today.tm_mon)):
        raise Failure(f"the summary line's start date is {match.group(1)}-{match.group(2)}")
    w.check_clock_text(match.group(3, 4, 5), started, first_caption, "start")
    # The end date is the day the last file ended: that of the run's start, or of its end
    # should the run have gone past midnight.
    end_dates = {(str(day.tm_mday), str(day.tm_mon)) for day in (time.localtime(started), time.localtime(ended))}
    if match.group(6, 7) not in end_dates:
        raise Failure(f"the summary line's end date is {match.group(6)}-{match.group(7)}")
    w.check_clock_text(match.group(8, 9, 10), first_caption, ended, "end")

    outputs = sorted(os.listdir(converted))
    if outputs != ["a-film.wmv", "c-home.wmv", "d-film.wmv"]:
        raise Failure(f"the output folder holds {outputs}, expected the three selected files' .wmv")
    for name in ("a-film", "c-home", "d-film"):
        source_seconds = round(media.duration(os.path.join(clips, os.path.splitext(name)[0] + (
            ".avi" if name == "c-home" else ".vob"))))
        path = os.path.join(converted, name + ".wmv")
        media.check_asf(path, True, PROFILE_BPS, source_seconds - TRIM_IN - TRIM_OUT)
        # The preset takes 33 pixels off each edge, so none of the red border is left.
        for at in (1, 4):
            red = media.red_pixels(media.frame_rgb(path, at, 320, 240))
            if name != "c-home" and red > 40:
                raise Failure(f"{name}.wmv shows {red} red border pixels at {at} s: not cropped")

    w.close()
    settings = s.settings("profile.txt")
    if settings[1] != PROFILE or settings[7] != "2":
        raise Failure(f"the settings file holds profile {settings[1]!r} and pass {settings[7]!r}, "
                      f"expected {PROFILE!r} and 2")
