"""First start of each program: it offers its six profiles, Yes installs them, the reloaded list offers them.

Started from its menu entry with the shipped settings file, each program points to Settings >
Profile Setup and then, as a first start, asks to copy its six profiles into the encoder's
folder; Yes copies them, "<reload profile collection>" lists them, and the next start asks
nothing."""
import os

from e2elib.programs import FAMILIES, MainWindow
from e2elib.screen import Failure


def run(s):
    profiles = os.path.join(s.drive_c, "Program Files", "Windows Media Components", "Encoder", "Profiles")
    for desktop_id, title in (("vidmora", "Vidmora"), ("sonmora", "Sonmora")):
        family = FAMILIES[title]
        expected = sorted(f"{family} {level} {mode}.prx" for level in ("High", "Low", "Medium") for mode in ("CBR", "VBR"))
        if any(name.startswith(family) for name in os.listdir(profiles)):
            raise Failure(f"{family} profiles are in the encoder's folder before {title}'s first start")
        if s.settings(s.settings_name(title))[9:11] != ["[FirstRun]", "1"]:
            raise Failure(f"{title}'s shipped settings file does not mark the first run")
        hint, question, report = s.first_start(desktop_id, title, read=True)
        s.log(f"{title}: {hint!r} / {question!r} / {report!r}")
        for text, words in ((hint, "Profile Setup"), (question, f"{family} Profiles are not installed completely"),
                            (question, "Copy files to Windows Media Encoder directory?"), (report, "Files copied")):
            if words not in text:
                raise Failure(f"{title}'s first start showed {text!r}, expected {words!r}")
        installed = sorted(name for name in os.listdir(profiles) if name.startswith(family))
        if installed != expected:
            raise Failure(f"after Yes the encoder's folder holds {installed}, expected the six {family} profiles")
        settings = s.settings(s.settings_name(title))
        if settings[1] != f"{family} Medium CBR" or settings[9:11] != ["[FirstRun]", "0"]:
            raise Failure(f"{title}'s settings file holds {settings}, expected the profile picked from the "
                          f"reloaded list and no first run")
        # The next start asks nothing: the window comes straight away.
        w = MainWindow(s, s.launch(desktop_id), title)
        if w.message_boxes():
            raise Failure(f"{title}'s second start showed a message")
        w.close()
