"""Vidmora and Sonmora as a screen reader reads them (AT-SPI): every control named, and a whole run by accessibility actions alone.

The flow starts a D-Bus session of its own with the accessibility bus on it, starts the
programs as a desktop with a screen reader running does, and reads their accessible trees
through AT-SPI: any control a user acts on without a name or a role fails the flow, and so
does an unnamed read-out. Then Vidmora converts two of three files by AT-SPI actions only
(the folder buttons pressed, the folder tree's nodes selected, OK pressed, the files
selected, 1-pass chosen, encode pressed), while the flow listens to what the program
announces: the read-outs' names, each at most once a second, and its notifications: each
file as it starts and ends, its progress with its name at most every ten seconds, and the
end of the run, one notification no sooner than the one before could be heard. The
progress bar announces no bare value. The bus and all it started are gone after the flow."""
import os
import re
import time

from e2elib import accessibility, media
from e2elib.screen import Failure, wait_for

# The roles of controls that a user acts on; each must have a name.
ACTED_ON = {"push button", "toggle button", "check box", "radio button", "text", "password text", "combo box",
            "list", "list item", "tree", "tree table", "table", "table cell", "menu item", "check menu item",
            "radio menu item", "progress bar", "scroll bar", "slider", "spin button", "page tab"}
# Roles that say nothing of what a focusable object is.
NO_ROLE = {"unknown", "invalid", "filler", "redundant object", "panel"}
PACE = 1.0      # seconds between two announcements of one object, at least
PROGRESS_PACE = 10.0   # seconds between two progress notifications, at least
SLACK = 0.3     # for the time an event takes from the program to the listener, under load
CLIP_SECONDS = 12
LONG_SECONDS = 150
PROFILE_BPS = 304000   # the profile a first start leaves chosen: Rizuru ROR Medium CBR


def audit(agent, pid, window_pattern):
    """What a screen reader finds wrong in a window: unnamed controls, focusable objects
    without a role, unnamed read-outs."""
    objects = [o for o in agent.ask(do="tree", pid=pid)["objects"] if o["window"] and
               re.match(window_pattern, o["window"])]
    faults = []
    for o in objects:
        where = f"{o['role']} at {o['path']}"
        if o["role"] in ACTED_ON and not o["name"].strip():
            faults.append(f"{where} has no name")
        if "focusable" in o["states"] and o["role"] in NO_ROLE:
            faults.append(f"{where} ({o['name']!r}) is focusable but has no role of a control")
        if o["role"] == "label" and not o["name"].strip():
            faults.append(f"a label at {o['path']} has no name")
    return objects, faults


def by_name(objects, role, name):
    return [o for o in objects if o["role"] == role and o["name"] == name]


def check_window(agent, pid, product):
    objects, faults = audit(agent, pid, f"^{product}( - .*)?$")
    acted_on = [o for o in objects if o["role"] in ACTED_ON]
    if len(acted_on) < 20:
        raise Failure(f"only {len(acted_on)} controls of {product} are seen through AT-SPI")
    if faults:
        raise Failure(f"{product}: " + "; ".join(faults))
    for word in ("input", "output", "encode", "stop", "reset"):
        if not by_name(objects, "push button", word):
            raise Failure(f"{product}: no push button named {word!r}")
    radios = [o for o in objects if o["role"] == "radio button"]
    if len(radios) != 2 or radios[0]["path"][:-1] != radios[1]["path"][:-1]:
        raise Failure(f"{product}: the pass modes are not two radio buttons in one group: {radios}")
    group = next(o for o in objects if o["path"] == radios[0]["path"][:-1])
    if group["name"] != "Pass mode":
        raise Failure(f"{product}: the pass modes' group is named {group['name']!r}")
    files = by_name(objects, "list", "Files")
    if not files:
        raise Failure(f"{product}: no list named Files")
    for name, words in (("trim start", "seconds removed at the start"), ("trim end", "seconds removed at the end")):
        box = by_name(objects, "text", name)
        if not box or words not in box[0]["description"]:
            raise Failure(f"{product}: the trim box {name!r} is missing or not described: {box}")
    # A drop-down list is read by what it holds, and by the caption it is tied to.
    if not any(o["role"] == "combo box" and "Profile:" in o["labelled_by"] for o in objects):
        raise Failure(f"{product}: the profile list is not tied to its caption: "
                      f"{[o for o in objects if o['role'] == 'combo box']}")
    for caption in ("Output file", "Size", "Duration", "Bit rate", "Progress", "Time left", "Status"):
        if not by_name(objects, "label", caption):
            raise Failure(f"{product}: no read-out labelled {caption!r}")
    return objects


