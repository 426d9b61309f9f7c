"""What the end of an export tells outside the alert: the desktop notification, and
the message when no program can open the exported PDF. Folivo runs with no program
on its PATH, so it finds no PDF viewer or folder opener whatever the machine has;
a stand-in notification server, and later a stand-in file manager, record what
they are asked on the test's session bus."""

import json
import os
import subprocess
import sys
import tempfile

import pyatspi

from folivo_a11y import (ARTIFACTS, FolivoTestCase, do_action, find, find_all, main, press, screenshot,
                         table_rows, text_of, wait_until)

HERE = os.path.dirname(os.path.abspath(__file__))


def make_sources():
    folder = tempfile.mkdtemp(prefix="export-end-")
    for name, colours in (("1-sky.png", "navy-gold"), ("2-sea.png", "teal-white")):
        subprocess.run(["convert", "-size", "64x48", f"gradient:{colours}",
                        os.path.join(folder, name)], check=True)
    return folder


SOURCES = make_sources()


class FakeServices:
    """fake_desktop_services.py in a process of its own, and the calls it recorded."""

    def __init__(self, *flags):
        self.log = tempfile.mktemp(prefix="desktop-calls-", suffix=".jsonl")
        with open(os.path.join(ARTIFACTS, "fake_desktop_services.log"), "ab") as err:
            self.proc = subprocess.Popen(
                [sys.executable, os.path.join(HERE, "fake_desktop_services.py"), self.log,
                 *flags], stdout=subprocess.PIPE, stderr=err, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            self.stop()
            raise AssertionError(f"the stand-in services {flags} did not start")

    def calls(self, method):
        try:
            with open(self.log, encoding="utf-8") as log:
                return [c["args"] for c in map(json.loads, log) if c["method"] == method]
        except FileNotFoundError:
            return []

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def clipboard_text():
    """The display's clipboard, read by another X client as a paste would."""
    return subprocess.run(
        [sys.executable, "-c",
         "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gdk, Gtk; "
         "print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or '', end='')"],
        capture_output=True, text=True, timeout=30).stdout


class ExportEndTest(FolivoTestCase):
    folivo_args = (SOURCES,)

    @classmethod
    def folivo_env(cls):
        return {"PATH": tempfile.mkdtemp(prefix="no-programs-"), "BROWSER": "",
                "DEFAULT_BROWSER": ""}

    @classmethod
    def setUpClass(cls):
        # There before folivo, as a desktop's server would be.
        cls.notifications = FakeServices("--notifications")
        try:
            super().setUpClass()
        except BaseException:
            cls.notifications.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.notifications.stop()

    def alert(self, title):
        """The message dialog whose bold title reads `title`."""
        return self.folivo.wait_for(
            pyatspi.ROLE_DIALOG, within=self.folivo.app,
            where=lambda d: any(text_of(label) == title for label in find_all(d, pyatspi.ROLE_LABEL)))

    def export_merged(self, target):
        """Exports both sources into target and returns the alert that ends it, left open."""
        wait_until(lambda: len(table_rows(self.folivo.wait_for(
            pyatspi.ROLE_TABLE, "Files to convert", within=self.window))) == 2, "two rows")
        merge = self.folivo.wait_for(pyatspi.ROLE_CHECK_BOX, "Merge all files into one PDF",
                                     within=self.window)
        if not merge.getState().contains(pyatspi.STATE_CHECKED):
            do_action(merge, "Toggle", "Press", "press", "click")
            self.folivo.wait_for_state(merge, pyatspi.STATE_CHECKED)
        toolbar = self.folivo.wait_for(pyatspi.ROLE_TOOL_BAR, within=self.window)
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Convert All", within=toolbar))
        panel = self.folivo.wait_for(pyatspi.ROLE_DIALOG, "Export", within=self.folivo.app)
        name = wait_until(lambda: next((t for t in find_all(panel, pyatspi.ROLE_TEXT)
                                        if text_of(t).endswith(".pdf")), None),
                          "the proposed file name")
        name.queryEditableText().setTextContents(target)
        press(find(panel, pyatspi.ROLE_PUSH_BUTTON, "Export"))
        return self.alert("The export finished successfully.")

    def test_1_the_notification_and_a_pdf_no_program_can_open(self):
        target = os.path.join(tempfile.mkdtemp(prefix="merged-"), "holiday.pdf")
        alert = self.export_merged(target)
        said = [text_of(label) for label in find_all(alert, pyatspi.ROLE_LABEL) if text_of(label)]
        notified = wait_until(lambda: self.notifications.calls("Notify"), "the notification")
        self.assertEqual(len(notified), 1)
        app_name, _replaces, _icon, summary, body = notified[0][:5]
        self.assertEqual(app_name, "Folivo")
        self.assertEqual(summary, "Folivo export complete")
        # The alert's title, and its message under it when it has one.
        self.assertEqual(body, "\n".join(said))

        press(find(alert, pyatspi.ROLE_PUSH_BUTTON, "Open PDF"))
        self.folivo.wait_gone(alert)
        message = self.alert("No program could open “holiday.pdf”.")
        screenshot("no-pdf-viewer")
        texts = [text_of(label) for label in find_all(message, pyatspi.ROLE_LABEL)]
        self.assertTrue(any(target in text for text in texts), texts)
        # No file manager on the bus: its folder cannot be shown, so it is not offered.
        self.assertIsNone(find(message, pyatspi.ROLE_PUSH_BUTTON, "Show in Folder"))
        press(find(message, pyatspi.ROLE_PUSH_BUTTON, "Copy Path"))
        self.folivo.wait_gone(message)
        wait_until(lambda: clipboard_text() == target, f"{target!r} on the clipboard",
                   explain=lambda: f"the clipboard holds {clipboard_text()!r}")
        # One export, one notification.
        self.assertEqual(len(self.notifications.calls("Notify")), 1)

    def test_2_a_file_manager_on_the_bus_shows_the_pdf_in_its_folder(self):
        file_manager = FakeServices("--file-manager")
        try:
            target = os.path.join(tempfile.mkdtemp(prefix="merged-"), "sea and sky.pdf")
            alert = self.export_merged(target)
            press(find(alert, pyatspi.ROLE_PUSH_BUTTON, "Open PDF"))
            message = self.alert("No program could open “sea and sky.pdf”.")
            self.assertIsNotNone(find(message, pyatspi.ROLE_PUSH_BUTTON, "Copy Path"))
            press(find(message, pyatspi.ROLE_PUSH_BUTTON, "Show in Folder"))
            self.folivo.wait_gone(message)
            shown = wait_until(lambda: file_manager.calls("ShowItems"), "the file manager's call")
            self.assertEqual(shown, [[["file://" + target.replace(" ", "%20")], ""]])
        finally:
            file_manager.stop()


if __name__ == "__main__":
    main()
