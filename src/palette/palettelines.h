#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pigmora {

// No palette reading takes more than this many bytes of a file: the first six colours of
// any sensible palette lie well inside it, and a huge or endless file costs no more.
constexpr std::size_t paletteReadLimit = std::size_t{1} << 20;

struct PaletteLine
{
    std::string_view text;
    bool cut; // the read limit ended it before its line end, so it is not read as a colour
};

// The lines of a palette file, pulled from it piece by piece as they are asked for, so that
// nothing past the last line a reader needs is read. A line ends at CR, LF or CR LF; a zero
// byte ends the contents; a last line without an end still counts; a UTF-8 byte-order mark
// at the very start is skipped; nothing is trimmed.
class PaletteLines
{
public:
    // Puts up to `size` further bytes of the file into `buffer` and gives how many; 0 at its end.
    using ReadSome = std::function<std::size_t(char *buffer, std::size_t size)>;

    explicit PaletteLines(ReadSome readSome);
    explicit PaletteLines(std::string_view contents);

    // The next line, valid until the next call, or nothing after the last one.
    std::optional<PaletteLine> next();

    // The lines handed out so far.
    int count() const { return m_count; }

private:
    bool fill();
    void ensure(std::size_t size);

    ReadSome m_readSome;
    std::string m_buffer;
    std::size_t m_start = 0; // where the next line begins in m_buffer
    std::size_t m_taken = 0; // bytes taken from the file
    bool m_atEnd = false;
    bool m_limitReached = false;
    bool m_started = false;
    bool m_skipLineFeed = false; // the last line ended in CR: an LF right after it belongs to that end
    int m_count = 0;
};

} // namespace pigmora
