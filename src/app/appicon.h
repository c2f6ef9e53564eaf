#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon, in the sizes title bars, taskbars and window switchers ask for.
// The window, its taskbar entry and the About box all show this one.
QIcon pigmoraIcon();

// A PNG picture from our own resources.
QPixmap pngPicture(const QString &path);
