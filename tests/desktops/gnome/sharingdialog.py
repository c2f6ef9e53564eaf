"""GNOME 43's "Screen Share" dialog on the 1280x800 screen, as the live eyedropper test meets
it: the monitor's row, white until chosen, and the Share button, pale until a monitor is
chosen and then the accent colour. Asked with `multiple` on or off, it is the same dialog."""

ROW, ROW_WHITE = (640, 441), 0xffffff
SHARE, SHARE_DISABLED, SHARE_ENABLED = (852, 288), 0x90b7e7, 0x3584e4


def dialog_shown(desktop):
    """Whether the dialog waits for an answer, and what was seen."""
    row, share = desktop.pixel(*ROW), desktop.pixel(*SHARE)
    return (row, share) == (ROW_WHITE, SHARE_DISABLED), '#%06x at its row, #%06x at Share' % (row, share)


def answer_dialog(desktop, wait_until):
    """Chooses the monitor and shares it."""
    desktop.click(*ROW)
    wait_until('Share, once the monitor is chosen', lambda: (desktop.pixel(*SHARE) == SHARE_ENABLED,
                                                              '#%06x' % desktop.pixel(*SHARE)))
    desktop.click(*SHARE)
