"""A file manager's stand-in for the end-to-end tests: a small window, placed at
X Y, whose label drags the files named after them as text/uri-list, as a file
manager's icons do. Another X client than folivo, so a drop from it goes through
the display's drag and drop protocol like a real one.

    file_drag_source.py X Y FILE...
"""

import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

TITLE = "Files to drag"


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [GLib.filename_to_uri(os.path.abspath(path)) for path in sys.argv[3:]]

    window = Gtk.Window(title=TITLE)
    window.set_default_size(180, 90)
    # The test's display has no window manager: the place asked for is the place it gets.
    window.move(x, y)
    source = Gtk.EventBox()
    source.add(Gtk.Label(label=f"{len(uris)} file(s)"))
    source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                           [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY)
    source.connect("drag-data-get",
                   lambda _widget, _context, data, _info, _time: data.set_uris(uris))
    window.add(source)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