def choose_folder(agent, w, button, folder_name):
    """A folder by accessibility actions: the button pressed, C: chosen (which opens it),
    the folder chosen, OK pressed."""
    pid = w.process.pid
    agent.ask(do="action", pid=pid, match={"window": f"^{w.product}", "role": "push button", "name": f"^{button}$"},
              action="Press")
    title = f"^Select {button} directory$"
    wait_for("the folder dialog in the accessible tree",
             lambda: any(o["window"] and o["window"].startswith("Select") and o["role"] == "tree"
                         for o in agent.ask(do="tree", pid=pid)["objects"]), 10)
    _, faults = audit(agent, pid, title)
    if faults:
        raise Failure("the folder dialog: " + "; ".join(faults))
    cell = {"window": title, "role": "table cell", "name": f"(?i)^{folder_name}$"}

    def folder_shown():
        try:
            agent.ask(do="find", pid=pid, match=cell)
            return True
        except Failure:
            return False
    if not folder_shown():
        agent.ask(do="select", pid=pid, match={"window": title, "role": "table cell", "name": r".*\(C:\)$"})
        wait_for(f"the folder {folder_name} under C:", folder_shown, 10)
    agent.ask(do="select", pid=pid, match=cell)
    # The tree takes a choice made from outside a moment later, by making the node its
    # current one: OK answers with the current node's folder.
    wait_for(f"{folder_name} as the tree's current node",
             lambda: "focused" in agent.ask(do="find", pid=pid, match=cell)["states"], 10)
    agent.ask(do="action", pid=pid, match={"window": title, "role": "push button", "name": "^OK$"}, action="Press")
    wait_for("the folder dialog to close",
             lambda: not any(o["window"] and o["window"].startswith("Select")
                             for o in agent.ask(do="tree", pid=pid)["objects"]), 10)


def check_profile_editor(s, agent):
    """The profile editor, read as the programs are."""
    editor = s.launch("mora-profile-editor")
    agent.ask(do="wait_app", pid=editor.pid, timeout=30)
    objects, faults = audit(agent, editor.pid, "^Profile Editor")
    if faults:
        raise Failure("the profile editor: " + "; ".join(faults))
    for role, name in (("text", "Width (pixels)"), ("text", "Height (pixels)"), ("list", "Profiles"),
                       ("push button", "Save")):
        if not by_name(objects, role, name):
            raise Failure(f"the profile editor has no {role} named {name!r}")
    window = s.screen.wait_window("^Profile Editor$", 10, pid=editor.pid)
    s.screen.close(window)
    editor.wait(20)


def check_pace(events, what):
    """No object announced twice within the pace."""
    last = {}
    for event in events:
        source = event["source"] or event["name"]
        if source in last and event["time"] - last[source] < PACE - SLACK:
            raise Failure(f"{what}: {source} announced twice within {event['time'] - last[source]:.2f} s")
        last[source] = event["time"]


