#pragma once

#include <QString>

#include <optional>

// Puts `text` on the desktop's clipboard so that it stays there after this program has ended,
// whether or not a clipboard manager runs: on X11 a detached process of our own owns the
// CLIPBOARD selection until another client takes it; on Wayland `wl-copy` (package
// wl-clipboard) serves it in the background. Meant for short texts such as a colour code.
// Needs a running QGuiApplication, in a program whose main() first hands its arguments to
// runAsX11ClipboardKeeper(); returns once the text is on the clipboard. Nothing when it is,
// otherwise a message saying why not.
std::optional<QString> keepOnClipboard(const QString &text);
