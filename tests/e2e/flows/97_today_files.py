"""Today's files: Vidmora lists and converts a phone's portrait MP4 and an MKV (the portrait
clip comes out upright between side bars); Sonmora lists and converts FLAC, M4A, Ogg, Opus
and WMA files."""
import os

from e2elib import media
from e2elib.screen import Failure

VIDEO_PROFILE = "Rizuru ROR Low CBR"
SOUND_PROFILE = "Rizoze VOZ Low CBR"


def phone_clip(path, seconds):
    """A landscape 640x360 picture stored with the rotation a phone writes for portrait."""
    plain = path + ".plain.mp4"
    media.ffmpeg("-f", "lavfi", "-i", f"testsrc2=s=640x360:r=30:d={seconds}", "-f", "lavfi", "-i",
                 f"sine=f=330:d={seconds}", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", plain)
    media.ffmpeg("-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90", "-f", "mp4", path)
    os.remove(plain)


def mkv_clip(path, seconds):
    media.ffmpeg("-f", "lavfi", "-i", f"testsrc=s=640x480:r=25:d={seconds}", "-f", "lavfi", "-i",
                 f"sine=f=550:d={seconds}", "-c:v", "libvpx", "-b:v", "400k", "-c:a", "libopus", "-f", "matroska",
                 path)


def song(path, seconds, codec):
    media.ffmpeg("-f", "lavfi", "-i", f"sine=f=440:d={seconds}", "-c:a", codec, "-f",
                 {"flac": "flac", "aac": "ipod", "libvorbis": "ogg", "libopus": "ogg", "wmav2": "asf"}[codec], path)


def convert_folder(s, program, title, folders, profile, outputs):
    """The program's window converts every file of the input folder, all selected with
    Ctrl+A (so all must be listed), in one pass, until the outputs are there."""
    w = s.main_window(program, title)
    w.choose_folder("cmdInput", folders[0])
    w.choose_folder("cmdOutput", folders[1])
    row_height, row_top = w.list_rows("File1")
    w.screen.key("ctrl+a")
    selected = w.selected_rows("File1", row_height, row_top, len(outputs) + 1)
    if selected != list(range(len(outputs))):
        raise Failure(f"the file list selected rows {selected} of {len(outputs)} files")
    w.choose_from_list("Combo1", profile)
    w.click("optOnePass", dx=8)
    titles = w.record_titles()
    w.click("cmdStart")
    w.wait_run_end(outputs, 120)
    w.screen.shot(f"{program}-today-files", w.id)
    w.check_run_captions(w.wait_run_over(titles), files=len(outputs))
    w.close()


def run(s):
    videos = s.folder("Phone")
    converted = s.folder("PhoneOut")
    os.link(s.fixture("phone-4s.mp4", phone_clip, 4), os.path.join(videos, "phone.mp4"))
    os.link(s.fixture("film-4s.mkv", mkv_clip, 4), os.path.join(videos, "FILM.MKV"))

    outputs = [os.path.join(converted, name) for name in ("FILM.wmv", "phone.wmv")]
    convert_folder(s, "vidmora", "Vidmora", ("Phone", "PhoneOut"), VIDEO_PROFILE, outputs)
    for output in outputs:
        media.check_asf(output, True, media.profile_bps(s.drive_c, VIDEO_PROFILE), 4.0)
    # Upright: the portrait picture stands between black side bars, full height.
    rgb = media.frame_rgb(outputs[1], 2.0, 320, 240)
    left = sum(1 for x in range(320) if max(rgb[(120 * 320 + x) * 3:(120 * 320 + x) * 3 + 3]) < 40 and x < 160)
    top, bottom = media.black_rows(rgb, 320, 240)
    if left < 60 or top or bottom:
        raise Failure(f"the phone clip is not upright: {left} black columns on the left, "
                      f"{top} and {bottom} black rows at the top and bottom")

    music = s.folder("Songs")
    sounds = s.folder("SongsOut")
    for name, codec in (("a.flac", "flac"), ("b.m4a", "aac"), ("c.ogg", "libvorbis"), ("d.opus", "libopus"),
                        ("e.wma", "wmav2")):
        os.link(s.fixture(f"song-3s-{codec}", song, 3, codec), os.path.join(music, name))
    outputs = [os.path.join(sounds, name) for name in ("a.wma", "b.wma", "c.wma", "d.wma", "e_2.wma")]
    convert_folder(s, "sonmora", "Sonmora", ("Songs", "SongsOut"), SOUND_PROFILE, outputs)
    for output in outputs:
        media.check_asf(output, False, media.profile_bps(s.drive_c, SOUND_PROFILE), 3.0)
