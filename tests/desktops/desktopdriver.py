"""What the drivers of both desktops share: clicks and pixels made of their own moves,
buttons and screenshots, and the command line."""

import sys

from desktoppattern import pattern_misses


class DesktopDriver:
    """A desktop driven as a user would. Each desktop gives move, button, key and image."""

    def click(self, x, y):
        self.move(x, y)
        self.button(True)
        self.button(False)

    def pixel(self, x, y):
        return self.image(x, y, 1, 1).rgb(0, 0)

    def places_without_pattern(self):
        return pattern_misses(self.image())


def run_command(desktop, usage, command, arguments, more=None):
    """Runs one command of a driver's command line; `more` maps a desktop's own commands to
    what they do with the command's arguments."""
    numbers = [int(argument) for argument in arguments if argument.lstrip('-').isdigit()]
    if command == 'pixel':
        print('#%06x' % desktop.pixel(*numbers))
    elif command == 'click':
        desktop.click(*numbers)
    elif command == 'key':
        desktop.key(arguments[0])
    elif command == 'check-pattern':
        wrong = desktop.places_without_pattern()
        if wrong:
            sys.exit('the pattern is not shown at %s' % wrong[:5])
    elif more and command in more:
        more[command](*arguments)
    else:
        sys.exit(usage)
