"""KDE's "Screen Sharing" dialog of the portal on KWin, as the live eyedropper test meets it.
KWin places it beside the window that asked, so it is found by its list of screens: a white
field 494 pixels wide in a grey frame, the only run of white that long on the screen. In it a
tile would make a new virtual output, and the screen's own tile beside it is white until
chosen and light blue then; Share is below the list."""

LIST_WIDTH, WHITE, FRAME = 494, 0xffffff, 0xb2b3b4
# From the list's top-left corner inside its frame.
TO_SCREEN_TILE, TO_SHARE = (364, 145), (365, 417)
TILE_CHOSEN = 0xc5e7f8


def find_list(desktop):
    screen = desktop.image()
    found = screen.find_run(WHITE, LIST_WIDTH)
    if found and screen.rgb(found[0] - 1, found[1]) == FRAME and screen.rgb(found[0], found[1] - 1) == FRAME:
        return found
    return None


def at(corner, offset):
    return corner[0] + offset[0], corner[1] + offset[1]


def dialog_shown(desktop):
    """Whether the dialog waits for an answer, and what was seen."""
    corner = find_list(desktop)
    if not corner:
        return False, 'no list of screens'
    tile = desktop.pixel(*at(corner, TO_SCREEN_TILE))
    return tile == WHITE, 'the list at %d,%d, #%06x at the screen\'s tile' % (corner + (tile,))


def answer_dialog(desktop, wait_until):
    """Chooses the screen and shares it."""
    corner = find_list(desktop)
    tile = at(corner, TO_SCREEN_TILE)
    desktop.click(*tile)
    wait_until('the screen\'s tile, once chosen', lambda: (desktop.pixel(*tile) == TILE_CHOSEN,
                                                            '#%06x' % desktop.pixel(*tile)))
    desktop.click(*at(corner, TO_SHARE))
