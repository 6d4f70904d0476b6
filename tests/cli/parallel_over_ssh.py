#!/usr/bin/env python3
"""A library converted over two machines with GNU parallel over SSH, by the README's recipe.

The second machine is an sshd of the test's own on 127.0.0.1 (its own host key, key login
only) with a user made for the test, whose home and prefix live in the test's temporary
folder; the first machine is this one (parallel's ":"). The recipe is read from the README
section "Many machines: GNU parallel over SSH" and run by bash as a user pastes it; only
the library folder, the host list, the job log's place and the path of mora-parallel (this
source tree's) are the test's. A tree of small MPEG files and one damaged file is converted
twice:

- with both machines up: every good file must come back beside its source under the name
  mora-convert gives it, decodable, as long as its source, some of them converted on each
  machine and names with blanks and quotes on the second; the damaged file must fail with
  the command's message and make the count non-zero;
- with the second machine's sshd stopped while it converts files: every good file must end
  up converted here or be reported, counted and listed by the recipe's last check.

Each time nothing may be left in the library but sources and outputs, nor in the second
machine's home.

It needs the superuser, who can start sshd and make the user; run by anyone else it is
skipped (exit 77), since a login to another account cannot be had without a password.
sshd, the user and the temporary folder are removed however the test ends.

Usage: parallel_over_ssh.py --source DIR --build DIR"""
import argparse
import contextlib
import json
import os
import pwd
import re
import secrets
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
SECTION = "## Many machines: GNU parallel over SSH"
REMOTE = "mora-remote"
TOOLS = ("/usr/sbin/sshd", "ssh", "ssh-keygen", "parallel", "tar", "ffmpeg", "ffprobe",
         "pgrep", "useradd", "userdel")

# The library: a tree with blanks, quotes and a $ in names and the same name in two folders, so
# that the paths over there and the quoting over ssh are both tried, and names whose output
# name replaces every "." + extension of the file name (an empty one for "dot.mpg.") but
# nothing in a folder's name. Each file has a length of its own, so an output swapped with
# another's is seen. Source: (seconds, the output mora-convert names beside it).
GOOD_FILES = {
    "clip.mpg": (1.6, "clip.wmv"),
    "Summer holiday/day 1.mpg": (2.0, "Summer holiday/day 1.wmv"),
    'Summer holiday/day 2 "beach".vob': (2.4, 'Summer holiday/day 2 "beach".wmv'),
    "Summer holiday/clip.mpg": (2.8, "Summer holiday/clip.wmv"),
    "Dad's party/VTS_01_1.VOB": (3.2, "Dad's party/VTS_01_1.wmv"),
    "Dad's party/VTS_01_2.VOB": (3.6, "Dad's party/VTS_01_2.wmv"),
    "old/tapes/1998 christmas $5.mpeg": (4.0, "old/tapes/1998 christmas $5.wmv"),
    "old/tapes/vcd/AVSEQ01.DAT": (4.4, "old/tapes/vcd/AVSEQ01.wmv"),
    "new year.mpg/party.mpg.mpg": (4.8, "new year.mpg/party.wmv.wmv"),
    "old/dot.mpg.": (5.2, "old/dot.wmvmpg.wmv"),
}
DAMAGED_FILE = "old/damaged.mpg"
# Outputs last as long as their sources within this; the sources differ by more than twice it.
DURATION_TOLERANCE = 0.15
# Each run of the recipe ends well within this.
RECIPE_TIMEOUT = 120
# The second machine's prefix, laid out before the runs, in its home.
REMOTE_PREFIX = os.path.join(".local", "share", "mora")


class Failure(Exception):
    pass


def run(argv, **kwargs):
    """Runs a program to its end; a non-zero exit is a failure naming the program and its
    error output."""
    result = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{shlex.join(map(str, argv))} exited with {result.returncode}: "
                      f"{(result.stderr or result.stdout).strip()[-600:]}")
    return result


