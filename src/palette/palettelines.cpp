/*
 * Splits input into lines while reading no further than needed. next() hands out views into
 * m_buffer and calls fill() when the unread part holds no line end; fill() drops the used bytes,
 * which is why a view lasts only until the next call. m_start marks the first unread byte.
 */
#include "palette/palettelines.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pigmora {

namespace {

constexpr std::size_t pieceSize = 64 * 1024;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

} // namespace

PaletteLines::PaletteLines(ReadSome readSome) : m_readSome(std::move(readSome)) { }

// The source keeps a view that shrinks with each read, not a copy, so the text must outlive this
// object.
PaletteLines::PaletteLines(std::string_view contents)
    : m_readSome([contents](char *buffer, std::size_t size) mutable {
        const std::size_t taken = std::min(size, contents.size());
        std::memcpy(buffer, contents.data(), taken);
        contents.remove_prefix(taken);
        return taken;
    })
{ }

// Appends the next piece of the file, dropping the lines already handed out first.
bool PaletteLines::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.erase(0, m_start);
    m_start = 0;
    // This is at least 1, because reaching the limit sets m_atEnd; a read of 0 bytes therefore
    // means the end of the input.
    const std::size_t wanted = std::min(pieceSize, paletteReadLimit - m_taken);
    const std::size_t kept = m_buffer.size();
    m_buffer.resize(kept + wanted);
    const std::size_t got = std::min(m_readSome(m_buffer.data() + kept, wanted), wanted);
    m_buffer.resize(kept + got);
    m_taken += got;
    const std::size_t zero = m_buffer.find('\0', kept);
    // The zero byte is tested before the limit, so a last line that it ends does not count as cut.
    if (zero != std::string::npos) {
        m_buffer.resize(zero);
        m_atEnd = true;
    } else if (m_taken == paletteReadLimit) {
        m_atEnd = m_limitReached = true;
    } else if (got == 0) {
        m_atEnd = true;
    }
    // True even when the end was just noted: the new bytes still have to be searched.
    return got > 0;
}

void PaletteLines::ensure(std::size_t size)
{
    while (m_buffer.size() - m_start < size && fill()) { }
}

std::optional<PaletteLine> PaletteLines::next()
{
    if (!m_started) {
        m_started = true;
        // A read may give fewer bytes than asked, so the mark is compared once three bytes are
        // there or the input ends.
        ensure(byteOrderMark.size());
        if (std::string_view(m_buffer).substr(m_start, byteOrderMark.size()) == byteOrderMark)
            m_start += byteOrderMark.size();
    }
    if (m_skipLineFeed) {
        m_skipLineFeed = false;
        ensure(1);
        if (m_start < m_buffer.size() && m_buffer[m_start] == '\n')
            ++m_start;
    }
    std::size_t searched = m_start;
    std::size_t end;
    while ((end = m_buffer.find_first_of("\r\n", searched)) == std::string::npos) {
        // fill() moves the unread part to the front of the buffer.
        searched = m_buffer.size() - m_start;
        if (!fill()) {
            break;
        }
        // After fill() m_start is 0, so the search resumes at the first new byte: with 10 bytes
        // unread, at 10.
        searched += m_start;
    }
    const std::string_view rest = std::string_view(m_buffer).substr(m_start);
    if (end == std::string::npos) {
        if (rest.empty())
            return std::nullopt;
        m_start = m_buffer.size();
        ++m_count;
        return PaletteLine{rest, m_limitReached};
    }
    // A following LF is left for the next call, as looking for it now could force another read.
    m_skipLineFeed = m_buffer[end] == '\r';
    const std::string_view line = rest.substr(0, end - m_start);
    m_start = end + 1;
    ++m_count;
    return PaletteLine{line, false};
}

} // namespace pigmora
