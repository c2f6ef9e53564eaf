#include "pick/picksession.h"

#include "colour/codeformats.h"
#include "pick/lenspicture.h"
#include "views/magnifierimage.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr int samplingIntervalMs = 40;
// The window's magnifier, whose picture the lens shows.
constexpr QSize magnifierSize(166, 130);

QString codeOf(int formatIndex, QColor colour)
{
    const std::string code =
        pigmora::colorCodeText(formatIndex, pigmora::packColor(colour.red(), colour.green(), colour.blue()));
    return QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
}

} // namespace

PickSession::PickSession(ScreenAccess &screen, const PickSettings &settings, int formatIndex, QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_settings(settings)
    , m_formatIndex(formatIndex)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("lensTimer"));
    m_timer->setInterval(samplingIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &PickSession::tick);
}

PickSession::~PickSession()
{
    if (m_sampling)
        m_screen.endSampling();
}

void PickSession::start()
{
    switch (m_screen.kind()) {
    case ScreenAccess::Kind::Live:
        if (m_screen.canSampleUntilClick())
            startLive();
        else
            Q_EMIT failed(QStringLiteral("на этом рабочем столе нельзя следить за указателем вне своего окна"));
        return;
    case ScreenAccess::Kind::PickOnce: pickWithDesktopPicker(); return;
    case ScreenAccess::Kind::Unavailable: Q_EMIT failed(m_screen.limitation()); return;
    }
}

void PickSession::startLive()
{
    m_sampling = true;
    m_screen.beginSampling([this](Qt::MouseButton button) { end(button); }, [](QKeyCombination) {});
    m_timer->start();
    tick();
}

void PickSession::pickWithDesktopPicker()
{
    QPointer<PickSession> session(this);
    m_screen.pickColor(nullptr, [session](std::optional<QColor> colour) {
        if (!session)
            return;
        if (colour)
            Q_EMIT session->picked(*colour, codeOf(session->m_formatIndex, *colour));
        else if (session->m_screen.kind() == ScreenAccess::Kind::Unavailable)
            Q_EMIT session->failed(session->m_screen.limitation());
        else
            Q_EMIT session->cancelled();
    });
}

void PickSession::tick()
{
    const pigmora::CaptureGeometry capture =
        pigmora::captureGeometry(magnifierSize.width(), magnifierSize.height(), magnifierSize.width(),
                                 magnifierSize.height(), m_settings.zoomIndex);
    const QPoint pointer = m_screen.pointerPixel();
    const QRect sampled(-capture.pointerX, -capture.pointerY, capture.width, capture.height);
    const QImage captured = m_screen.capture(sampled.translated(pointer));
    if (!captured.valid(capture.pointerX, capture.pointerY))
        return;
    const QColor colour = QColor::fromRgb(captured.pixel(capture.pointerX, capture.pointerY));
    const QImage magnified = magnifiedImage(captured, magnifierSize, capture, m_settings.marker, m_settings.zoomIndex);
    const PointerPicture picture = pickPointerPicture(pointer, m_screen.displayAt(pointer), sampled, magnified, colour,
                                                      codeOf(m_formatIndex, colour));
    m_screen.setPointerPicture(picture.image, picture.hotSpot);
}

void PickSession::end(Qt::MouseButton button)
{
    m_timer->stop();
    // The pixel is read before the cover and the grab go, while nothing else can be on it.
    QImage pixel;
    if (button == Qt::LeftButton)
        pixel = m_screen.capture(QRect(m_screen.pointerPixel(), QSize(1, 1)));
    m_sampling = false;
    m_screen.endSampling();
    if (button != Qt::LeftButton) {
        Q_EMIT cancelled();
    } else if (pixel.valid(0, 0)) {
        const QColor colour = QColor::fromRgb(pixel.pixel(0, 0));
        Q_EMIT picked(colour, codeOf(m_formatIndex, colour));
    } else {
        Q_EMIT failed(QStringLiteral("точку под указателем прочитать не удалось"));
    }
}