def recipe_from_readme(readme):
    """The README's recipe: the first indented block of its section that starts with `cd`."""
    with open(readme, encoding="utf-8") as text:
        lines = text.read().split("\n")
    if SECTION not in lines:
        raise Failure(f"README.md has no section {SECTION!r}")
    block = []
    for line in lines[lines.index(SECTION) + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("    ") and (block or line.strip().startswith("cd ")):
            block.append(line[4:])
        elif block:
            break
    if not block:
        raise Failure(f"the README section {SECTION!r} shows no recipe starting with cd")
    return "\n".join(block) + "\n"


def recipe_for(recipe, library, hosts, joblog, converter):
    """The recipe with the test's library folder, host list and job log in place of the
    README's, each of them found where the README names it, and mora-parallel, where the
    recipe names it by the package's path, taken from this source tree."""
    first, rest = recipe.split("\n", 1)
    if not re.fullmatch(r"cd \S+", first):
        raise Failure(f"the README's recipe does not start by changing into the library: {first}")
    for option in ("--sshlogin", "--joblog"):
        if len(re.findall(rf"{option} \S+", rest)) != 1:
            raise Failure(f"the README's recipe does not give {option} once:\n{recipe}")
    readme_hosts = re.search(r"--sshlogin (\S+)", rest).group(1)
    if not readme_hosts.startswith(":,"):
        raise Failure(f"the README's recipe does not use this machine (:) first: --sshlogin {readme_hosts}")
    rest = rest.replace(f"--sshlogin {readme_hosts}", f"--sshlogin {hosts}")
    readme_joblog = re.search(r"--joblog (\S+)", rest).group(1)
    rest = rest.replace(readme_joblog, shlex.quote(joblog))
    rest = re.sub(r"(?<!\S)/\S*/mora-parallel(?!\S)", lambda found: shlex.quote(converter), rest)
    if "--profile " not in rest:
        raise Failure(f"the README's recipe does not choose a profile:\n{recipe}")
    return f"cd {shlex.quote(library)}\n{rest}"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def make_media(path, seconds, container):
    """A small MPEG program or system stream: a moving test picture and a tone."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    video = ("mpeg1video", "mpeg") if container == "dat" else ("mpeg2video", "vob" if container == "vob" else "mpeg")
    run(["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
         "-t", str(seconds), "-c:v", video[0], "-b:v", "600k", "-c:a", "mp2", "-b:a", "128k", "-ac", "2",
         "-f", video[1], path])


def make_damaged(path):
    """An MPEG name over bytes that no demuxer takes for media."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    state = 17
    data = bytearray()
    while len(data) < 200_000:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        data += (state >> 8).to_bytes(3, "little")
    with open(path, "wb") as out:
        out.write(bytes(data))


def probe(path):
    result = run(["ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams", path])
    return json.loads(result.stdout)


def read_joblog(path):
    """The job log's rows as dictionaries keyed by its header (Seq, Host, Exitval, Command ...)."""
    with open(path, encoding="utf-8") as text:
        rows = [line.rstrip("\n").split("\t") for line in text if line.strip()]
    if not rows:
        raise Failure("parallel wrote an empty job log")
    header = rows[0]
    # The command is the last column and may itself hold tabs.
    return [dict(zip(header, row[:len(header) - 1] + ["\t".join(row[len(header) - 1:])])) for row in rows[1:]]


class Machines:
    """This machine and a second one: an sshd on 127.0.0.1 with a user of its own. Everything
    is made in one temporary folder and taken away by close()."""

    def __init__(self, source, build):
        self.source, self.build = source, build
        self.user = None
        self.sshd = None
        self.made_run_sshd = False
        self.top = tempfile.mkdtemp(prefix="mora-ssh-test.")
        # sshd and the test's user go through this folder to their files.
        os.chmod(self.top, 0o711)

    def path(self, *parts):
        return os.path.join(self.top, *parts)

    def close(self):
        if self.sshd and self.sshd.poll() is None:
            self.sshd.terminate()
            try:
                self.sshd.wait(10)
            except subprocess.TimeoutExpired:
                self.sshd.kill()
                self.sshd.wait()
        if self.user:
            # Whatever the user still runs goes first, or userdel refuses; every process of
            # this user, made for the test a moment ago, was started by the test.
            subprocess.run(["pkill", "-KILL", "--uid", self.user], capture_output=True)
            subprocess.run(["userdel", self.user], capture_output=True)
        if self.made_run_sshd:
            with contextlib.suppress(OSError):
                os.rmdir("/run/sshd")
        shutil.rmtree(self.top, ignore_errors=True)

    def install_prefix(self, data_home):
        """A prefix laid out from the build, as scripts/install-prefix lays out a user's, and
        mora-convert on a bin folder beside it; returns that folder."""
        os.makedirs(data_home, exist_ok=True)
        environment = dict(os.environ, XDG_DATA_HOME=data_home)
        run([os.path.join(self.source, "scripts", "install-prefix"), self.build], env=environment)
        program = os.path.join(data_home, "mora", "drive_c", "Program Files", "Vidmora", "mora-convert")
        if not os.access(program, os.X_OK):
            raise Failure(f"the installed prefix has no mora-convert at {program}")
        bin_dir = os.path.join(os.path.dirname(data_home), "bin")
        os.makedirs(bin_dir, exist_ok=True)
        os.symlink(program, os.path.join(bin_dir, "mora-convert"))
        return bin_dir

    def start(self):
        self.user = "morassh" + secrets.token_hex(4)
        home = self.path("home", self.user)
        os.makedirs(os.path.dirname(home))
        # "*" is no password at all, but not a locked account, which sshd would turn away.
        run(["useradd", "--no-create-home", "--home-dir", home, "--shell", "/bin/sh",
             "--password", "*", "--user-group", self.user])
        os.makedirs(home)
        remote_bin = self.install_prefix(os.path.join(home, ".local", "share"))
        entry = pwd.getpwnam(self.user)
        run(["chown", "-R", f"{entry.pw_uid}:{entry.pw_gid}", home])
        os.chmod(home, 0o700)

        keys = self.path("keys")
        os.makedirs(keys)
        run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "test host", "-f", os.path.join(keys, "host")])
        run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "test client", "-f", os.path.join(keys, "client")])
        shutil.copy(os.path.join(keys, "client.pub"), os.path.join(keys, "authorized_keys"))
        for name in ("host.pub", "authorized_keys"):
            os.chmod(os.path.join(keys, name), 0o644)

        # sshd's separation of privileges needs this folder; a machine without a running
        # sshd may lack it.
        if not os.path.isdir("/run/sshd"):
            os.makedirs("/run/sshd", mode=0o755)
            self.made_run_sshd = True

        for _ in range(5):
            port = free_port()
            config = self.path("sshd_config")
            with open(config, "w", encoding="utf-8") as out:
                out.write(f"""ListenAddress 127.0.0.1
Port {port}
HostKey {keys}/host
PidFile {self.top}/sshd.pid
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
AuthorizedKeysFile {keys}/authorized_keys
StrictModes no
PermitRootLogin no
AllowUsers {self.user}
X11Forwarding no
PrintMotd no
MaxStartups 100
LogLevel ERROR
SetEnv PATH={remote_bin}:/usr/local/bin:/usr/bin:/bin
""")
            log = open(self.path("sshd.log"), "w", encoding="utf-8")
            self.sshd = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config], stdout=log, stderr=log)
            log.close()
            if self.wait_for_sshd(port):
                break
            self.sshd.wait()
        else:
            with open(self.path("sshd.log"), encoding="utf-8") as log:
                raise Failure(f"sshd did not start: {log.read()[-600:]}")

        self.ssh_config = self.path("ssh_config")
        with open(self.ssh_config, "w", encoding="utf-8") as out:
            out.write(f"""Host {REMOTE}
  HostName 127.0.0.1
  Port {port}
  User {self.user}
  IdentityFile {keys}/client
  IdentitiesOnly yes
  UserKnownHostsFile {self.top}/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  LogLevel ERROR
""")
        with open(os.path.join(keys, "host.pub"), encoding="utf-8") as key:
            host_key = " ".join(key.read().split()[:2])
        with open(self.path("known_hosts"), "w", encoding="utf-8") as out:
            out.write(f"[127.0.0.1]:{port} {host_key}\n")

        self.local_bin = self.install_prefix(self.path("local", "share"))
        self.local_home = self.path("local", "home")
        os.makedirs(self.local_home)

    def stop_sshd(self):
        """Stops sshd as a machine's ssh service is stopped: the logins open go on, new ones
        are refused."""
        self.sshd.terminate()
        self.sshd.wait(10)

    @property
    def remote_home(self):
        return self.path("home", self.user)

    def check_remote_command(self):
        """The second machine answers and finds the command, as the recipe will ask it to."""
        found = self.remote("sh", "-c", "command -v mora-convert").stdout.strip()
        if not found.startswith(os.path.join(self.path("home"), "")):
            raise Failure(f"mora-convert on the second machine is {found!r}, not the test user's")

    def wait_for_sshd(self, port):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.sshd.poll() is not None:
                return False
            with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as client:
                if client.connect_ex(("127.0.0.1", port)) == 0:
                    return True
            time.sleep(0.1)
        return False

    def remote(self, *argv):
        """A command run on the second machine, as parallel runs it there."""
        return run(["ssh", "-F", self.ssh_config, REMOTE, shlex.join(argv)])

    def local_environment(self):
        """The environment of the user at this machine: a home and a prefix of the test's own,
        mora-convert on the PATH, and ssh told to use the test's configuration. SHELL is
        unset, as a service or a cron job leaves it, which parallel's own wrapper for
        another machine does not survive."""
        environment = dict(os.environ,
                           HOME=self.local_home,
                           XDG_DATA_HOME=self.path("local", "share"),
                           PATH=f"{self.local_bin}:{os.environ.get('PATH', '/usr/bin:/bin')}",
                           PARALLEL_SSH=f"ssh -F {self.ssh_config}")
        environment.pop("SHELL", None)
        environment.pop("PARALLEL_SHELL", None)
        return environment


