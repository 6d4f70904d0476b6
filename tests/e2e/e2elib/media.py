"""Media fixtures made with the ffmpeg program, and checks of outputs with ffprobe."""
import json
import os
import re
import subprocess

from .screen import Failure


def ffmpeg(*args):
    result = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", *map(str, args)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"ffmpeg {' '.join(map(str, args))}: {result.stderr.strip()[-400:]}")


def dvd_vob(path, seconds, border=None, rate="4M", aspect="4:3"):
    """A DVD-like MPEG-2 program stream, 720 x 576 at 25 frames a second with AC-3 sound.
    border: a red frame of that many pixels round a grey picture, to see cropping by.
    aspect: the display shape the stream declares ("16:9" for a widescreen DVD)."""
    picture = "testsrc2=size=720x576:rate=25"
    if border:
        picture += f",hue=s=0,drawbox=x=0:y=0:w=iw:h=ih:color=red:t={border}"
    ffmpeg("-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
           "-t", seconds, "-c:v", "mpeg2video", "-b:v", rate, "-maxrate", "9M", "-bufsize", "1835k",
           "-aspect", aspect, "-c:a", "ac3", "-b:a", "192k", "-ac", "2", "-f", "vob", path)


def quiet_vob(path, seconds):
    """A long DVD-like file that is quick to make: a still colour field and a tone."""
    ffmpeg("-f", "lavfi", "-i", "color=c=navy:size=720x576:rate=25", "-f", "lavfi",
           "-i", "sine=frequency=330:sample_rate=48000", "-t", seconds, "-c:v", "mpeg2video",
           "-b:v", "1M", "-g", "12", "-c:a", "mp2", "-b:a", "128k", "-ac", "2", "-f", "vob", path)


def vcd_dat(path, seconds):
    """A VCD-like MPEG-1 system stream, 352 x 288 with MPEG audio layer 2."""
    ffmpeg("-f", "lavfi", "-i", "testsrc2=size=352x288:rate=25", "-f", "lavfi",
           "-i", "sine=frequency=550:sample_rate=44100", "-t", seconds, "-c:v", "mpeg1video", "-b:v", "1150k",
           "-c:a", "mp2", "-b:a", "224k", "-ac", "2", "-f", "mpeg", path)


def avi(path, seconds):
    ffmpeg("-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25", "-f", "lavfi",
           "-i", "sine=frequency=660:sample_rate=44100", "-t", seconds, "-c:v", "mpeg4", "-q:v", "5",
           "-c:a", "pcm_s16le", "-ac", "2", path)


def wav(path, seconds):
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", seconds,
           "-ac", "2", "-c:a", "pcm_s16le", path)


def mp3(path, seconds):
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=880:sample_rate=44100:beep_factor=4", "-t", seconds,
           "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", "-compression_level", "9", path)


def corrupt(path, size=400_000, seed=17):
    """Bytes that no demuxer takes for media, under a media file's name."""
    state = seed
    data = bytearray()
    while len(data) < size:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        data += (state >> 8).to_bytes(3, "little")
    with open(path, "wb") as out:
        out.write(bytes(data[:size]))


def probe(path):
    result = subprocess.run(["ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams",
                             path], capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure(f"ffprobe cannot read {path}: {result.stderr.strip()[-300:]}")
    return json.loads(result.stdout)


def duration(path):
    return float(probe(path)["format"]["duration"])


def streams(info, kind):
    return [stream for stream in info["streams"] if stream["codec_type"] == kind]


def frame_rgb(path, at_seconds, width, height):
    """One decoded picture of a file as RGB bytes, at the given size."""
    result = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-ss", str(at_seconds), "-i", path, "-frames:v", "1",
                             "-s", f"{width}x{height}", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"],
                            capture_output=True)
    if result.returncode != 0 or len(result.stdout) != width * height * 3:
        raise Failure(f"no picture at {at_seconds} s in {path}: {result.stderr.decode(errors='replace')[-300:]}")
    return result.stdout


def black_rows(rgb, width, height):
    """How many rows at the top and at the bottom of a picture are black (bars)."""
    def black(row):
        line = rgb[row * width * 3:(row + 1) * width * 3]
        return max(line) < 40

    top = 0
    while top < height and black(top):
        top += 1
    bottom = 0
    while bottom < height - top and black(height - 1 - bottom):
        bottom += 1
    return top, bottom


def red_pixels(rgb):
    count = 0
    for offset in range(0, len(rgb), 3):
        r, g, b = rgb[offset], rgb[offset + 1], rgb[offset + 2]
        if r > 180 and g < 80 and b < 80:
            count += 1
    return count


def profile_bps(drive_c, name):
    """The total bit rate a shipped profile sizes its files to."""
    path = os.path.join(drive_c, "Program Files", "Vidmora", name + ".prx")
    text = open(path, encoding="utf-8").read()
    return int(re.search(r'<audience bitRate="(\d+)"', text).group(1))


def check_asf(path, expect_video, profile_bps, expected_seconds, tolerance_seconds=0.5):
    """The checks every output of a run gets: an ASF file with the handheld's codecs,
    the expected duration, and a size near the profile's total bit rate."""
    if not os.path.isfile(path):
        raise Failure(f"no output {path}")
    info = probe(path)
    if info["format"]["format_name"] != "asf":
        raise Failure(f"{path}: container {info['format']['format_name']}, expected asf")
    audio = streams(info, "audio")
    video = streams(info, "video")
    if len(audio) != 1 or audio[0]["codec_name"] != "wmav2":
        raise Failure(f"{path}: sound streams {[s['codec_name'] for s in audio]}, expected one wmav2")
    if expect_video:
        if len(video) != 1 or video[0]["codec_name"] != "wmv2":
            raise Failure(f"{path}: picture streams {[s['codec_name'] for s in video]}, expected one wmv2")
        if (video[0]["width"], video[0]["height"]) != (320, 240):
            raise Failure(f"{path}: picture {video[0]['width']}x{video[0]['height']}, expected 320x240")
    elif video:
        raise Failure(f"{path}: has a picture stream, expected sound only")
    seconds = float(info["format"]["duration"])
    if abs(seconds - expected_seconds) > tolerance_seconds:
        raise Failure(f"{path}: lasts {seconds:.2f} s, expected {expected_seconds:.2f} s")
    size = os.path.getsize(path)
    expected = profile_bps * seconds / 8
    if abs(size - expected) > 0.12 * expected:
        raise Failure(f"{path}: {size} bytes, expected about {expected:.0f} ({profile_bps} bps x {seconds:.2f} s / 8)")
    return info
