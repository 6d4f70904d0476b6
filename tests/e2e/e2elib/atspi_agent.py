#!/usr/bin/python3
"""Reads and drives the programs' accessible objects through AT-SPI, as a screen reader or a
voice-control program does. Runs under Debian's own Python (python3-pyatspi is built for
it) as a child of the suite, told what to do one JSON line at a time on its standard input
and answering one JSON line each on its standard output.

Objects are found afresh for each request by what a user hears of them: the window's name,
a role and a name (and the n-th of several such), never by a remembered path, so a request
reaches the control as the tree stands then.

Requests:
  {"do": "wait_app", "pid": N, "timeout": S}       the program's application object is there
  {"do": "tree", "pid": N}                           every showing object of every window
  {"do": "find", "pid": N, "match": M}              one object, described
  {"do": "action", "pid": N, "match": M, "action": "Press"}
  {"do": "select", "pid": N, "match": M}            selects a list or tree item (Selection of
                                                      its parent, or the item's own action)
  {"do": "listen", "events": [...]}                  starts gathering events of those types
  {"do": "events"}                                   the events gathered since the last ask
  {"do": "quit"}
M: {"window": "^Vidmora", "role": "push button", "name": "input", "index": 0}, every key
optional; "window" and "name" are regular expressions matched from the start."""
import json
import os
import re
import select
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: F401,E402  (initialises the library)
from gi.repository import Atspi, GLib  # noqa: E402

_events = []


