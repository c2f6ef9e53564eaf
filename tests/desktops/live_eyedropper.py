"""The window's eyedropper on a headless desktop, through the real ScreenCast portal: the first
press of the grab button asks the desktop's sharing dialog, which is answered once; from then
on holding the button samples the screen live, the release picks the pixel under the pointer,
Escape gives the colour back, and a restarted program samples at once with the permission it
stored. Runs as the desktop's user inside the desktop, over the desktop pattern, with that
desktop's driver and knowledge of its dialog beside it (live-eyedropper.sh).
  live_eyedropper.py PIGMORA LOG_FOLDER"""

import os
import stat
import subprocess
import sys
import time

from desktoppattern import pattern_place, pattern_rgb
from driver import Desktop
from sharingdialog import answer_dialog, dialog_shown

# The window opens in a colour the pattern shows on no screen (it stands for row 2431), and
# its swatch is found by it.
MARKER = 0x2a7fe6
# The swatch's fill inside its bevel, and the places of the grab and close buttons' centres
# from its top-left corner, as the window's layout has them.
FILL_SIZE = (90, 101)
FILL_TO_GRAB = (343, 123)
FILL_TO_CLOSE = (280, 262)
# Where the samples are taken, whichever of these places the window and the shell's top bar
# leave free.
SAMPLE_PLACES = [(141, 702), (1122, 713), (157, 123), (1109, 131)]
TIMEOUT = 10


class Failure(Exception):
    pass


def wait_until(what, condition, timeout=TIMEOUT):
    """Polls condition() until it holds; fails naming `what` and the last value seen."""
    deadline = time.monotonic() + timeout
    while True:
        held, seen = condition()
        if held:
            return seen
        if time.monotonic() > deadline:
            raise Failure('%s: still %s after %d s' % (what, seen, timeout))
        time.sleep(0.05)


def hex_colour(rgb):
    return '#%06x' % rgb


def describe(rgb):
    """A colour read from the screen, with the pattern's pixel it stands for."""
    return '%s (the pattern at %d,%d)' % ((hex_colour(rgb),) + pattern_place(rgb))


class Window:
    """A running pigmora window, found by its swatch on the screen or in the area of the desktop
    given, which is at scale 1. It remembers every colour it was seen to show."""

    def __init__(self, desktop, program, logs, name, area=(0, 0, 1280, 800)):
        self.desktop = desktop
        self.name = name
        self.area = area
        self.seen = set()
        # The screen access's log tells what the portal and PipeWire did, when the test fails.
        environment = dict(os.environ, QT_QPA_PLATFORM='wayland', QT_LOGGING_RULES='pigmora.screen.debug=true')
        with open(os.path.join(logs, name + '.log'), 'wb') as errors:
            self.process = subprocess.Popen([program, '--colour', hex_colour(MARKER)], env=environment,
                                            stdin=subprocess.DEVNULL, stdout=errors, stderr=errors)
        # A window may show once before its frame is added or the desktop places it: its
        # place counts once it stays.
        self.fill = wait_until('the window of %s resting on the screen' % name, self._fill_rests, 30)
        print('%s: swatch at %d,%d' % ((name,) + self.fill), flush=True)

    def _fill_rests(self):
        before = self._find_fill()
        time.sleep(0.3)
        place = self._find_fill()
        return place is not None and place == before, place or 'not found'

    def _find_fill(self):
        """Where the swatch's fill starts, if the screen shows it."""
        if self.process.poll() is not None:
            raise Failure('%s ended with status %d' % (self.name, self.process.returncode))
        screen = self.desktop.image(*self.area)
        found = screen.find_run(MARKER, FILL_SIZE[0])
        if found:
            x, y = found
            if screen.rgb(x + FILL_SIZE[0], y) == MARKER or screen.rgb(x, y + FILL_SIZE[1] - 1) != MARKER \
                    or screen.rgb(x, y + FILL_SIZE[1]) == MARKER:
                raise Failure('the swatch at %d,%d is not %dx%d: the window is scaled' % (x, y, *FILL_SIZE))
            return self.area[0] + x, self.area[1] + y
        return None

    def at(self, offset):
        return self.fill[0] + offset[0], self.fill[1] + offset[1]

    @property
    def grab(self):
        return self.at(FILL_TO_GRAB)

    def colour(self):
        """The window's current colour, as its swatch shows it away from the caption."""
        colour = self.desktop.pixel(*self.at((3, 3)))
        self.seen.add(colour)
        return colour

    def shows(self, rgb):
        seen = self.colour()
        return seen == rgb, describe(seen)

    def covers(self, place):
        # The frame, title bar and shadow reach beyond the swatch's window by less than this.
        margin = 80
        left, top = self.at((-6 - margin, -6 - margin))
        right, bottom = self.at((504 + margin, 277 + margin))
        return left <= place[0] <= right and top <= place[1] <= bottom

    def close(self):
        self.desktop.click(*self.at(FILL_TO_CLOSE))
        try:
            status = self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure('%s did not end when its close button was clicked' % self.name)
        if status != 0:
            raise Failure('%s ended with status %d' % (self.name, status))


