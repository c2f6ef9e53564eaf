#pragma once

#include <QFont>

#include <optional>

class QWidget;

// Runs the font dialog on the big swatch's caption font. Returns the font chosen, or nothing
// when the user cancels. The dialog first shows the caption as it is drawn; confirmed without
// a change of face, style or size, the caption keeps its own font, with the effects chosen.
std::optional<QFont> chooseCaptionFont(QWidget *parent, const QFont &caption);
