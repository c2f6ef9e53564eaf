"""Fullscreen windows that show the desktop pattern (desktoppattern.py), one on each monitor,
pixel for pixel in the monitor's own device pixels. The monitors' device pixels are counted
as if the monitors stood side by side from left to right, so that on a scaled monitor each
device pixel has a colour of its own and no two monitors share a colour. Runs as the
desktop's user until it is ended."""

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('GdkPixbuf', '2.0')
gi.require_version('Gtk', '3.0')
# Pictures at a monitor's scale go to GTK as cairo surfaces.
gi.require_foreign('cairo')
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402

from desktoppattern import pattern_rgb  # noqa: E402


def pattern_picture(left, width, height):
    """The pattern from device column `left` on. Red and the blue's high bits follow x, green
    and the blue's low bits y, so each row is the first one with y's bits in their place."""
    first = b''.join(pattern_rgb(left + x, 0).to_bytes(3, 'big') for x in range(width))
    rows = bytearray()
    for y in range(height):
        by_y = pattern_rgb(0, y)
        row = bytearray(first)
        row[1::3] = bytes([by_y >> 8]) * width
        row[2::3] = bytes(blue & 0xf0 | by_y & 0xf for blue in first[2::3])
        rows += row
    return GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(rows)), GdkPixbuf.Colorspace.RGB, False, 8, width,
                                           height, width * 3)


def show_on(screen, index, monitor, left):
    area, scale = monitor.get_geometry(), monitor.get_scale_factor()
    picture = pattern_picture(left, area.width * scale, area.height * scale)
    image = Gtk.Image.new_from_surface(Gdk.cairo_surface_create_from_pixbuf(picture, scale, None))
    # Pinned to the window's corner, which a fullscreen window puts at the monitor's.
    image.set_halign(Gtk.Align.START)
    image.set_valign(Gtk.Align.START)
    window = Gtk.Window(title='pattern')
    window.add(image)
    window.connect('destroy', Gtk.main_quit)
    window.fullscreen_on_monitor(screen, index)
    window.show_all()


def main():
    display = Gdk.Display.get_default()
    monitors = [display.get_monitor(index) for index in range(display.get_n_monitors())]
    left = 0
    for monitor in sorted(monitors, key=lambda monitor: monitor.get_geometry().x):
        show_on(display.get_default_screen(), monitors.index(monitor), monitor, left)
        left += monitor.get_geometry().width * monitor.get_scale_factor()
    Gtk.main()


if __name__ == '__main__':
    main()
