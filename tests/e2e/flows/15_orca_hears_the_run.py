"""Orca, the screen reader, heard through its speech: a keyboard-only conversion of two files in Vidmora, then the profile editor's drop-down lists.

Orca runs on a D-Bus session of the flow's own with the accessibility bus on it, and
speaks through speech-dispatcher, whose one output module writes what it would say to a
file (e2elib.screen_reader). Vidmora converts two files by keys alone; while the focus
stays on the run's buttons, Orca must say, in this order, the file that starts with its
place in the run, the end of that file, the second file and its end, and the end of the
run with its summary; before, the Settings menu's Timer must say "not checked". In the
profile editor it must say the entry of Mode and of Sample rate when the focus reaches
them and each new entry the arrows choose, also after Alt+S has saved the profile while
the focus stays on Sample rate. The flow goes on once Orca is done speaking, as a
listener does: Orca hears of keys after the program, and each key it echoes cuts short
what it was saying."""
import os
import shutil

from e2elib import accessibility, media, screen_reader
from e2elib.screen import Failure, wait_for

CLIP_SECONDS = 6
PROFILE_BPS = 304000   # the profile a first start leaves chosen: Rizuru ROR Medium CBR
PROFILE = "Rizuru ROR Medium VBR"   # the profile edited: variable bit rate, 32000 Hz
FILES = ("a-first.dat", "b-second.dat")
# Speech comes a moment after the key; a run of two short files takes a few seconds.
SAY = 15
RUN = 90
QUIET = 1.5


def give_focus(screen, window):
    """The focus given back to a window, as the desktop's window manager gives it when a
    dialog of the window closes: the suite's X server runs none."""
    screen.xdotool("windowfocus", "--sync", window)
    wait_for("the keyboard focus on the window",
             lambda: screen.xdotool("getwindowfocus", check=False).strip() == str(window), 10)


def choose_folder_by_keys(w, reader, folder_name, first_time):
    """The folder dialog from the focused folder button, by keys: Space opens it, Home goes
    to C:, Right opens it, typing a folder's name moves there, Return answers OK."""
    mark = reader.mark()
    w.screen.key("space")
    dialog = w.screen.wait_window("^Select (input|output) directory$", 10, pid=w.process.pid)
    reader.wait_heard_in_order([r"Select (input|output) directory", r"Folders"], SAY, mark)
    if first_time:
        w.screen.key("Home", "Right")
    w.screen.type(folder_name)
    w.screen.key("Return")
    wait_for("the folder dialog to close", lambda: dialog not in w.screen.windows(pid=w.process.pid), 10)
    # A listener goes on once Orca is done with the keys: it hears of them after the
    # program does, and each one it echoes cuts short what it was saying.
    reader.wait_quiet(QUIET, SAY)
    give_focus(w.screen, w.id)


def convert_two_files(s, reader, agent, clips):
    w = s.main_window("vidmora", "Vidmora")
    # Orca speaks of a program once the program is on the accessibility bus.
    agent.ask(do="wait_app", pid=w.process.pid, timeout=30)
    give_focus(w.screen, w.id)
    # The window starts with the focus on input.
    reader.wait_heard_in_order([r"input push button"], SAY)
    # A menu item with a check mark is told unticked too; Escape twice leaves the menus.
    mark = reader.mark()
    w.screen.key("alt", *["Down"] * 6)
    reader.wait_heard_in_order([r"Timer\W+not checked"], SAY, mark)
    mark = reader.mark()
    w.screen.key("Escape", "Escape")
    reader.wait_heard_in_order([r"input push button"], SAY, mark)
    choose_folder_by_keys(w, reader, os.path.basename(clips), first_time=True)
    mark = reader.mark()
    w.screen.key("Tab")
    reader.wait_heard_in_order([r"output push button"], SAY, mark)
    choose_folder_by_keys(w, reader, os.path.basename(clips), first_time=False)
    # The file list: the first file, Shift+Down adds the second.
    mark = reader.mark()
    w.screen.key("Tab", "Tab", "Home", "shift+Down")
    reader.wait_heard_in_order([FILES[1]], SAY, mark)
    # My Files, the profile list, the pass mode (Up chooses 1-pass), then "?", copy,
    # trim, crop, reset, encode.
    w.screen.key("Tab", "Tab", "Tab", "Up")
    mark = reader.mark()
    w.screen.key(*["Tab"] * 6)
    reader.wait_heard_in_order([r"encode push button"], SAY, mark)

    mark = reader.mark()
    w.screen.key("Return")
    outputs = [os.path.join(clips, name.replace(".dat", ".wmv")) for name in FILES]
    w.wait_run_end(outputs, RUN)
    # Heard while the focus stays on encode (then stop, which the run gives the focus to
    # while it runs, and back): each file as it starts and ends, then the run's end.
    heard = reader.wait_heard_in_order(
        [rf"{FILES[0]}, 1 of 2", rf"{FILES[0]} done", rf"{FILES[1]}, 2 of 2", rf"{FILES[1]} done",
         r"Run ended", r"Status: ready; start: \d+-\d+, \d\d:\d\d:\d\d; end: \d+-\d+, \d\d:\d\d:\d\d"], SAY, mark)
    s.log(f"heard during the run: {heard!r}")
    for path in outputs:
        media.check_asf(path, True, PROFILE_BPS, CLIP_SECONDS)
    w.close()


