"""Vidmora: a screen recording without sound, converted through the window.

The handheld's profile promises sound: the .wmv carries the profile's sound stream, silent,
for the picture's whole length, at the profile's size, with no message on the way; GStreamer
and MediaInfo read it as a video with sound."""
import os

from e2elib import media, readers
from e2elib.screen import Failure

PROFILE = "Rizuru ROR Medium CBR"
PROFILE_BPS = 304000


def screen_recording(path, seconds):
    """A clip as a screen recorder without a microphone leaves it: a picture, no sound."""
    media.ffmpeg("-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25", "-t", seconds, "-c:v", "mpeg4", "-q:v", "5",
                 "-an", path)


def run(s):
    clips = s.folder("Recordings")
    converted = s.folder("Handheld")
    source = os.path.join(clips, "recording.avi")
    os.link(s.fixture("silent-10s.avi", screen_recording, 10), source)
    if media.streams(media.probe(source), "audio"):
        raise Failure("the recording has a sound stream")

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Recordings")
    w.choose_folder("cmdOutput", "Handheld")
    w.list_rows("File1")  # clicks the one file
    w.choose_from_list("Combo1", PROFILE)
    w.click("optOnePass", dx=8)

    titles = w.record_titles()
    w.click("cmdStart")
    output = os.path.join(converted, "recording.wmv")
    w.wait_run_end([output], 90)
    seen = w.wait_run_over(titles)
    w.screen.shot("vidmora-silent-done", w.id)
    if w.message_boxes():
        raise Failure("a message came up for a recording without sound")
    w.check_run_captions(seen, files=1)

    info = media.check_asf(output, True, PROFILE_BPS, media.duration(source))
    picture = media.streams(info, "video")[0]
    sound = media.streams(info, "audio")[0]
    s.log(f"picture {picture.get('duration')} s, sound {sound.get('duration')} s, {os.path.getsize(output)} bytes")
    peak = readers.peak_decibels(output)
    if peak is not None and peak > -90:
        raise Failure(f"the sound of a silent recording peaks at {peak} dBFS")
    readers.gstreamer_decodes(output, 2)
    counts = readers.mediainfo(output, "General;%VideoCount% %AudioCount%")
    if counts != "1 1":
        raise Failure(f"MediaInfo counts picture and sound streams as {counts!r}, expected '1 1'")
    w.close()
