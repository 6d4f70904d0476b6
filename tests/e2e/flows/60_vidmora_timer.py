"""Vidmora: a start time armed one minute ahead starts the run in that minute, not before.

Settings > Timer shows the panel with a running clock; the next minute typed and "set" arms
it; the caption stays at rest until the minute comes, then goes through the run; the panel is
gone and the selected file is converted."""
import os
import re
import time

from e2elib import media
from e2elib.screen import Failure, wait_for

PROFILE_BPS = 448000   # Rizuru ROR High CBR
# Ticks come every second; a loaded machine may hold one back a little.
START_LATENESS = 8


def minute_begins(moment):
    """The moment (seconds of the epoch) at which the local minute holding `moment` began."""
    local = time.localtime(moment)
    return time.mktime(local[:5] + (0,) + local[6:])


def panel_text(w, name):
    """What the timer panel's place shows, read from the screen."""
    left, top, width, height = w.rect("frameTimer")
    return w.screen.read_text(name, w.id, (left - w.left, top - w.top, width, height))


def run(s):
    clips = s.folder("Clips")
    converted = s.folder("Converted")
    os.link(s.fixture("film-6s.vob", media.dvd_vob, 6), os.path.join(clips, "a-film.vob"))
    os.link(s.fixture("vcd-6s.dat", media.vcd_dat, 6), os.path.join(clips, "b-vcd.dat"))

    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Clips")
    w.choose_folder("cmdOutput", "Converted")
    row_height, row_top = w.list_rows("File1")
    if w.selected_rows("File1", row_height, row_top, 2) != [0]:
        raise Failure("clicking the first file did not select it alone")
    w.choose_from_list("Combo1", "Rizuru ROR High C")
    w.click("optOnePass", dx=8)

    w.menu("Settings", 5)
    # The panel with its caption, the whole caption of the entry, and a clock that shows the
    # time of day.
    def panel_shown():
        text = panel_text(w, "timer-panel")
        return text if "start time:" in text and "set" in text else None

    shown = wait_for("the timer panel", panel_shown, 10, interval=0.5)
    s.log(f"timer panel: {shown!r}")
    # The clock ticks every second: it reads the time of day from its first tick on.
    def clock_reads_now():
        before = time.time()
        text = w.read_text("lblClock")
        match = re.search(r"(\d\d)[:.](\d\d)[:.](\d\d)", text)
        if not match:
            return None
        try:
            w.check_clock_text(match.groups(), before - 2, time.time(), "clock's")
        except Failure:
            return None
        return text

    s.log(f"clock: {wait_for('the clock to show the time of day', clock_reads_now, 10, interval=0.5)!r}")

    # Armed in the last seconds of a minute, the next minute could come before "set" is
    # pressed: such a start is then left for the minute after.
    now = time.localtime()
    if 60 - now.tm_sec < 15:
        wait_for("the next minute", lambda: time.localtime()[:5] != now[:5], 75, interval=0.1)
    armed_at = time.time()
    armed = time.strftime("%H:%M", time.localtime(armed_at + 60))
    due = minute_begins(armed_at) + 60
    w.replace_text("txtTimer", armed)
    typed = w.text_pixels("txtTimer")
    titles = w.record_titles()
    w.click("frameOK")
    if time.time() >= due:
        raise Failure("arming took the rest of the minute; the start cannot be told from an early one")
    # "set" is taken once the entry turns grey, or refused with a message; should neither
    # come, the checks below say what the window shows instead.
    try:
        wait_for("the entry to turn grey, or a message",
                 lambda: w.message_boxes() or w.text_pixels("txtTimer") <= typed // 3, 10)
    except Failure:
        pass
    armed_text = panel_text(w, "timer-armed")
    s.log(f"armed {armed} at {time.strftime('%H:%M:%S', time.localtime(armed_at))}; the panel reads {armed_text!r}")
    if w.message_boxes():
        raise Failure(f"the start time {armed} was not taken: a message box came up")
    # Armed, the entry cannot be edited: its text turns from black to grey.
    armed_pixels = w.text_pixels("txtTimer")
    if typed < 20 or armed_pixels > typed // 3:
        raise Failure(f"the entry did not turn grey when armed ({typed} dark pixels typed, {armed_pixels} armed)")

    # The window rests until the armed minute; the run starts with its first tick.
    def first_change():
        return next(((moment, title) for moment, title in list(titles.changes) if title != "Vidmora"), None)

    first_change, first_title = wait_for("the timed start", first_change, due - time.time() + 30, interval=0.2)
    to_epoch = time.time() - time.monotonic()
    started = first_change + to_epoch
    s.log(f"first caption change {first_title!r} at {time.strftime('%H:%M:%S', time.localtime(started))}"
          f" ({started - due:+.1f} s from the armed minute)")
    if started < due - 0.5:
        raise Failure(f"the run started {due - started:.1f} s before the armed minute {armed}")
    if started > due + START_LATENESS:
        raise Failure(f"the run started {started - due:.1f} s after the armed minute {armed} began")
    output = os.path.join(converted, "a-film.wmv")
    # The picture of the timed start shows the run's read-outs (or, on a fast machine, the
    # run already over).
    wait_for("the run's read-outs", lambda: w.text_pixels("Label17") > 10 or os.path.exists(output), 30)
    w.screen.shot("timer-started", w.id)
    w.wait_run_end([output], 150)
    seen = w.wait_run_over(titles)
    s.log(f"captions seen: {seen}")
    w.check_run_captions(seen, files=1)

    # The start hid the panel: the read-outs of the run stand in its place.
    after = panel_text(w, "timer-after-run")
    s.log(f"panel's place after the run: {after!r}")
    if "start" in after or re.search(r"\bset\b", after):
        raise Failure(f"the timer panel is still shown after the timed start: {after!r}")
    if w.message_boxes():
        raise Failure("a message box is open after the timed run")

    outputs = sorted(os.listdir(converted))
    if outputs != ["a-film.wmv"]:
        raise Failure(f"the output folder holds {outputs}, expected the selected file's .wmv only")
    media.check_asf(output, True, PROFILE_BPS, round(media.duration(os.path.join(clips, "a-film.vob"))))
    w.close()
