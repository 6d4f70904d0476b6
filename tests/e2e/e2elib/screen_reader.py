"""Orca, the desktop's screen reader, on a flow's accessibility bus, with what it speaks
written to a file: speech-dispatcher runs with a configuration of the flow's own whose one
output module is the generic module, and that module's synthesizer is speech_to_file.py.
Orca is started as a desktop starts it, with its default settings, on the suite's X server.
Everything started here carries the bus's mark (AccessibilityBus.stop ends it too)."""
import os
import re
import signal
import subprocess
import time

from .accessibility import SYSTEM_PYTHON, stop_process_groups
from .screen import Failure, wait_for

SPEECH_DISPATCHER = "/usr/bin/speech-dispatcher"
ORCA = "/usr/bin/orca"
GENERIC_MODULE = "/usr/lib/speech-dispatcher-modules/sd_generic"


def missing_tools():
    missing = [tool for tool in (SPEECH_DISPATCHER, ORCA, GENERIC_MODULE) if not os.path.exists(tool)]
    if os.path.exists(SYSTEM_PYTHON):
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import speechd, orca"], capture_output=True)
        if probe.returncode != 0:
            missing.append("python3-speechd or orca's modules")
    return missing


class Utterance:
    def __init__(self, moment, text):
        self.time = moment
        self.text = text

    def __repr__(self):
        return repr(self.text)


class ScreenReader:
    """Orca and the speech it sends, one utterance a line."""

    def __init__(self, bus, work_dir, display):
        self.bus = bus
        self.display = display
        self.folder = os.path.join(work_dir, "screen-reader")
        self.spoken_file = os.path.join(self.folder, "spoken.txt")
        self._processes = []
        self._read = 0

    def _write_speech_configuration(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech_to_file.py")
        if re.search(r"[\"'\\$`]", script):
            raise Failure(f"the speech script's path {script!r} holds a character the module's command cannot carry")
        config = os.path.join(self.folder, "speechd")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AddModule "tofile" "sd_generic" "tofile.conf"\n'
                       'DefaultModule tofile\n'
                       'LanguageDefaultModule "en" "tofile"\n'
                       'DefaultLanguage "en"\n'
                       # No sound card here: libao's null driver (the home's .libao) takes
                       # the module's audio, which carries none.
                       'AudioOutputMethod "libao"\n')
        with open(os.path.join(config, "modules", "tofile.conf"), "w") as conf:
            # The module hands the command to the shell with the text in single quotes,
            # escaped by the module.
            conf.write(f'GenericExecuteSynth "{SYSTEM_PYTHON} {script} \\\'$DATA\\\'"\n'
                       'GenericLanguage "en" "en" "utf-8"\n'
                       'AddVoice "en" "MALE1" "tofile"\n'
                       'DefaultVoice "tofile"\n')
        return config

    def start(self, timeout=60.0):
        os.makedirs(self.folder, exist_ok=True)
        home = os.path.join(self.folder, "home")
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        open(self.spoken_file, "w").close()
        config = self._write_speech_configuration()
        socket = os.path.join(self.folder, "speechd.sock")
        env = self.bus.environment()
        env.update({"HOME": home, "DISPLAY": self.display, "MORA_SPOKEN_FILE": self.spoken_file,
                    "SPEECHD_ADDRESS": f"unix_socket:{socket}", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                    "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                    "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                    "XDG_CACHE_HOME": os.path.join(home, ".cache")})
        log = open(os.path.join(self.folder, "speech-dispatcher.log"), "w")
        self._processes.append(subprocess.Popen(
            [SPEECH_DISPATCHER, "--run-single", "--config-dir", config, "--communication-method", "unix_socket",
             "--socket-path", socket, "--timeout", "0", "--log-dir", self.folder],
            env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True))
        log.close()
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket), 20)
        prefs = os.path.join(self.folder, "orca")
        os.makedirs(prefs, exist_ok=True)
        log = open(os.path.join(self.folder, "orca.log"), "w")
        self._processes.append(subprocess.Popen(
            [ORCA, "--replace", "--user-prefs", prefs, "--debug-file", os.path.join(self.folder, "orca-debug.out")],
            env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True))
        log.close()
        # Orca says that it runs once it listens.
        try:
            self.wait_said(r"(?i)screen reader on", timeout)
        except Failure:
            raise Failure(f"Orca did not start speaking within {timeout:g} s; it said {self.all()}") from None

    def all(self):
        utterances = []
        with open(self.spoken_file, encoding="utf-8") as spoken:
            for line in spoken:
                moment, _, text = line.rstrip("\n").partition("\t")
                utterances.append(Utterance(float(moment), text))
        return utterances

    def mark(self):
        """Where the next utterance will stand: what is said from now on is since(mark)."""
        return len(self.all())

    def since(self, mark):
        return self.all()[mark:]

    def heard(self, after=0):
        """What was said from the utterance `after` on, as one text: the speech module cuts
        an utterance into pieces at its punctuation."""
        return " ".join(utterance.text for utterance in self.all()[after:])

    def wait_heard_in_order(self, patterns, timeout, after=0):
        """Waits until the patterns have been said one after the other, from the utterance
        `after` on. Returns the text heard."""
        def in_order():
            text = self.heard(after)
            position = 0
            for pattern in patterns:
                found = re.compile(pattern).search(text, position)
                if not found:
                    return None
                position = found.end()
            return text
        try:
            return wait_for(f"the screen reader to say {patterns} in order", in_order, timeout, interval=0.1)
        except Failure:
            raise Failure(f"the screen reader did not say {patterns} in that order within {timeout:g} s; "
                          f"it said: {self.heard(after)!r}") from None

    def wait_quiet(self, quiet, timeout):
        """Waits until Orca has said nothing for `quiet` seconds, as a listener waits for the
        end of what is being said before the next key: Orca hears of a key after the program
        does, and each key it echoes cuts short what it was saying."""
        def settled():
            utterances = self.all()
            last = utterances[-1].time if utterances else 0.0
            return time.monotonic() - last >= quiet
        wait_for(f"{quiet:g} s without speech", settled, timeout, interval=0.1)

    def wait_said(self, pattern, timeout, after=0):
        """Waits until an utterance from `after` on matches the pattern; returns its index."""
        def said():
            for index, utterance in enumerate(self.all()[after:], after):
                if re.search(pattern, utterance.text):
                    return index + 1
            return None
        return wait_for(f"the screen reader to say {pattern!r}", said, timeout, interval=0.1) - 1

    def stop(self):
        stop_process_groups(self._processes, 10)
        self._processes = []
