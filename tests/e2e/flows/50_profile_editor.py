"""The profile editor from Vidmora's Settings menu and from its own menu entry."""
from e2elib.screen import Failure, wait_for


def run(s):
    w = s.main_window("vidmora", "Vidmora")
    before = set(w.screen.windows("^Profile Editor$"))
    w.menu("Settings", 2)
    editor = w.screen.wait_window("^Profile Editor$", 20, exclude=before)
    wait_for("the editor to be drawn", lambda: w.screen.geometry(editor)[2] > 200, 10)
    s.keep_doc_shot(w.screen.shot("profile-editor", editor), "profile-editor.png")
    # The editor works on the encoder's profile folder, which its status bar names.
    left, top, width, height = w.screen.geometry(editor)
    status = w.screen.read_text("profile-editor-status", editor, (0, height - 24, width, 24))
    s.log(f"status bar: {status!r}")
    if "Encoder" not in status or "Profiles" not in status:
        raise Failure(f"the editor's status bar does not name the encoder's profile folder: {status!r}")
    w.screen.close(editor)
    wait_for("the editor to close", lambda: editor not in w.screen.windows("^Profile Editor$"), 10)
    if w.process.poll() is not None:
        raise Failure("Vidmora ended when the profile editor started")
    w.close()

    process = s.launch("mora-profile-editor")
    editor = w.screen.wait_window("^Profile Editor$", 20, pid=process.pid)
    w.screen.close(editor)
    try:
        process.wait(10)
    except Exception:
        raise Failure("the profile editor started from its menu entry did not end when its window closed")
