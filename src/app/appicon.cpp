#include "app/appicon.h"

#include <QImageReader>

QIcon pigmoraIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addPixmap(pngPicture(QStringLiteral(":/pigmora/icons/pigmora-%1.png").arg(size)));
    return icon;
}

QPixmap pngPicture(const QString &path)
{
    // Told the format and forbidden to guess, the reader uses Qt's built-in PNG decoder
    // straight away; otherwise it loads every image-format plugin (and libjpeg) to ask them.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
