"""A fullscreen window that shows the desktop pattern (desktoppattern.py) pixel for pixel. Runs
as the desktop's user until it is ended."""

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('GdkPixbuf', '2.0')
gi.require_version('Gtk', '3.0')
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402

from desktoppattern import pattern_rgb  # noqa: E402


def pattern_picture(width, height):
    rows = bytearray()
    for y in range(height):
        rows += b''.join(pattern_rgb(x, y).to_bytes(3, 'big') for x in range(width))
    return GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(rows)), GdkPixbuf.Colorspace.RGB, False, 8, width,
                                           height, width * 3)


def main():
    screen = Gdk.Display.get_default().get_monitor(0).get_geometry()
    picture = Gtk.Image.new_from_pixbuf(pattern_picture(screen.width, screen.height))
    # Pinned to the window's corner, which a fullscreen window puts at the screen's.
    picture.set_halign(Gtk.Align.START)
    picture.set_valign(Gtk.Align.START)
    window = Gtk.Window(title='pattern')
    window.add(picture)
    window.connect('destroy', Gtk.main_quit)
    window.fullscreen()
    window.show_all()
    Gtk.main()


if __name__ == '__main__':
    main()
