"""The package's programs with a fresh home: any command lays out the prefix, the first start offers the profiles.

The profile editor's command, started first, lays out drive C: with links to the package's
files and the settings files of a first start; Vidmora's first start then points to Profile
Setup and asks to copy its six profiles; Yes installs them, and the next start asks nothing."""
import os

from e2elib.programs import MainWindow
from e2elib.screen import Failure

LINKS = {
    "Program Files/Vidmora/Vidmora": "usr/lib/vidmora/Vidmora",
    "Program Files/Vidmora/Sonmora": "usr/lib/vidmora/Sonmora",
    "Program Files/Vidmora/Rizuru ROR High CBR.prx": "usr/lib/vidmora/Rizuru ROR High CBR.prx",
    "Program Files/Vidmora/Rizoze VOZ Low VBR.prx": "usr/lib/vidmora/Rizoze VOZ Low VBR.prx",
    "Program Files/Windows Media Components/Encoder/WMEncEng.dll": "usr/lib/vidmora/encoder/WMEncEng.dll",
    "Program Files/Windows Media Components/Encoder/WMProEdt": "usr/lib/vidmora/encoder/WMProEdt",
    "Program Files/Internet Explorer/IEXPLORE.EXE": "usr/lib/vidmora/browser/IEXPLORE.EXE",
}


def check_layout(s):
    for place, target in LINKS.items():
        path = os.path.join(s.drive_c, place)
        if not os.path.islink(path) or os.readlink(path) != os.path.join(s.package_root, target):
            raise Failure(f"{place} in the prefix is not a link to the package's {target}")
    for settings in ("profile.txt", "profile2.txt"):
        path = os.path.join(s.program_dir, settings)
        if os.path.islink(path) or not os.path.isfile(path):
            raise Failure(f"the prefix has no settings file {settings} of its own")
    for folder in ("Windows", "Program Files/Windows Media Components/Encoder/Profiles"):
        if not os.path.isdir(os.path.join(s.drive_c, folder)):
            raise Failure(f"the prefix has no folder {folder}")


def run(s):
    if os.path.exists(s.prefix):
        raise Failure(f"the prefix {s.prefix} exists before the first start")

    editor_process = s.launch("mora-profile-editor")
    editor = s.screen.wait_window("^Profile Editor$", 30, pid=editor_process.pid)
    check_layout(s)
    s.screen.close(editor)
    editor_process.wait(10)

    profiles = os.path.join(s.drive_c, "Program Files", "Windows Media Components", "Encoder", "Profiles")
    hint, question, report = s.first_start("vidmora", "Vidmora", read=True)
    s.log(f"Vidmora's first start: {hint!r} / {question!r} / {report!r}")
    for text, words in ((hint, "Profile Setup"), (question, "Copy files to Windows Media Encoder directory?"),
                        (report, "Files copied")):
        if words not in text:
            raise Failure(f"Vidmora's first start showed {text!r}, expected {words!r}")
    installed = sorted(name for name in os.listdir(profiles) if name.startswith("Rizuru ROR"))
    if len(installed) != 6:
        raise Failure(f"after Yes the encoder's folder holds {installed}, expected the six Rizuru ROR profiles")
    settings = s.settings("profile.txt")
    if settings[1] != "Rizuru ROR Medium CBR" or settings[9:11] != ["[FirstRun]", "0"]:
        raise Failure(f"Vidmora's settings file holds {settings}, expected the profile picked and no first run")
    check_layout(s)

    # A start message would come before the window shows, which it does not then.
    w = MainWindow(s, s.launch("vidmora"), "Vidmora", timeout=20)
    if w.message_boxes():
        raise Failure("Vidmora's second start showed a message")
    w.close()