def entries(top, leave_out=None):
    """Every file, folder and link under a folder, by its path relative to it; leave_out
    names a folder whose insides are not listed."""
    found = set()
    for folder, folders, files in os.walk(top):
        for name in folders + files:
            relative = os.path.relpath(os.path.join(folder, name), top)
            found.add(relative)
        if leave_out:
            folders[:] = [name for name in folders
                          if os.path.relpath(os.path.join(folder, name), top) != leave_out]
    return found


def run_recipe(script, folder, environment, watch=None):
    """Runs the recipe in a bash of its own process group, which is ended with everything in
    it when the test ends early; watch, when given, is called again and again while it runs."""
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        shell = subprocess.Popen(["bash", "-c", script], cwd=folder, env=environment, text=True,
                                 stdout=out, stderr=err, start_new_session=True)
        try:
            deadline = time.monotonic() + RECIPE_TIMEOUT
            while shell.poll() is None:
                if time.monotonic() > deadline:
                    raise Failure(f"the recipe did not end within {RECIPE_TIMEOUT} s")
                if watch:
                    watch()
                time.sleep(0.05)
        finally:
            end_group(shell)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(shell.args, shell.returncode, out.read(), err.read())


def end_group(leader):
    """Ends the process group a child leads: parallel stops starting jobs at a first SIGTERM
    and stops the running ones at a second; what is left after that is killed."""
    def gone(seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            leader.poll()
            try:
                os.killpg(leader.pid, 0)
            except ProcessLookupError:
                return True
            time.sleep(0.05)
        return False

    for number, seconds in ((signal.SIGTERM, 0.5), (signal.SIGTERM, 10), (signal.SIGKILL, 5)):
        if gone(0):
            return
        with contextlib.suppress(ProcessLookupError):
            os.killpg(leader.pid, number)
        if gone(seconds):
            return
    leader.wait()


class Run:
    """One conversion of a fresh library by the README's recipe, and what it left."""

    def __init__(self, machines, source, label, hosts, watch=None):
        self.machines = machines
        # What the second machine's home holds besides the prefix before this run.
        self.remote_before = entries(machines.remote_home, REMOTE_PREFIX)
        self.library = machines.path(label, "library")
        self.joblog = machines.path(label, "library.joblog")
        recipe = recipe_from_readme(os.path.join(source, "README.md"))
        script = recipe_for(recipe, self.library, hosts, self.joblog,
                            os.path.join(source, "packaging", "mora-parallel"))
        for name, (seconds, _) in GOOD_FILES.items():
            make_media(os.path.join(self.library, name), seconds, name.rsplit(".", 1)[1].lower())
        make_damaged(os.path.join(self.library, DAMAGED_FILE))
        self.sources = sorted(GOOD_FILES) + [DAMAGED_FILE]

        # The recipe is the README's own text, run as a user pastes it into a shell.
        started = time.monotonic()
        self.result = run_recipe(script, machines.local_home, machines.local_environment(), watch)
        print(f"{label}: the recipe ran {time.monotonic() - started:.1f} s and exited with "
              f"{self.result.returncode}")
        print(self.result.stdout, end="")
        print(self.result.stderr, end="", file=sys.stderr)

        # The last line counts the failed files; the lines before it name those without an
        # output.
        counted = re.findall(r"^(\d+) file\(s\) failed", self.result.stdout, re.MULTILINE)
        self.counted = int(counted[-1]) if counted else None
        listed = re.findall(r"^mora-parallel: (.*): no output$", self.result.stderr, re.MULTILINE)
        self.listed = {name.removeprefix("./") for name in listed}
        # One line a file: its last try, keyed by the file as find named it (./...).
        if not os.path.isfile(self.joblog):
            raise Failure(f"{label}: the recipe wrote no job log")
        self.final = {}
        for row in read_joblog(self.joblog):
            self.final[shlex.split(row["Command"])[-1].removeprefix("./")] = row

    def output_problems(self, name):
        """What is wrong with a good file's output beside its source: an empty list when it
        is there, whole and as long as its source; None when there is no output."""
        output = os.path.join(self.library, GOOD_FILES[name][1])
        if not os.path.isfile(output):
            return None
        try:
            info = probe(output)
        except Failure as reason:
            return [f"{name}: {reason}"]
        problems = []
        codecs = sorted(stream["codec_name"] for stream in info["streams"])
        if codecs != ["wmav2", "wmv2"]:
            problems.append(f"{name}: the output holds {codecs}, not WMV 8 with WMA 2")
        length = float(info["format"].get("duration", 0))
        wanted = float(probe(os.path.join(self.library, name))["format"]["duration"])
        if abs(length - wanted) > DURATION_TOLERANCE:
            problems.append(f"{name}: the output lasts {length:.2f} s, its source {wanted:.2f} s")
        decode = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", output, "-f", "null", "-"],
                                capture_output=True, text=True)
        if decode.returncode != 0 or decode.stderr.strip():
            problems.append(f"{name}: the output does not decode cleanly: {decode.stderr.strip()[-300:]}")
        return problems

    def check_leftovers(self, converted, fail):
        """Beside the sources there are the outputs of the converted files and nothing else:
        no numbered names, no hidden files of an interrupted write, nothing for the damaged
        file, no work files; and the second machine's home holds nothing of the run."""
        expected = set(self.sources) | {GOOD_FILES[name][1] for name in converted}
        expected |= {os.path.join(*parts[:depth]) for parts in (name.split("/") for name in expected)
                     for depth in range(1, len(parts))}
        present = entries(self.library)
        if present != expected:
            fail(f"the library holds {sorted(present - expected)} besides its sources and outputs"
                 + (f", and lacks {sorted(expected - present)}" if expected - present else ""))
        leftovers = entries(self.machines.remote_home, REMOTE_PREFIX) - self.remote_before
        if leftovers:
            fail(f"the second machine's home still holds {sorted(leftovers)[:8]}")

    def check_damaged(self, fail, by_the_command):
        """The damaged file failed in the job log; by_the_command: its last try was made by
        mora-convert, which names the file by its path in the library (a try on a machine
        that refused the login shows ssh's message instead)."""
        damaged = self.final.get(DAMAGED_FILE)
        if damaged is None or damaged["Exitval"] in ("", "0"):
            fail(f"{DAMAGED_FILE}: the job log does not show it failed: {damaged}")
        if by_the_command and not re.search(rf"^mora-convert: (.*/)?{re.escape(DAMAGED_FILE)}: \S",
                                            self.result.stderr, re.MULTILINE):
            fail(f"the error output has no line 'mora-convert: .../{DAMAGED_FILE}: ...'")


