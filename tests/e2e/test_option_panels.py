"""The options beside the list as a screen reader user meets them: seven groups
in order, one open at a time, Destination Path open at start, and every field
found by the name on its label."""

import pyatspi

from folivo_a11y import FolivoTestCase, find, find_all, main, press, screenshot, text_of, wait_until

GROUPS = ["Image Options", "Page Setup", "Initial View", "User Interface", "Security",
          "Metadata", "Destination Path"]

# A few controls of each group, by the name a reader says.
CONTROLS = {
    "Image Options": [(pyatspi.ROLE_COMBO_BOX, "Colour model"), (pyatspi.ROLE_COMBO_BOX, "Image data"),
                      (pyatspi.ROLE_SLIDER, "JPEG quality"),
                      (pyatspi.ROLE_CHECK_BOX, "Reduce the resolution of large images")],
    "Page Setup": [(pyatspi.ROLE_COMBO_BOX, "Paper"), (pyatspi.ROLE_TEXT, "Width"),
                   (pyatspi.ROLE_TEXT, "Height"), (pyatspi.ROLE_TEXT, "Left margin"),
                   (pyatspi.ROLE_RADIO_BUTTON, "Landscape")],
    "Initial View": [(pyatspi.ROLE_COMBO_BOX, "Show"), (pyatspi.ROLE_COMBO_BOX, "Magnification"),
                     (pyatspi.ROLE_TEXT, "Open to page")],
    "User Interface": [(pyatspi.ROLE_CHECK_BOX, "Hide the menu bar"),
                       (pyatspi.ROLE_CHECK_BOX, "Open in full screen mode")],
    "Security": [(pyatspi.ROLE_COMBO_BOX, "Encryption"),
                 (pyatspi.ROLE_PASSWORD_TEXT, "Open password"),
                 (pyatspi.ROLE_PASSWORD_TEXT, "Permissions password")],
    "Metadata": [(pyatspi.ROLE_TEXT, "Title"), (pyatspi.ROLE_TEXT, "Author"),
                 (pyatspi.ROLE_CHECK_BOX, "Replace the metadata of PDF sources too")],
    "Destination Path": [(pyatspi.ROLE_RADIO_BUTTON, "Beside each source"),
                         (pyatspi.ROLE_CHECK_BOX, "Overwrite existing files")],
}


def labelled_control(root, role, name):
    """The control of `role` that a label reading `name` (a colon after it allowed) is
    the label of: how readers on Linux name combo boxes, whose own name is their value."""
    for label in find_all(root, pyatspi.ROLE_LABEL):
        if label.name.rstrip(": ") != name:
            continue
        for relation in label.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABEL_FOR:
                continue
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target.getRole() == role:
                    return target
    return None


class OptionPanelsTest(FolivoTestCase):
    def headers(self):
        return [b for b in find_all(self.window, pyatspi.ROLE_PUSH_BUTTON)
                if b.name in GROUPS]

    def open_group(self, title):
        header = self.folivo.wait_for(pyatspi.ROLE_PUSH_BUTTON, title, within=self.window)
        if not header.getState().contains(pyatspi.STATE_EXPANDED):
            press(header)
        self.folivo.wait_for_state(header, pyatspi.STATE_EXPANDED)
        return header

    def test_1_seven_groups_in_order_with_destination_open(self):
        headers = wait_until(lambda: (lambda h: h if len(h) == 7 else None)(self.headers()),
                             "the seven group headers")
        self.assertEqual([h.name for h in headers], GROUPS)
        self.assertEqual([h.name for h in headers
                          if h.getState().contains(pyatspi.STATE_EXPANDED)], ["Destination Path"])

    def test_2_each_group_opens_alone_and_shows_its_fields(self):
        for title in GROUPS:
            with self.subTest(group=title):
                self.open_group(title)
                opened = [h.name for h in self.headers()
                          if h.getState().contains(pyatspi.STATE_EXPANDED)]
                self.assertEqual(opened, [title])
                for role, name in CONTROLS[title]:
                    if role == pyatspi.ROLE_COMBO_BOX:
                        wait_until(lambda: labelled_control(self.window, role, name),
                                   f"combo box labelled {name!r}")
                    else:
                        self.folivo.wait_for(role, name, within=self.window)
                screenshot("panel-" + title.lower().replace(" ", "-"))

    def test_3_typed_values_stay_in_their_fields(self):
        self.open_group("Metadata")
        title = self.folivo.wait_for(pyatspi.ROLE_TEXT, "Title", within=self.window)
        title.queryEditableText().setTextContents("Holiday 2026")
        wait_until(lambda: text_of(title) == "Holiday 2026", "the title to be typed")
        self.open_group("Page Setup")
        width = self.folivo.wait_for(pyatspi.ROLE_TEXT, "Width", within=self.window)
        # A4 in millimetres at start.
        self.assertEqual(text_of(width), "210")
        self.open_group("Metadata")
        title = self.folivo.wait_for(pyatspi.ROLE_TEXT, "Title", within=self.window)
        self.assertEqual(text_of(title), "Holiday 2026")


if __name__ == "__main__":
    main()
