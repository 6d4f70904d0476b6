"""Vidmora: a folder mapped as removable drive G: chosen as storage card gets a copy of every output.

A line of the prefix's drives file maps the folder; Settings > Storage Cards asks about G: with
its letter and sizes, Yes ticks "copy to" beside "G (...:)"; after the run the card's top folder
holds byte-identical copies of the outputs and nothing else."""
import filecmp
import os
import re

from e2elib import media
from e2elib.screen import Failure, wait_for

PROFILE_BPS = 448000   # Rizuru ROR High CBR


def megabytes(text):
    """A size as the card question shows it (1,234.56 MB), read back as a number."""
    return float(text.replace(",", "").replace(" ", ""))


def run(s):
    clips = s.folder("Clips")
    converted = s.folder("Converted")
    card = s.folder("Card")
    os.link(s.fixture("film-6s.vob", media.dvd_vob, 6), os.path.join(clips, "a-film.vob"))
    os.link(s.fixture("vcd-6s.dat", media.vcd_dat, 6), os.path.join(clips, "b-vcd.dat"))
    drives = os.path.join(s.prefix, "drives")
    with open(drives, "w", encoding="utf-8") as mapping:
        mapping.write(f"# a folder that stands for a memory card\nG={card} removable\n")
    try:
        copy_to_card(s, clips, converted, card)
    finally:
        os.remove(drives)


def read_question(w, box):
    """The text of a storage card question, read once the box shows it to its last line:
    a box may be mapped a moment before its text is drawn."""
    wait_for("the question to be drawn", lambda: w.screen.geometry(box)[2] > 50, 10)
    left, top, width, height = w.screen.geometry(box)
    read = []

    def whole():
        read.append(w.screen.read_text("card-question", box, (0, 0, width, height)))
        return read[-1] if "Set this drive as output storage" in read[-1] else None

    try:
        return wait_for("the question's last line", whole, 20)
    except Failure:
        raise Failure(f"the storage card search shows {read[-1]!r}, expected a question about a drive") from None


def copy_to_card(s, clips, converted, card):
    w = s.main_window("vidmora", "Vidmora")
    w.choose_folder("cmdInput", "Clips")
    w.choose_folder("cmdOutput", "Converted")
    row_height, row_top = w.list_rows("File1")
    w.screen.key("ctrl+a")
    if w.selected_rows("File1", row_height, row_top, 2) != [0, 1]:
        raise Failure("Ctrl+A did not select both files")
    w.choose_from_list("Combo1", "Rizuru ROR High C")
    w.click("optOnePass", dx=8)

    w.menu("Settings", 3)
    # Removable media the host itself has mounted come first when their letters do: they
    # are passed over with No until the question names G:.
    while True:
        box = w.wait_message_box(10)
        question = read_question(w, box)
        s.log(f"question: {question!r}")
        if "Drive: G" in question:
            break
        if "Drive:" not in question:
            raise Failure(f"the storage card search shows {question!r}, expected the question about G:")
        w.answer(box, "Escape")
    if "Set this drive as output storage?" not in question:
        raise Failure(f"the question about G: reads {question!r}")
    # Sizes in MB of 1,048,576 bytes with two decimals; the total is the file system's that
    # holds the folder.
    sizes = re.search(r"Total size: ([\d,. ]+?) MB.*Free space: ([\d,. ]+?) MB", question)
    if not sizes:
        raise Failure(f"the question about G: shows no sizes: {question!r}")
    stat = os.statvfs(card)
    total, free = megabytes(sizes.group(1)), megabytes(sizes.group(2))
    expected_total = stat.f_blocks * stat.f_frsize / 1048576
    if abs(total - expected_total) > 0.01 or not re.search(r"\.\d\d$", sizes.group(1).strip()):
        raise Failure(f"the total size reads {sizes.group(1)!r} MB, expected {expected_total:,.2f} MB")
    if not 0 <= free <= total:
        raise Failure(f"the free space reads {sizes.group(2)!r} MB of {sizes.group(1)!r} MB")
    label = re.search(r"Volumename: (.*?) Total size", question)
    volume = label.group(1).strip() if label else ""
    w.answer(box)

    chosen = w.screen.read_text("card-chosen", w.id, (
        w.rect("chkCopytoStorage")[0] - w.left, w.rect("chkCopytoStorage")[1] - w.top - 2,
        w.rect("Label12")[0] + w.rect("Label12")[2] - w.rect("chkCopytoStorage")[0], w.rect("Label12")[3] + 6))
    s.log(f"beside the read-outs: {chosen!r} (volume name read {volume!r})")
    # Recognition may run words together: the letters count, not the spaces.
    if not re.search(r"copyto.*G\(" + re.escape(volume.replace(" ", "")) + r":\)", chosen.replace(" ", "")):
        raise Failure(f"the window shows {chosen!r} beside the read-outs, expected \"copy to\" and \"G ({volume}:)\"")
    if w.message_boxes():
        raise Failure("a message box is still open after Yes")

    outputs = [os.path.join(converted, name) for name in ("a-film.wmv", "b-vcd.wmv")]
    copies = [os.path.join(card, name) for name in ("a-film.wmv", "b-vcd.wmv")]
    titles = w.record_titles()
    w.click("cmdStart")
    w.wait_run_end(outputs, 150)
    # The copy follows the last file; each copy gets its name only once it is whole, and
    # the copy step gives the window back once it has ended.
    wait_for("the copies on the card", lambda: all(os.path.exists(path) for path in copies), 60)
    seen = w.wait_run_over(titles)
    s.log(f"captions seen: {seen}; card folder: {sorted(os.listdir(card))}")
    w.check_run_captions(seen, files=2)
    w.screen.shot("card-copied", w.id)
    if w.message_boxes():
        raise Failure("a message came up after the copy: some output was not copied")

    if sorted(os.listdir(converted)) != ["a-film.wmv", "b-vcd.wmv"]:
        raise Failure(f"the output folder holds {sorted(os.listdir(converted))}")
    media.check_asf(outputs[0], True, PROFILE_BPS, round(media.duration(os.path.join(clips, "a-film.vob"))))
    media.check_asf(outputs[1], True, PROFILE_BPS, round(media.duration(os.path.join(clips, "b-vcd.dat"))))
    # Every output whole on the card's top folder, no temporary file beside them.
    on_card = sorted(os.listdir(card))
    if on_card != ["a-film.wmv", "b-vcd.wmv"]:
        raise Failure(f"the card holds {on_card}, expected the two outputs only")
    for output, copy in zip(outputs, copies):
        if not filecmp.cmp(output, copy, shallow=False):
            raise Failure(f"{os.path.basename(copy)} on the card differs from the output "
                          f"({os.path.getsize(copy)} bytes, output {os.path.getsize(output)})")
    w.close()
