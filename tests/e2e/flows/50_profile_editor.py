"""The profile editor from Vidmora's Settings menu and from its own menu entry."""
from e2elib.screen import Failure, wait_for


def run(s):
    w = s.main_window("vidmora", "Vidmora")
    before = set(w.screen.windows("^Profile Editor$"))
    w.menu("Settings", 2)
    editor = w.screen.wait_window("^Profile Editor$", 20, exclude=before)
    wait_for("the editor to be drawn", lambda: w.screen.geometry(editor)[2] > 200, 10)
    s.keep_doc_shot(w.screen.shot("profile-editor", editor), "profile-editor.png")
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
