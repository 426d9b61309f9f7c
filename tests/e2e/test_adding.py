"""Adding files as a keyboard or screen reader user does it: the add dialog
opens a typed folder on Enter, remembers where files were chosen and shows its
columns whole; the dialog that counts the files being added has a Cancel that
keeps what is in; Remove All while files are added stops the add; and after a
wrong password the password sheet gives the field back with the text selected,
below the counting dialog rather than over it."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import pyatspi

from folivo_a11y import (TIMEOUT, Folivo, extents, find_all, is_enabled, keys, main, press,
                         screenshot, table_rows, type_text, wait_until)
from test_source_list import pdf_bytes

ADD_DIALOG = "Add Files or Folders"
ADDING = "Adding files"
PASSWORD = "Password required"
RETRY = "That password does not open the file. Try again, or skip the file."
SHOTS = "/work/shots"


def image(path, size="40x30"):
    subprocess.run(["convert", "-size", size, "gradient:navy-gold", path], check=True)


def held_folder():
    """a.png, b.png, a locked c.pdf (password "u") and d.png: an add of the folder
    stops at c.pdf's password sheet, where the test acts while it runs."""
    folder = tempfile.mkdtemp(prefix="held-")
    image(os.path.join(folder, "a.png"))
    image(os.path.join(folder, "b.png"))
    plain = os.path.join(tempfile.mkdtemp(prefix="plain-"), "plain.pdf")
    with open(plain, "wb") as f:
        f.write(pdf_bytes(1))
    subprocess.run(["qpdf", "--encrypt", "u", "o", "256", "--", plain,
                    os.path.join(folder, "c.pdf")], check=True)
    image(os.path.join(folder, "d.png"))
    return folder


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


