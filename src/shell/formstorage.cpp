#include "shell/formstorage.h"

#include "app/colorswatch.h"
#include "app/errorbox.h"
#include "app/systemcolors.h"
#include "screen/desktop.h"
#include "shell/settingsstore.h"
#include "shell/visibleplace.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace pigmora;

namespace {

// Caption fonts larger than this stop being a caption; edited values are held to it.
constexpr int largestFontPixels = 1000;

// Where the platform places windows itself (Wayland), a stored place is kept but not used.
bool canPlaceWindows()
{
    return !desktopProfile().qtOnWayland();
}

QColor qColorOf(TColor color)
{
    const TColor rgb = resolvedColor(color);
    return QColor(redOf(rgb), greenOf(rgb), blueOf(rgb));
}

TColor tColorOf(const QColor &color)
{
    return packColor(color.red(), color.green(), color.blue());
}

void setChecked(QAction *action, bool checked)
{
    const QSignalBlocker blocker(action);
    action->setChecked(checked);
}

ScreenRect screenRectOf(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// The areas of the displays that windows may take, less the desktop's panels.
std::vector<ScreenRect> availableAreas()
{
    std::vector<ScreenRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.push_back(screenRectOf(screen->availableGeometry()));
    return areas;
}

int indexInList(const QComboBox *list, int index, int outsideTheList)
{
    return index >= 0 && index < list->count() ? index : outsideTheList;
}

void setIndex(QComboBox *list, int index)
{
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(index);
}

} // namespace

FormStorage::FormStorage(QWidget *window, const StoredState &state, const StoredControls &controls)
    : QObject(window)
    , m_window(window)
    , m_state(state)
    , m_controls(controls)
{
    // A run that ends without the window being closed still keeps its settings, saved while
    // the application can still show the error box.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_saveDue)
            save(true);
    });
}

void FormStorage::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    m_saveDue = true;
    const QSettings settings(settingsOrganisation, settingsApplication);
    // Sections are parsed as they are used; parsing them all now shows whether the file is
    // wholly a settings file.
    settings.allKeys();
    m_storeUnreadable = settings.status() == QSettings::FormatError;
    if (!restoreAllowed(settingLookup(settings, true)))
        return;
    const QScreen *screen = m_window->screen();
    const QRect frame = m_window->frameGeometry();
    CurrentScreen current;
    current.pixelsPerInch = pixelsPerInch();
    current.width = screen->geometry().width();
    current.height = screen->geometry().height();
    current.windowRect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    applyPlacement(decodePlacement(settingLookup(settings, true), current));

    StoredProperties properties = storedProperties();
    decodeProperties(settingLookup(settings, false), pixelsPerInch(), properties);
    applyProperties(properties);
}

bool FormStorage::save(bool atDestruction, FailureReport report)
{
    const auto reportFailure = [report](const QString &message) {
        if (report == FailureReport::Box)
            showErrorBox(message);
        else
            std::fprintf(stderr, "pigmora: %s\n", qPrintable(withClosingFullStop(message)));
    };
    // One try per run: a failure has been reported once, and trying again at the quit would
    // only repeat the box.
    m_saveDue = false;
    const QString fileName = QSettings(settingsOrganisation, settingsApplication).fileName();
    const QFileInfo file(fileName);
    const QString folder = file.absolutePath();
    if (!QDir().mkpath(folder) || (!file.exists() && !QFileInfo(folder).isWritable())) {
        reportFailure(QStringLiteral("Failed to create key %1").arg(QStringLiteral("Vantrel\\Pigmora")));
        return false;
    }
    // The file alone, without the fallback files: an error in reading one of those would
    // hide whether this write failed.
    QSettings settings(fileName, QSettings::IniFormat);
    // The keys read out of a file that is not a settings file (random bytes, a broken edit
    // by hand) are not ours to keep.
    if (m_storeUnreadable)
        settings.clear();
    const std::vector<SettingValue> values = encodeSettings(storedPlacement(atDestruction), storedProperties());
    for (const auto &[name, text] : values)
        settings.setValue(QString::fromStdString(name), QString::fromStdString(text));
    settings.sync();
    // A format error tells only that what the file held before did not all read.
    if (settings.status() == QSettings::AccessError) {
        // The values go to the file together, so the first of them is the one that failed.
        reportFailure(QStringLiteral("Failed to set data for '%1'").arg(QString::fromStdString(values.front().first)));
        return false;
    }
    return true;
}