def check_no_dialog(desktop):
    if dialog_shown(desktop)[0]:
        raise Failure('the sharing dialog showed again')


def check_token(path):
    """The permission's token is stored, for the program's owner only."""
    wait_until('the stored token', lambda: (os.path.exists(path), 'missing'))
    mode = stat.S_IMODE(os.stat(path).st_mode)
    if mode != 0o600:
        raise Failure('the token is stored with mode %o' % mode)
    with open(path) as file:
        token = file.read().strip()
    if not token:
        raise Failure('the stored token is empty')
    return token


def sample_places(window):
    """Two free places of the screen and their neighbours: a pixel, the one to its right, a
    pixel far away, and the one below that."""
    free = [place for place in SAMPLE_PLACES if not window.covers(place)]
    if len(free) < 2:
        raise Failure('the window at %d,%d leaves too few places free' % window.fill)
    (x1, y1), (x2, y2) = free[:2]
    return [(x1, y1), (x1 + 1, y1), (x2, y2)], (x2, y2 + 1)


def hold_and_pick(desktop, window):
    """Holds the grab button over three pixels, each of which the window must show while held,
    and releases it over a fourth, which it must keep."""
    held, release = sample_places(window)
    before = window.colour()
    desktop.move(*window.grab)
    desktop.button(True)
    for place in held:
        desktop.move(*place)
        wait_until('the colour while held over %d,%d' % place, lambda: window.shows(pattern_rgb(*place)))
        print('%s: held over %d,%d: %s' % ((window.name,) + place + (hex_colour(pattern_rgb(*place)),)), flush=True)
    check_no_dialog(desktop)
    desktop.move(*release)
    time.sleep(0.3)
    desktop.button(False)
    picked = pattern_rgb(*release)
    wait_until('the colour picked at %d,%d' % release, lambda: window.shows(picked))
    # Picked, not merely sampled: the colour stays where the pointer goes next.
    desktop.move(*held[0])
    time.sleep(0.5)
    if window.colour() != picked:
        raise Failure('after the release the colour follows the pointer: %s' % describe(window.colour()))
    if before == picked:
        raise Failure('the window showed the picked colour already')
    print('%s: released over %d,%d: picked %s' % ((window.name,) + release + (hex_colour(picked),)), flush=True)


def hold_and_cancel(desktop, window):
    """Escape while the grab button is held gives the window its colour back, and the release
    that follows picks nothing."""
    place = sample_places(window)[0][0]
    before = window.colour()
    desktop.move(*window.grab)
    desktop.button(True)
    desktop.move(*place)
    wait_until('the colour while held over %d,%d' % place, lambda: window.shows(pattern_rgb(*place)))
    desktop.key('Escape')
    wait_until('the colour back after Escape', lambda: window.shows(before))
    desktop.button(False)
    time.sleep(0.5)
    if window.colour() != before:
        raise Failure('the release after Escape picked %s' % describe(window.colour()))
    print('%s: Escape over %d,%d gave back %s' % ((window.name,) + place + (hex_colour(before),)), flush=True)


def main(program, logs):
    desktop = Desktop()
    token_file = os.path.join(os.environ['XDG_STATE_HOME'], 'pigmora', 'screencast-token')
    started = time.monotonic()

    first = Window(desktop, program, logs, 'first-run')
    # The first press asks for the screen; the button goes up while the dialog is open, and
    # the dialog is answered at once, as a user does. That press only gets the permission: it
    # picks nothing, neither when the answer comes nor afterwards.
    desktop.move(*first.grab)
    desktop.button(True)
    wait_until('the sharing dialog', lambda: dialog_shown(desktop))
    desktop.button(False)
    answer_dialog(desktop, wait_until)
    token = check_token(token_file)
    time.sleep(1.5)
    if first.colour() != MARKER:
        raise Failure('the press released before the dialog was answered picked %s' % describe(first.colour()))
    print('first-run: dialog answered, token stored after %.1f s' % (time.monotonic() - started), flush=True)
    hold_and_pick(desktop, first)
    first.close()

    second = Window(desktop, program, logs, 'second-run')
    hold_and_pick(desktop, second)
    hold_and_cancel(desktop, second)
    second.close()
    print('second-run: sampled without a dialog; token %s' % ('kept' if check_token(token_file) == token else 'renewed'))
    print('ok after %.1f s' % (time.monotonic() - started))


if __name__ == '__main__':
    try:
        main(*sys.argv[1:])
    except Failure as failure:
        Desktop().image().save(os.path.join(sys.argv[2], 'failure.png'))
        sys.exit('FAIL: %s' % failure)
