"""Settings and passwords over restarts, as a user meets them in the window: a
settings file that cannot be read is kept aside unchanged and the user told once;
with no key store on the session bus, the user hears that the passwords are not
kept while the window is still open, and only a message that was answered
counts as told."""

import hashlib
import os
import random
import tempfile
import unittest

import pyatspi
from gi.repository import Gio, GLib

from folivo_a11y import (Folivo, do_action, find, find_all, keys, main, press, text_of, type_text,
                         wait_until)
from test_option_panels import labelled_control

NOT_KEPT_TITLE = "Passwords are not kept"
NOT_KEPT_NOTE = "No key store answered: these passwords are forgotten when Folivo quits."


def settings_path(config):
    return os.path.join(config, "Velturn", "Folivo.conf")


def read_settings(path):
    """{key: value} of a settings file as QSettings writes it; keys outside the
    General section carry their section ("Section/Key"). Reading it as UTF-8
    fails on bytes that are not text."""
    settings, section = {}, "General"
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line or line.startswith(";"):
                continue
            if line.startswith("["):
                section = line[1:line.index("]")]
                continue
            key, _, value = line.partition("=")
            settings[key if section == "General" else f"{section}/{key}"] = value
    return settings


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def new_config():
    """A settings folder of its own, so each case starts from what it wrote there."""
    return tempfile.mkdtemp(prefix="config-")


def message_dialog(folivo):
    """The alert that is up (a dialog with an OK button) and the texts it shows."""
    sheet = folivo.wait_for(pyatspi.ROLE_DIALOG, within=folivo.app,
                            where=lambda d: find(d, pyatspi.ROLE_PUSH_BUTTON, "OK") is not None)
    return sheet, [text_of(label) for label in find_all(sheet, pyatspi.ROLE_LABEL)]


def open_dialogs(folivo):
    return find_all(folivo.app, pyatspi.ROLE_DIALOG)


class UnreadableSettingsTest(unittest.TestCase):
    def test_kept_aside_unchanged_told_once_and_only_folivos_keys_written(self):
        # The keys a start from nothing writes: Folivo's own.
        clean = new_config()
        fresh = Folivo(env={"XDG_CONFIG_HOME": clean})
        self.addCleanup(fresh.close)
        fresh.main_window()
        self.assertEqual(fresh.quit(), 0)
        own = set(read_settings(settings_path(clean)))
        self.assertIn("EncryptLevel", own)

        config = new_config()
        env = {"XDG_CONFIG_HOME": config}
        path = settings_path(config)
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as f:
            f.write(random.Random(27).randbytes(4096))
        before = sha256(path)
        kept = path + ".unreadable"

        first = Folivo(env=env)
        self.addCleanup(first.close)
        first.main_window()
        sheet, texts = message_dialog(first)
        self.assertTrue(any(kept in text for text in texts), texts)
        # Answered at the keyboard: the sheet has the focus on its OK button.
        keys("Return")
        first.wait_gone(sheet)
        self.assertEqual(sha256(kept), before)
        self.assertEqual(first.quit(), 0)
        self.assertEqual(set(read_settings(path)), own)

        second = Folivo(env=env)
        self.addCleanup(second.close)
        second.main_window()
        self.assertEqual(open_dialogs(second), [])
        self.assertEqual(second.quit(), 0)
        self.assertEqual(sorted(n for n in os.listdir(os.path.dirname(path))
                                if n.startswith("Folivo.conf")),
                         ["Folivo.conf", "Folivo.conf.unreadable"])
        self.assertEqual(sha256(kept), before)


class NoKeyStoreTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The runner's session bus starts no Secret Service; without that this test
        # would say nothing about the case it is for.
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        names = set()
        for method in ("ListNames", "ListActivatableNames"):
            reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", method, None,
                                  GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE, -1, None)
            names.update(reply.unpack()[0])
        if "org.freedesktop.secrets" in names:
            raise AssertionError("a Secret Service is on the session bus")

    def choose_aes256(self, folivo):
        window = folivo.main_window()
        header = folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Security", within=window)
        if not header.getState().contains(pyatspi.STATE_EXPANDED):
            press(header)
        folivo.wait_for_state(header, pyatspi.STATE_EXPANDED)
        level = wait_until(lambda: labelled_control(window, pyatspi.ROLE_COMBO_BOX, "Encryption"),
                           "the Encryption pop-up")
        # Chosen from the opened list at the keyboard, as a person chooses it: the last item.
        do_action(level, "ShowMenu")
        wait_until(lambda: find(level, pyatspi.ROLE_LIST_ITEM, "256-bit AES"), "the list of levels")
        keys("End", "Return")
        wait_until(lambda: level.name == "256-bit AES", "256-bit AES to be chosen")

    def type_password(self, folivo, name, text):
        field = folivo.wait_for(pyatspi.ROLE_PASSWORD_TEXT, name, within=folivo.main_window())
        folivo.focus(field)
        type_text(text)
        # A reader gets the length of a password, never its text.
        wait_until(lambda: field.queryText().characterCount == len(text),
                   f"{name!r} to hold the password")
        return field

    def start_with_aes256(self):
        """A first window, with settings of its own, in which the user chose AES-256."""
        config = new_config()
        env = {"XDG_CONFIG_HOME": config}
        first = Folivo(env=env)
        self.addCleanup(first.close)
        self.choose_aes256(first)
        return env, settings_path(config), first

    def test_1_told_while_the_window_is_open_and_never_again(self):
        env, path, first = self.start_with_aes256()
        sheet, texts = message_dialog(first)
        self.assertIn(NOT_KEPT_TITLE, texts)
        first.wait_for(pyatspi.ROLE_LABEL, NOT_KEPT_NOTE, within=first.main_window())
        # Not counted as told while it is up: it might yet close unread.
        self.assertNotIn("NoKeyStoreTold", read_settings(path) if os.path.exists(path) else {})
        keys("Return")
        first.wait_gone(sheet)
        wait_until(lambda: read_settings(path).get("NoKeyStoreTold") == "true",
                   "the mark that the user was told")
        self.type_password(first, "Open password", "open sesame")
        self.type_password(first, "Permissions password", "master key")
        self.assertEqual(open_dialogs(first), [])
        self.assertEqual(first.quit(), 0)
        with open(path, "rb") as f:
            written = f.read()
        self.assertNotIn(b"open sesame", written)
        self.assertNotIn(b"master key", written)

        # The settings still want both passwords, which nothing kept: the panel says so, the
        # user, told already, gets no second message.
        second = Folivo(env=env)
        self.addCleanup(second.close)
        window = second.main_window()
        press(second.wait_for(pyatspi.ROLE_PUSH_BUTTON, "Security", within=window))
        second.wait_for(pyatspi.ROLE_LABEL, NOT_KEPT_NOTE, within=window)
        self.assertEqual(open_dialogs(second), [])
        field = second.wait_for(pyatspi.ROLE_PASSWORD_TEXT, "Open password", within=window)
        self.assertEqual(field.queryText().characterCount, 0)
        self.type_password(second, "Open password", "again")
        self.assertEqual(open_dialogs(second), [])
        self.assertEqual(second.quit(), 0)

    def test_2_a_message_the_closing_window_took_away_is_given_again(self):
        env, path, first = self.start_with_aes256()
        message_dialog(first)
        # A logout while the message is up: nobody read it.
        self.assertEqual(first.close(), 0)
        saved = read_settings(path)
        self.assertEqual(saved.get("EncryptLevel"), "3")
        self.assertNotIn("NoKeyStoreTold", saved)

        second = Folivo(env=env)
        self.addCleanup(second.close)
        sheet, texts = message_dialog(second)
        self.assertIn(NOT_KEPT_TITLE, texts)
        press(find(sheet, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        second.wait_gone(sheet)
        self.assertEqual(second.quit(), 0)
        self.assertEqual(read_settings(path).get("NoKeyStoreTold"), "true")


if __name__ == "__main__":
    main()
