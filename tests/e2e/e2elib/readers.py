"""An output as readers other than the programs' engine see it: GStreamer's ASF demuxer,
MediaInfo, and ffmpeg's view of its attached picture and its sound's level."""
import json
import re
import subprocess

from .screen import Failure


def gstreamer_decodes(path, streams):
    """Demuxes the file with GStreamer's asfdemux and decodes each of its sound and picture
    streams to the end; the tags it printed on the way."""
    pipeline = ["filesrc", f"location={path}", "!", "asfdemux", "name=demuxer"]
    for _ in range(streams):
        pipeline += ["demuxer.", "!", "queue", "!", "decodebin", "!", "fakesink"]
    result = subprocess.run(["gst-launch-1.0", "-t", *pipeline], capture_output=True, text=True, timeout=120)
    if result.returncode != 0 or "Got EOS" not in result.stdout or "ERROR" in result.stdout:
        raise Failure(f"GStreamer cannot read {path} to its end: {(result.stdout + result.stderr).strip()[-400:]}")
    return result.stdout


def mediainfo(path, inform):
    """One field of MediaInfo's report, e.g. "General;%Cover%"."""
    result = subprocess.run(["mediainfo", f"--Inform={inform}", path], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise Failure(f"MediaInfo cannot read {path}: {result.stderr.strip()[-300:]}")
    return result.stdout.strip()


def attached_picture(path):
    """The bytes of the file's attached picture (a cover) and its tags; (None, {}) without one."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=index:stream_tags:stream_disposition",
                            "-of", "json", path], capture_output=True, text=True)
    for stream in json.loads(probe.stdout or "{}").get("streams", []):
        if stream.get("disposition", {}).get("attached_pic") == 1:
            data = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", f"0:{stream['index']}",
                                   "-c", "copy", "-f", "image2pipe", "-"], capture_output=True)
            return data.stdout, stream.get("tags", {})
    return None, {}


def peak_decibels(path):
    """The loudest sample of the file's sound in dBFS; None for digital silence."""
    result = subprocess.run(["ffmpeg", "-nostdin", "-v", "info", "-i", path, "-vn", "-af", "volumedetect", "-f", "null",
                             "-"], capture_output=True, text=True)
    found = re.search(r"max_volume: (-?[0-9.]+|-inf) dB", result.stderr)
    if not found:
        raise Failure(f"no sound level measured in {path}: {result.stderr.strip()[-300:]}")
    return None if found.group(1) == "-inf" else float(found.group(1))
