"""GNOME 43's "Screen Share" dialog as the live eyedropper test meets it, in the middle of the
primary monitor of 1280x800: a row for each monitor, white until chosen, and the Share button,
pale until a monitor is chosen and then the accent colour. Asked with `multiple` on or off, it
is the same dialog, and every monitor is chosen."""

# By the number of monitors, the centres of their rows and a place on the Share button, from
# the primary monitor's corner: each row makes the dialog taller.
PLACES = {1: ([(640, 441)], (852, 288)), 2: ([(640, 426), (640, 481)], (820, 273))}
ROW_WHITE, SHARE_DISABLED, SHARE_ENABLED = 0xffffff, 0x90b7e7, 0x3584e4


def _places(desktop):
    monitors = desktop.monitors()
    primary = next(monitor for monitor in monitors if monitor.primary)
    rows, share = PLACES[len(monitors)]
    return [(primary.x + x, primary.y + y) for x, y in rows], (primary.x + share[0], primary.y + share[1])


def dialog_shown(desktop):
    """Whether the dialog waits for an answer, and what was seen."""
    rows, share = _places(desktop)
    row, button = desktop.pixel(*rows[0]), desktop.pixel(*share)
    return (row, button) == (ROW_WHITE, SHARE_DISABLED), '#%06x at its first row, #%06x at Share' % (row, button)


def answer_dialog(desktop, wait_until):
    """Chooses every monitor and shares them."""
    rows, share = _places(desktop)
    for row in rows:
        desktop.click(*row)
    wait_until('Share, once the monitors are chosen', lambda: (desktop.pixel(*share) == SHARE_ENABLED,
                                                                '#%06x' % desktop.pixel(*share)))
    desktop.click(*share)
