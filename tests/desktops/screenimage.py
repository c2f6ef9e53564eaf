"""Screen pixels as the drivers read them back, whichever way the desktop hands them out."""

import gi

gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, GLib  # noqa: E402


class ScreenImage:
    """Pixels as 0xRRGGBB, from rows of packed red, green and blue bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self._rgb = width, height, rgb

    @classmethod
    def from_rows(cls, width, height, data, stride, order):
        """From rows of 32-bit pixels whose bytes hold red, green and blue at the places
        `order` names, in this order."""
        rgb = bytearray(width * height * 3)
        for y in range(height):
            row = data[y * stride:y * stride + width * 4]
            for channel, place in enumerate(order):
                rgb[y * width * 3 + channel:(y + 1) * width * 3:3] = row[place::4]
        return cls(width, height, rgb)

    def rgb(self, x, y):
        at = (y * self.width + x) * 3
        red, green, blue = self._rgb[at:at + 3]
        return red << 16 | green << 8 | blue

    def find_run(self, rgb, length):
        """The first place, row by row, where `length` pixels of one colour follow in a row."""
        run = rgb.to_bytes(3, 'big') * length
        at = self._rgb.find(run)
        while at >= 0:
            x, y = at // 3 % self.width, at // 3 // self.width
            if at % 3 == 0 and x + length <= self.width:
                return x, y
            at = self._rgb.find(run, at + 1)
        return None

    def save(self, path):
        GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(self._rgb)), GdkPixbuf.Colorspace.RGB, False, 8,
                                        self.width, self.height, self.width * 3).savev(path, 'png', [], [])
