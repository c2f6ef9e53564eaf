#pragma once

#include "views/magnifier.h"

#include <QImage>

// The magnifier's picture of one tick: the capture enlarged over `size` by pixel
// replication, with the marker inverted on top.
QImage magnifiedImage(const QImage &capture, QSize size, const pigmora::CaptureGeometry &geometry,
                      pigmora::Crosshair marker, int zoomIndex);
