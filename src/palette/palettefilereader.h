#pragma once

#include "palette/palettefile.h"

#include <QString>

#include <variant>

// One of the two palette readers, each taking the lines it needs from a file.
using PaletteReader = pigmora::PaletteReadResult (*)(pigmora::PaletteLines &lines);

// Reads the six colours of the palette file at `path` with `reader`, taking no more of the
// file than the colours need. Only a regular file is read: a FIFO would wait for a writer
// and a device may never end. Either the colours or the message for the error box.
std::variant<pigmora::PaletteColors, QString> readPaletteFile(const QString &path, PaletteReader reader);
