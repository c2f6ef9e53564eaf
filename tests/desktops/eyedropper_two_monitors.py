"""The window's eyedropper over two monitors side by side, the left of 2560x1600 at scale 2 and
the right of 1280x800 at scale 1, in GNOME's logical layout (live-eyedropper.sh sets them up),
through the real ScreenCast portal. While the grab button is held the window shows the pixel
under the pointer on either monitor, next to the edge between them as well as far from it, and
the release picks it; the pixel under the pointer is the one the shell's own screenshot shows
there. No press ever shows or picks black, which the pattern has nowhere. Runs as the desktop's
user inside the desktop, like live_eyedropper.py.
  eyedropper_two_monitors.py PIGMORA LOG_FOLDER"""

import os
import sys
import time

from driver import Desktop
from live_eyedropper import Failure, Window, describe, hex_colour, wait_until
from sharingdialog import answer_dialog, dialog_shown

BLACK = 0x000000
# The first column of the right monitor.
EDGE = 1280
# Each hold of the grab button goes over its places in turn, back and forth between the
# monitors, and is released over the last; the window opens in the right monitor's upper half,
# away from them all.
HOLDS = [
    [(141, 702), (2400, 700), (1279, 610), (1280, 640)],
    [(1281, 777), (1278, 777), (2200, 560), (1276, 530)],
    [(1283, 545), (1279, 799), (1280, 799), (700, 555)],
]
# A place the window shows has its colour by then, however busy the machine.
PLACE_TIMEOUT = 5
# A colour picked at the release stays while the pointer goes elsewhere, for this long at least.
PICK_KEPT_FOR = 1
# Clicked without a move, on the grab button but away from its icon, which has black in it.
CLICK_OFFSET = (-8, -8)
QUICK_CLICKS = 3
# A click picks as it ends or not at all: a pick later than this is no longer waited for.
CLICK_PICKS_WITHIN = 3


def wait_for_colour(window, wanted, timeout):
    """Polls the window's colour until wanted(colour) holds: the last colour seen, and every
    colour seen. It polls as fast as the shell takes screenshots, so that a colour shown for a
    moment is seen too."""
    deadline = time.monotonic() + timeout
    seen = set()
    while True:
        colour = window.colour()
        seen.add(colour)
        if wanted(colour) or time.monotonic() > deadline:
            return colour, seen


def side(x):
    """The monitor a column is on, and how far it is from the edge between them."""
    return 'left monitor, %d px from the edge' % (EDGE - 1 - x) if x < EDGE else \
        'right monitor, %d px from the edge' % (x - EDGE)


def report(what, place, shown, expected, seen):
    print('%s %d,%d (%s): %s, expected %s%s%s' % (
        what, *place, side(place[0]), describe(shown), hex_colour(expected), '' if shown == expected else '  WRONG',
        '; black on the way' if BLACK in seen and shown != BLACK else ''), flush=True)
    return shown == expected


def shows(desktop, window, place):
    """Whether the window, the grab button held, comes to show the pixel the shell shows at
    `place`."""
    expected = desktop.pixel(*place)
    shown, seen = wait_for_colour(window, lambda colour: colour == expected, PLACE_TIMEOUT)
    return report('held over', place, shown, expected, seen)


def picks(desktop, window, place):
    """Whether the release over `place` picks the pixel the shell shows there: the window keeps
    it when the pointer goes back to the grab button."""
    expected = desktop.pixel(*place)
    desktop.button(False)
    desktop.move(*window.grab)
    kept, seen = wait_for_colour(window, lambda colour: colour != expected, PICK_KEPT_FOR)
    return report('released over', place, kept, expected, seen)


def hold_over(desktop, window, places):
    """One press of the grab button over `places`, released over the last: whether each place
    was right, the last one only if it was also picked."""
    desktop.move(*window.grab)
    desktop.button(True)
    right = []
    for place in places:
        desktop.move(*place)
        right.append(shows(desktop, window, place))
    right[-1] = picks(desktop, window, places[-1]) and right[-1]
    return right


def quick_click(desktop, window):
    """A click on the grab button, pressed and released at once, picks what it picks, but never
    a colour it did not read."""
    place = window.grab[0] + CLICK_OFFSET[0], window.grab[1] + CLICK_OFFSET[1]
    if desktop.pixel(*place) == BLACK:
        raise Failure('the grab button is black at %d,%d' % place)
    before = window.colour()
    desktop.click(*place)
    picked, _ = wait_for_colour(window, lambda colour: colour != before, CLICK_PICKS_WITHIN)
    print('quick click on the grab button at %d,%d: %s' % (*place, 'picked nothing' if picked == before else
                                                             'picked ' + hex_colour(picked)), flush=True)


def primary_area(desktop):
    primary = next(monitor for monitor in desktop.monitors() if monitor.primary)
    return primary.x, primary.y, primary.width, primary.height


def main(program, logs):
    desktop = Desktop()
    started = time.monotonic()
    area = primary_area(desktop)
    # A new window opens on the monitor under the pointer, which there is the primary one.
    desktop.move(area[0] + area[2] // 2, area[1] + area[3] // 2)
    window = Window(desktop, program, logs, 'two-monitors', area)
    covered = [place for places in HOLDS for place in places if window.covers(place)]
    if covered:
        raise Failure('the window covers %s' % covered)

    desktop.move(*window.grab)
    desktop.button(True)
    wait_until('the sharing dialog', lambda: dialog_shown(desktop))
    desktop.button(False)
    answer_dialog(desktop, wait_until)
    print('dialog answered after %.1f s' % (time.monotonic() - started), flush=True)

    right = [place_right for places in HOLDS for place_right in hold_over(desktop, window, places)]
    for _ in range(QUICK_CLICKS):
        quick_click(desktop, window)
    window.close()

    print('%d of %d places right; after %.1f s' % (sum(right), len(right), time.monotonic() - started))
    if BLACK in window.seen:
        raise Failure('the window showed %s, a colour it never read' % hex_colour(BLACK))
    if not all(right):
        raise Failure('%d of %d places wrong' % (len(right) - sum(right), len(right)))
    print('ok')


if __name__ == '__main__':
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        desktop = Desktop()
        desktop.image(*primary_area(desktop)).save(os.path.join(sys.argv[2], 'failure.png'))
        sys.exit('FAIL: %s' % failure)