class SshdStopper:
    """Called while a recipe runs: stops the second machine's sshd once the machine has
    started converting `started` files and still converts one of them. The sessions open
    then go on, as they do when a machine's ssh service is stopped; new logins are refused."""

    def __init__(self, machines, started):
        self.machines = machines
        self.started = started
        self.seen = set()
        self.converting_at_stop = 0

    def __call__(self):
        if self.converting_at_stop:
            return
        found = subprocess.run(["pgrep", "-u", self.machines.user, "-x", "mora-convert"],
                               capture_output=True, text=True)
        converting = set(found.stdout.split())
        self.seen |= converting
        if len(self.seen) >= self.started and converting:
            self.machines.stop_sshd()
            self.converting_at_stop = len(converting)


def check_both_machines(machines, source):
    """Both machines answer all the way: every good file is converted."""
    # One job at a time here and a slot for every file there: all files start at once, so the
    # second machine gets all but one, the names with blanks and quotes among them.
    run = Run(machines, source, "both", f"1/:,{len(GOOD_FILES)}/{REMOTE}")
    failures = []
    fail = failures.append

    if run.counted is None:
        fail("the recipe did not show how many files failed")
    elif run.counted != 1:
        fail(f"the recipe counted {run.counted} failed files, not 1 (the damaged file)")
    if run.listed != {DAMAGED_FILE}:
        fail(f"the recipe's last check lists {sorted(run.listed)} without an output, not only {DAMAGED_FILE}")
    if set(run.final) != set(run.sources):
        fail(f"the job log lists {sorted(run.final)}, the library holds {run.sources}")

    hosts_done = set()
    for name in GOOD_FILES:
        row = run.final.get(name)
        if row:
            hosts_done.add(row["Host"])
            if row["Exitval"] != "0":
                fail(f"{name}: exit {row['Exitval']} on {row['Host']}")
        problems = run.output_problems(name)
        if problems is None:
            fail(f"{name}: no {GOOD_FILES[name][1]} beside it")
        for problem in problems or []:
            fail(problem)
    if hosts_done != {":", REMOTE}:
        fail(f"the good files were converted on {sorted(hosts_done)}, not on both machines")
    awkward = [name for name in GOOD_FILES if re.search(r"[ '\"$]", name)]
    if not any(run.final.get(name, {}).get("Host") == REMOTE for name in awkward):
        fail(f"none of {awkward} was converted on the second machine, so the way there and back was not tried")
    run.check_damaged(fail, by_the_command=True)
    run.check_leftovers(GOOD_FILES, fail)
    return failures


