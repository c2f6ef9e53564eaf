#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The outputs a Wayland test gives its headless sway, in logical coordinates, each at its
// scale, and where a logical position lands on them.
struct DesktopLayout
{
    QList<QRect> outputs;
    QList<int> scales;

    // The output at a logical position, or -1 outside every output.
    int outputAt(QPoint logical) const
    {
        for (int i = 0; i < outputs.size(); ++i) {
            if (outputs[i].contains(logical))
                return i;
        }
        return -1;
    }

    // The device pixel under a logical position on an output: on that output's device grid,
    // counted from its logical position.
    QPoint devicePixel(QPoint logical) const
    {
        const int index = outputAt(logical);
        return outputs[index].topLeft() + (logical - outputs[index].topLeft()) * scales[index];
    }
};
