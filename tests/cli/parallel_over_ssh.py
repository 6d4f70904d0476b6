#!/usr/bin/env python3
"""A library converted over two machines with GNU parallel over SSH, by the README's recipe.

The second machine is an sshd of the test's own on 127.0.0.1 (its own host key, key login
only) with a user made for the test, whose home and prefix live in the test's temporary
folder; the first machine is this one (parallel's ":"). The recipe is read from the README
section "Many machines: GNU parallel over SSH" and run by bash as a user pastes it; only
the library folder, the host list and the job log's place are the test's. A tree of small
MPEG files and one damaged file is converted; every good file must come back beside its
source, decodable, as long as its source, some of them converted on each machine and
names with blanks and quotes on the second; the damaged file must fail with the command's
message and make parallel's exit non-zero; nothing may be left in the library but sources
and outputs, nor in the second machine's home.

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
TOOLS = ("/usr/sbin/sshd", "ssh", "ssh-keygen", "parallel", "rsync", "ffmpeg", "ffprobe",
         "useradd", "userdel")

# The library: a tree with blanks, quotes and a $ in names and the same name in two folders, so
# that the paths recreated in the remote work folder and the quoting over ssh are both tried.
# Each file has a length of its own, so an output swapped with another's is seen.
GOOD_FILES = {
    "clip.mpg": 1.6,
    "Summer holiday/day 1.mpg": 2.0,
    'Summer holiday/day 2 "beach".vob': 2.4,
    "Summer holiday/clip.mpg": 2.8,
    "Dad's party/VTS_01_1.VOB": 3.2,
    "Dad's party/VTS_01_2.VOB": 3.6,
    "old/tapes/1998 christmas $5.mpeg": 4.0,
    "old/tapes/vcd/AVSEQ01.DAT": 4.4,
}
DAMAGED_FILE = "old/damaged.mpg"
# Outputs last as long as their sources within this; the sources differ by more than twice it.
DURATION_TOLERANCE = 0.15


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


def recipe_for(recipe, library, hosts, joblog):
    """The recipe with the test's library folder, host list and job log in place of the
    README's; each of them must be found where the README names it."""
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
    if "mora-convert " not in rest:
        raise Failure(f"the README's recipe does not run mora-convert:\n{recipe}")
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
        mora-convert on the PATH, and ssh told to use the test's configuration."""
        return dict(os.environ,
                    HOME=self.local_home,
                    XDG_DATA_HOME=self.path("local", "share"),
                    PATH=f"{self.local_bin}:{os.environ.get('PATH', '/usr/bin:/bin')}",
                    PARALLEL_SSH=f"ssh -F {self.ssh_config}")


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


