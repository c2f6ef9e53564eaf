#include "app/systemcolors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

struct PaletteEntry
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The window-system elements in their numbering, each with the palette role that plays
// the same part on this desktop.
constexpr std::array<PaletteEntry, 31> elementRoles{{
    {QPalette::Active, QPalette::Mid}, // scroll bar
    {QPalette::Active, QPalette::Dark}, // desktop background
    {QPalette::Active, QPalette::Highlight}, // active caption
    {QPalette::Inactive, QPalette::Midlight}, // inactive caption
    {QPalette::Active, QPalette::Window}, // menu
    {QPalette::Active, QPalette::Base}, // window
    {QPalette::Active, QPalette::Shadow}, // window frame
    {QPalette::Active, QPalette::WindowText}, // menu text
    {QPalette::Active, QPalette::Text}, // window text
    {QPalette::Active, QPalette::HighlightedText}, // caption text
    {QPalette::Active, QPalette::Button}, // active border
    {QPalette::Inactive, QPalette::Button}, // inactive border
    {QPalette::Active, QPalette::Dark}, // application workspace
    {QPalette::Active, QPalette::Highlight}, // highlight
    {QPalette::Active, QPalette::HighlightedText}, // highlight text
    {QPalette::Active, QPalette::Button}, // button face
    {QPalette::Active, QPalette::Dark}, // button shadow
    {QPalette::Disabled, QPalette::Text}, // grey text
    {QPalette::Active, QPalette::ButtonText}, // button text
    {QPalette::Inactive, QPalette::WindowText}, // inactive caption text
    {QPalette::Active, QPalette::Light}, // button highlight
    {QPalette::Active, QPalette::Shadow}, // 3D dark shadow
    {QPalette::Active, QPalette::Midlight}, // 3D light
    {QPalette::Active, QPalette::ToolTipText}, // info text
    {QPalette::Active, QPalette::ToolTipBase}, // info background
    {QPalette::Active, QPalette::NoRole}, // unused element
    {QPalette::Active, QPalette::Link}, // hot light
    {QPalette::Active, QPalette::Highlight}, // gradient active caption
    {QPalette::Inactive, QPalette::Midlight}, // gradient inactive caption
    {QPalette::Active, QPalette::Highlight}, // menu highlight
    {QPalette::Active, QPalette::Window}, // menu bar
}};

} // namespace

pigmora::TColor resolveSystemColor(int element)
{
    if (element < 0 || element >= static_cast<int>(elementRoles.size()))
        return 0;
    const PaletteEntry entry = elementRoles[static_cast<std::size_t>(element)];
    if (entry.role == QPalette::NoRole)
        return 0;
    const QColor color = QGuiApplication::palette().color(entry.group, entry.role);
    return pigmora::packColor(color.red(), color.green(), color.blue());
}

bool isDesktopSystemColor(pigmora::TColor color)
{
    const pigmora::TColor element = color & 0xFF;
    return (color & 0xFFFFFF00u) == 0xFF000000u && element < elementRoles.size()
        && elementRoles[element].role != QPalette::NoRole;
}

pigmora::TColor resolvedColor(pigmora::TColor color)
{
    if (isDesktopSystemColor(color))
        return resolveSystemColor(static_cast<int>(color & 0xFF));
    return color;
}