StoredProperties FormStorage::storedProperties() const
{
    StoredProperties properties;
    properties.color = m_state.color->color();

    const QFont font = m_controls.pnlColor->font();
    StoredFont &stored = properties.font;
    stored.charset = m_fontCharset;
    // A system colour keeps its own value while the caption shows its present RGB.
    const TColor shownColor = tColorOf(m_controls.pnlColor->palette().color(QPalette::WindowText));
    stored.color = resolvedColor(m_fontColor) == shownColor ? m_fontColor : shownColor;
    stored.height = font.pixelSize() > 0 ? -font.pixelSize() : -qRound(font.pointSizeF() * pixelsPerInch() / 72.0);
    stored.name = font.family().toStdString();
    if (font.fixedPitch())
        stored.pitch = FontPitch::Fixed;
    else
        stored.pitch = m_fontPitch == FontPitch::Fixed ? FontPitch::Default : m_fontPitch;
    stored.style = (font.bold() ? fsBold : 0u) | (font.italic() ? fsItalic : 0u) | (font.underline() ? fsUnderline : 0u)
        | (font.strikeOut() ? fsStrikeOut : 0u);

    properties.cross = m_controls.Cross1->isChecked();
    properties.rectangle = m_controls.Rectangle1->isChecked();
    properties.none = m_controls.None1->isChecked();
    properties.displayIndex = *m_state.codeFormat;
    properties.zoomIndex = *m_state.zoomIndex;
    properties.swatches = m_state.palette->colors();
    return properties;
}

void FormStorage::applyProperties(const StoredProperties &properties)
{
    // The window shows the colour in full (every input and view) as it is first shown.
    m_state.color->setColor(properties.color);
    m_state.palette->setColors(properties.swatches);
    *m_state.codeFormat = indexInList(m_controls.cbxDisplay, properties.displayIndex, -1);
    // A zoom index outside the list gives the factor the window starts with.
    *m_state.zoomIndex = indexInList(m_controls.cbxZoom, properties.zoomIndex, DefaultZoomIndex);

    m_controls.pnlColor->setColor(m_state.color->color());
    setIndex(m_controls.cbxDisplay, *m_state.codeFormat);
    setIndex(m_controls.cbxZoom, *m_state.zoomIndex);
    for (std::size_t i = 0; i < m_controls.mempans.size(); ++i)
        m_controls.mempans[i]->setColor(m_state.palette->color(i));

    applyFont(properties.font, storedProperties().font);

    setChecked(m_controls.Cross1, properties.cross);
    setChecked(m_controls.Rectangle1, properties.rectangle);
    setChecked(m_controls.None1, properties.none);
}

// Only what the store changes is set: a font set again, even to its own attributes, is
// matched anew and may come out as another face.
void FormStorage::applyFont(const StoredFont &stored, const StoredFont &current)
{
    m_fontCharset = stored.charset;
    m_fontPitch = stored.pitch;
    if (stored.color != current.color) {
        QPalette captionPalette = m_controls.pnlColor->palette();
        captionPalette.setColor(QPalette::WindowText, qColorOf(stored.color));
        m_controls.pnlColor->setPalette(captionPalette);
    }
    m_fontColor = stored.color;

    QFont font = m_controls.pnlColor->font();
    if (stored.name != current.name)
        font.setFamily(QString::fromStdString(stored.name));
    // Zero is the platform's default height: the caption keeps the size it has.
    if (stored.height != current.height && stored.height != 0)
        font.setPixelSize(static_cast<int>(std::min<long long>(std::llabs(stored.height), largestFontPixels)));
    if ((stored.pitch == FontPitch::Fixed) != (current.pitch == FontPitch::Fixed))
        font.setFixedPitch(stored.pitch == FontPitch::Fixed);
    if (stored.style != current.style) {
        font.setBold((stored.style & fsBold) != 0);
        font.setItalic((stored.style & fsItalic) != 0);
        font.setUnderline((stored.style & fsUnderline) != 0);
        font.setStrikeOut((stored.style & fsStrikeOut) != 0);
    }
    if (font != m_controls.pnlColor->font())
        m_controls.pnlColor->setFont(font);
}

StoredPlacement FormStorage::storedPlacement(bool atDestruction) const
{
    StoredPlacement placement;
    placement.showCmd = m_window->isMinimized() ? 2 : 1;
    placement.pixelsPerInch = pixelsPerInch();
    const QRect screen = m_window->screen()->geometry();
    placement.screenWidth = screen.width();
    placement.screenHeight = screen.height();
    placement.hasPosition = canPlaceWindows();
    const QRect frame = m_window->frameGeometry();
    placement.normPos = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    placement.atDestruction = atDestruction;
    return placement;
}

void FormStorage::applyPlacement(const RestoredPlacement &placement)
{
    if (placement.topLeft && canPlaceWindows()) {
        const QRect stored(QPoint(placement.topLeft->first, placement.topLeft->second),
                           m_window->frameGeometry().size());
        const ScreenRect shown = visiblePlace(screenRectOf(stored), availableAreas());
        m_window->move(shown.left, shown.top);
        // The frame that the window manager adds is known only once the window is shown.
        m_window->installEventFilter(this);
    }
    // The window has a fixed size, so a stored maximized state starts it normal.
    if (placement.state == StartState::Minimized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMinimized);
}

// Once the window manager has framed the window, the frame too is brought in sight.
bool FormStorage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Move) {
        const QRect frame = m_window->frameGeometry();
        if (frame.size() != m_window->size()) {
            m_window->removeEventFilter(this);
            const ScreenRect shown = visiblePlace(screenRectOf(frame), availableAreas());
            if (shown.left != frame.left() || shown.top != frame.top())
                m_window->move(shown.left, shown.top);
        }
    }
    return QObject::eventFilter(watched, event);
}

int FormStorage::pixelsPerInch() const
{
    return qRound(m_window->screen()->logicalDotsPerInch());
}
