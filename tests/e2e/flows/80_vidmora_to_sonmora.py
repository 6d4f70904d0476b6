"""Vidmora: "Audio" in the Mode menu hands over to Sonmora, keeping the settings of the moment.

A profile, the pass mode and the size estimate changed just before; Mode > Audio ends Vidmora,
starts Sonmora from the same folder with its own settings, and leaves exactly one program
window; Vidmora's settings file holds what was set at the switch."""
import os

from e2elib.programs import AREA_HEIGHT, CONTROLS, twips
from e2elib.screen import Failure, wait_for

PROFILE = "Rizuru ROR Low VBR"


def run(s):
    if "Sonmora" not in s.baseline:
        s.first_start("sonmora", "Sonmora")
    w = s.main_window("vidmora", "Vidmora")
    baseline = s.baseline["Vidmora"]
    sonmora_baseline = s.baseline["Sonmora"]
    if baseline[1] == PROFILE:
        raise Failure(f"the first start left {PROFILE} picked already: the switch could not show a change")

    # The settings of the moment differ from those of the start in all three values.
    w.choose_from_list("Combo1", PROFILE)
    two_pass = baseline[7] != "2"
    w.click("optTwoPass" if two_pass else "optOnePass", dx=8)
    w.menu("Settings", 4)   # Calculate File Size, switched over
    expected_recalc = "0" if baseline[4] == "1" else "1"

    others = set(s.screen.windows("^Sonmora( - .*)?$"))
    w.menu("Mode", 0)
    try:
        w.process.wait(20)
    except Exception:
        raise Failure("Vidmora did not end within 20 s of Mode > Audio")
    if w.process.returncode != 0:
        raise Failure(f"Vidmora ended with status {w.process.returncode} after Mode > Audio")

    # Sonmora's main window (its message boxes carry the same title but not the window's width).
    def sonmora_window():
        for window in s.screen.windows("^Sonmora$"):
            if window not in others and s.screen.geometry(window)[2] == twips(7116):
                return window
        return None

    son = wait_for("Sonmora's main window", sonmora_window, 20)
    wait_for("Sonmora's window drawn", lambda: s.screen.geometry(son)[3] > twips(5628), 10)
    s.screen.shot("sonmora-after-switch", son)
    # It starts as from its own icon: its own profile is picked, not Vidmora's.
    left, top, width, height = CONTROLS["Combo1"]
    menu_height = s.screen.geometry(son)[3] - AREA_HEIGHT
    shown = s.screen.read_text("sonmora-profile", son, (twips(left), menu_height + twips(top) - 1,
                                                        twips(width) - 20, twips(height) + 2))
    s.log(f"Sonmora's profile box: {shown!r}")
    if "VOZ" not in shown or "Rizuru" in shown:
        raise Failure(f"Sonmora's profile box reads {shown!r}, expected its own profile {sonmora_baseline[1]!r}")
    pid = int(s.screen.xdotool("getwindowpid", son).strip())
    program = os.path.realpath(f"/proc/{pid}/exe")
    if os.path.dirname(program) != os.path.realpath(s.program_dir):
        raise Failure(f"Sonmora was started from {program}, not from Vidmora's folder {s.program_dir}")

    windows = s.screen.windows("^(Vidmora|Sonmora)( - .*)?$")
    titles = [s.screen.title(window) for window in windows]
    if windows != [son]:
        raise Failure(f"after the switch the program windows are {titles}, expected Sonmora's alone")

    settings = s.settings("profile.txt")
    s.log(f"Vidmora's settings file after the switch: {settings}")
    expected = list(baseline)
    expected[1], expected[4], expected[7] = PROFILE, expected_recalc, "2" if two_pass else "1"
    if settings != expected:
        raise Failure(f"Vidmora's settings file holds {settings}, expected {expected}")

    # Nothing passes over: Sonmora keeps its own settings, which its closing writes back.
    s.screen.close(son)
    wait_for("Sonmora to end", lambda: not os.path.exists(f"/proc/{pid}") or
             open(f"/proc/{pid}/stat").read().split()[2] == "Z", 20)
    sonmora_settings = s.settings("profile2.txt")
    if sonmora_settings != sonmora_baseline:
        raise Failure(f"Sonmora's settings file holds {sonmora_settings}, expected its own {sonmora_baseline}")
