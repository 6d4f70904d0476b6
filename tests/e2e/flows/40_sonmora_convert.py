"""Sonmora: a WAV and an MP3 to .wma, selected with Ctrl+A, one-pass."""
import os

from e2elib import media
from e2elib.screen import Failure, wait_for

PROFILE = "Rizoze VOZ High CBR"


def run(s):
    music = s.folder("Music")
    converted = s.folder("Wma")
    os.link(s.fixture("voice-20s.wav", media.wav, 20), os.path.join(music, "a-voice.wav"))
    os.link(s.fixture("music-900s.mp3", media.mp3, 900), os.path.join(music, "b-music.mp3"))

    w = s.main_window("sonmora", "Sonmora")
    w.choose_folder("cmdInput", "Music")
    w.choose_folder("cmdOutput", "Wma")
    row_height, row_top = w.list_rows("File1")
    w.screen.key("ctrl+a")
    if w.selected_rows("File1", row_height, row_top, 2) != [0, 1]:
        raise Failure("Ctrl+A did not select both files")
    w.choose_from_list("Combo1", PROFILE)
    w.click("optOnePass", dx=8)

    titles = w.record_titles()
    w.click("cmdStart")
    wait_for("the second file under way, with its read-outs",
             lambda: titles.count("Sonmora - stopped") >= 1 and w.title().startswith("Sonmora - running")
             and w.text_pixels("Label17") > 10, 60)
    shot = w.screen.shot("sonmora-mid-run", w.id)
    if not os.path.exists(os.path.join(converted, "b-music.wma")):
        s.keep_doc_shot(shot, "sonmora.png")
    else:
        s.log("the run ended before its screenshot was taken: docs/sonmora.png not replaced")
    w.wait_run_end([os.path.join(converted, name) for name in ("a-voice.wma", "b-music.wma")], 120)
    seen = w.wait_run_over(titles)
    s.log(f"captions seen: {seen}")
    w.check_run_captions(seen, files=2)

    outputs = sorted(os.listdir(converted))
    if outputs != ["a-voice.wma", "b-music.wma"]:
        raise Failure(f"the output folder holds {outputs}")
    bps = media.profile_bps(s.drive_c, PROFILE)
    for source, output in (("a-voice.wav", "a-voice.wma"), ("b-music.mp3", "b-music.wma")):
        media.check_asf(os.path.join(converted, output), False, bps,
                        media.duration(os.path.join(music, source)))
    w.close()
    settings = s.settings("profile2.txt")
    if settings[1] != PROFILE or settings[7] != "1":
        raise Failure(f"the settings file holds profile {settings[1]!r} and pass {settings[7]!r}, "
                      f"expected {PROFILE!r} and 1")
