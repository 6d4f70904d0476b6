"""The package's Vidmora hands over to Sonmora from the Mode menu; Sonmora, started through the prefix's link, works in the prefix.

Sonmora is started from Vidmora's folder in the prefix, which links to the package's program:
it finds its own settings file there (a first start: it offers its Rizoze VOZ profiles), and
its answer lands in the prefix."""
import os

from e2elib.programs import twips
from e2elib.screen import Failure, wait_for


def run(s):
    w = s.main_window("vidmora", "Vidmora")
    w.menu("Mode", 0)
    try:
        w.process.wait(20)
    except Exception:
        raise Failure("Vidmora did not end within 20 s of Mode > Audio")

    hint, question, report = s.start_messages(None, "Sonmora", 3, read=True)
    s.log(f"Sonmora's first start: {hint!r} / {question!r} / {report!r}")
    if "Rizoze VOZ Profiles" not in question or "Files copied" not in report:
        raise Failure(f"Sonmora's first start after the switch showed {question!r} and {report!r}")

    def sonmora_window():
        for window in s.screen.windows("^Sonmora$"):
            if s.screen.geometry(window)[2] == twips(7116):
                return window
        return None

    son = wait_for("Sonmora's main window", sonmora_window, 20)
    pid = int(s.screen.xdotool("getwindowpid", son).strip())
    program = os.path.realpath(f"/proc/{pid}/exe")
    if program != os.path.realpath(os.path.join(s.package_root, "usr", "lib", "vidmora", "Sonmora")):
        raise Failure(f"Sonmora runs {program}, not the package's program")
    profiles = os.path.join(s.drive_c, "Program Files", "Windows Media Components", "Encoder", "Profiles")
    installed = [name for name in os.listdir(profiles) if name.startswith("Rizoze VOZ")]
    if len(installed) != 6:
        raise Failure(f"after Yes the encoder's folder holds {installed}, expected the six Rizoze VOZ profiles")
    s.screen.close(son)
    wait_for("Sonmora to end", lambda: not os.path.exists(f"/proc/{pid}") or
             open(f"/proc/{pid}/stat").read().split()[2] == "Z", 20)
    settings = s.settings("profile2.txt")
    if settings[9:11] != ["[FirstRun]", "0"]:
        raise Failure(f"Sonmora's settings file in the prefix holds {settings}, expected no first run any more")
