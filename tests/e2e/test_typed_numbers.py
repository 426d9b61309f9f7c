"""Numbers typed into the option fields by a user in a German locale, at the keyboard and
through a screen reader's text interface: a decimal comma is a decimal separator, the page
fields convert between units with the exact factors, the magnification is repaired when the
user leaves it, and the exported PDF has the page size and zoom the fields show."""

import os
import re
import subprocess
import tempfile

import pikepdf
import pyatspi

from folivo_a11y import (FolivoTestCase, do_action, find, find_all, has_state, keys, main,
                         press, text_of, type_text, wait_until)
from test_option_panels import labelled_control

MM = 72 / 25.4


def make_sources():
    folder = tempfile.mkdtemp(prefix="numbers-")
    subprocess.run(["convert", "-size", "64x48", "gradient:navy-gold",
                    os.path.join(folder, "drawing.png")], check=True)
    return folder


SOURCES = make_sources()


class TypedNumbersTest(FolivoTestCase):
    folivo_args = (SOURCES,)

    @classmethod
    def folivo_env(cls):
        # Qt takes the locale from these variables even where the C library has no German
        # locale installed; settings of its own, so nothing from another run shows.
        return {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8",
                "XDG_CONFIG_HOME": tempfile.mkdtemp(prefix="config-")}

    def open_group(self, title):
        header = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, title, within=self.window)
        if not header.getState().contains(pyatspi.STATE_EXPANDED):
            press(header)
        self.folivo.wait_for_state(header, pyatspi.STATE_EXPANDED)

    def combo(self, label):
        return wait_until(lambda: labelled_control(self.window, pyatspi.ROLE_COMBO_BOX, label),
                          f"the {label!r} pop-up")

    def type_and_leave(self, field, text):
        """Types text into field at the keyboard over what it holds, then leaves it with Tab."""
        self.folivo.focus(field)
        keys("ctrl+a")
        type_text(text)
        keys("Tab")
        self.folivo.wait_for_state(field, pyatspi.STATE_FOCUSED, present=False)

    def focus_by_shift_tab(self, after, target):
        """Moves the focus to target, a pop-up, from the field after it, as a keyboard user
        does: pop-ups take no focus through the reader's interface."""
        self.folivo.focus(after)
        keys("shift+Tab")
        wait_until(lambda: any(has_state(acc, pyatspi.STATE_FOCUSED)
                               for acc in [target, *find_all(target, pyatspi.ROLE_TEXT)]),
                   f"{target.name!r} to have the focus")

    def choose(self, role, name):
        box = self.folivo.wait_for(role, name, within=self.window)
        if not box.getState().contains(pyatspi.STATE_CHECKED):
            do_action(box, "Toggle", "Press", "press", "click")
        self.folivo.wait_for_state(box, pyatspi.STATE_CHECKED)

    def test_1_page_fields_read_a_decimal_comma_and_convert_exactly(self):
        self.open_group("Page Setup")
        width = self.folivo.wait_for(pyatspi.ROLE_TEXT, "Width", within=self.window)
        height = self.folivo.wait_for(pyatspi.ROLE_TEXT, "Height", within=self.window)
        paper = self.combo("Paper")
        unit = self.combo("Unit")

        # At the keyboard: the comma is kept, not dropped into 1005.
        self.type_and_leave(width, "100,5")
        self.assertEqual(text_of(width), "100,5")
        # Through the reader's text interface, with no typing and no leaving: the list shows
        # a hand-entered size as it does for typing.
        height.queryEditableText().setTextContents("150,25")
        wait_until(lambda: paper.name == "Custom size", "the paper to be a custom size",
                   explain=lambda: f"the Paper pop-up shows {paper.name!r}")
        self.assertEqual(text_of(height), "150,25")
        left = self.folivo.wait_for(pyatspi.ROLE_TEXT, "Left margin", within=self.window)
        left.queryEditableText().setTextContents("-3")
        wait_until(lambda: text_of(left) == "0", "a negative margin to become 0",
                   explain=lambda: f"the field reads {text_of(left)!r}")
        for name in ("Top margin", "Right margin", "Bottom margin"):
            field = self.folivo.wait_for(pyatspi.ROLE_TEXT, name, within=self.window)
            field.queryEditableText().setTextContents("0")

        # Points is the unit list's last item.
        self.focus_by_shift_tab(width, unit)
        keys("End")
        wait_until(lambda: unit.name == "Points", "the unit to be points",
                   explain=lambda: f"the Unit pop-up shows {unit.name!r}")
        wait_until(lambda: (text_of(width), text_of(height)) == ("284,882", "425,906"),
                   "the lengths in points",
                   explain=lambda: f"the fields read {text_of(width)!r}, {text_of(height)!r}")

    def test_2_magnification_is_repaired_when_the_user_leaves_it(self):
        self.open_group("Initial View")
        scale = self.combo("Magnification")
        text = wait_until(lambda: find(scale, pyatspi.ROLE_TEXT), "the magnification's text")
        # Set by a reader: no leaving follows, so the repair is at once.
        text.queryEditableText().setTextContents("abc")
        wait_until(lambda: text_of(text) == "1%", "abc to become 1%",
                   explain=lambda: f"the box reads {text_of(text)!r}")
        open_page = self.folivo.wait_for(pyatspi.ROLE_TEXT, "Open to page", within=self.window)
        for typed, shown in (("0x", "1%"), ("99999999999", "6400%"), ("33,5", "33%")):
            with self.subTest(typed=typed):
                self.focus_by_shift_tab(open_page, scale)
                keys("ctrl+a")
                type_text(typed)
                # While the user types, the text is theirs.
                wait_until(lambda: text_of(text) == typed, f"{typed!r} to be typed",
                           explain=lambda: f"the box reads {text_of(text)!r}")
                keys("Tab")
                wait_until(lambda: text_of(text) == shown, f"{typed!r} to become {shown!r}",
                           explain=lambda: f"the box reads {text_of(text)!r}")

    def test_3_the_export_has_the_size_and_zoom_the_fields_show(self):
        self.open_group("Image Options")
        self.choose(pyatspi.ROLE_RADIO_BUTTON, "Pages as in Page Setup")
        self.open_group("Destination Path")
        self.choose(pyatspi.ROLE_RADIO_BUTTON, "Beside each source")
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Convert All", within=toolbar))
        alert = wait_until(lambda: next((d for d in find_all(self.folivo.app, pyatspi.ROLE_DIALOG)
                                          if find(d, pyatspi.ROLE_PUSH_BUTTON, "OK")), None),
                           "the export's alert")
        labels = [text_of(label) for label in find_all(alert, pyatspi.ROLE_LABEL)]
        press(find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        self.folivo.wait_gone(alert)
        self.assertIn("The export finished successfully.", labels)

        target = os.path.join(SOURCES, "drawing.pdf")
        subprocess.run(["qpdf", "--check", target], check=True, capture_output=True)
        info = subprocess.run(["pdfinfo", target], capture_output=True, text=True,
                              check=True).stdout
        size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+)", info)
        self.assertIsNotNone(size, info)
        # 100.5 x 150.25 mm, converted to points and exported with the exact factors.
        # (pdfinfo gives three decimals, not always rounded.)
        self.assertAlmostEqual(float(size.group(1)), 100.5 * MM, delta=0.001)
        self.assertAlmostEqual(float(size.group(2)), 150.25 * MM, delta=0.001)
        with pikepdf.open(target) as pdf:
            action = pdf.Root.OpenAction
            self.assertEqual(str(action[1]), "/XYZ")
            self.assertAlmostEqual(float(action[4]), 0.33, places=6)


if __name__ == "__main__":
    main()
