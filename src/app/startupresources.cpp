/*
 * Supplies Qt's Russian texts and the fonts of the window's layout. layoutFont only names families
 * in order of preference; addLayoutFonts registers font files with the application, so that a
 * family can be found without being installed on the system.
 */
#include "app/startupresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

bool installQtRussianTranslations(QCoreApplication &application, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ru"), folder))
        return false;
    // installTranslator takes no ownership, so the application becomes the parent and deletes the
    // translator; release() then keeps the unique_ptr from deleting it too.
    translator->setParent(&application);
    return QCoreApplication::installTranslator(translator.release());
}

bool installQtRussianTranslations(QCoreApplication &application)
{
    return installQtRussianTranslations(application, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString layoutFontsFolder()
{
    return QStringLiteral("/usr/share/wine/fonts");
}

QFont layoutFont()
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
    // Pixels, not points, keep the text the same size whatever the screen's DPI.
    font.setPixelSize(11);
    return font;
}

void addLayoutFonts(const QString &folder)
{
    const QDir fonts(folder);
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"}) {
        const QString path = fonts.filePath(QLatin1String(file));
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}