def run_recipe(script, folder, environment):
    """Runs the recipe in a bash of its own process group, which is ended with everything in
    it when the test ends early."""
    shell = subprocess.Popen(["bash", "-c", script], cwd=folder, env=environment, text=True,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    try:
        stdout, stderr = shell.communicate(timeout=240)
    except subprocess.TimeoutExpired:
        raise Failure("the recipe did not end within 240 s") from None
    finally:
        end_group(shell)
    return subprocess.CompletedProcess(shell.args, shell.returncode, stdout, stderr)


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


def check_run(machines, source):
    library = machines.path("library")
    joblog = machines.path("library.joblog")
    # One job at a time here and a slot for every file there: all files start at once, so the
    # second machine gets all but one, the names with blanks and quotes among them.
    hosts = f"1/:,{len(GOOD_FILES)}/{REMOTE}"
    script = recipe_for(recipe_from_readme(os.path.join(source, "README.md")), library, hosts, joblog)

    for name, seconds in GOOD_FILES.items():
        make_media(os.path.join(library, name), seconds, name.rsplit(".", 1)[1].lower())
    make_damaged(os.path.join(library, DAMAGED_FILE))
    sources = sorted(GOOD_FILES) + [DAMAGED_FILE]

    # The second machine answers and finds the command, as parallel will ask it to.
    found = machines.remote("sh", "-c", "command -v mora-convert").stdout.strip()
    if not found.startswith(os.path.join(machines.path("home"), "")):
        raise Failure(f"mora-convert on the second machine is {found!r}, not the test user's")
    remote_home = machines.path("home", machines.user)
    prefix = os.path.join(".local", "share", "mora")
    remote_before = entries(remote_home, prefix)

    # The recipe is the README's own text, run as a user pastes it into a shell.
    started = time.monotonic()
    result = run_recipe(script, machines.local_home, machines.local_environment())
    print(f"the recipe ran {time.monotonic() - started:.1f} s and exited with {result.returncode}")
    print(result.stdout, end="")
    print(result.stderr, end="", file=sys.stderr)

    failures = []
    fail = failures.append

    # parallel's exit status is the number of files that failed; the recipe shows it.
    counted = re.search(r"^(\d+) file\(s\) failed", result.stdout, re.MULTILINE)
    if not counted:
        fail("the recipe did not show how many files failed")
    elif counted.group(1) != "1":
        fail(f"parallel counted {counted.group(1)} failed files, not 1 (the damaged file)")

    # One line a file: its last attempt, keyed by the file as find named it (./...).
    final = {}
    for row in read_joblog(joblog):
        final[shlex.split(row["Command"])[-1].removeprefix("./")] = row
    if set(final) != set(sources):
        fail(f"the job log lists {sorted(final)}, the library holds {sources}")

    hosts_done = set()
    for name in GOOD_FILES:
        row = final.get(name)
        if row:
            hosts_done.add(row["Host"])
            if row["Exitval"] != "0":
                fail(f"{name}: exit {row['Exitval']} on {row['Host']}")
        output = os.path.join(library, name.rsplit(".", 1)[0] + ".wmv")
        if not os.path.isfile(output):
            fail(f"{name}: no {os.path.relpath(output, library)} beside it")
            continue
        try:
            info = probe(output)
        except Failure as reason:
            fail(f"{name}: {reason}")
            continue
        codecs = sorted(stream["codec_name"] for stream in info["streams"])
        if codecs != ["wmav2", "wmv2"]:
            fail(f"{name}: the output holds {codecs}, not WMV 8 with WMA 2")
        length = float(info["format"].get("duration", 0))
        wanted = float(probe(os.path.join(library, name))["format"]["duration"])
        if abs(length - wanted) > DURATION_TOLERANCE:
            fail(f"{name}: the output lasts {length:.2f} s, its source {wanted:.2f} s")
        decode = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", output, "-f", "null", "-"],
                                capture_output=True, text=True)
        if decode.returncode != 0 or decode.stderr.strip():
            fail(f"{name}: the output does not decode cleanly: {decode.stderr.strip()[-300:]}")
    if hosts_done != {":", REMOTE}:
        fail(f"the good files were converted on {sorted(hosts_done)}, not on both machines")
    awkward = [name for name in GOOD_FILES if re.search(r"[ '\"$]", name)]
    if not any(final.get(name, {}).get("Host") == REMOTE for name in awkward):
        fail(f"none of {awkward} was converted on the second machine, so the way there and back was not tried")

    damaged = final.get(DAMAGED_FILE)
    if damaged is None or damaged["Exitval"] in ("", "0"):
        fail(f"{DAMAGED_FILE}: the job log does not show it failed: {damaged}")
    # The command names the file by its path on the machine that tried it last.
    if not re.search(rf"^mora-convert: (.*/)?{re.escape(DAMAGED_FILE)}: \S", result.stderr, re.MULTILINE):
        fail(f"the error output has no line 'mora-convert: .../{DAMAGED_FILE}: ...'")

    # Beside the sources there are their outputs and nothing else: no numbered names, no
    # hidden files of an interrupted write, nothing for the damaged file, no work link.
    expected = set(sources) | {name.rsplit(".", 1)[0] + ".wmv" for name in GOOD_FILES}
    expected |= {os.path.join(*parts[:depth]) for parts in (name.split("/") for name in sources)
                 for depth in range(1, len(parts))}
    present = entries(library)
    if present != expected:
        fail(f"the library holds {sorted(present - expected)} besides its sources and outputs"
             + (f", and lacks {sorted(expected - present)}" if expected - present else ""))

    # --cleanup: the copies, the outputs and the work folder on the second machine are gone.
    leftovers = entries(remote_home, prefix) - remote_before
    if leftovers:
        fail(f"the second machine's home still holds {sorted(leftovers)[:8]}")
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

    machines = Machines(os.path.abspath(options.source), os.path.abspath(options.build))
    try:
        machines.start()
        failures = check_run(machines, os.path.abspath(options.source))
    except Failure as reason:
        failures = [str(reason)]
    finally:
        machines.close()
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        return 1
    print(f"{len(GOOD_FILES)} files converted over two machines, the damaged one reported, no work files left")
    return 0


if __name__ == "__main__":
    sys.exit(main())