def edit_profile_by_keys(s, reader, agent):
    begin = reader.mark()
    editor = s.launch("mora-profile-editor")
    window = s.screen.wait_window("^Profile Editor$", 20, pid=editor.pid)
    agent.ask(do="wait_app", pid=editor.pid, timeout=30)
    give_focus(s.screen, window)
    # The focus starts in the profile list; End goes to its last profile, Vidmora's
    # Rizuru ROR Medium VBR (Sonmora's Rizoze VOZ profiles sort before it).
    reader.wait_heard_in_order([r"Profiles"], SAY)
    reader.wait_quiet(QUIET, SAY)
    mark = reader.mark()
    s.screen.key("End")
    reader.wait_heard_in_order([PROFILE], SAY, mark)
    reader.wait_quiet(QUIET, SAY)
    # New, Copy, Delete, Refresh, Name, Description, audience, "= video + audio", Mode.
    mark = reader.mark()
    s.screen.key(*["Tab"] * 9)
    reader.wait_heard_in_order([r"Mode", r"combo box", r"VBR \(variable bit rate\)"], SAY, mark)
    mark = reader.mark()
    s.screen.key("Up")
    reader.wait_heard_in_order([r"CBR \(constant bit rate\)"], SAY, mark)
    # Video, width, height, frame rate, video bit rate, picture layout, audio, audio bit
    # rate, Sample rate.
    mark = reader.mark()
    s.screen.key(*["Tab"] * 9)
    reader.wait_heard_in_order([r"Sample rate", r"combo box", r"32000 Hz"], SAY, mark)
    mark = reader.mark()
    s.screen.key("Down")
    reader.wait_heard_in_order([r"44100 Hz"], SAY, mark)
    # Save with the focus on Sample rate: the next arrow is heard on Sample rate, and
    # nothing takes the screen reader to the refilled profile list meanwhile.
    mark = reader.mark()
    s.screen.key("alt+s")
    s.screen.key("Up")
    heard = reader.wait_heard_in_order([r"32000 Hz"], SAY, mark)
    if "list item" in heard or "Rizuru ROR" in heard:
        raise Failure(f"after Save the screen reader went to the profile list: {heard!r}")
    s.log(f"heard in the profile editor: {reader.heard(begin)!r}")
    # Saved again, so that closing asks nothing.
    s.screen.key("alt+s")
    reader.wait_quiet(QUIET, SAY)
    s.screen.close(window)
    editor.wait(20)


def run(s):
    missing = accessibility.missing_tools() + screen_reader.missing_tools()
    if missing:
        raise Failure(f"missing {', '.join(missing)} (scripts/install-deps installs them)")
    clips = s.folder("OrcaClips")
    fixture = s.fixture("vcd-6s.dat", media.vcd_dat, CLIP_SECONDS)
    for name in FILES:
        os.link(fixture, os.path.join(clips, name))
    # The flow saves a shipped profile in the editor; the next flows find it as it was.
    profiles = os.path.join(s.drive_c, "Program Files", "Windows Media Components", "Encoder", "Profiles")
    kept = os.path.join(s.work_dir, "profiles-before-orca")

    bus = accessibility.AccessibilityBus(s.work_dir)
    bus.start()
    reader = screen_reader.ScreenReader(bus, s.work_dir, s.screen.display)
    plain_env = s.env
    agent = None
    try:
        # The programs' first start, which answers its messages, comes before Orca listens.
        s.main_window("vidmora", "Vidmora").close()
        shutil.rmtree(kept, ignore_errors=True)
        shutil.copytree(profiles, kept)
        reader.start()
        agent = bus.agent()
        s.env = bus.program_env(plain_env)
        convert_two_files(s, reader, agent, clips)
        edit_profile_by_keys(s, reader, agent)
    finally:
        s.env = plain_env
        if agent:
            agent.stop()
        reader.stop()
        bus.stop()
        if os.path.isdir(kept):
            shutil.rmtree(profiles, ignore_errors=True)
            shutil.copytree(kept, profiles)
            shutil.rmtree(kept, ignore_errors=True)
