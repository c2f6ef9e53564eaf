"""The picture the GNOME tests put on the screen, as the Wayland tests' desktop pattern: every
pixel's colour tells its own place, red and green being the low bytes of x and y and blue
their next four bits each, so that a sampled colour says which pixel was read."""


def pattern_rgb(x, y):
    return (x & 0xff) << 16 | (y & 0xff) << 8 | ((x >> 8) & 0xf) << 4 | ((y >> 8) & 0xf)


def pattern_place(rgb):
    """The pixel a colour of the pattern was read from."""
    red, green, blue = rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff
    return (blue >> 4) << 8 | red, (blue & 0xf) << 8 | green


def pattern_misses(screen):
    """Places on a grid over a ScreenImage where it does not show the pattern."""
    return [(x, y) for x in range(0, screen.width, 97) for y in range(0, screen.height, 89)
            if screen.rgb(x, y) != pattern_rgb(x, y)]
