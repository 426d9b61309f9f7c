"""The main window as a screen reader meets it on a fresh start: every control
is there under a name a person can use, the ones that need files are
unavailable while the list is empty, and the bar under the list tells how
many files it holds."""

import os
import tempfile
import unittest

import pyatspi

from folivo_a11y import (Folivo, FolivoTestCase, children, column_headers, do_action, extents,
                         find, find_all, is_enabled, is_showing, main, press, table_rows, text_of)

MOVE = ["Move the selected files to the top", "Move the selected files up",
        "Move the selected files down", "Move the selected files to the bottom"]
ROTATE = ["Rotate the selected files a quarter turn to the left",
          "Rotate the selected files a quarter turn to the right"]


def buttons(root):
    """(name, enabled) of every button on screen below root, in reading order."""
    return [(b.name, is_enabled(b)) for b in find_all(root, pyatspi.ROLE_PUSH_BUTTON)]


class EmptyWindowTest(FolivoTestCase):
    def table(self):
        return self.folivo.wait_for(pyatspi.ROLE_TABLE, "Files to convert", within=self.window)

    def test_toolbar_names_every_command_and_offers_only_add_and_help(self):
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        self.assertEqual(
            buttons(toolbar),
            [("Add", True), ("Remove", False), ("Remove All", False)]
            + [(name, False) for name in MOVE + ROTATE]
            + [("Convert", False), ("Convert All", False), ("Help", True)])
        # The captions under the two button groups grey out with them.
        self.assertEqual([(l.name, is_enabled(l)) for l in find_all(toolbar, pyatspi.ROLE_LABEL)],
                         [("Move", False), ("Rotate", False)])

    def test_source_table_is_named_and_empty(self):
        table = self.table()
        self.assertEqual(column_headers(table),
                         ["#", "Preview", "File", "Kind", "Rotation", "Size", "Pages"])
        self.assertEqual(table_rows(table), [])

    def test_bar_under_the_list_repeats_the_commands_and_counts_the_files(self):
        table = self.table()
        area = table.parent
        _, table_top, _, table_height = extents(table)
        below = [c for c in children(area)
                 if is_showing(c) and extents(c)[1] >= table_top + table_height]
        self.assertEqual(
            buttons(area),
            [("Remove", False), ("Remove All", False)]
            + [(name, False) for name in MOVE + ROTATE]
            + [("Convert", False), ("Convert All", False)]
            # The export row under the bar.
            + [("Convert", False), ("Convert All", False)])
        merge = find(area, pyatspi.ROLE_CHECK_BOX, "Merge all files into one PDF")
        self.assertIsNotNone(merge)
        self.assertIn(merge, below)
        self.assertTrue(is_enabled(merge))
        self.assertFalse(merge.getState().contains(pyatspi.STATE_CHECKED))

        # The count is the only text in the bar; it is found by where it sits,
        # not by what it says, so a wrong or empty message fails here.
        labels = [c for c in below if c.getRole() == pyatspi.ROLE_LABEL]
        self.assertEqual(len(labels), 1, [l.name for l in labels])
        count = labels[0]
        self.assertEqual(text_of(count), "0 files")
        # A reader speaks the name; it must be the text on screen.
        self.assertEqual(count.name, text_of(count))

    def test_add_opens_the_file_chooser_with_its_subfolder_option_each_time(self):
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        add = find(toolbar, pyatspi.ROLE_PUSH_BUTTON, "Add")
        # The option lives in the window between two choosers; the second
        # must get it back just like the first.
        for attempt in (1, 2):
            with self.subTest(attempt=attempt):
                press(add)
                dialog = self.folivo.wait_for(pyatspi.ROLE_DIALOG, "Add Files or Folders",
                                              within=self.folivo.app)
                subfolders = self.folivo.wait_for(pyatspi.ROLE_CHECK_BOX,
                                                  "Include files in subfolders", within=dialog)
                self.assertTrue(subfolders.getState().contains(pyatspi.STATE_CHECKED))
                press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
                self.folivo.wait_gone(dialog)
        self.assertEqual(text_of(self.folivo.wait_for(pyatspi.ROLE_LABEL, "0 files",
                                                      within=self.window)), "0 files")


class RestoreTest(unittest.TestCase):
    """The merge box and a metadata title set through the accessibility tree come back
    after a restart, whether the window was quit or killed (a logout)."""

    MERGE = (pyatspi.ROLE_CHECK_BOX, "Merge all files into one PDF")

    def restart_after(self, end):
        # A settings folder of its own, so the other tests start from none.
        config = tempfile.mkdtemp(prefix="config-")
        env = {"XDG_CONFIG_HOME": config}
        first = Folivo(env=env)
        self.addCleanup(first.close)
        window = first.main_window()
        merge = first.wait_for(*self.MERGE, within=window)
        self.assertFalse(merge.getState().contains(pyatspi.STATE_CHECKED))
        do_action(merge, "Toggle")
        first.wait_for_state(merge, pyatspi.STATE_CHECKED)
        press(first.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Metadata", within=window))
        title = first.wait_for(pyatspi.ROLE_TEXT, "Title", within=window)
        title.queryEditableText().setTextContents("Kept over a restart")
        end(first)
        self.assertTrue(os.listdir(config), "ending the window wrote no settings")

        second = Folivo(env=env)
        self.addCleanup(second.close)
        window = second.main_window()
        merge = second.wait_for(*self.MERGE, within=window)
        self.assertTrue(merge.getState().contains(pyatspi.STATE_CHECKED))
        press(second.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Metadata", within=window))
        title = second.wait_for(pyatspi.ROLE_TEXT, "Title", within=window)
        self.assertEqual(text_of(title), "Kept over a restart")

    def test_merge_and_title_survive_quit_and_restart(self):
        self.restart_after(lambda folivo: self.assertEqual(folivo.quit(), 0))

    def test_merge_and_title_survive_sigterm_and_restart(self):
        def terminate(folivo):
            # A logout or a kill, not the Quit command.
            folivo.proc.terminate()
            self.assertEqual(folivo.proc.wait(60), 0)

        self.restart_after(terminate)


if __name__ == "__main__":
    main()
