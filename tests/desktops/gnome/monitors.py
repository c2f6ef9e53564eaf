"""The shell's monitors through mutter's DisplayConfig: where each one lies on the desktop and
its scale, and a layout of them side by side."""

from collections import namedtuple

import dbus

# A monitor's place and size on the desktop, in logical pixels.
Monitor = namedtuple('Monitor', 'x y width height scale primary')
# The layout where each monitor's size on the desktop is its size in device pixels divided by
# its scale, which mutter offers when its `scale-monitor-framebuffer` feature is on.
LOGICAL_LAYOUT = 1
TEMPORARY = 1


def _display_config(bus):
    name = 'org.gnome.Mutter.DisplayConfig'
    return dbus.Interface(bus.get_object(name, '/org/gnome/Mutter/DisplayConfig'), name)


def _current_mode(modes):
    return next(mode for mode in modes if mode[6].get('is-current'))


def monitors(bus):
    """The monitors, left to right."""
    _, physical, logical, properties = _display_config(bus).GetCurrentState()
    modes = {monitor[0][0]: _current_mode(monitor[1]) for monitor in physical}
    logical_layout = properties.get('layout-mode') == LOGICAL_LAYOUT
    found = []
    for x, y, scale, _, primary, shown, _ in logical:
        mode = modes[shown[0][0]]
        width, height = (mode[1] / scale, mode[2] / scale) if logical_layout else (mode[1], mode[2])
        found.append(Monitor(int(x), int(y), round(width), round(height), float(scale), bool(primary)))
    return sorted(found)


def arrange_side_by_side(bus, scales, primary):
    """Puts the monitors, in the order the shell was given them, side by side from left to
    right in the logical layout, each at its scale in `scales`; `primary` is the index of the
    one that gets the top bar and the dialogs."""
    config = _display_config(bus)
    serial, physical, _, properties = config.GetCurrentState()
    if properties.get('layout-mode') != LOGICAL_LAYOUT:
        raise RuntimeError("mutter's layout is not the logical one: is scale-monitor-framebuffer on?")
    layout, x = [], 0
    for index, (monitor, scale) in enumerate(zip(physical, scales)):
        connector, mode = monitor[0][0], _current_mode(monitor[1])
        if not any(abs(offered - scale) < 1e-6 for offered in mode[5]):
            raise RuntimeError('mutter offers %s at %s the scales %s only' % (connector, mode[0], list(mode[5])))
        layout.append((x, 0, float(scale), dbus.UInt32(0), index == primary, [(connector, mode[0], {})]))
        x += round(mode[1] / scale)
    config.ApplyMonitorsConfig(serial, TEMPORARY, layout, {'layout-mode': dbus.UInt32(LOGICAL_LAYOUT)})
