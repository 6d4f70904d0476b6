"""Vidmora: one folder as input and output, with the user's own clip.wmv beside clip.mpg and two files of one stem.

The folder holds clip.mpg (6 s), clip.wmv (12 s, the user's own video), a.dat (6 s) and a.vob
(9 s). Ctrl+A and Start: no source is replaced and no output replaces another. a.vob's output
takes a_2.wmv beside a.dat's a.wmv, clip.mpg's takes clip_2.wmv since clip.wmv is a source,
and clip.wmv's own takes clip_3.wmv. Every source stays byte for byte; each output lasts as
long as its own source."""
import filecmp
import os
import shutil

from e2elib import media
from e2elib.screen import Failure

PROFILE_BPS = 448000   # Rizuru ROR High CBR


def own_wmv(path, seconds):
    """A video of the user's own, in Windows Media format already."""
    media.ffmpeg("-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f", "lavfi",
                 "-i", "sine=frequency=770:sample_rate=44100", "-t", seconds, "-c:v", "wmv2", "-b:v", "500k",
                 "-c:a", "wmav2", "-b:a", "64k", "-ac", "2", "-f", "asf", path)


def run(s):
    clips = s.folder("Clips")
    sources = {
        "a.dat": s.fixture("vcd-6s.dat", media.vcd_dat, 6),
        "a.vob": s.fixture("film-9s.vob", media.dvd_vob, 9),
        "clip.mpg": s.fixture("vcd-6s.mpg", media.vcd_dat, 6),
        "clip.wmv": s.fixture("own-12s.wmv", own_wmv, 12),
    }
    # Copies, not links: a write into a source would then show against its fixture.
    for name, fixture in sources.items():
        shutil.copyfile(fixture, os.path.join(clips, name))

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Clips")
    w.choose_folder("cmdOutput", "Clips")
    row_height, row_top = w.list_rows("File1")
    w.screen.key("ctrl+a")
    if w.selected_rows("File1", row_height, row_top, 4) != [0, 1, 2, 3]:
        raise Failure("Ctrl+A did not select the four files")
    w.choose_from_list("Combo1", "Rizuru ROR High C")
    w.click("optOnePass", dx=8)

    outputs = {"a.wmv": "a.dat", "a_2.wmv": "a.vob", "clip_2.wmv": "clip.mpg", "clip_3.wmv": "clip.wmv"}
    titles = w.record_titles()
    w.click("cmdStart")
    w.wait_run_end([os.path.join(clips, name) for name in outputs], 240)
    w.check_run_captions(w.wait_run_over(titles), files=4)
    w.screen.shot("one-folder-done", w.id)
    if w.message_boxes():
        raise Failure("a message came up after the run")

    present = sorted(os.listdir(clips))
    expected = sorted(list(sources) + list(outputs))
    if present != expected:
        raise Failure(f"the folder holds {present}, expected {expected}")
    for name, fixture in sources.items():
        if not filecmp.cmp(os.path.join(clips, name), fixture, shallow=False):
            raise Failure(f"the source {name} was changed by the run")
    for output, source in outputs.items():
        seconds = media.duration(fixture_of := sources[source])
        s.log(f"{output} from {source} ({fixture_of}): {seconds:.2f} s")
        media.check_asf(os.path.join(clips, output), True, PROFILE_BPS, round(seconds))
    w.close()
