"""Drives a headless GNOME Shell as a user would: pointer and keys through mutter's
RemoteDesktop, pixels through the shell's Screenshot. Runs as the desktop's user on its
session bus, as a module of the tests or as a command:

  driver.py pixel X Y          prints the screen pixel at X,Y as #rrggbb
  driver.py click X Y          a left click at X,Y
  driver.py key NAME           presses and releases a key (Escape)
  driver.py leave-overview     presses Escape until the shell's overview is gone
  driver.py check-pattern      fails unless the screen shows the desktop pattern
  driver.py arrange PRIMARY SCALE...
                               the monitors side by side, left to right in the order the
                               shell was given them, each at its SCALE; the PRIMARY-th (from
                               0) gets the top bar and the dialogs

Held buttons and keys go up when the process ends, with its RemoteDesktop session."""

import os
import sys
import tempfile
import time

import dbus
import gi

gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf  # noqa: E402

from desktoppattern import pattern_misses  # noqa: E402
from desktopdriver import DesktopDriver, run_command  # noqa: E402
from monitors import arrange_side_by_side, monitors  # noqa: E402
from screenimage import ScreenImage  # noqa: E402

BTN_LEFT = 0x110
KEYSYMS = {'Escape': 0xff1b, 'Shift_L': 0xffe1}
# Relative motion stops at the screen's edges, so a move this far up and left ends in the
# top-left corner, whatever the pointer's place was.
TO_CORNER = -100000.0


class Desktop(DesktopDriver):
    """The screen through the shell's screenshots, and a pointer and keyboard of mutter's
    remote desktop."""

    def __init__(self):
        self.bus = dbus.SessionBus()
        self._input = None
        self._screenshot = None
        self._monitors = None

    def _remote(self):
        """The RemoteDesktop session, started at first use and kept while this object lives."""
        if self._input is None:
            name = 'org.gnome.Mutter.RemoteDesktop'
            manager = dbus.Interface(self.bus.get_object(name, '/org/gnome/Mutter/RemoteDesktop'), name)
            session = dbus.Interface(self.bus.get_object(name, manager.CreateSession()), name + '.Session')
            session.Start()
            self._input = session
            # A headless seat has a keyboard only once a virtual one has typed: clients that
            # start meanwhile get none, and miss the first key of a test.
            self.key('Shift_L')
        return self._input

    def monitors(self):
        if self._monitors is None:
            self._monitors = monitors(self.bus)
        return self._monitors

    def move(self, x, y):
        # Absolute motion needs a screen cast of mutter's own; relative motion from a corner
        # needs none, and goes through the corner afresh each time so that no error adds up.
        # A move that would leave every monitor stops at the edge of the monitor the pointer is
        # on, and one from a monitor to another of a different scale goes astray, so the pointer
        # crosses each edge by a pixel and starts again from the corner of the monitor it
        # reached. The top bar's pointer barrier stands on the primary monitor's right edge,
        # from its top down: the pointer moves across half-way down.
        screens = self.monitors()
        for monitor in screens[1:]:
            self._nudge(TO_CORNER, TO_CORNER)
            self._nudge(0, monitor.height // 2)
            self._nudge(-1, 0)
        self._nudge(TO_CORNER, TO_CORNER)
        target = next(monitor for monitor in reversed(screens) if monitor.x <= x)
        for monitor in screens[:screens.index(target)]:
            self._nudge(0, monitor.height // 2)
            self._nudge(-TO_CORNER, 0)
            self._nudge(1, 0)
            self._nudge(TO_CORNER, TO_CORNER)
        self._nudge(0, target.height // 2)
        self._nudge(x - target.x, 0)
        self._nudge(0, y - target.y - target.height // 2)
        time.sleep(0.05)

    def _nudge(self, dx, dy):
        self._remote().NotifyPointerMotionRelative(float(dx), float(dy))

    def button(self, down):
        self._remote().NotifyPointerButton(BTN_LEFT, bool(down))
        time.sleep(0.05)

    def key(self, name):
        keysym = dbus.UInt32(KEYSYMS[name])
        self._remote().NotifyKeyboardKeysym(keysym, True)
        self._remote().NotifyKeyboardKeysym(keysym, False)
        time.sleep(0.05)

    def _shell_screenshot(self):
        # The shell takes screenshots only for a few bus names, the screenshot tool's among them.
        if self._screenshot is None:
            if self.bus.request_name('org.gnome.Screenshot', dbus.bus.NAME_FLAG_DO_NOT_QUEUE) not in (1, 4):
                raise RuntimeError('another process owns org.gnome.Screenshot')
            self._screenshot = dbus.Interface(
                self.bus.get_object('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot'),
                'org.gnome.Shell.Screenshot')
        return self._screenshot

    def image(self, x=0, y=0, width=1280, height=800):
        """The screen, or a rectangle of it, as a ScreenImage."""
        with tempfile.NamedTemporaryFile(suffix='.png', dir=os.environ['XDG_RUNTIME_DIR']) as file:
            done, _ = self._shell_screenshot().ScreenshotArea(x, y, width, height, False, file.name)
            if not done:
                raise RuntimeError('the shell took no screenshot of %dx%d at %d,%d' % (width, height, x, y))
            picture = GdkPixbuf.Pixbuf.new_from_file(file.name)
        if not picture.get_has_alpha():
            picture = picture.add_alpha(False, 0, 0, 0)
        return ScreenImage.from_rows(picture.get_width(), picture.get_height(), picture.get_pixels(),
                                     picture.get_rowstride(), (0, 1, 2))

    def places_without_pattern(self):
        # The shell's screenshot of one monitor comes in that monitor's device pixels.
        places, left = [], 0
        for monitor in self.monitors():
            screen = self.image(monitor.x, monitor.y, monitor.width, monitor.height)
            places += [(monitor.x, x, y) for x, y in pattern_misses(screen, left)]
            left += screen.width
        return places

    def _shell_property(self, name):
        shell = self.bus.get_object('org.gnome.Shell', '/org/gnome/Shell')
        return shell.Get('org.gnome.Shell', name, dbus_interface=dbus.PROPERTIES_IFACE)

    def leave_overview(self):
        # GNOME starts in the overview, which covers every window.
        for _ in range(20):
            if not self._shell_property('OverviewActive'):
                return
            self.key('Escape')
            time.sleep(0.2)
        raise RuntimeError('the overview stays')


def main(command, *arguments):
    desktop = Desktop()
    run_command(desktop, __doc__, command, arguments, {
        'leave-overview': desktop.leave_overview,
        'arrange': lambda primary, *scales: arrange_side_by_side(desktop.bus, [float(scale) for scale in scales],
                                                                 int(primary))})


if __name__ == '__main__':
    main(*sys.argv[1:])