class AddingCase(unittest.TestCase):
    """Each case starts its own folivo, with settings of its own."""

    def start(self, *args, config=None):
        self.config = config or tempfile.mkdtemp(prefix="config-")
        folivo = Folivo(args, env={"XDG_CONFIG_HOME": self.config})
        self.addCleanup(folivo.close)
        self.folivo = folivo
        self.window = folivo.main_window()
        return folivo

    def table(self):
        return self.folivo.wait_for(pyatspi.ROLE_TABLE, "Files to convert", within=self.window)

    def names(self):
        return [row[2] for row in table_rows(self.table())]

    def wait_names(self, expected):
        wait_until(lambda: self.names() == expected, f"the list to read {expected}",
                   explain=lambda: f"it reads {self.names()}")

    def toolbar_button(self, name):
        buttons = wait_until(
            lambda: [b for b in find_all(self.window, pyatspi.ROLE_PUSH_BUTTON, name)
                     if is_enabled(b)], f"an enabled {name.pattern} button")
        return buttons[0]

    def second_start(self, *files):
        result = subprocess.run([os.environ["FOLIVO_E2E_FOLIVO"], *files],
                                env=dict(os.environ, QT_QPA_PLATFORM="xcb",
                                         XDG_CONFIG_HOME=self.config),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def sheets(self):
        """The counting dialog and the password sheet over it, once both are up."""
        adding = self.folivo.wait_for(pyatspi.ROLE_DIALOG, ADDING, within=self.folivo.app)
        sheet = self.folivo.wait_for(pyatspi.ROLE_DIALOG, PASSWORD, within=self.folivo.app)
        return adding, sheet

    def run(self, result=None):
        result = result if result is not None else self.defaultTestResult()
        failed = len(result.failures) + len(result.errors)
        super().run(result)
        folivo = getattr(self, "folivo", None)
        if folivo and len(result.failures) + len(result.errors) > failed and not folivo.ended():
            try:
                folivo.capture(self.id().rsplit(".", 1)[-1])
            except Exception:
                pass
        return result


class AddDialogTest(AddingCase):
    def open_dialog(self):
        press(self.toolbar_button(re.compile(r"Add( files or folders to the list)?")))
        return self.folivo.wait_for(pyatspi.ROLE_DIALOG, ADD_DIALOG, within=self.folivo.app)

    def listed(self, dialog, name):
        return find_all(dialog, None, name,
                        where=lambda a: a.getRole() in (pyatspi.ROLE_TABLE_CELL,
                                                        pyatspi.ROLE_LIST_ITEM))

    def test_a_typed_folder_opens_and_the_dialog_comes_back_there(self):
        folder = tempfile.mkdtemp(prefix="typed-")
        image(os.path.join(folder, "x-one.png"))
        image(os.path.join(folder, "y-two.png"))
        self.start()
        dialog = self.open_dialog()
        self.folivo.activate(dialog)
        field = self.folivo.wait_for(pyatspi.ROLE_TEXT, re.compile(r"File name.*"), within=dialog)
        self.folivo.focus(field)
        type_text(folder)
        keys("Return")
        # Opened, not added: the dialog stays and lists the folder's files.
        wait_until(lambda: self.listed(dialog, "x-one.png"), "the typed folder's files")
        self.assertTrue(dialog.getState().contains(pyatspi.STATE_SHOWING))
        self.assertEqual(self.names(), [])

        # Every column shows whole: no header reaches past the file list's edge.
        view = self.folivo.wait_for(pyatspi.ROLE_TREE, "Files", within=dialog)
        vx, _, vw, _ = extents(view)
        headers = find_all(view, pyatspi.ROLE_TABLE_COLUMN_HEADER)
        self.assertGreaterEqual(len(headers), 4)
        for header in headers:
            hx, _, hw, _ = extents(header)
            self.assertLessEqual(hx + hw, vx + vw, f"{header.name} is cut off")

        # A file of the folder, typed and confirmed, is added.
        self.folivo.focus(field)
        type_text("x-one.png")
        keys("Return")
        self.folivo.wait_gone(dialog)
        self.wait_names(["x-one.png"])
        self.assertEqual(self.folivo.quit(), 0)

        # The next run opens the dialog where the file was chosen.
        self.start(config=self.config)
        dialog = self.open_dialog()
        wait_until(lambda: self.listed(dialog, "y-two.png"), "the last folder's files")


class AddingDialogTest(AddingCase):
    def test_cancel_keeps_what_was_added(self):
        self.start(held_folder())
        adding, sheet = self.sheets()
        cancel = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Cancel", within=adding)
        press(cancel)
        # The question goes with the add; what came before it stays.
        self.folivo.wait_gone(sheet)
        self.folivo.wait_gone(adding)
        self.wait_names(["a.png", "b.png"])

    def test_remove_all_during_an_add_stops_it_and_empties_the_list(self):
        folder = held_folder()
        self.start(folder)
        adding, sheet = self.sheets()
        self.wait_names(["a.png", "b.png"])
        press(self.toolbar_button(re.compile(r"Remove (All|every file from the list)")))
        self.folivo.wait_gone(sheet)
        self.folivo.wait_gone(adding)
        self.wait_names([])
        # Nothing of the stopped add turns up later.
        self.second_start(os.path.join(folder, "a.png"))
        self.wait_names(["a.png"])


class PasswordSheetTest(AddingCase):
    def test_a_wrong_password_gives_the_field_back_selected(self):
        self.start(held_folder())
        adding, sheet = self.sheets()
        field = self.folivo.wait_for(pyatspi.ROLE_PASSWORD_TEXT, "Password", within=sheet)
        self.folivo.focus(field)
        type_text("wrong")
        keys("Return")
        self.folivo.wait_for(pyatspi.ROLE_LABEL, RETRY, within=sheet)

        def whole_text_selected():
            text = field.queryText()
            return (field.getState().contains(pyatspi.STATE_FOCUSED)
                    and text.characterCount == len("wrong") and text.getNSelections() == 1
                    and tuple(text.getSelection(0)) == (0, text.characterCount))

        def state():
            text = field.queryText()
            focused = [a.name for a in find_all(self.folivo.app, None)
                       if a.getState().contains(pyatspi.STATE_FOCUSED)]
            selections = [tuple(text.getSelection(i)) for i in range(text.getNSelections())]
            return (f"focused: {focused}, sheet active: "
                    f"{sheet.getState().contains(pyatspi.STATE_ACTIVE)}, "
                    f"{text.characterCount} characters, selections {selections}")

        wait_until(whole_text_selected, "the focused field with the wrong password selected",
                   explain=state)
        # Both dialogs in view, and the question has room above it.
        self.assertFalse(overlap(extents(sheet), extents(adding)),
                         f"{extents(sheet)} over {extents(adding)}")
        message = find_all(sheet, pyatspi.ROLE_LABEL)[0]
        self.assertGreaterEqual(extents(message)[1] - extents(sheet)[1], 12)
        shot = screenshot("password-sheet-after-a-wrong-password")
        if os.path.isdir(SHOTS):
            shutil.copy(shot, SHOTS)

        # Typing replaces the selected text.
        type_text("u")
        keys("Return")
        self.folivo.wait_gone(adding, timeout=TIMEOUT)
        self.wait_names(["a.png", "b.png", "c.pdf", "d.png"])


if __name__ == "__main__":
    main()
