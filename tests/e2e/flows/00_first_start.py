"""First start of each program: Profile Setup installs its six profiles, the reloaded list offers them.

Started from its menu entry, each program points to Settings > Profile Setup; Yes there copies its
six profiles into the encoder's folder, and "<reload profile collection>" lists them."""
import os

from e2elib.programs import FAMILIES
from e2elib.screen import Failure


def run(s):
    profiles = os.path.join(s.drive_c, "Program Files", "Windows Media Components", "Encoder", "Profiles")
    for desktop_id, title in (("vidmora", "Vidmora"), ("sonmora", "Sonmora")):
        family = FAMILIES[title]
        expected = sorted(f"{family} {level} {mode}.prx" for level in ("High", "Low", "Medium") for mode in ("CBR", "VBR"))
        if any(name.startswith(family) for name in os.listdir(profiles)):
            raise Failure(f"{family} profiles are in the encoder's folder before {title}'s first start")
        s.first_start(desktop_id, title)
        installed = sorted(name for name in os.listdir(profiles) if name.startswith(family))
        if installed != expected:
            raise Failure(f"after Yes the encoder's folder holds {installed}, expected the six {family} profiles")
        settings = s.settings(s.settings_name(title))
        if settings[1] != f"{family} Medium CBR" or settings[9:11] != ["[FirstRun]", "0"]:
            raise Failure(f"{title}'s settings file holds {settings}, expected the profile picked from the "
                          f"reloaded list and no first run")
