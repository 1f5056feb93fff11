#!/usr/bin/python3
"""A drag source in another program for the X11 drop test: a small GTK 3 window at X,Y whose
whole area can be dragged. It drags the local files named in LIST_FILE (one path per line, as
bytes, read anew for each drop) as a text/uri-list. Prints "ready" once shown and "drag-end"
after each drag."""

import sys
import urllib.parse

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    x, y, list_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]

    win = Gtk.Window(title="linzor-drag-source")
    win.set_default_size(120, 80)
    win.move(x, y)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="drag me"))

    def on_get(widget, context, data, info, time):
        # Paths are bytes: a name need not be UTF-8. Each byte outside the unreserved ones is
        # percent-encoded, as file managers write a file: URL.
        with open(list_file, "rb") as f:
            paths = [line.rstrip(b"\n") for line in f if line.strip()]
        data.set_uris(["file://" + urllib.parse.quote(p, safe="/") for p in paths])

    def on_end(widget, context):
        print("drag-end", flush=True)

    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                        [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY)
    box.connect("drag-data-get", on_get)
    box.connect("drag-end", on_end)
    win.add(box)
    win.connect("destroy", Gtk.main_quit)
    win.show_all()

    def announce():
        print("ready", flush=True)
        return False

    GLib.idle_add(announce)
    Gtk.main()


if __name__ == "__main__":
    main()