def run(s):
    missing = accessibility.missing_tools()
    if missing:
        raise Failure(f"missing {', '.join(missing)} (scripts/install-deps installs them)")
    clips = s.folder("SrClips")
    out = s.folder("SrOut")
    # The first file is long enough for the progress to be told several times.
    sources = {"a-one.vob": (s.fixture("quiet-150s.vob", media.quiet_vob, LONG_SECONDS), LONG_SECONDS),
               "b-two.vob": (s.fixture("film-12s.vob", media.dvd_vob, CLIP_SECONDS, border=24), CLIP_SECONDS),
               "c-three.vob": (s.fixture("film-12s.vob", media.dvd_vob, CLIP_SECONDS, border=24), CLIP_SECONDS)}
    for name, (fixture, _) in sources.items():
        os.link(fixture, os.path.join(clips, name))

    bus = accessibility.AccessibilityBus(s.work_dir)
    bus.start()
    plain_env = s.env
    agent = None
    try:
        s.env = bus.program_env(plain_env)
        agent = bus.agent()

        check_profile_editor(s, agent)
        sonmora = s.main_window("sonmora", "Sonmora")
        agent.ask(do="wait_app", pid=sonmora.process.pid, timeout=30)
        check_window(agent, sonmora.process.pid, "Sonmora")
        sonmora.close()

        w = s.main_window("vidmora", "Vidmora")
        pid = w.process.pid
        agent.ask(do="wait_app", pid=pid, timeout=30)
        check_window(agent, pid, "Vidmora")

        choose_folder(agent, w, "input", "SrClips")
        choose_folder(agent, w, "output", "SrOut")
        for name in ("a-one.vob", "c-three.vob"):
            agent.ask(do="select", pid=pid, match={"window": "^Vidmora", "role": "list item", "name": f"^{name}$"})
        # The choice reached the window as a click does: "My Files" lists both.
        wait_for("the chosen files in My Files",
                 lambda: "c-three.vob" in (agent.ask(do="find", pid=pid, match={"window": "^Vidmora", "role": "text",
                                                                                "name": "^My Files$"}).get("text") or ""),
                 10)
        agent.ask(do="action", pid=pid, match={"window": "^Vidmora", "role": "radio button", "name": "^1-pass"},
                  action="Toggle")

        agent.ask(do="listen", events=["object:property-change:accessible-name",
                                       "object:property-change:accessible-value", "object:value-changed",
                                       "object:state-changed:showing"])
        agent.ask(do="events")
        agent.ask(do="action", pid=pid, match={"window": "^Vidmora", "role": "push button", "name": "^encode$"},
                  action="Press")
        outputs = [os.path.join(out, name) for name in ("a-one.wmv", "c-three.wmv")]
        heard = []

        def run_ended():
            heard.extend(agent.ask(do="events")["events"])
            return all(os.path.exists(path) for path in outputs) and w.title() == "Vidmora - stopped"

        run_started = time.monotonic()
        try:
            wait_for("the run's end", run_ended, 90, interval=0.2)
        except Failure:
            w.screen.shot("screen-reader-run-not-ended", w.id)
            raise Failure(f"the run by accessibility actions did not end within 90 s: caption {w.title()!r}, "
                          f"outputs {os.listdir(out)}") from None
        ended = time.monotonic()

        # A change that comes within a pace of its object's last announcement is told at the
        # end of that pace: once the run's end is announced and the bus has been quiet for two
        # paces since the run ended and since the last announcement, nothing is left to hear.
        def announcements_over():
            heard.extend(agent.ask(do="events")["events"])
            last = max([ended] + [event["time"] for event in heard])
            return (any("Status: ready" in (event["name"] or "") for event in heard)
                    and time.monotonic() - last >= 2 * PACE)

        try:
            wait_for("the announcements of the run's end", announcements_over, 30, interval=0.2)
        except Failure:
            raise Failure(f"the run's end was not announced, or the announcements went on after it; heard "
                          f"{[event['name'] for event in heard[-20:]]}") from None
        made = sorted(os.listdir(out))
        if made != ["a-one.wmv", "c-three.wmv"]:
            raise Failure(f"the output folder holds {made}, expected the two chosen files' .wmv")
        # A still picture needs fewer bytes than the profile allows: its size is not checked.
        info = media.probe(outputs[0])
        if sorted(stream["codec_name"] for stream in info["streams"]) != ["wmav2", "wmv2"]:
            raise Failure(f"{outputs[0]}: streams {[stream['codec_name'] for stream in info['streams']]}")
        if abs(float(info["format"]["duration"]) - LONG_SECONDS) > 0.5:
            raise Failure(f"{outputs[0]}: lasts {info['format']['duration']} s, expected {LONG_SECONDS}")
        media.check_asf(outputs[1], True, PROFILE_BPS, CLIP_SECONDS)

        s.log(f"the run took {ended - run_started:.1f} s")
        bare = [e for e in heard if e["role"] == "progress bar" and (
            e["type"] == "object:value-changed" or e["type"] == "object:property-change:accessible-value")]
        if bare:
            raise Failure(f"the progress bar announced bare values: {[e['value'] for e in bare]}")
        names = [e for e in heard if e["type"] == "object:property-change:accessible-name" and e["role"] == "label"]
        check_pace(names, "a read-out")
        spoken = [e["name"] for e in names]
        for wanted, what in (("File: ", "the file in hand"), ("Status: encoding", "the encoding")):
            if not any(name.startswith(wanted) for name in spoken):
                raise Failure(f"{what} was never announced ({wanted!r}); heard {spoken}")

        notifications = [e for e in heard if e["type"] == "object:state-changed:showing" and e["detail1"] == 1
                         and e["role"] == "notification"]
        told = " | ".join(e["name"] for e in notifications)
        s.log(f"notifications: {told}")
        position = 0
        for wanted in ("a-one.vob, 1 of 2", "a-one.vob done", "c-three.vob, 2 of 2", "c-three.vob done",
                       "Run ended. Status: ready; start: "):
            position = told.find(wanted, position)
            if position < 0:
                raise Failure(f"the notifications did not tell {wanted!r} in its place: {told}")
        # One notification waits for the one before to be heard: at least a second apart.
        for before, after in zip(notifications, notifications[1:]):
            if after["time"] - before["time"] < PACE - SLACK:
                raise Failure(f"{after['name']!r} came {after['time'] - before['time']:.2f} s after "
                              f"{before['name']!r}")
        # The progress, with what it is, at most every ten seconds; the long first file runs
        # long enough to be told it.
        progress = [e for e in notifications if re.search(r"a-one\.vob: \d+ percent", e["name"])]
        if ended - run_started > 2 * PROGRESS_PACE and not progress:
            raise Failure(f"a run of {ended - run_started:.0f} s told no progress: {told}")
        for before, after in zip(progress, progress[1:]):
            if after["time"] - before["time"] < PROGRESS_PACE - SLACK:
                raise Failure(f"progress told twice within {after['time'] - before['time']:.2f} s: {told}")
        w.close()
    finally:
        s.env = plain_env
        if agent:
            agent.stop()
        bus.stop()
