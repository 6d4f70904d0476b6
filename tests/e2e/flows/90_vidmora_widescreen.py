"""Vidmora: a 16:9 DVD keeps its shape on the handheld's 4:3 frame.

A widescreen DVD file (720 x 576 flagged 16:9) is encoded with a 320 x 240 profile; the
output's pictures are 320 x 180 of picture between two black bars of about 30 lines."""
import os

from e2elib import media
from e2elib.screen import Failure

PROFILE_BPS = 448000   # Rizuru ROR High CBR, 320 x 240


def run(s):
    clips = s.folder("Wide")
    converted = s.folder("WideOut")
    os.link(s.fixture("wide-6s.vob", media.dvd_vob, 6, border=24, aspect="16:9"),
            os.path.join(clips, "wide.vob"))

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Wide")
    w.choose_folder("cmdOutput", "WideOut")
    w.list_rows("File1")
    w.screen.key("ctrl+a")
    w.choose_from_list("Combo1", "Rizuru ROR High C")
    w.click("optOnePass", dx=8)

    output = os.path.join(converted, "wide.wmv")
    w.click("cmdStart")
    w.wait_run_end([output], 150)
    media.check_asf(output, True, PROFILE_BPS, round(media.duration(os.path.join(clips, "wide.vob"))))

    # The source's red frame makes its first and last rows bright, so every black row
    # at the edges of the output is a bar the engine added.
    for at in (1, 4):
        top, bottom = media.black_rows(media.frame_rgb(output, at, 320, 240), 320, 240)
        s.log(f"bars at {at} s: {top} lines on top, {bottom} below")
        if not (28 <= top <= 32 and 28 <= bottom <= 32):
            raise Failure(f"wide.wmv at {at} s has {top} black lines on top and {bottom} below, "
                          "expected about 30 each (16:9 kept inside 4:3)")
    w.close()
