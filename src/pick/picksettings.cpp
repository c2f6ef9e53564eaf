#include "pick/picksettings.h"

#include "shell/settingsstore.h"

#include <QSettings>

PickSettings readPickSettings()
{
    pigmora::StoredProperties properties;
    const QSettings settings(settingsOrganisation, settingsApplication);
    // The resolution only sizes the caption font, which the pick does not show.
    constexpr int anyPixelsPerInch = 96;
    if (pigmora::restoreAllowed(settingLookup(settings, true)))
        decodeProperties(settingLookup(settings, false), anyPixelsPerInch, properties);
    // The window's menu lets the cross win when a damaged store checks more than one item.
    const pigmora::Crosshair marker = properties.cross ? pigmora::Crosshair::Cross
        : properties.rectangle                         ? pigmora::Crosshair::Rectangle
                                                       : pigmora::Crosshair::None;
    return {pigmora::clampZoomIndex(properties.zoomIndex), marker, properties.displayIndex};
}
