"""What a screen reader says for every control it can reach: each object that
takes the keyboard focus has a name and a role that tells what it is, in the
window, in each option group and in the sheets and dialogs the window opens; a
line drawn between controls is a separator, not an unnamed frame; a row of the
list reads out the folder shown under the file's name. And Help pressed
through the accessibility tree answers at once, though it brings up a message."""

import os
import subprocess
import tempfile
import time

import pyatspi
from gi.repository import GLib

from folivo_a11y import (TIMEOUT, FolivoTestCase, children, describe, do_action, extents, find,
                         find_all, has_state, is_showing, main, press, text_of, wait_until)
from test_option_panels import GROUPS
from test_source_list import pdf_bytes

# Roles that tell a reader nothing about what the object is or does.
MEANINGLESS_ROLES = {pyatspi.ROLE_FILLER, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_INVALID,
                     pyatspi.ROLE_REDUNDANT_OBJECT, pyatspi.ROLE_PANEL, pyatspi.ROLE_FRAME,
                     pyatspi.ROLE_EXTENDED}
# At most this thick, a showing object is a line on the screen.
LINE_THICKNESS = 3


def unnamed_objects(root):
    """Every object on screen below root that a reader cannot tell apart or make sense
    of: one that takes the focus without a name or with a role that says nothing, and a
    line between controls given a role other than separator. Each as role, name and
    the path of names above it, so a failure says where to look."""
    found = []

    def where(acc):
        path = []
        parent = acc.parent
        while parent is not None and parent != root:
            if parent.name:
                path.append(parent.name)
            parent = parent.parent
        return " in ".join(repr(p) for p in path) or "at the top"

    def walk(acc):
        for child in children(acc):
            try:
                if not is_showing(child):
                    continue
                role = child.getRole()
                name = (child.name or "").strip()
                problem = None
                if has_state(child, pyatspi.STATE_FOCUSABLE):
                    if role in MEANINGLESS_ROLES:
                        problem = "takes the focus with a role that says nothing"
                    # A blank cell is read as blank, as in any table; the cells that
                    # show a picture are checked apart.
                    elif not name and role != pyatspi.ROLE_TABLE_CELL:
                        problem = "takes the focus without a name"
                if problem is None and role != pyatspi.ROLE_SEPARATOR:
                    try:
                        _, _, width, height = extents(child)
                    except NotImplementedError:  # nothing on the screen to measure
                        width = height = 0
                    if 0 < min(width, height) <= LINE_THICKNESS < max(width, height):
                        problem = "is a line drawn as something other than a separator"
                if problem:
                    found.append(f"{describe(child)} {where(child)} {problem}")
                walk(child)
            except GLib.Error:
                continue  # gone while read: a closing popup is nothing to name

    walk(root)
    return found


def make_sources():
    folder = tempfile.mkdtemp(prefix="named-")
    subprocess.run(["convert", "-size", "90x60", "gradient:teal-ivory",
                    os.path.join(folder, "harbour.png")], check=True)
    with open(os.path.join(folder, "minutes.pdf"), "wb") as f:
        f.write(pdf_bytes(2))
    locked = os.path.join(tempfile.mkdtemp(prefix="locked-"), "sealed.pdf")
    subprocess.run(["qpdf", "--encrypt", "u", "o", "256", "--",
                    os.path.join(folder, "minutes.pdf"), locked], check=True)
    return folder, locked


SOURCES, LOCKED = make_sources()


