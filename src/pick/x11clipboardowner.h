#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Starts the keeper of runAsX11ClipboardKeeper(), a fresh process of this program's
// executable, to own the CLIPBOARD selection of the X display `displayName` (the DISPLAY
// variable's when empty) and answer for `text` until another client takes the selection or the
// X server goes away. Uses no connection of Qt's; needs a QCoreApplication. Returns once that
// process owns the selection; otherwise, at the latest after two seconds, a message saying why
// it does not.
std::optional<QString> keepOnX11Clipboard(const QByteArray &displayName, const QString &text);
