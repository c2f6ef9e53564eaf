#include "screen/wlrscreen.h"

#include "screen/markgap.h"
#include "views/outputmapping.h"

#include <cmath>

namespace {

// Captures that get no answer in a row before the compositor counts as stuck.
constexpr int unansweredCapturesAllowed = 3;

QString lostConnection()
{
    return QStringLiteral("связь с композитором Wayland прервалась");
}

} // namespace

std::unique_ptr<WlrScreenAccess> WlrScreenAccess::create()
{
    auto display = WlrDisplay::connectToCompositor();
    if (!display)
        return nullptr;
    std::unique_ptr<WlrScreenAccess> screen(new WlrScreenAccess);
    screen->useConnection(std::move(display));
    return screen;
}

WlrScreenAccess::Connection::Connection(std::unique_ptr<WlrDisplay> connected)
    : display(std::move(connected))
    , overlay(*display)
    , capture(*display)
{ }

WlrScreenAccess::~WlrScreenAccess() = default;

bool WlrScreenAccess::useConnection(std::unique_ptr<WlrDisplay> display)
{
    if (!display)
        return false;
    m_connection = std::make_unique<Connection>(std::move(display));
    QObject::connect(&m_connection->overlay, &WlrOverlay::clicked, &m_events,
                     [this](Qt::MouseButton button, QPointF position) {
                         end({SamplingEnd::Reason::Clicked, button, readingOf(position, nullptr), {}});
                     });
    QObject::connect(&m_connection->overlay, &WlrOverlay::cancelled, &m_events, [this] { end({}); });
    QObject::connect(&m_connection->overlay, &WlrOverlay::keyTyped, &m_events, [this](QKeyCombination key) {
        if (m_key)
            m_key(key);
    });
    QObject::connect(
        m_connection->display.get(), &WlrDisplay::connectionLost, &m_events, [this] { dropConnection(); },
        Qt::QueuedConnection);
    return true;
}

void WlrScreenAccess::dropConnection()
{
    end({SamplingEnd::Reason::Failed, Qt::NoButton, {}, lostConnection()});
    m_pointerOutput.reset();
    m_connection.reset();
}

void WlrScreenAccess::end(const SamplingEnd &end)
{
    // The caller's handler gives the pointer back, which clears m_ended.
    if (const Ended ended = m_ended)
        ended(end);
}

void WlrScreenAccess::take(Ended ended, KeyTyped key)
{
    m_ended = std::move(ended);
    m_key = std::move(key);
    if (!m_connection && !useConnection(WlrDisplay::connectToCompositor())) {
        // The caller starts its sampling after this returns; end it from the event loop.
        QMetaObject::invokeMethod(
            &m_events,
            [this] {
                end({SamplingEnd::Reason::Failed, Qt::NoButton, {}, lostConnection()});
            },
            Qt::QueuedConnection);
        return;
    }
    m_connection->capturesUnanswered = 0;
    m_connection->overlay.show();
}

void WlrScreenAccess::giveBack()
{
    m_ended = nullptr;
    m_key = nullptr;
    if (m_connection)
        m_connection->overlay.hide();
}

std::shared_ptr<const WlrOutput> WlrScreenAccess::followPointer()
{
    if (!m_connection)
        return nullptr;
    // What has arrived by now, so the position is as fresh as the capture that follows.
    m_connection->display->dispatchOnce(0);
    if (!m_connection)
        return nullptr;
    if (const auto position = m_connection->overlay.pointerPosition()) {
        m_pointer = *position;
        m_pointerOutput = m_connection->overlay.pointerOutput();
    }
    // The output may have gone since the pointer was last seen on it.
    if (m_pointerOutput && !m_connection->display->output(m_pointerOutput->registryName))
        m_pointerOutput.reset();
    return m_pointerOutput;
}

std::optional<PointerReading> WlrScreenAccess::readTakenPointer()
{
    const auto output = followPointer();
    if (!m_connection)
        return std::nullopt;
    return readingOf(m_pointer, output);
}

PointerReading WlrScreenAccess::readingOf(QPointF position, std::shared_ptr<const WlrOutput> output) const
{
    if (!output && m_connection) {
        for (const auto &candidate : m_connection->display->outputs()) {
            if (QRectF(candidate->logical).contains(position))
                output = candidate;
        }
    }
    return {devicePixel(position, output), QPoint(int(std::floor(position.x())), int(std::floor(position.y())))};
}

void WlrScreenAccess::markSampledArea(const QRect &area, int speed)
{
    if (!m_connection)
        return;
    const std::optional<int> gap = markGap(speed);
    QRect marked = gap && area.contains(QPoint(0, 0)) ? area : QRect();
    // The ring's pixels are those of the output's whole scale, which a fractional scale shows
    // smaller: the area widens to keep the ring outside what is read.
    const double widen =
        m_pointerOutput ? m_pointerOutput->scale / pigmora::deviceScale(m_pointerOutput->geometry()) : 1;
    if (!marked.isEmpty() && widen != 1)
        marked =
            QRect(QPoint(int(std::floor(marked.left() * widen)) - 1, int(std::floor(marked.top() * widen)) - 1),
                  QPoint(int(std::ceil((marked.right() + 1) * widen)), int(std::ceil((marked.bottom() + 1) * widen))));
    m_connection->overlay.setSampledArea(marked, gap.value_or(0));
}

void WlrScreenAccess::setPointerPicture(const QImage &picture, QPoint hotSpot)
{
    if (m_connection)
        m_connection->overlay.setPointerPicture(picture, hotSpot);
}

QPoint WlrScreenAccess::devicePixel(QPointF position, const std::shared_ptr<const WlrOutput> &output)
{
    if (!output)
        return QPoint(int(std::floor(position.x())), int(std::floor(position.y())));
    const pigmora::PixelPoint pixel = pigmora::devicePixelAt(output->geometry(), {position.x(), position.y()});
    return output->logical.topLeft() + QPoint(pixel.x, pixel.y);
}

QRect WlrScreenAccess::displayAt(QPoint pixel) const
{
    if (!m_connection)
        return {};
    const auto deviceRect = [](const WlrOutput &output) {
        const pigmora::OutputGeometry geometry = output.geometry();
        return QRect(output.logical.topLeft(), QSize(pigmora::deviceWidth(geometry), pigmora::deviceHeight(geometry)));
    };
    // The device grids of outputs of different scales overlap; the pointer's output is the
    // one the pixel was counted on.
    if (m_pointerOutput && deviceRect(*m_pointerOutput).contains(pixel))
        return deviceRect(*m_pointerOutput);
    for (const auto &output : m_connection->display->outputs()) {
        if (deviceRect(*output).contains(pixel))
            return deviceRect(*output);
    }
    return {};
}

QImage WlrScreenAccess::capture(const QRect &rect)
{
    if (!m_connection)
        return {};
    const auto output = m_pointerOutput;
    QImage image(rect.size(), QImage::Format_RGB32);
    QPointF origin = rect.topLeft();
    double density = 1;
    if (output) {
        const pigmora::OutputGeometry geometry = output->geometry();
        const QPoint local = rect.topLeft() - output->logical.topLeft();
        const pigmora::LogicalPoint start = pigmora::logicalPointAt(geometry, local.x(), local.y());
        origin = QPointF(start.x, start.y);
        density = pigmora::deviceScale(geometry);
    }
    if (m_connection->capture.capture(image, origin, density)) {
        m_connection->capturesUnanswered = 0;
        return image;
    }
    if (++m_connection->capturesUnanswered >= unansweredCapturesAllowed)
        m_connection->display->giveUp();
    return {};
}
