#pragma once

#include "palette/palettefile.h"

#include <string>
#include <string_view>

namespace pigmora {

// A GIMP palette (.gpl) of the six swatches, UTF-8 with LF line ends: the header, the
// name, six columns and one "R G B<TAB>name" row per swatch. Only the three low bytes of
// each colour are written; the caller passes the colours as they are shown.
std::string writeGimpPalette(const PaletteColors &palette, std::string_view name);

// Takes the first six colour rows of a GIMP palette, skipping the header lines, comments
// and blank lines. A row is three decimal channels from 0 to 255 separated by blanks,
// then anything. A missing header counts as a bad line. Lines after the sixth row are never
// read.
PaletteReadResult readGimpPalette(PaletteLines &lines);
PaletteReadResult readGimpPalette(std::string_view contents);

} // namespace pigmora
