#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Standard output of `pigmora --pick`, where the picked code goes, with every way of losing it
// reported. Make it first thing in main(), before anything opens a file: a closed standard
// output is then taken by /dev/null, so that no file, connection or event counter opened later
// (GLib's stays open for good) gets its number and the code with it.
class CodeOutput
{
public:
    CodeOutput();

    // Writes `line` whole. Nothing when it was written, otherwise a message saying why not
    // (the reader has gone, the disk is full, standard output was closed).
    std::optional<QString> print(const QByteArray &line) const;

private:
    bool m_closed;
};
