"""The source list by keyboard and by pointer, with real X input: the keys that
move within the list move and extend the selection by rows, Tab and Ctrl+Tab
leave the list for the controls under it, rows dragged with the mouse move as a
block to the gap they are dropped on, and files dragged in from another
program are added there."""

import os
import subprocess
import sys
import tempfile

import pyatspi

from folivo_a11y import (ARTIFACTS, TIMEOUT, FolivoTestCase, describe, extents, find_all,
                         has_state, keys, main, screenshot, table_rows, wait_until)

NAMES = ["a-red.png", "b-green.png", "c-blue.png", "d-gold.png", "e-grey.png"]
DROPPED = "f-dropped.png"
MERGE = "Merge all files into one PDF"


def make_sources():
    folder = tempfile.mkdtemp(prefix="list-")
    for name in NAMES:
        colour = name.split("-")[1].split(".")[0]
        subprocess.run(["convert", "-size", "40x30", f"xc:{colour}",
                        os.path.join(folder, name)], check=True)
    elsewhere = tempfile.mkdtemp(prefix="elsewhere-")
    dropped = os.path.join(elsewhere, DROPPED)
    subprocess.run(["convert", "-size", "30x40", "xc:purple", dropped], check=True)
    return folder, dropped


SOURCES, DROPPED_PATH = make_sources()


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], stdin=subprocess.DEVNULL, check=True,
                   timeout=TIMEOUT)


def centre(acc):
    x, y, width, height = extents(acc)
    return x + width // 2, y + height // 2


