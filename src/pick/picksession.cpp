#include "pick/picksession.h"

#include "colour/codeformats.h"
#include "pick/lenspicture.h"
#include "screen/desktop.h"
#include "screen/markgap.h"

namespace {

// The window's magnifier, whose picture the lens shows.
constexpr QSize magnifierSize(166, 130);

QString codeOf(int formatIndex, QColor colour)
{
    const std::string code =
        pigmora::colorCodeText(formatIndex, pigmora::packColor(colour.red(), colour.green(), colour.blue()));
    return QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
}

} // namespace

PickSession::PickSession(std::unique_ptr<ScreenAccess> screen, const PickSettings &settings, int formatIndex,
                         QObject *parent)
    : QObject(parent)
    , m_eyedropper(std::move(screen), this)
    , m_formatIndex(formatIndex)
{
    m_eyedropper.setMagnifierSize(magnifierSize);
    m_eyedropper.setZoomIndex(settings.zoomIndex);
    m_eyedropper.setMarker(settings.marker);
    connect(&m_eyedropper, &Eyedropper::sampled, this, &PickSession::showLens);
    connect(&m_eyedropper, &Eyedropper::finished, this, &PickSession::finish);
    connect(&m_eyedropper, &Eyedropper::desktopPickEnded, this, &PickSession::desktopPickEnded);
}

void PickSession::start()
{
    if (m_eyedropper.canTakePointer()) {
        m_eyedropper.start(Eyedropper::Session::Pick, QColor());
        return;
    }
    // Without live sampling, a WAYLAND_DISPLAY left over from another session is the likely
    // cause; the user is better told what is wrong.
    if (const QByteArray stale = desktopProfile().staleWaylandDisplay; !stale.isEmpty()) {
        Q_EMIT failed(QStringLiteral("дисплей Wayland «%1» недоступен: к нему нельзя подключиться. Если сеанс "
                                     "работает на X11, уберите переменную WAYLAND_DISPLAY.")
                          .arg(QString::fromLocal8Bit(stale)));
        return;
    }
    if (m_eyedropper.screen().desktopPicker()) {
        m_eyedropper.pickFromDesktop(nullptr);
        return;
    }
    const QString limitation = m_eyedropper.screen().limitation();
    Q_EMIT failed(limitation.isEmpty()
                      ? QStringLiteral("на этом рабочем столе нельзя следить за указателем вне своего окна")
                      : limitation);
}

void PickSession::cancel()
{
    m_eyedropper.cancel();
}

bool PickSession::LensInputs::operator==(const LensInputs &other) const
{
    return pointer == other.pointer && display == other.display && sampled == other.sampled && colour == other.colour
        && gap == other.gap && magnified == other.magnified;
}

void PickSession::showLens(const EyedropperSample &sample)
{
    LensInputs inputs{sample.pointer.pixel, sample.display, sample.sampledArea,
                      sample.magnified,     sample.colour,  markGap(sample.speed)};
    if (m_lensShown == inputs)
        return;
    if (inputs.gap) {
        const PointerPicture picture =
            pickPointerPicture(inputs.pointer, inputs.display, inputs.sampled, inputs.magnified, inputs.colour,
                               codeOf(m_formatIndex, inputs.colour), *inputs.gap);
        m_eyedropper.setPointerPicture(picture.image, picture.hotSpot);
    } else {
        m_eyedropper.setPointerPicture({}, {});
    }
    m_lensShown = std::move(inputs);
}

void PickSession::finish(const EyedropperResult &result)
{
    switch (result.outcome) {
    case EyedropperResult::Outcome::Picked: Q_EMIT picked(result.colour, codeOf(m_formatIndex, result.colour)); return;
    case EyedropperResult::Outcome::Cancelled: Q_EMIT cancelled(); return;
    case EyedropperResult::Outcome::Failed: Q_EMIT failed(result.message); return;
    }
}

void PickSession::desktopPickEnded(std::optional<QColor> colour)
{
    if (colour)
        Q_EMIT picked(*colour, codeOf(m_formatIndex, *colour));
    else if (!m_eyedropper.screen().desktopPicker())
        Q_EMIT failed(m_eyedropper.screen().limitation());
    else
        Q_EMIT cancelled();
}
