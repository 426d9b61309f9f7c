"""The source list as a screen reader user meets it: a folder given on the
command line fills the table, a second start hands its file to the running
window, a locked PDF brings up the password sheet, and the toolbar moves and
turns rows."""

import os
import subprocess
import tempfile

import pyatspi

from folivo_a11y import (FolivoTestCase, find, main, press, screenshot, table_rows, text_of,
                         wait_until)

MOVE_UP = "Move the selected files up"
ROTATE_RIGHT = "Rotate the selected files a quarter turn to the right"


def pdf_bytes(pages, width=300, height=200):
    """A small valid PDF of `pages` pages, written out with its cross-reference table."""
    objects = ["<< /Type /Catalog /Pages 2 0 R >>",
               "<< /Type /Pages /Kids [%s] /Count %d >>" % (
                   " ".join(f"{3 + i} 0 R" for i in range(pages)), pages)]
    for _ in range(pages):
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width} {height}] >>")
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n{body}\nendobj\n".encode()
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode()
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    return bytes(out)


def make_sources():
    folder = tempfile.mkdtemp(prefix="sources-")
    subprocess.run(["convert", "-size", "120x80", "plasma:fractal", "-seed", "3",
                    os.path.join(folder, "a-photo.jpg")], check=True)
    subprocess.run(["convert", "-size", "64x48", "gradient:navy-gold",
                    os.path.join(folder, "b-drawing.png")], check=True)
    with open(os.path.join(folder, "c-report.pdf"), "wb") as f:
        f.write(pdf_bytes(3))
    extra = tempfile.mkdtemp(prefix="later-")
    plain = os.path.join(extra, "d-later.pdf")
    with open(plain, "wb") as f:
        f.write(pdf_bytes(2, 200, 100))
    locked = os.path.join(extra, "e-locked.pdf")
    subprocess.run(["qpdf", "--encrypt", "u", "o", "256", "--", plain, locked], check=True)
    return folder, plain, locked


SOURCES, LATER, LOCKED = make_sources()


class SourceListTest(FolivoTestCase):
    folivo_args = (SOURCES,)

    def table(self):
        return self.folivo.wait_for(pyatspi.ROLE_TABLE, "Files to convert", within=self.window)

    def rows(self, count):
        table = self.table()
        return wait_until(lambda: (lambda r: r if len(r) == count else None)(table_rows(table)),
                          f"{count} rows in the table")

    def names(self, rows):
        return [row[2] for row in rows]

    def second_start(self, *files):
        """A second folivo with files: it hands them over and ends at once."""
        result = subprocess.run([os.environ["FOLIVO_E2E_FOLIVO"], *files],
                                env=dict(os.environ, QT_QPA_PLATFORM="xcb"),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def test_1_a_folder_fills_the_table_with_what_each_file_is(self):
        rows = self.rows(3)
        self.assertEqual(self.names(rows), ["a-photo.jpg", "b-drawing.png", "c-report.pdf"])
        # Index, kind, angle, size in points and pages, as a reader speaks them.
        self.assertEqual([r[0] for r in rows], ["1", "2", "3"])
        self.assertEqual([r[4] for r in rows], ["0˚"] * 3)
        self.assertEqual([r[5] for r in rows], ["120 x 80", "64 x 48", "300 x 200"])
        self.assertEqual([r[6] for r in rows], ["", "", "3"])
        kinds = [r[3] for r in rows]
        self.assertTrue(all(kinds), kinds)
        self.assertEqual(len(set(kinds)), 3, kinds)
        count = self.folivo.wait_for(pyatspi.ROLE_LABEL, "3 files", within=self.window)
        self.assertEqual(text_of(count), "3 files")
        screenshot("filled-list")

    def test_2_a_second_start_hands_its_file_to_this_window(self):
        self.rows(3)
        self.second_start(LATER)
        rows = self.rows(4)
        self.assertEqual(self.names(rows)[3], "d-later.pdf")
        self.assertEqual(rows[3][6], "2")

    def test_3_a_locked_pdf_asks_for_its_password_until_it_opens(self):
        before = len(table_rows(self.table()))
        self.second_start(LOCKED)
        sheet = self.folivo.wait_for(pyatspi.ROLE_DIALOG, "Password required",
                                     within=self.folivo.app)
        field = self.folivo.wait_for(pyatspi.ROLE_PASSWORD_TEXT, "Password", within=sheet)
        screenshot("password-sheet")
        field.queryEditableText().setTextContents("wrong")
        press(find(sheet, pyatspi.ROLE_PUSH_BUTTON, "Unlock"))
        # Asked again, with a word on why, and the wrong password selected to be typed over.
        self.folivo.wait_for(
            pyatspi.ROLE_LABEL, "That password does not open the file. Try again, or skip the file.",
            within=sheet)
        wait_until(lambda: field.queryText().getNSelections() == 1
                   and tuple(field.queryText().getSelection(0)) == (0, len("wrong")),
                   "the wrong password to be selected")
        field.queryEditableText().setTextContents("u")
        press(find(sheet, pyatspi.ROLE_PUSH_BUTTON, "Unlock"))
        rows = self.rows(before + 1)
        self.assertEqual(self.names(rows)[-1], "e-locked.pdf")
        self.assertEqual(rows[-1][6], "2")

    def test_4_toolbar_moves_and_turns_the_selected_row(self):
        table = self.table()
        rows = wait_until(lambda: table_rows(table), "rows")
        names = self.names(rows)
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        selection = table.queryTable()
        # The rows of the last addition are selected; only the second row is meant.
        for row in selection.getSelectedRows():
            selection.removeRowSelection(row)
        selection.addRowSelection(1)
        wait_until(lambda: list(selection.getSelectedRows()) == [1], "only row 2 to be selected")
        move_up = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, MOVE_UP, within=toolbar)
        self.folivo.wait_for_state(move_up, pyatspi.STATE_ENABLED)
        press(move_up)
        expected = [names[1], names[0]] + names[2:]
        wait_until(lambda: self.names(table_rows(table)) == expected, "the row to move up")
        press(find(toolbar, pyatspi.ROLE_PUSH_BUTTON, ROTATE_RIGHT))
        wait_until(lambda: table_rows(table)[0][4] == "90˚", "the moved row to turn")
        self.assertEqual([r[4] for r in table_rows(table)][1:], ["0˚"] * (len(names) - 1))


if __name__ == "__main__":
    main()
