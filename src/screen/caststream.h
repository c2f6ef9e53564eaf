#pragma once

#include <QPoint>
#include <QSize>

// One monitor the desktop shares through a screen cast: its PipeWire node, and its place
// and size on the desktop as the portal gives them.
struct CastStream
{
    quint32 node = 0;
    QPoint position;
    QSize size;
};
