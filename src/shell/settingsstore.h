#pragma once

#include "shell/settingscodec.h"

#include <QLatin1String>

class QSettings;

// Where the per-user settings live: QSettings(settingsOrganisation, settingsApplication).
inline constexpr QLatin1String settingsOrganisation("Vantrel");
inline constexpr QLatin1String settingsApplication("Pigmora");

// Looks a value of `settings` up as text. Only plain text is a value; a list (an unquoted
// text with commas, edited by hand) counts as its text where asked, anything else as missing.
pigmora::SettingLookup settingLookup(const QSettings &settings, bool listsAsText);
