#!/usr/bin/python3
"""The window as a screen reader finds it on the accessibility bus.

Starts the program given as the only argument (under with-a11y-bus.sh) and reads its tree
through AT-SPI: every control that takes the focus has its name, and a colour set through
the bus, as a reader's user would, is announced as a new description of the big swatch.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# What a reader hears for every control the Tab key reaches: its role and its name.
TAB_STOPS = sorted([
    ("push button", "О программе"),
    ("push button", "Обратить"),
    ("push button", "Случайно"),
    ("push button", "Выбрать"),
    ("text", "Красный"),
    ("text", "Зеленый"),
    ("text", "Синий"),
    ("scroll bar", "Красный"),
    ("scroll bar", "Зеленый"),
    ("scroll bar", "Синий"),
    ("scroll bar", "Интенсивность"),
    ("push button", "Закрыть"),
    ("text", "Оттенок"),
    ("text", "Контраст"),
    ("text", "Яркость"),
    ("scroll bar", "Оттенок"),
    ("scroll bar", "Контраст"),
    ("scroll bar", "Яркость"),
    ("push button", "Загрузить"),
    ("push button", "Сохранить"),
    ("combo box", "HTML цвет"),
    ("combo box", "Формат кода цвета"),
    ("text", "Код цвета"),
    ("push button", "Копировать"),
    ("push button", "Установить"),
    ("combo box", "Масштаб"),
])

SWATCH = "Текущий цвет"
WAIT_SECONDS = 20  # a cap for a stuck bus, never reached when all is well


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)


def pump_until(condition):
    """Runs the bus's events until condition() holds; False when the cap passes first."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + WAIT_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            return False
        if not context.iteration(False):
            time.sleep(0.05)
    return True


def application_of(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def showing(node):
    """The showing nodes under node, as a reader exploring the window meets them."""
    for child in node:
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        yield child
        yield from showing(child)


def main():
    announced = []

    # Qt's bridge sends the object with the event, and a reader asks it for the new text.
    def on_description(event):
        announced.append((event.source.name, event.source.description))

    # Listening before the program starts, so its bridge knows from the start that a reader
    # wants description changes.
    pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")

    program = subprocess.Popen([sys.argv[1]])
    try:
        # The window may still be appearing when the program joins the bus.
        nodes = []
        tab_stops = []

        def window_is_read():
            app = application_of(program.pid)
            nodes[:] = list(showing(app)) if app is not None else []
            tab_stops[:] = sorted((node.getRoleName(), node.name) for node in nodes
                                  if node.getState().contains(pyatspi.STATE_FOCUSABLE))
            return tab_stops == TAB_STOPS

        if not pump_until(window_is_read):
            fail("the controls that take the focus read as %s, not %s" % (tab_stops, TAB_STOPS))

        def named(role, name):
            for node in nodes:
                if node.getRoleName() == role and node.name == name:
                    return node
            fail("no %s named %s" % (role, name))

        if named("frame", SWATCH).description != "#000000":
            fail("the big swatch does not speak the first colour")

        # A slider moved through the bus, and a command pressed through it.
        named("scroll bar", "Красный").queryValue().currentValue = 200
        if not pump_until(lambda: (SWATCH, "#C80000") in announced):
            fail("moving the red slider announced %s" % announced)
        named("push button", "Обратить").queryAction().doAction(0)
        if not pump_until(lambda: (SWATCH, "#37FFFF") in announced):
            fail("inverting the colour announced %s" % announced)
    finally:
        program.terminate()
        program.wait()
    print("PASS: every tab stop is named and the colour is announced")


if __name__ == "__main__":
    main()
