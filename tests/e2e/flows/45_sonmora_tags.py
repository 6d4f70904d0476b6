"""Sonmora: a tagged MP3 with a cover to .wma; ffprobe, GStreamer and MediaInfo read back its tags and cover."""
import os

from e2elib import media, readers
from e2elib.screen import Failure

PROFILE = "Rizoze VOZ Medium CBR"
TAGS = {
    "title": "Café Ω – Nachtlied",
    "artist": "Die Ärzte & Friends",
    "album": "Nachtmusik",
    "album_artist": "Various Artists",
    "track": "3/12",
    "date": "2004",
    "genre": "Rock",
    "composer": "Ludwig Lieb",
    "comment": "Live im Studio",
    "copyright": "2004 Klang GmbH",
}
# As ffprobe reads them from the .wma: the track without the total, the year as WM/Year.
EXPECTED = dict(TAGS, track="3", **{"WM/Year": "2004"})
del EXPECTED["date"]


def tagged_mp3(path, seconds):
    """An MP3 with ID3v2.3 tags and a front cover, as a music shop sells it."""
    metadata = [arg for key, value in TAGS.items() for arg in ("-metadata", f"{key}={value}")]
    media.ffmpeg("-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100:beep_factor=2", "-f", "lavfi",
                 "-i", "testsrc=size=200x200:duration=1", "-t", seconds, "-map", "0", "-map", "1", "-ac", "2",
                 "-c:a", "libmp3lame", "-b:a", "192k", "-c:v", "mjpeg", "-disposition:v", "attached_pic",
                 "-id3v2_version", "3", *metadata, path)


def run(s):
    music = s.folder("Music")
    converted = s.folder("Wma")
    source = os.path.join(music, "nachtlied.mp3")
    os.link(s.fixture("tagged-8s.mp3", tagged_mp3, 8), source)

    w = s.main_window("sonmora", "Sonmora")
    w.choose_folder("cmdInput", "Music")
    w.choose_folder("cmdOutput", "Wma")
    w.list_rows("File1")  # clicks the one file
    w.choose_from_list("Combo1", PROFILE)
    w.click("optOnePass", dx=8)

    w.click("cmdStart")
    output = os.path.join(converted, "nachtlied.wma")
    w.wait_run_end([output], 90)
    w.screen.shot("sonmora-tags-done", w.id)

    facts = media.probe(output)
    tags = dict(facts["format"].get("tags", {}))
    s.log(f"output tags: {tags}")
    # Beside the source's tags, the muxer's own mark (WM/EncodingSettings).
    if not tags.pop("encoder", "").startswith("Lavf"):
        raise Failure("the .wma has no encoder mark of its muxer")
    if tags != EXPECTED:
        missing = {key: value for key, value in EXPECTED.items() if tags.get(key) != value}
        extra = {key: value for key, value in tags.items() if key not in EXPECTED}
        raise Failure(f"the .wma's tags differ: wrong or missing {missing}, unexpected {extra}")
    # The cover is the .wma's attached picture, byte for byte the MP3's, not a video stream.
    pictures = [stream for stream in facts["streams"] if stream["disposition"].get("attached_pic") == 1]
    others = [stream["codec_type"] for stream in facts["streams"] if stream not in pictures]
    if len(pictures) != 1 or others != ["audio"]:
        raise Failure(f"the .wma holds the streams {[stream['codec_type'] for stream in facts['streams']]}, "
                      f"expected its sound and the cover as an attached picture")
    cover, cover_tags = readers.attached_picture(output)
    source_cover, source_tags = readers.attached_picture(source)
    if not source_cover or cover != source_cover:
        raise Failure(f"the .wma's cover ({len(cover or b'')} bytes) is not the MP3's ({len(source_cover or b'')} bytes)")
    if cover_tags.get("comment") != source_tags.get("comment"):
        raise Failure(f"the cover's picture type reads {cover_tags.get('comment')!r}, "
                      f"the MP3's {source_tags.get('comment')!r}")
    gst_tags = readers.gstreamer_decodes(output, 1)
    if f"image: buffer of {len(cover)} bytes, type: image/jpeg" not in gst_tags:
        raise Failure("GStreamer shows no cover of the .wma")
    if readers.mediainfo(output, "General;%Cover%") != "Y":
        raise Failure("MediaInfo shows no cover of the .wma")
    w.close()
