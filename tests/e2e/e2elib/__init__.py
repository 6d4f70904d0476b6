"""Helpers of the end-to-end suite: an X server of its own, windows found by title and
driven by xdotool, screenshots, media fixtures made with ffmpeg and checked with ffprobe,
and the installed programs in a private prefix."""