class AccessibleNamesTest(FolivoTestCase):
    folivo_args = (SOURCES,)

    @classmethod
    def folivo_env(cls):
        # No program to open the manual with, whatever the machine has installed: Help
        # then has to tell so in a message.
        return {"PATH": tempfile.mkdtemp(prefix="no-programs-"), "BROWSER": "",
                "DEFAULT_BROWSER": ""}

    def table(self):
        return self.folivo.wait_for(pyatspi.ROLE_TABLE, "Files to convert", within=self.window)

    def wait_for_rows(self, count):
        table = self.table()
        wait_until(lambda: table.queryTable().nRows == count, f"{count} rows in the list")
        return table

    def dialog(self, name=None, where=None):
        return self.folivo.wait_for(pyatspi.ROLE_DIALOG, name, within=self.folivo.app, where=where)

    def alert(self, title):
        """The message dialog whose bold title reads `title`."""
        return self.dialog(where=lambda d: any(text_of(label) == title
                                               for label in find_all(d, pyatspi.ROLE_LABEL)))

    def test_1_the_window_and_every_option_group(self):
        self.wait_for_rows(2)
        # Each problem once, with the first group it was found with open.
        problems = {}
        for title in GROUPS:
            header = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, title, within=self.window)
            if not has_state(header, pyatspi.STATE_EXPANDED):
                press(header)
            self.folivo.wait_for_state(header, pyatspi.STATE_EXPANDED)
            for problem in unnamed_objects(self.window):
                problems.setdefault(problem, f"with {title} open: {problem}")
        self.assertEqual(list(problems.values()), [])
        # The lines between the groups of buttons, above the list and under it.
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        self.assertEqual(len(find_all(toolbar, pyatspi.ROLE_SEPARATOR)), 3)
        self.assertEqual(len(find_all(self.table().parent, pyatspi.ROLE_SEPARATOR)), 3)

    def test_2_a_row_reads_out_the_folder_under_the_file_name(self):
        table = self.wait_for_rows(2)
        cells = table.queryTable()
        file_column = [text_of(h) for h in children(table)
                       if h.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER].index("File")
        for row, name in enumerate(["harbour.png", "minutes.pdf"]):
            cell = cells.getAccessibleAt(row, file_column)
            self.assertEqual(cell.name, name)
            # What a reader says after the name: where the file is, as shown under it.
            self.assertEqual(cell.description, SOURCES)
            # The thumbnail beside it is no blank.
            self.assertEqual(cells.getAccessibleAt(row, file_column - 1).name,
                             f"Preview of {name}")

    def test_3_sheets_and_dialogs(self):
        self.wait_for_rows(2)
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)

        press(find(toolbar, pyatspi.ROLE_PUSH_BUTTON, "Add"))
        add = self.dialog("Add Files or Folders")
        self.folivo.wait_for(pyatspi.ROLE_CHECK_BOX, "Include files in subfolders", within=add)
        problems = [f"Add dialog: {p}" for p in unnamed_objects(add)]
        press(find(add, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        self.folivo.wait_gone(add)

        press(self.folivo.wait_for(pyatspi.ROLE_MENU_ITEM, "About Folivo", showing=False))
        # A message box, which Qt gives the role of an alert.
        about = self.folivo.wait_for(pyatspi.ROLE_ALERT, "About Folivo", within=self.folivo.app)
        problems += [f"About: {p}" for p in unnamed_objects(about)]
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "OK", within=about))
        self.folivo.wait_gone(about)

        header = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Page Setup", within=self.window)
        if not has_state(header, pyatspi.STATE_EXPANDED):
            press(header)
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Presets…", within=self.window))
        presets = self.dialog("Page Size Presets")
        problems += [f"Presets: {p}" for p in unnamed_objects(presets)]
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Cancel", within=presets))
        self.folivo.wait_gone(presets)

        # A locked PDF handed over by a second start brings up the password sheet.
        subprocess.run([os.environ["FOLIVO_E2E_FOLIVO"], LOCKED],
                       env=dict(os.environ, QT_QPA_PLATFORM="xcb"), stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60, check=True)
        sheet = self.dialog("Password required")
        self.folivo.wait_for(pyatspi.ROLE_PASSWORD_TEXT, "Password", within=sheet)
        problems += [f"password sheet: {p}" for p in unnamed_objects(sheet)]
        sheet_buttons = [b.name for b in find_all(sheet, pyatspi.ROLE_PUSH_BUTTON)]
        press(find(sheet, pyatspi.ROLE_PUSH_BUTTON,
                   next(n for n in sheet_buttons if n.startswith("Skip"))))
        self.folivo.wait_gone(sheet)
        # The skipped file is reported with the list of what was not added.
        refused = self.alert("1 file was not added")
        self.folivo.wait_for(pyatspi.ROLE_TEXT, "Files not added", within=refused)
        problems += [f"files not added: {p}" for p in unnamed_objects(refused)]
        press(find(refused, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        self.folivo.wait_gone(refused)

        self.assertEqual(problems, [])

    def test_5_the_dialogs_of_the_destination_and_the_export(self):
        self.wait_for_rows(2)
        header = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Destination Path",
                                      within=self.window)
        if not has_state(header, pyatspi.STATE_EXPANDED):
            press(header)
        problems = []

        def walk_and_cancel(what, dialog):
            problems.extend(f"{what}: {p}" for p in unnamed_objects(dialog))
            press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Cancel", within=dialog))
            self.folivo.wait_gone(dialog)

        fixed = self.folivo.wait_for(pyatspi.ROLE_RADIO_BUTTON, "Always this folder:",
                                     within=self.window)
        do_action(fixed, "Toggle")
        self.folivo.wait_for_state(fixed, pyatspi.STATE_CHECKED)
        choose = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Set…", within=self.window)
        self.folivo.wait_for_state(choose, pyatspi.STATE_SENSITIVE)
        press(choose)
        walk_and_cancel("destination folder", self.dialog("Choose the Destination Folder"))
        ask = self.folivo.wait_for(pyatspi.ROLE_RADIO_BUTTON, "Ask for a folder at every export",
                                   within=self.window)
        do_action(ask, "Toggle")
        self.folivo.wait_for_state(ask, pyatspi.STATE_CHECKED)

        overwrite = self.folivo.wait_for(pyatspi.ROLE_CHECK_BOX, "Overwrite existing files",
                                         within=self.window)
        do_action(overwrite, "Toggle")
        question = self.alert("Overwrite existing files?")
        problems += [f"overwrite question: {p}" for p in unnamed_objects(question)]
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "OK", within=question))
        self.folivo.wait_gone(question)
        do_action(overwrite, "Toggle")
        self.folivo.wait_for_state(overwrite, pyatspi.STATE_CHECKED, present=False)

        # Asked for a folder at every export: Convert All opens the folder chooser, and
        # with the merge box ticked the save panel.
        convert_all = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Convert All",
                                           within=self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR,
                                                                       within=self.window))
        press(convert_all)
        walk_and_cancel("export folder", self.dialog("Export"))
        merge = self.folivo.wait_for(pyatspi.ROLE_CHECK_BOX, "Merge all files into one PDF",
                                     within=self.window)
        do_action(merge, "Toggle")
        self.folivo.wait_for_state(merge, pyatspi.STATE_CHECKED)
        press(convert_all)
        walk_and_cancel("save panel", self.dialog(
            where=lambda d: find(d, pyatspi.ROLE_PUSH_BUTTON, "Cancel") is not None))
        do_action(merge, "Toggle")
        self.folivo.wait_for_state(merge, pyatspi.STATE_CHECKED, present=False)

        self.assertEqual(problems, [])

    def test_4_help_answers_its_caller_while_its_message_is_up(self):
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        help_button = find(toolbar, pyatspi.ROLE_PUSH_BUTTON, "Help")
        title = "The user manual could not be opened."
        for attempt in (1, 2):
            with self.subTest(attempt=attempt):
                started = time.monotonic()
                try:
                    press(help_button)
                except GLib.Error as e:
                    self.fail(f"the Help action got no answer: {e.message}")
                # An answer that waits for the message would come only once it is closed.
                self.assertLess(time.monotonic() - started, TIMEOUT / 6)
                message = self.alert(title)
                problems = unnamed_objects(message)
                self.assertEqual(problems, [])
                # Pressed again while the message is up, Help still answers and brings
                # up no second message.
                started = time.monotonic()
                try:
                    do_action(self.folivo.wait_for(pyatspi.ROLE_MENU_ITEM,
                                                   "Folivo User Manual", showing=False),
                              "Press", "press", "click")
                except GLib.Error as e:
                    self.fail(f"the manual's menu item got no answer: {e.message}")
                self.assertLess(time.monotonic() - started, TIMEOUT / 6)
                self.alert(title)
                press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "OK", within=message))
                self.folivo.wait_gone(message)
                self.assertEqual(find_all(self.folivo.app, pyatspi.ROLE_DIALOG), [])


if __name__ == "__main__":
    main()
