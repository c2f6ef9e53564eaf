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

from desktoppattern import pattern_rgb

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


class Capture:
    """A rectangle of the screen through KWin's ScreenShot2, its pixels as 0xRRGGBB."""

    def __init__(self, x, y, width, height):
        bus = dbus.SessionBus()
        screenshot = dbus.Interface(bus.get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2'),
                                    'org.kde.KWin.ScreenShot2')
        reading, writing = os.pipe()
        answer = screenshot.CaptureArea(x, y, width, height,
                                        dbus.Dictionary({'native-resolution': True}, signature='sv'),
                                        dbus.types.UnixFd(writing))
        os.close(writing)
        with os.fdopen(reading, 'rb') as pipe:
            self._data = pipe.read()
        self._stride = int(answer['stride'])

    def rgb(self, x, y):
        # A QImage of 32 bits a pixel: blue, green, red and alpha in memory.
        at = y * self._stride + x * 4
        return int.from_bytes(self._data[at:at + 3], 'little')


def main(command, *arguments):
    numbers = [int(argument) for argument in arguments if argument.isdigit()]
    if command == 'pixel':
        print('#%06x' % Capture(*numbers, 1, 1).rgb(0, 0))
    elif command == 'click':
        pointer = FakeInput()
        pointer.move(*numbers)
        pointer.button(True)
        pointer.button(False)
    elif command == 'key':
        FakeInput().key(arguments[0])
    elif command == 'check-pattern':
        screen = Capture(0, 0, 1280, 800)
        wrong = [(x, y) for x in range(0, 1280, 97) for y in range(0, 800, 89) if screen.rgb(x, y) != pattern_rgb(x, y)]
        if wrong:
            sys.exit('the pattern is not shown at %s' % wrong[:5])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(*sys.argv[1:])
