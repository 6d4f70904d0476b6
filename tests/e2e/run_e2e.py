#!/usr/bin/env python3
"""Runs the end-to-end flows against the installed programs in an X server of the suite's
own. Each flow is a module in flows/ with a docstring and run(session); the flows run in
the order of their file names, each with fresh folders and no settings file left by
another.

With --package-root it runs the flows of package_flows/ instead, on the Debian package's
files extracted into that folder: the programs are started from the package's menu entries
with a fresh home, and lay out their prefix themselves.

Usage: run_e2e.py --source DIR --build DIR [--work DIR] [--docs DIR] [--flow TEXT]... [--package-root DIR]
Exit status: 0 all passed, 1 a flow failed, no flow matched a --flow text, a tool is missing
or no X server could be started (the set-up installs Xvfb, so a missing one is a fault of the
machine, never a reason to pass without a flow run)."""
import argparse
import glob
import importlib.util
import os
import shutil
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from e2elib import xserver  # noqa: E402
from e2elib.programs import Session  # noqa: E402
from e2elib.screen import Screen  # noqa: E402

TOOLS = ("xdotool", "xprop", "import", "convert", "ffmpeg", "ffprobe", "rsvg-convert", "tesseract")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--work")
    parser.add_argument("--docs", help="copy the README's screenshots into this folder")
    parser.add_argument("--flow", action="append", default=[], help="run only flows whose name holds this text")
    parser.add_argument("--package-root", help="the folder the Debian package was extracted into")
    options = parser.parse_args()
    work = os.path.abspath(options.work or os.path.join(options.build, "e2e-work"))

    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print(f"e2e: FAILED: missing {', '.join(missing)} (scripts/install-deps installs them)")
        return 1

    flows_dir = "package_flows" if options.package_root else "flows"
    flows = sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), flows_dir, "*.py")))
    if options.flow:
        flows = [flow for flow in flows if any(text in os.path.basename(flow) for text in options.flow)]
        if not flows:
            print(f"e2e: FAILED: no flow's name holds {' or '.join(repr(text) for text in options.flow)}")
            return 1

    server = xserver.Xvfb()
    try:
        display = server.start()
    except xserver.NoXServer as reason:
        print(f"e2e: FAILED: no X server could be started here ({reason}); scripts/install-deps installs Xvfb")
        return 1

    # Everything of an earlier run goes but its media files, which are made the same each time.
    if os.path.isdir(work):
        for entry in os.listdir(work):
            if entry != "media":
                path = os.path.join(work, entry)
                shutil.rmtree(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
    shots = os.path.join(work, "shots")
    os.makedirs(shots)
    started = time.monotonic()
    failed = []
    try:
        screen = Screen(display, shots)
        session = Session(os.path.abspath(options.source), os.path.abspath(options.build), work, screen,
                          os.path.abspath(options.docs) if options.docs else None,
                          os.path.abspath(options.package_root) if options.package_root else None)
        session.install()
        print(f"e2e: display {display}, prefix {session.prefix}, screenshots in {shots}", flush=True)
        for path in flows:
            name = os.path.splitext(os.path.basename(path))[0]
            spec = importlib.util.spec_from_file_location(f"flows.{name}", path)
            module = importlib.util.module_from_spec(spec)
            spec.loader.exec_module(module)
            summary = (module.__doc__ or "").strip().splitlines()[0] if module.__doc__ else ""
            print(f"e2e: {name}: {summary}", flush=True)
            flow_started = time.monotonic()
            try:
                module.run(session)
                print(f"e2e: {name}: PASSED in {time.monotonic() - flow_started:.1f} s", flush=True)
            except Exception as error:  # noqa: BLE001 - every fault of a flow is reported, the next flow runs
                failed.append(name)
                try:
                    screen.shot(f"{name}-at-failure")
                except Exception:  # noqa: BLE001
                    pass
                traceback.print_exc()
                print(f"e2e: {name}: FAILED after {time.monotonic() - flow_started:.1f} s: {error}", flush=True)
            finally:
                session.end_flow()
    finally:
        server.stop()
    print(f"e2e: {len(flows) - len(failed)} of {len(flows)} flows passed in {time.monotonic() - started:.1f} s"
          + (f"; failed: {', '.join(failed)}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