def glide(to_x, to_y, from_x, from_y, steps=8):
    """xdotool commands that move the pointer in steps, paced like a hand, so that
    both ends of a drag see it pass over what lies between."""
    commands = []
    for step in range(1, steps + 1):
        commands += ["mousemove", "--sync", from_x + (to_x - from_x) * step // steps,
                     from_y + (to_y - from_y) * step // steps, "sleep", "0.05"]
    return commands


class ListKeyboardDragTest(FolivoTestCase):
    folivo_args = (SOURCES,)

    def table(self):
        return self.folivo.wait_for(pyatspi.ROLE_TABLE, "Files to convert", within=self.window)

    def order(self):
        """The files in list order, by name (a cell may say more than the name)."""
        found = []
        for row in table_rows(self.table()):
            found.append(next((n for n in NAMES + [DROPPED] if row[2].startswith(n)), row[2]))
        return found

    def selected(self):
        return sorted(self.table().queryTable().getSelectedRows())

    def wait_selected(self, rows, after):
        wait_until(lambda: self.selected() == rows, f"rows {rows} to be selected after {after}",
                   explain=lambda: f"selected: {self.selected()}")

    def select(self, rows):
        """Selects rows through the accessibility tree, leaving the pointer out of it."""
        table = self.table().queryTable()
        for row in table.getSelectedRows():
            table.removeRowSelection(row)
        for row in rows:
            table.addRowSelection(row)
        self.wait_selected(rows, "selecting them")

    def cell(self, row, column=2):
        return self.table().queryTable().getAccessibleAt(row, column)

    def focused(self):
        """What has the keyboard: the focused objects that are not table cells."""
        return [a for a in find_all(self.window, where=lambda a: has_state(
            a, pyatspi.STATE_FOCUSED)) if a.getRole() != pyatspi.ROLE_TABLE_CELL]

    def focus_is(self, role, name):
        return any(a.getRole() == role and a.name == name for a in self.focused())

    def tab_until(self, key, role, name, most=20):
        """Presses key until the object of that role and name has the focus, waiting
        after each press for the focus to move, so that none is pressed ahead of it."""
        for _ in range(most):
            before = [describe(a) for a in self.focused()]
            keys(key)
            now = wait_until(lambda: (lambda f: f if f and [describe(a) for a in f] != before
                                      else None)(self.focused()),
                             f"{key} to move the focus from {before}")
            if any(a.getRole() == role and a.name == name for a in now):
                return
        self.fail(f"{key} never reached {name!r}; the focus is on "
                  f"{[describe(a) for a in self.focused()]}")

    def rows_ready(self):
        wait_until(lambda: len(table_rows(self.table())) == len(NAMES), "the files to be listed")

    def test_1_keys_move_by_rows_and_tab_leaves_the_list(self):
        self.rows_ready()
        self.assertEqual(self.order(), NAMES)
        self.folivo.activate(self.window)
        xdotool("mousemove", "--sync", *centre(self.cell(1)), "click", "1")
        self.folivo.wait_for_state(self.table(), pyatspi.STATE_FOCUSED)
        self.wait_selected([1], "a click on row 2")

        # Forward out of the list, past the commands under it, to the Merge box and the
        # Convert buttons; the selection stays as it was.
        self.tab_until("Tab", pyatspi.ROLE_CHECK_BOX, MERGE)
        self.assertEqual(self.selected(), [1])
        screenshot("keyboard-focus-on-merge-box")
        self.tab_until("Tab", pyatspi.ROLE_PUSH_BUTTON, "Convert")
        self.tab_until("Tab", pyatspi.ROLE_PUSH_BUTTON, "Convert All")
        # And back into the list, then out of it either way with Ctrl+Tab.
        self.tab_until("shift+Tab", pyatspi.ROLE_TABLE, "Files to convert")
        for key in ("ctrl+Tab", "ctrl+shift+Tab"):
            keys(key)
            wait_until(lambda: self.focused() and not self.focus_is(
                pyatspi.ROLE_TABLE, "Files to convert"), f"{key} to leave the list")
            self.assertEqual(self.selected(), [1])
            self.tab_until("shift+Tab" if key == "ctrl+Tab" else "Tab", pyatspi.ROLE_TABLE,
                           "Files to convert")

        # Within the list the keys move by rows, and Shift and Ctrl with them extend the
        # selection or move alone, as in any list.
        for key, rows in [("Down", [2]), ("shift+Down", [2, 3]), ("shift+End", [2, 3, 4]),
                          ("Home", [0]), ("shift+Next", [0, 1, 2, 3, 4]), ("End", [4]),
                          ("shift+Prior", [0, 1, 2, 3, 4]), ("Down", [1]),
                          ("ctrl+End", [1]), ("ctrl+space", [1, 4])]:
            keys(key)
            self.wait_selected(rows, key)

    def drag_rows(self, rows, grab_row, gap, shot=None):
        """Selects rows, presses on grab_row and drags it to the gap before row `gap`."""
        self.select(rows)
        start = centre(self.cell(grab_row))
        x, y, _, height = extents(self.cell(gap))
        # Just inside the top of the row: the gap above it, not the row itself.
        end = (start[0], y + max(2, height // 8))
        xdotool("mousemove", "--sync", *start, "mousedown", "1",
                *glide(*end, *start))
        if shot:
            screenshot(shot)
        xdotool("mousemove", "--sync", end[0], end[1] + 1, "sleep", "0.05", "mouseup", "1")

    def test_2_rows_dragged_with_the_mouse_move_as_a_block(self):
        self.rows_ready()
        order = self.order()
        # The first row to the gap before the fourth.
        self.drag_rows([0], 0, 3, shot="drag-in-progress")
        expected = order[1:3] + order[:1] + order[3:]
        wait_until(lambda: self.order() == expected, "the dragged row to move",
                   explain=lambda: f"order: {self.order()}")
        self.wait_selected([2], "the drop")
        # Two rows, grabbed by the second, to the top: pressing on a selected row keeps the
        # selection and drags all of it.
        self.drag_rows([3, 4], 4, 0)
        expected = expected[3:] + expected[:3]
        wait_until(lambda: self.order() == expected, "the dragged rows to move",
                   explain=lambda: f"order: {self.order()}")
        self.wait_selected([0, 1], "the drop")

    def test_3_files_dragged_in_from_another_program_are_added_at_the_gap(self):
        self.rows_ready()
        order = self.order()
        gtk = subprocess.run([sys.executable, "-c",
                              "import gi; gi.require_version('Gtk', '3.0')"],
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(gtk.returncode, 0, "the file manager's stand-in needs GTK for Python "
                         "(Debian packages python3-gi and gir1.2-gtk-3.0, which scripts/setup.sh "
                         "installs)")
        # Below folivo's window, so that it covers nothing of the list.
        with open(os.path.join(ARTIFACTS, "file_drag_source.log"), "wb") as log:
            source = subprocess.Popen(
                [sys.executable, os.path.join(os.path.dirname(__file__), "file_drag_source.py"),
                 "40", "820", DROPPED_PATH],
                env=dict(os.environ, NO_AT_BRIDGE="1"), stdin=subprocess.DEVNULL,
                stdout=log, stderr=log)
        try:
            found = subprocess.run(
                ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Files to drag$"],
                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=TIMEOUT)
            window = found.stdout.split()[0]
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                      capture_output=True, text=True, check=True,
                                      timeout=TIMEOUT).stdout
            box = dict(line.split("=", 1) for line in geometry.split())
            start = (int(box["X"]) + int(box["WIDTH"]) // 2,
                     int(box["Y"]) + int(box["HEIGHT"]) // 2)
            x, y, _, height = extents(self.cell(1))
            # Above the middle of the second row: the gap between the first two.
            end = (x + 20, y + height // 4)
            xdotool("mousemove", "--sync", *start, "mousedown", "1", *glide(*end, *start),
                    "mousemove", "--sync", end[0], end[1] + 1, "sleep", "0.1", "mouseup", "1")
            expected = order[:1] + [DROPPED] + order[1:]
            wait_until(lambda: self.order() == expected, "the dropped file to be added",
                       explain=lambda: f"order: {self.order()}")
            self.wait_selected([1], "the drop")
        finally:
            source.terminate()
            source.wait(TIMEOUT)


if __name__ == "__main__":
    main()
