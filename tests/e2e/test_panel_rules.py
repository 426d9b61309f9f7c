"""The option panels' rules as a screen reader or voice control user meets them:
controls changed through their accessibility actions (a radio button's or check
box's Toggle, which is no mouse click) do what a click does, and pressing the
orientation already chosen changes nothing."""

import os
import tempfile

import pyatspi

from folivo_a11y import (FolivoTestCase, do_action, find, find_all, is_enabled, keys, main,
                         press, text_of, wait_until)
from test_option_panels import labelled_control


def toggle(acc):
    """Changes a check box or radio button through its Toggle action, as a reader does:
    Qt answers it with QAbstractButton::toggle(), never with a click."""
    do_action(acc, "Toggle", "toggle")


class PanelRulesTest(FolivoTestCase):
    @classmethod
    def folivo_env(cls):
        # Settings of its own: a level chosen before, so the Security panel starts
        # protected, and the user already told that no key store keeps passwords, so no
        # message comes up over the panels.
        config = tempfile.mkdtemp(prefix="config-")
        os.makedirs(os.path.join(config, "Velturn"))
        with open(os.path.join(config, "Velturn", "Folivo.conf"), "w") as f:
            f.write("[General]\nEncryptLevel=1\nNoKeyStoreTold=true\n")
        return {"XDG_CONFIG_HOME": config}

    def open_group(self, title):
        header = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, title, within=self.window)
        if not header.getState().contains(pyatspi.STATE_EXPANDED):
            press(header)
        self.folivo.wait_for_state(header, pyatspi.STATE_EXPANDED)

    def control(self, role, name):
        return self.folivo.wait_for(role, name, within=self.window)

    def test_1_only_a_change_of_orientation_turns_the_paper(self):
        self.open_group("Page Setup")
        width = self.control(pyatspi.ROLE_TEXT, "Width")
        height = self.control(pyatspi.ROLE_TEXT, "Height")
        portrait = self.control(pyatspi.ROLE_RADIO_BUTTON, "Portrait")
        landscape = self.control(pyatspi.ROLE_RADIO_BUTTON, "Landscape")

        def shown():
            return text_of(width), text_of(height)

        self.assertEqual(shown(), ("210", "297"))

        toggle(landscape)
        self.folivo.wait_for_state(landscape, pyatspi.STATE_CHECKED)
        wait_until(lambda: shown() == ("297", "210"), "Landscape to turn the paper",
                   explain=lambda: f"the fields show {shown()}")
        # The action answers once it has run: the chosen one pressed again keeps the paper.
        toggle(landscape)
        self.assertTrue(landscape.getState().contains(pyatspi.STATE_CHECKED))
        self.assertEqual(shown(), ("297", "210"))
        toggle(portrait)
        self.folivo.wait_for_state(portrait, pyatspi.STATE_CHECKED)
        wait_until(lambda: shown() == ("210", "297"), "Portrait to turn the paper back",
                   explain=lambda: f"the fields show {shown()}")

        # At the keyboard: Space on Portrait, already chosen, changes nothing; the arrow
        # then chooses Landscape, which turns the paper once. The keys arrive in order, so
        # once Landscape is checked the Space has been handled too.
        self.folivo.focus(portrait)
        keys("space", "Right")
        self.folivo.wait_for_state(landscape, pyatspi.STATE_CHECKED)
        wait_until(lambda: shown() == ("297", "210"), "the paper turned once",
                   explain=lambda: f"the fields show {shown()}")

    def test_2_unticking_the_permissions_password_gives_every_right(self):
        self.open_group("Security")
        box = self.control(pyatspi.ROLE_CHECK_BOX,
                           "Restrict printing and changes with a permissions password")
        password = self.control(pyatspi.ROLE_PASSWORD_TEXT, "Permissions password")
        extraction = self.control(pyatspi.ROLE_CHECK_BOX, "Allow copying of text and images")
        printing = wait_until(
            lambda: labelled_control(self.window, pyatspi.ROLE_COMBO_BOX, "Printing allowed"),
            "the Printing pop-up")
        self.folivo.wait_for_state(box, pyatspi.STATE_CHECKED)
        self.assertTrue(is_enabled(password))
        self.assertFalse(extraction.getState().contains(pyatspi.STATE_CHECKED))

        toggle(box)
        self.folivo.wait_for_state(box, pyatspi.STATE_CHECKED, present=False)
        for control in (password, printing, extraction):
            wait_until(lambda: not is_enabled(control), f"{control.name!r} to be disabled")
        self.assertTrue(extraction.getState().contains(pyatspi.STATE_CHECKED))

    def test_3_beside_each_source_forces_overwrite_and_overwrite_is_confirmed(self):
        self.open_group("Destination Path")
        beside = self.control(pyatspi.ROLE_RADIO_BUTTON, "Beside each source")
        ask = self.control(pyatspi.ROLE_RADIO_BUTTON, "Ask for a folder at every export")
        overwrite = self.control(pyatspi.ROLE_CHECK_BOX, "Overwrite existing files")
        choose = self.control(pyatspi.ROLE_PUSH_BUTTON, "Set…")

        toggle(beside)
        self.folivo.wait_for_state(beside, pyatspi.STATE_CHECKED)
        wait_until(lambda: not is_enabled(overwrite), "Overwrite to be forced")
        self.assertTrue(overwrite.getState().contains(pyatspi.STATE_CHECKED))
        self.assertFalse(is_enabled(choose))

        toggle(ask)
        wait_until(lambda: is_enabled(overwrite), "Overwrite to be the user's again")
        self.assertFalse(overwrite.getState().contains(pyatspi.STATE_CHECKED))
        # Forced on and given back, never chosen: nothing was asked.
        self.assertEqual(find_all(self.folivo.app, pyatspi.ROLE_DIALOG), [])

        toggle(overwrite)
        sheet = self.folivo.wait_for(
            pyatspi.ROLE_DIALOG, within=self.folivo.app,
            where=lambda d: any(text_of(label) == "Overwrite existing files?"
                                for label in find_all(d, pyatspi.ROLE_LABEL)))
        press(self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, "OK", within=sheet))
        self.folivo.wait_gone(sheet)
        self.assertTrue(overwrite.getState().contains(pyatspi.STATE_CHECKED))

    def test_4_a_level_whose_readers_always_allow_screen_readers_says_so(self):
        self.open_group("Security")
        accessibility = self.control(pyatspi.ROLE_CHECK_BOX,
                                     "Allow screen readers to read the text")
        extraction = self.control(pyatspi.ROLE_CHECK_BOX, "Allow copying of text and images")
        level = wait_until(
            lambda: labelled_control(self.window, pyatspi.ROLE_COMBO_BOX, "Encryption"),
            "the Encryption pop-up")
        # Chosen from the list its ShowMenu action opens, at the keyboard: the last level.
        do_action(level, "ShowMenu")
        wait_until(lambda: find(level, pyatspi.ROLE_LIST_ITEM, "256-bit AES"),
                   "the list of levels")
        keys("End", "Return")
        wait_until(lambda: level.name == "256-bit AES", "256-bit AES to be chosen")

        # The level ticks the permissions password, which withdraws the other rights; this
        # one stays ticked and greyed out, and the panel says why.
        wait_until(lambda: is_enabled(extraction), "the rights to be the user's")
        self.assertFalse(extraction.getState().contains(pyatspi.STATE_CHECKED))
        self.assertTrue(accessibility.getState().contains(pyatspi.STATE_CHECKED))
        self.assertFalse(is_enabled(accessibility))
        note = self.control(pyatspi.ROLE_LABEL, NOTE)
        self.assertEqual(text_of(note), NOTE)
        self.assertEqual(accessibility.description, NOTE)


NOTE = "Readers always let screen readers read the text of a file encrypted at this level."


if __name__ == "__main__":
    main()
