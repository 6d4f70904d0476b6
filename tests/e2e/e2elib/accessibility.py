"""The desktop's accessibility bus for one flow, and a reader of the programs' accessible
objects on it: a D-Bus session of the flow's own, the accessibility bus launched on it
(at-spi2-core), and an agent (atspi_agent.py, under Debian's Python with python3-pyatspi)
that reads and drives the objects as a screen reader does. Everything started here carries
a mark in its environment, and stop() ends every process that carries it."""
import json
import os
import secrets
import select
import signal
import subprocess
import time

from .screen import Failure, wait_for


def stop_process_groups(processes, grace):
    """Ends the processes' groups, last started first: SIGTERM, then SIGKILL to a group
    whose leader has not ended within `grace` seconds."""
    for process in reversed(processes):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    for process in processes:
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()

SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
MARK = "MORA_E2E_ACCESSIBILITY_BUS"


def missing_tools():
    """What this machine lacks for the flow (scripts/install-deps installs all of it)."""
    missing = [tool for tool in ("dbus-daemon", "dbus-send", BUS_LAUNCHER, SYSTEM_PYTHON)
               if not (os.path.exists(tool) or any(os.path.exists(os.path.join(folder, tool))
                                                   for folder in os.environ.get("PATH", "").split(os.pathsep)))]
    if os.path.exists(SYSTEM_PYTHON):
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"], capture_output=True)
        if probe.returncode != 0:
            missing.append("python3-pyatspi")
    return missing


def _marked_processes(token):
    """The processes whose environment carries this bus's mark."""
    found = []
    wanted = f"{MARK}={token}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


class AccessibilityBus:
    """A D-Bus session with the accessibility bus on it, for the programs of one flow."""

    def __init__(self, work_dir):
        self.work_dir = work_dir
        self.token = secrets.token_hex(8)
        self.address = None
        self._processes = []

    def start(self, timeout=20.0):
        env = {key: value for key, value in os.environ.items()
               if key not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "NO_AT_BRIDGE")}
        env[MARK] = self.token
        runtime = os.path.join(self.work_dir, "a11y-runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                                  env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        self._processes.append(daemon)
        ready, _, _ = select.select([daemon.stdout], [], [], timeout)
        if not ready:
            self.stop()
            raise Failure("the D-Bus session daemon gave no address")
        self.address = daemon.stdout.readline().decode().strip()
        if not self.address:
            self.stop()
            raise Failure("the D-Bus session daemon ended at its start")
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        # Without DISPLAY the launcher leaves the X server's root window alone: the other
        # flows share that server and must not find this bus there after it is gone.
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        self._processes.append(launcher)
        self._env = env

        def bus_named():
            result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                     "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                    env=env, capture_output=True, text=True)
            return result.returncode == 0 and "string" in result.stdout
        wait_for("the accessibility bus", bus_named, timeout, interval=0.1)
        return self.address

    def program_env(self, env):
        """A program's environment with its accessibility on this bus, as a desktop with a
        screen reader running gives it."""
        changed = {key: value for key, value in env.items() if key != "NO_AT_BRIDGE"}
        changed.update({"DBUS_SESSION_BUS_ADDRESS": self.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                        "QT_ACCESSIBILITY": "1", MARK: self.token})
        return changed

    def agent(self):
        return Agent(self._env)

    def environment(self):
        """The bus's own environment (its session, the mark), for the programs that serve
        the assistive side, such as a screen reader."""
        return dict(self._env)

    def stop(self):
        stop_process_groups(self._processes, 5)
        self._processes = []
        # What the buses started on their own (the registry daemon, the bus of the
        # accessibility launcher) carries the mark too.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            left = [pid for pid in _marked_processes(self.token) if pid != os.getpid()]
            if not left:
                return
            for pid in left:
                try:
                    os.kill(pid, signal.SIGTERM if time.monotonic() < deadline - 2 else signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.1)
        left = _marked_processes(self.token)
        if left:
            raise Failure(f"processes of the accessibility bus outlived it: {left}")


class Agent:
    """The reader of accessible objects, a child process under Debian's Python."""

    def __init__(self, env):
        agent = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_agent.py")
        self._process = subprocess.Popen([SYSTEM_PYTHON, agent], env=env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def ask(self, timeout=60.0, **request):
        self._process.stdin.write((json.dumps(request) + "\n").encode())
        self._process.stdin.flush()
        ready, _, _ = select.select([self._process.stdout], [], [], timeout)
        if not ready:
            raise Failure(f"the accessibility agent did not answer {request} within {timeout:g} s")
        line = self._process.stdout.readline()
        if not line:
            raise Failure("the accessibility agent ended: " + self._process.stderr.read().decode(errors="replace")[-600:])
        answer = json.loads(line)
        if not answer["ok"]:
            raise Failure(f"accessibility request {request}: {answer['error']}")
        return answer["result"]

    def stop(self):
        if self._process.poll() is None:
            try:
                self._process.stdin.write(b'{"do": "quit"}\n')
                self._process.stdin.flush()
                self._process.wait(5)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self._process.kill()
                self._process.wait()
