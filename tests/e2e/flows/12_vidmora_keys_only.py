"""Vidmora from the keyboard alone: folders, files, profile, options and Encode by keys; the focus seen on each control.

No mouse event is sent: the window gets the keyboard focus from the X server, Tab walks
the controls in the window's order and each one shows that it has the focus, Space opens
the folder dialog, the tree is worked with the arrows and by typing a folder's name, Return
answers OK; the file list selects with the arrows and Ctrl+Space, the profile list opens
with Alt+Down, the arrows choose the pass mode, Space ticks trim, and Return on Encode
starts the run. Two of three files are converted, each trimmed."""
import os

from e2elib import media
from e2elib.programs import CONTROLS, twips
from e2elib.screen import Failure, wait_for

PROFILE = "Rizuru ROR Low CBR"
PROFILE_BPS = 192000
CLIP_SECONDS = 6
TRIM_IN, TRIM_OUT = 1, 2

# Tab from the input button, as the window lays its controls out (the disabled trim and
# crop boxes and the hidden timer are passed over; of the pass modes the selected one).
TAB_ORDER = ["cmdInput", "cmdOutput", "Text4", "File1", "Text3", "Combo1", "optTwoPass", "lblPassInfo",
             "chkAudio", "chkVideo", "chkCopytoStorage", "chkTrim", "chkCrop", "cmdReset", "cmdStart", "cmdStop"]
EXTRA_PLACES = {"lblPassInfo": (770, 4080, 255, 200)}


def focus_window(w):
    """Gives the window the keyboard focus the way the X server does, no pointer involved."""
    w.screen.xdotool("windowfocus", "--sync", w.id)
    wait_for("the keyboard focus on the window",
             lambda: w.screen.xdotool("getwindowfocus", check=False).strip() == str(w.id), 10)


def region(w, control):
    left, top, width, height = CONTROLS.get(control) or EXTRA_PLACES[control]
    return (twips(left) - 2, w.menu_height + twips(top) - 2, twips(width) + 4, twips(height) + 4)


def differs(a, b, area):
    left, top, width, height = area
    changed = 0
    for y in range(max(0, top), min(a.height, top + height)):
        for x in range(max(0, left), min(a.width, left + width)):
            if a.pixel(x, y) != b.pixel(x, y):
                changed += 1
    return changed


def choose_folder_by_keys(w, folder_name, first_time):
    """The folder dialog from the focused folder button: Space opens it, the tree starts
    with the focus; Home goes to C:, Right opens it, typing a folder's name moves there."""
    w.screen.key("space")
    dialog = w.screen.wait_window("^Select (input|output) directory$", 10, pid=w.process.pid)
    if first_time:
        w.screen.key("Home", "Right")
    w.screen.type(folder_name)
    w.screen.key("Return")
    wait_for("the folder dialog to close", lambda: dialog not in w.screen.windows(pid=w.process.pid), 10)


def run(s):
    clips = s.folder("KeyClips")
    out = s.folder("KeyOut")
    fixture = s.fixture("vcd-6s.dat", media.vcd_dat, CLIP_SECONDS)
    for name in ("a-first.dat", "b-second.dat", "c-third.dat"):
        os.link(fixture, os.path.join(clips, name))

    w = s.main_window("vidmora", "Vidmora")
    focus_window(w)

    # Tab through the window once: each control it leaves looks different from when it
    # had the focus, so the focus is seen wherever it is.
    shots = [w.screen.image("keys-focus-0", w.id)]
    for step in range(1, len(TAB_ORDER)):
        w.screen.key("Tab")
        shots.append(w.screen.image(f"keys-focus-{step}", w.id))
    unseen = [control for step, control in enumerate(TAB_ORDER[:-1])
              if differs(shots[step], shots[step + 1], region(w, control)) < 6]
    if unseen:
        raise Failure(f"the focus is not seen on {unseen} (or Tab does not go that way)")
    s.keep_doc_shot(shots[TAB_ORDER.index("cmdStart")].path, "keyboard-focus.png")
    w.screen.key(*["shift+Tab"] * (len(TAB_ORDER) - 1))   # back to the input button

    choose_folder_by_keys(w, "KeyClips", first_time=True)
    w.screen.key("Tab")
    choose_folder_by_keys(w, "KeyOut", first_time=False)

    # To the file list: the first file, then the third added with Ctrl+Space.
    w.screen.key("Tab", "Tab", "Home", "ctrl+Down", "ctrl+Down", "ctrl+space")
    # The profile list: Alt+Down opens it, typing finds the profile, Return takes it.
    w.screen.key("Tab", "Tab", "alt+Down")
    w.screen.type(PROFILE)
    w.screen.key("Return")
    # Tab stops at the selected pass mode (2-pass); Up selects 1-pass, which takes the
    # audio and video boxes out of the way.
    w.screen.key("Tab", "Up")
    # "?", copy, then trim: Space ticks it and its boxes open to Tab.
    w.screen.key("Tab", "Tab", "Tab", "space", "Tab")
    w.screen.type(str(TRIM_IN))
    w.screen.key("Tab")
    w.screen.type(str(TRIM_OUT))
    # crop, reset, then Return on encode.
    w.screen.key("Tab", "Tab", "Tab", "Return")

    outputs = [os.path.join(out, name) for name in ("a-first.wmv", "c-third.wmv")]
    w.wait_run_end(outputs, 120)
    made = sorted(os.listdir(out))
    if made != ["a-first.wmv", "c-third.wmv"]:
        raise Failure(f"the output folder holds {made}, expected the first and third file's .wmv")
    for path in outputs:
        media.check_asf(path, True, PROFILE_BPS, CLIP_SECONDS - TRIM_IN - TRIM_OUT)
    w.close()
    settings = s.settings("profile.txt")
    if settings[1] != PROFILE or settings[7] != "1":
        raise Failure(f"the settings file holds profile {settings[1]!r} and pass {settings[7]!r}, "
                      f"expected {PROFILE!r} and 1 (chosen by keys)")
