#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "app/errorbox.h"
#include "app/systemcolors.h"
#include "palette/completionlist.h"
#include "palette/gimppalette.h"
#include "palette/palettefile.h"
#include "palette/palettefilereader.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

constexpr QLatin1String pigmoraFilter("Pigmora Palette (*.plt)");
constexpr QLatin1String gimpFilterName("GIMP Palette");
constexpr QLatin1String gimpFilter("GIMP Palette (*.gpl)");

enum class PaletteFormat { Pigmora, Gimp };

// The dialog reports a filter by the name it shows, without the pattern.
bool isGimpFilter(const QString &nameFilter)
{
    return nameFilter == gimpFilter || nameFilter == gimpFilterName;
}

// The name's own suffix decides; a name without a known one takes the chosen filter's format.
PaletteFormat formatOf(const QString &path, const QString &nameFilter)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gpl"))
        return PaletteFormat::Gimp;
    if (suffix == QLatin1String("plt"))
        return PaletteFormat::Pigmora;
    return isGimpFilter(nameFilter) ? PaletteFormat::Gimp : PaletteFormat::Pigmora;
}

QFileDialog *paletteDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QLatin1String(name));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QString(pigmoraFilter), QString(gimpFilter)});
    dialog->setDefaultSuffix(QStringLiteral("plt"));
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    closeCompletionListOnAccept(dialog);
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
        dialog->setDefaultSuffix(isGimpFilter(filter) ? QStringLiteral("gpl") : QStringLiteral("plt"));
    });
    return dialog;
}

// The chosen file name, or nothing when the user cancels.
std::optional<QString> askForFile(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
}

// The earlier file stays as it was until every byte of the new one is on disk; a failed
// save discards the temporary file. The message of a failure, or nothing.
std::optional<QString> writeFileWhole(const QString &path, const QByteArray &contents)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
    // commit() overlooks a failure of its own final flush and would put a truncated file in
    // place, so the data is flushed and checked first.
    if (file.write(contents) != contents.size() || !file.flush())
        return QStringLiteral("Stream write error");
    if (!file.commit()) {
        // A failed replace is reported as an unknown error; the system's reason is in errno.
        const int reason = errno;
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, qt_error_string(reason));
    }
    return std::nullopt;
}

} // namespace

// Built at their first use, so they cost nothing at start, and kept for the rest of the run.
QFileDialog *TfrmColorPick::saveDialog()
{
    if (!SaveDialog1)
        SaveDialog1 = paletteDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    return SaveDialog1;
}

QFileDialog *TfrmColorPick::openDialog()
{
    if (!OpenDialog1)
        OpenDialog1 = paletteDialog(this, "OpenDialog1", QFileDialog::AcceptOpen);
    return OpenDialog1;
}

void TfrmColorPick::btnSavePaletteClick()
{
    if (const auto error = savePalette())
        showErrorBox(*error);
}

void TfrmColorPick::btnLoadPaletteClick()
{
    if (const auto error = loadPalette())
        showErrorBox(*error);
}

std::optional<QString> TfrmColorPick::savePalette()
{
    const std::optional<QString> path = askForFile(saveDialog());
    if (!path)
        return std::nullopt;
    pigmora::PaletteColors colors = m_palette.colors();

    std::string contents;
    if (formatOf(*path, SaveDialog1->selectedNameFilter()) == PaletteFormat::Gimp) {
        // GIMP knows no system colours: it gets the colours the swatches show.
        for (pigmora::TColor &color : colors)
            color = resolvedColor(color);
        contents = pigmora::writeGimpPalette(colors, QFileInfo(*path).completeBaseName().toStdString());
    } else {
        contents = pigmora::writePalette(colors);
    }
    return writeFileWhole(*path, QByteArray::fromStdString(contents));
}

// The whole file is checked before any swatch changes, so a bad file leaves all six as they were.
std::optional<QString> TfrmColorPick::loadPalette()
{
    const std::optional<QString> path = askForFile(openDialog());
    if (!path)
        return std::nullopt;
    const PaletteReader reader = formatOf(*path, OpenDialog1->selectedNameFilter()) == PaletteFormat::Gimp
        ? PaletteReader{pigmora::readGimpPalette}
        : PaletteReader{pigmora::readPalette};
    const auto result = readPaletteFile(*path, reader);
    if (const auto *message = std::get_if<QString>(&result))
        return *message;
    m_palette.setColors(std::get<pigmora::PaletteColors>(result));
    showPalette();
    return std::nullopt;
}
