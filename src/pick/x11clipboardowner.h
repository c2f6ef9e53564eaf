#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Makes a detached process of our own the owner of the CLIPBOARD selection of the X display
// `displayName` (the DISPLAY variable's when empty), answering for `text` until another client
// takes the selection or the X server goes away. Uses no connection of Qt's. Returns once that
// process owns the selection; otherwise a message saying why it could not.
std::optional<QString> keepOnX11Clipboard(const QByteArray &displayName, const QString &text);
