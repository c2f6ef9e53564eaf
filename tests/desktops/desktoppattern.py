"""The picture the GNOME and KDE tests put on the screen, much as the Wayland tests' desktop
pattern: every pixel's colour tells its own place, red and green being the low bytes of x and
y and blue their next four bits each, so that a sampled colour says which pixel was read. The
bits of y in the blue are flipped, so that no pixel of a screen under 3840 rows is black: a
black window then means a colour that was never read."""


def pattern_rgb(x, y):
    return (x & 0xff) << 16 | (y & 0xff) << 8 | ((x >> 8) & 0xf) << 4 | (~(y >> 8) & 0xf)


def pattern_place(rgb):
    """The pixel a colour of the pattern was read from."""
    red, green, blue = rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff
    return (blue >> 4) << 8 | red, (~blue & 0xf) << 8 | green


def pattern_misses(screen, left=0):
    """Places on a grid over a ScreenImage of a monitor where it does not show the pattern,
    that monitor's pattern starting at device column `left`."""
    return [(x, y) for x in range(0, screen.width, 97) for y in range(0, screen.height, 89)
            if screen.rgb(x, y) != pattern_rgb(left + x, y)]
