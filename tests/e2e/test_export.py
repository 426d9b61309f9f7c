"""Exporting from the window as a screen reader user would: options set in the
panels, one merged PDF named in the save panel, then one PDF beside each source;
the files are checked with qpdf and pdfinfo."""

import glob
import os
import re
import subprocess
import tempfile

import pyatspi

from folivo_a11y import (FolivoTestCase, do_action, find, find_all, main, press, screenshot,
                         table_rows, text_of, wait_until)
from test_source_list import pdf_bytes

TITLE = "Holiday notes, 2026"


def make_sources():
    folder = tempfile.mkdtemp(prefix="export-")
    # A large noisy photo first, so the progress sheet is up long enough to be seen.
    subprocess.run(["convert", "-size", "6000x4000", "xc:gray", "-seed", "7", "+noise", "Random",
                    "-quality", "95", os.path.join(folder, "1-photo.jpg")], check=True)
    subprocess.run(["convert", "-size", "64x48", "gradient:navy-gold",
                    os.path.join(folder, "2-drawing.png")], check=True)
    with open(os.path.join(folder, "3-report.pdf"), "wb") as f:
        f.write(pdf_bytes(2))
    return folder


SOURCES = make_sources()


def pdfinfo(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return dict(re.findall(r"^([^:]+):\s*(.*)$", out, re.M))


class ExportTest(FolivoTestCase):
    folivo_args = (SOURCES,)

    def open_group(self, title):
        header = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, title, within=self.window)
        if not header.getState().contains(pyatspi.STATE_EXPANDED):
            press(header)
        self.folivo.wait_for_state(header, pyatspi.STATE_EXPANDED)

    def type_into(self, role, name, text):
        field = self.folivo.wait_for(role, name, within=self.window)
        field.queryEditableText().setTextContents(text)
        wait_until(lambda: text_of(field) == text, f"{name!r} to read {text!r}")

    def check(self, role, name, checked=True):
        box = self.folivo.wait_for(role, name, within=self.window)
        if box.getState().contains(pyatspi.STATE_CHECKED) != checked:
            do_action(box, "Toggle", "Press", "press", "click")
        self.folivo.wait_for_state(box, pyatspi.STATE_CHECKED, present=checked)

    def convert_all(self):
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Convert All", within=toolbar))

    def answer_alert(self):
        """Presses OK on the alert that ends an export and returns its title."""
        alert = wait_until(lambda: next((d for d in find_all(self.folivo.app, pyatspi.ROLE_DIALOG)
                                          if find(d, pyatspi.ROLE_PUSH_BUTTON, "OK")), None),
                           "the export's alert")
        labels = [text_of(l) for l in find_all(alert, pyatspi.ROLE_LABEL)]
        press(find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        self.folivo.wait_gone(alert)
        return labels

    def test_1_options_and_one_merged_pdf_named_in_the_save_panel(self):
        wait_until(lambda: len(table_rows(self.folivo.wait_for(
            pyatspi.ROLE_TABLE, "Files to convert", within=self.window))) == 3, "three rows")
        self.open_group("Image Options")
        self.check(pyatspi.ROLE_RADIO_BUTTON, "Pages as in Page Setup")
        self.open_group("Page Setup")
        self.type_into(pyatspi.ROLE_TEXT, "Width", "100")
        self.type_into(pyatspi.ROLE_TEXT, "Height", "150")
        self.type_into(pyatspi.ROLE_TEXT, "Left margin", "5")
        self.type_into(pyatspi.ROLE_TEXT, "Right margin", "5")
        self.type_into(pyatspi.ROLE_TEXT, "Top margin", "5")
        self.type_into(pyatspi.ROLE_TEXT, "Bottom margin", "5")
        self.open_group("Metadata")
        self.type_into(pyatspi.ROLE_TEXT, "Title", TITLE)
        self.check(pyatspi.ROLE_CHECK_BOX, "Replace the metadata of PDF sources too")
        self.check(pyatspi.ROLE_CHECK_BOX, "Merge all files into one PDF")

        self.convert_all()
        panel = self.folivo.wait_for(pyatspi.ROLE_DIALOG, "Export", within=self.folivo.app)
        name = wait_until(lambda: next((t for t in find_all(panel, pyatspi.ROLE_TEXT)
                                        if text_of(t).endswith(".pdf")), None),
                          "the proposed file name")
        self.assertEqual(text_of(name), "1-photo.pdf")
        target = os.path.join(tempfile.mkdtemp(prefix="merged-"), "all.pdf")
        name.queryEditableText().setTextContents(target)
        press(find(panel, pyatspi.ROLE_PUSH_BUTTON, "Export"))
        try:
            sheet = self.folivo.wait_for(pyatspi.ROLE_DIALOG, "Exporting", within=self.folivo.app,
                                         timeout=10)
            screenshot("progress-sheet")
            self.folivo.wait_gone(sheet, timeout=120)
        except AssertionError:
            pass  # a fast machine may finish before the sheet is seen; the file tells
        labels = self.answer_alert()
        self.assertIn("The export finished successfully.", labels)

        subprocess.run(["qpdf", "--check", target], check=True, capture_output=True)
        info = pdfinfo(target)
        self.assertEqual(info["Pages"], "4")
        self.assertEqual(info["Title"], TITLE)
        # The two image pages are 100 x 150 mm; the PDF's pages keep their own size.
        sizes = subprocess.run(["pdfinfo", "-f", "1", "-l", "4", target], capture_output=True,
                               text=True, check=True).stdout
        pages = re.findall(r"Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)", sizes)
        self.assertEqual([(round(float(w), 1), round(float(h), 1)) for w, h in pages[:2]],
                         [(283.5, 425.2)] * 2)
        self.assertEqual(pages[2:], [("300", "200")] * 2)

    def test_2_one_pdf_beside_each_source(self):
        self.check(pyatspi.ROLE_CHECK_BOX, "Merge all files into one PDF", checked=False)
        self.open_group("Destination Path")
        self.check(pyatspi.ROLE_RADIO_BUTTON, "Beside each source")
        self.convert_all()
        self.answer_alert()
        made = sorted(os.path.basename(p) for p in glob.glob(os.path.join(SOURCES, "*.pdf")))
        self.assertEqual(made, ["1-photo.pdf", "2-drawing.pdf", "3-report.pdf"])
        for pdf in made:
            subprocess.run(["qpdf", "--check", os.path.join(SOURCES, pdf)], check=True,
                           capture_output=True)
        self.assertEqual(pdfinfo(os.path.join(SOURCES, "2-drawing.pdf"))["Title"], TITLE)


if __name__ == "__main__":
    main()
