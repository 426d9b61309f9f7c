"""A merged export never lands on one of its own sources. report.pdf and
rose.jpg from one folder, merged: the save panel proposes a free name, refuses
report.pdf with a sheet naming it and stays open, and saves under the name set
in its name field even while report.pdf is still selected in its file list.
The panel is driven with keys and accessibility actions; the files are checked
with sha256, qpdf and pdfinfo."""

import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import pyatspi

from folivo_a11y import (FolivoTestCase, do_action, find, find_all, main, press, table_rows,
                         text_of, wait_until)
from test_source_list import pdf_bytes

TYPED = "roses and report"


def make_sources():
    folder = tempfile.mkdtemp(prefix="merge-into-")
    with open(os.path.join(folder, "report.pdf"), "wb") as f:
        f.write(pdf_bytes(2))
    subprocess.run(["convert", "-size", "80x60", "plasma:fractal", "-seed", "5",
                    os.path.join(folder, "rose.jpg")], check=True)
    # The first numbered name is taken too, so a proposal that only steps past the
    # source would still name an existing file.
    with open(os.path.join(folder, "report 1.pdf"), "wb") as f:
        f.write(pdf_bytes(1))
    return folder


SOURCES = make_sources()
REPORT = os.path.join(SOURCES, "report.pdf")
ROSE = os.path.join(SOURCES, "rose.jpg")


def digests():
    """sha256 of every file in the sources' folder."""
    found = {}
    for name in sorted(os.listdir(SOURCES)):
        with open(os.path.join(SOURCES, name), "rb") as f:
            found[name] = hashlib.sha256(f.read()).hexdigest()
    return found


def keys(*args):
    """Keys through the X server, as a keyboard gives them to the focused window."""
    subprocess.run(["xdotool", *args], check=True, stdin=subprocess.DEVNULL, timeout=30)


class MergedExportTest(FolivoTestCase):
    folivo_args = (REPORT, ROSE)

    @classmethod
    def setUpClass(cls):
        if shutil.which("xdotool") is None:
            raise unittest.SkipTest("needs xdotool (Debian package xdotool)")
        cls.before = digests()
        super().setUpClass()

    def panel(self):
        return self.folivo.wait_for(pyatspi.ROLE_DIALOG, "Export", within=self.folivo.app)

    def name_field(self):
        return self.folivo.wait_for(pyatspi.ROLE_TEXT, "File name:", within=self.panel())

    def file_view(self):
        """The panel's file list that is on screen (list or detail view)."""
        panel = self.panel()
        return wait_until(lambda: next(iter(find_all(panel, pyatspi.ROLE_TREE, "Files")
                                             + find_all(panel, pyatspi.ROLE_LIST, "Files")), None),
                          "the panel's file list")

    def selected_names(self):
        view = self.file_view()
        table = view.queryTable()
        return [text_of(table.getAccessibleAt(row, 0)) for row in table.getSelectedRows()]

    def sheet_over_panel(self):
        """The sheet the panel put up: a dialog of its own with an OK button."""
        return wait_until(lambda: next((d for d in find_all(self.folivo.app, pyatspi.ROLE_DIALOG)
                                        if find(d, pyatspi.ROLE_PUSH_BUTTON, "OK")), None),
                          "a sheet over the save panel")

    def test_1_the_panel_proposes_a_name_that_is_no_source_and_no_file(self):
        table = self.folivo.wait_for(pyatspi.ROLE_TABLE, "Files to convert", within=self.window)
        wait_until(lambda: [r[2] for r in table_rows(table)] == ["report.pdf", "rose.jpg"],
                   "report.pdf and rose.jpg in the list")
        box = self.folivo.wait_for(pyatspi.ROLE_CHECK_BOX, "Merge all files into one PDF",
                                   within=self.window)
        do_action(box, "Toggle")
        self.folivo.wait_for_state(box, pyatspi.STATE_CHECKED)
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Convert All", within=toolbar))

        field = self.name_field()
        proposed = wait_until(lambda: text_of(field), "a proposed name")
        self.assertEqual(proposed, "report 2.pdf")
        self.assertFalse(os.path.lexists(os.path.join(SOURCES, proposed)))
        # It opens in the sources' folder: the list shows their PDFs.
        wait_until(lambda: "report.pdf" in [text_of(c) for c in find_all(self.file_view(), None)],
                   "report.pdf in the panel's file list")

    def test_2_a_source_chosen_in_the_panel_is_refused_and_the_panel_stays_open(self):
        # Back from the name field into the file list, then report.pdf by typing its name
        # there (the list's type-ahead), as a keyboard user picks a file.
        self.folivo.wait_for_state(self.name_field(), pyatspi.STATE_FOCUSED)
        keys("key", "shift+Tab")
        self.folivo.wait_for_state(self.file_view(), pyatspi.STATE_FOCUSED)
        keys("type", "--delay", "30", "report.")
        wait_until(lambda: self.selected_names() == ["report.pdf"], "report.pdf to be selected")
        field = self.name_field()
        wait_until(lambda: text_of(field) == "report.pdf", "the name field to read report.pdf")
        press(find(self.panel(), pyatspi.ROLE_PUSH_BUTTON, "Export"))

        sheet = self.sheet_over_panel()
        said = " ".join(text_of(label) for label in find_all(sheet, pyatspi.ROLE_LABEL))
        self.assertIn("“report.pdf” is one of the files being merged.", said)
        self.assertIn(REPORT, said)
        # Nothing on the sheet replaces the file.
        self.assertIsNone(find(sheet, pyatspi.ROLE_PUSH_BUTTON, "Yes"))
        keys("key", "Return")
        self.folivo.wait_gone(sheet)
        self.assertTrue(self.panel())
        self.assertEqual(digests(), self.before)

    def test_3_the_name_in_the_field_is_saved_though_a_file_is_selected(self):
        self.assertEqual(self.selected_names(), ["report.pdf"])
        # A screen reader sets the text without moving the focus out of the list.
        field = self.name_field()
        field.queryEditableText().setTextContents(TYPED)
        wait_until(lambda: text_of(field) == TYPED, f"the name field to read {TYPED!r}")
        press(find(self.panel(), pyatspi.ROLE_PUSH_BUTTON, "Export"))

        alert = wait_until(lambda: next((d for d in find_all(self.folivo.app, pyatspi.ROLE_DIALOG)
                                         if d.name == "Folivo"
                                         and find(d, pyatspi.ROLE_PUSH_BUTTON, "OK")), None),
                           "the export's alert", timeout=60)
        said = [text_of(label) for label in find_all(alert, pyatspi.ROLE_LABEL)]
        self.assertIn("The export finished successfully.", said)
        keys("key", "Return")
        self.folivo.wait_gone(alert)

        merged = os.path.join(SOURCES, TYPED + ".pdf")
        after = digests()
        self.assertIn(TYPED + ".pdf", after)
        del after[TYPED + ".pdf"]
        self.assertEqual(after, self.before)
        subprocess.run(["qpdf", "--check", merged], check=True, capture_output=True)
        info = subprocess.run(["pdfinfo", merged], capture_output=True, text=True,
                              check=True).stdout
        self.assertEqual(re.search(r"^Pages:\s*(\d+)", info, re.M).group(1), "3")


if __name__ == "__main__":
    main()