def _pump(seconds=0.0):
    """Lets the library deliver what the bus brought (events, replies)."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.01)


def _on_event(event):
    try:
        source = event.source
        _events.append({
            "type": event.type,
            "source": getattr(source, "path", None) if source else None,
            "name": source.get_name() if source else "",
            "role": source.get_role_name() if source else "",
            "detail1": event.detail1,
            "detail2": event.detail2,
            "data": event.any_data if isinstance(event.any_data, (str, int, float)) else None,
            "value": source.get_current_value() if source and source.get_value_iface() else None,
            "time": time.monotonic(),
        })
    except GLib.Error:
        pass


_listener = Atspi.EventListener.new(_on_event)


def _application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def _states(accessible):
    state_set = accessible.get_state_set()
    return sorted(Atspi.StateType(value).value_nick for value in range(int(Atspi.StateType.LAST_DEFINED))
                  if state_set.contains(Atspi.StateType(value)))


def _actions(accessible):
    count = accessible.get_n_actions() if accessible.get_action_iface() else 0
    return [accessible.get_action_name(i) for i in range(count)]


def _describe(accessible, path):
    info = {
        "path": path,
        "role": accessible.get_role_name(),
        "name": accessible.get_name() or "",
        "description": accessible.get_description() or "",
        "states": _states(accessible),
        "actions": _actions(accessible),
        "interfaces": sorted(accessible.get_interfaces()),
        "children": accessible.get_child_count(),
    }
    labelled_by = []
    for relation in accessible.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(relation.get_n_targets()):
                labelled_by.append(relation.get_target(i).get_name() or "")
    info["labelled_by"] = labelled_by
    if accessible.get_value_iface():
        info["value"] = accessible.get_current_value()
    if accessible.get_text_iface():
        info["text"] = accessible.get_text(0, -1)
    extents = accessible.get_extents(Atspi.CoordType.SCREEN) if accessible.get_component_iface() else None
    if extents is not None:
        info["extents"] = [extents.x, extents.y, extents.width, extents.height]
    return info


def _walk(accessible, path, window_name, out, limit=4000):
    """Every object below `accessible` that is showing (hidden controls are not met by a
    user), with the name of the top-level window it lies in."""
    if len(out) >= limit:
        return
    try:
        states = accessible.get_state_set()
        if path and not states.contains(Atspi.StateType.SHOWING):
            return
        info = _describe(accessible, path)
    except GLib.Error:
        return
    info["window"] = window_name
    out.append((accessible, info))
    for index in range(min(accessible.get_child_count(), 2000)):
        try:
            child = accessible.get_child_at_index(index)
        except GLib.Error:
            continue
        if child is not None:
            _walk(child, path + [index], window_name, out, limit)


def _objects(pid):
    app = _application(pid)
    if app is None:
        raise LookupError(f"no application of process {pid} on the accessibility bus")
    out = []
    for index in range(app.get_child_count()):
        window = app.get_child_at_index(index)
        if window is None:
            continue
        _walk(window, [index], window.get_name() or "", out)
    return out


def _matches(info, match):
    if "window" in match and not re.match(match["window"], info["window"]):
        return False
    if "role" in match and info["role"] != match["role"]:
        return False
    if "name" in match and not re.match(match["name"], info["name"]):
        return False
    return True


def _find(pid, match):
    found = [(accessible, info) for accessible, info in _objects(pid) if _matches(info, match)]
    index = match.get("index", 0)
    if len(found) <= index:
        raise LookupError(f"no object {match} (found {len(found)})")
    return found[index]


def _select(accessible):
    parent = accessible.get_parent()
    if parent is not None and parent.get_selection_iface():
        if parent.select_child(accessible.get_index_in_parent()):
            return "selection"
    if parent is not None and parent.get_table_iface() and parent.get_role_name() in ("tree", "tree table"):
        # A tree's rows are counted as shown, its cells' own toggle counts them within
        # their parent node: the table's row selection reaches the right one.
        row = parent.get_row_at_index(accessible.get_index_in_parent())
        if parent.add_row_selection(row):
            return f"row {row}"
    actions = _actions(accessible)
    for wanted in ("Toggle", "toggle", "Select", "select", "Press", "press"):
        if wanted in actions:
            accessible.do_action(actions.index(wanted))
            return wanted
    raise LookupError(f"{accessible.get_name()!r} can be neither selected nor toggled (actions {actions})")


def handle(request):
    what = request["do"]
    if what == "wait_app":
        deadline = time.monotonic() + request.get("timeout", 20)
        while time.monotonic() < deadline:
            app = _application(request["pid"])
            if app is not None and app.get_child_count() > 0:
                return {"name": app.get_name()}
            _pump(0.2)
        raise LookupError(f"process {request['pid']} never showed on the accessibility bus")
    if what == "tree":
        return {"objects": [info for _, info in _objects(request["pid"])]}
    if what == "find":
        return _find(request["pid"], request["match"])[1]
    if what == "action":
        accessible, info = _find(request["pid"], request["match"])
        names = info["actions"]
        if request["action"] not in names:
            raise LookupError(f"{info['name']!r} has no action {request['action']!r} (it has {names})")
        return {"done": accessible.do_action(names.index(request["action"]))}
    if what == "select":
        accessible, _ = _find(request["pid"], request["match"])
        return {"by": _select(accessible)}
    if what == "listen":
        for event_type in request["events"]:
            _listener.register(event_type)
        return {}
    if what == "events":
        _pump(0.05)
        taken = list(_events)
        del _events[:]
        return {"events": taken}
    raise ValueError(f"unknown request {what!r}")


def main():
    stdin = sys.stdin.fileno()
    buffered = b""
    while True:
        ready, _, _ = select.select([stdin], [], [], 0.02)
        _pump()
        if not ready:
            continue
        chunk = os.read(stdin, 65536)
        if not chunk:
            return
        buffered += chunk
        while b"\n" in buffered:
            line, buffered = buffered.split(b"\n", 1)
            request = json.loads(line)
            if request.get("do") == "quit":
                return
            try:
                answer = {"ok": True, "result": handle(request)}
            except Exception as error:  # noqa: BLE001 - every fault goes back to the flow
                answer = {"ok": False, "error": f"{type(error).__name__}: {error}"}
            sys.stdout.write(json.dumps(answer) + "\n")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
