"""Drives a headless KWin as a user would: pointer and keys through KWin's fake input protocol,
spoken here on the Wayland socket itself, and pixels through KWin's ScreenShot2. KWin grants
both only to a program whose desktop entry asks for them (headless-kwin.sh writes the one for
this Python). Runs as the desktop's user in its session:

  driver.py pixel X Y          prints the screen pixel at X,Y as #rrggbb
  driver.py click X Y          a left click at X,Y
  driver.py key NAME           presses and releases a key (Escape)
  driver.py check-pattern      fails unless the screen shows the desktop pattern"""

import os
import socket
import struct
import sys
import time

import dbus

from desktopdriver import DesktopDriver, run_command
from screenimage import ScreenImage

BTN_LEFT = 0x110
EVDEV_KEYS = {'Escape': 1}


def wire_string(text):
    data = text.encode() + b'\0'
    return struct.pack('<I', len(data)) + data + b'\0' * (-len(data) % 4)


def wire_fixed(number):
    return struct.pack('<i', int(number * 256))


class FakeInput:
    """A Wayland client of its own that binds org_kde_kwin_fake_input."""

    DISPLAY, REGISTRY = 1, 2
    # Requests of org_kde_kwin_fake_input, by their place in the protocol.
    AUTHENTICATE, BUTTON, MOTION_ABSOLUTE, KEYBOARD_KEY = 0, 2, 9, 10

    def __init__(self):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(os.path.join(os.environ['XDG_RUNTIME_DIR'], os.environ['WAYLAND_DISPLAY']))
        self.next_id = self.REGISTRY
        self.globals = {}
        self.request(self.DISPLAY, 1, struct.pack('<I', self.new_id()))  # get_registry
        self.roundtrip()
        found = [(name, version) for name, (interface, version) in self.globals.items()
                 if interface == 'org_kde_kwin_fake_input']
        if not found:
            raise RuntimeError('KWin offers this program no org_kde_kwin_fake_input')
        name, version = found[0]
        self.fake_input = self.new_id()
        self.request(self.REGISTRY, 0, struct.pack('<I', name) + wire_string('org_kde_kwin_fake_input')
                     + struct.pack('<II', min(version, 4), self.fake_input))  # bind
        self.request(self.fake_input, self.AUTHENTICATE, wire_string('pigmora tests') + wire_string('drive the desktop'))
        self.roundtrip()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def request(self, object_id, opcode, arguments=b''):
        self.socket.sendall(struct.pack('<II', object_id, (8 + len(arguments)) << 16 | opcode) + arguments)

    def receive(self, size):
        data = b''
        while len(data) < size:
            chunk = self.socket.recv(size - len(data))
            if not chunk:
                raise RuntimeError('KWin closed the connection')
            data += chunk
        return data

    def roundtrip(self):
        """Waits until KWin has handled every request so far; gathers the globals it told of."""
        callback = self.new_id()
        self.request(self.DISPLAY, 0, struct.pack('<I', callback))  # sync
        while True:
            object_id, size_opcode = struct.unpack('<II', self.receive(8))
            body = self.receive((size_opcode >> 16) - 8)
            opcode = size_opcode & 0xffff
            if object_id == callback:
                return
            if object_id == self.DISPLAY and opcode == 0:
                length = struct.unpack_from('<I', body, 8)[0]
                raise RuntimeError('Wayland error: %s' % body[12:12 + length - 1].decode())
            if object_id == self.REGISTRY and opcode == 0:
                name, length = struct.unpack_from('<II', body)
                interface = body[8:8 + length - 1].decode()
                version = struct.unpack_from('<I', body, 8 + length + (-length % 4))[0]
                self.globals[name] = (interface, version)

    def move(self, x, y):
        self.request(self.fake_input, self.MOTION_ABSOLUTE, wire_fixed(x) + wire_fixed(y))
        self.roundtrip()
        time.sleep(0.05)

    def button(self, down):
        self.request(self.fake_input, self.BUTTON, struct.pack('<II', BTN_LEFT, int(down)))
        self.roundtrip()
        time.sleep(0.05)

    def key(self, name):
        for down in (1, 0):
            self.request(self.fake_input, self.KEYBOARD_KEY, struct.pack('<II', EVDEV_KEYS[name], down))
            self.roundtrip()
            time.sleep(0.05)


class Desktop(DesktopDriver):
    """The screen through KWin's ScreenShot2, and a pointer and keyboard of fake input."""

    def __init__(self):
        bus = dbus.SessionBus()
        self._screenshot = dbus.Interface(bus.get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2'),
                                          'org.kde.KWin.ScreenShot2')
        self._input = None

    def _fake_input(self):
        if self._input is None:
            self._input = FakeInput()
        return self._input

    def move(self, x, y):
        self._fake_input().move(x, y)

    def button(self, down):
        self._fake_input().button(down)

    def key(self, name):
        self._fake_input().key(name)

    def image(self, x=0, y=0, width=1280, height=800):
        """The screen, or a rectangle of it, as a ScreenImage."""
        reading, writing = os.pipe()
        answer = self._screenshot.CaptureArea(x, y, width, height,
                                              dbus.Dictionary({'native-resolution': True}, signature='sv'),
                                              dbus.types.UnixFd(writing))
        os.close(writing)
        with os.fdopen(reading, 'rb') as pipe:
            data = pipe.read()
        # A QImage of 32 bits a pixel: blue, green, red and alpha in memory.
        return ScreenImage.from_rows(int(answer['width']), int(answer['height']), data, int(answer['stride']),
                                     (2, 1, 0))



def main(command, *arguments):
    run_command(Desktop(), __doc__, command, arguments)


if __name__ == '__main__':
    main(*sys.argv[1:])