def check_sshd_stopped(machines, source):
    """The second machine's sshd stops while the machine converts files: the files under way
    there, and those sent there afterwards, are converted here or reported."""
    # Three files at once there: when sshd stops, some are under way and most still wait.
    stopper = SshdStopper(machines, started=2)
    run = Run(machines, source, "stopped", f"1/:,3/{REMOTE}", watch=stopper)
    failures = []
    fail = failures.append
    if not stopper.converting_at_stop:
        fail("the second machine never converted two files while the recipe ran, so its sshd was not stopped")
        return failures
    print(f"sshd stopped while the second machine converted {stopper.converting_at_stop} file(s)")

    # Each good file is converted here or reported: listed by the last check and counted.
    if run.counted is None:
        fail("the recipe did not show how many files failed")
    elif run.counted != len(run.listed):
        fail(f"the recipe counted {run.counted} failed files but listed {sorted(run.listed)}")
    if DAMAGED_FILE not in run.listed:
        fail(f"the recipe's last check does not list {DAMAGED_FILE}")
    converted = set()
    for name in GOOD_FILES:
        problems = run.output_problems(name)
        if problems is None:
            if name not in run.listed:
                fail(f"{name}: no {GOOD_FILES[name][1]} beside it, and the recipe does not report it")
            continue
        if name in run.listed:
            fail(f"{name}: the recipe reports it without an output, but its output is there")
        for problem in problems:
            fail(problem)
        converted.add(name)
    # Its last try may have gone to the second machine after the stop.
    run.check_damaged(fail, by_the_command=False)
    run.check_leftovers(converted, fail)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    options = parser.parse_args()

    if os.geteuid() != 0:
        print("skipped: a second machine of the test's own needs the superuser to start sshd and make its user")
        return SKIPPED
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print(f"FAILED: missing {', '.join(missing)} (scripts/install-deps installs them)")
        return 1

    # A signal ends the test through the same cleaning as any other end.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda received, frame: sys.exit(128 + received))

    source = os.path.abspath(options.source)
    machines = Machines(source, os.path.abspath(options.build))
    failures = []
    try:
        machines.start()
        machines.check_remote_command()
        for check in (check_both_machines, check_sshd_stopped):
            failures += [f"{check.__name__}: {failure}" for failure in check(machines, source)]
    except Failure as reason:
        failures.append(str(reason))
    finally:
        machines.close()
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print(f"{len(GOOD_FILES)} files converted over two machines, and again with the second machine's sshd "
          "stopped while it converted; the damaged one reported, no work files left")
    return 0


if __name__ == "__main__":
    sys.exit(main())
