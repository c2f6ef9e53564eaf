// Feeds arbitrary bytes to code entry: the first byte picks the format (-1..10), the rest
// is the typed text. Besides crashes and sanitizer reports, it checks that the program's
// reader and the plainly written reference reader agree on every text, that a read colour
// has a clear top byte and that its own code text reads back (to the same colour for the
// lossless formats).
#include "referencereader.h"

#include "colour/codeentry.h"
#include "colour/codeformats.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr pigmora::TColor white = 0xFFFFFF;

bool isLossless(int formatIndex)
{
    switch (formatIndex) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 10: return true;
    default: return false;
    }
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int formatIndex = data[0] % (pigmora::colorFormatCount + 1) - 1;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    const auto color = pigmora::translateColorCode(formatIndex, text);
    require(color == reference::readColorCode(formatIndex, std::string(text)));
    if (formatIndex == -1) {
        require(color == white);
        return 0;
    }
    if (!color)
        return 0;
    require((*color & 0xFF000000u) == 0);

    const auto back = pigmora::translateColorCode(formatIndex, pigmora::colorCodeText(formatIndex, *color));
    require(back.has_value());
    if (isLossless(formatIndex))
        require(*back == *color);
    return 0;
}
