#!/usr/bin/python3
"""The speech synthesizer of the screen-reader flow: speech-dispatcher's generic output
module runs this for every piece of text it would speak, with the text as the one
argument. It appends one line to the file named by MORA_SPOKEN_FILE: the moment (the
system's monotonic clock, which the suite reads too) and the text, a tab between."""
import os
import sys
import time

text = " ".join(" ".join(sys.argv[1:]).split())
with open(os.environ["MORA_SPOKEN_FILE"], "a", encoding="utf-8") as spoken:
    spoken.write(f"{time.monotonic():.3f}\t{text}\n")
