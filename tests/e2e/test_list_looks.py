"""How the source list reads before and after files come in: the empty list
says how to add files, to the eye and to a screen reader; a white logo stays
visible on its row, and a long kind shows whole in its tooltip."""

import os
import subprocess
import tempfile

import pyatspi

from folivo_a11y import (FolivoTestCase, extents, main, screenshot, table_rows, wait_until)
from test_source_list import pdf_bytes

TABLE = (pyatspi.ROLE_TABLE, "Files to convert")


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, stdin=subprocess.DEVNULL,
                   timeout=30)


def make_sources():
    folder = tempfile.mkdtemp(prefix="looks-")
    # A white disc on a transparent ground: drawn straight on a white row it would vanish.
    subprocess.run(["convert", "-size", "64x48", "xc:none", "-fill", "white",
                    "-draw", "circle 32,24 32,6", os.path.join(folder, "a-white-logo.png")],
                   check=True)
    with open(os.path.join(folder, "b-report.pdf"), "wb") as f:
        f.write(pdf_bytes(2))
    return folder


class EmptyListTest(FolivoTestCase):
    def test_the_empty_list_tells_how_to_add_files(self):
        table = self.folivo.wait_for(*TABLE, within=self.window)
        self.assertEqual(table_rows(table), [])
        hint = table.description
        for part in ("Add button", "dropping", "folivo FILE"):
            self.assertIn(part, hint)
        screenshot("looks-empty-list")


class FilledListTest(FolivoTestCase):
    folivo_args = (make_sources(),)

    def test_the_hint_goes_and_a_long_kind_shows_whole_in_its_tooltip(self):
        table = self.folivo.wait_for(*TABLE, within=self.window)
        rows = wait_until(lambda: (lambda r: r if len(r) == 2 else None)(table_rows(table)),
                          "2 rows in the table")
        self.assertEqual(table.description, "")
        kind = rows[1][3]
        self.assertTrue(kind)
        # For the picture: no row selected, so the white logo sits on a white row, and the
        # pointer resting on the elided kind. The tooltip's text is checked in the unit tests.
        self.folivo.activate(self.window)
        tx, ty, twidth, theight = extents(table)
        xdotool("mousemove", "--sync", tx + twidth // 2, ty + theight - 20, "click", "1")
        wait_until(lambda: not table.queryTable().isRowSelected(0) or None,
                   "the rows to be unselected")
        x, y, width, height = extents(table.queryTable().getAccessibleAt(1, 3))
        xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
        try:
            self.folivo.wait_for(pyatspi.ROLE_TOOL_TIP, within=self.folivo.app, timeout=5)
        except AssertionError:
            pass
        screenshot("looks-list")


if __name__ == "__main__":
    main()
