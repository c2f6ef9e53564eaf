#include "screen/wlrscreen.h"

#include <cmath>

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
                     [this](Qt::MouseButton button) { endByUser(button); });
    QObject::connect(&m_connection->overlay, &WlrOverlay::cancelled, &m_events, [this] { endByUser(Qt::NoButton); });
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
    endByUser(Qt::NoButton);
    m_pointerOutput.reset();
    m_connection.reset();
}

void WlrScreenAccess::endByUser(Qt::MouseButton button)
{
    // The caller's handler ends sampling, which clears m_ended.
    if (const SamplingEnded ended = m_ended)
        ended(button);
}

void WlrScreenAccess::beginSampling(SamplingEnded ended, SamplingKey key)
{
    m_ended = std::move(ended);
    m_key = std::move(key);
    if (!m_connection && !useConnection(WlrDisplay::connectToCompositor())) {
        // The caller starts its sampling after this returns; end it from the event loop.
        QMetaObject::invokeMethod(
            &m_events, [this] { endByUser(Qt::NoButton); }, Qt::QueuedConnection);
        return;
    }
    m_connection->overlay.show();
}

void WlrScreenAccess::endSampling()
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
    if (const auto position = m_connection->overlay.pointerPosition()) {
        m_pointer = *position;
        m_pointerOutput = m_connection->overlay.pointerOutput();
    }
    // The output may have gone since the pointer was last seen on it.
    if (m_pointerOutput && !m_connection->display->output(m_pointerOutput->registryName))
        m_pointerOutput.reset();
    return m_pointerOutput;
}

void WlrScreenAccess::setPointerPicture(const QImage &picture, QPoint hotSpot)
{
    if (m_connection)
        m_connection->overlay.setPointerPicture(picture, hotSpot);
}

QPoint WlrScreenAccess::pointerPixel()
{
    return devicePixel(followPointer());
}

QPoint WlrScreenAccess::devicePixel(const std::shared_ptr<const WlrOutput> &output) const
{
    if (!output)
        return QPoint(int(std::floor(m_pointer.x())), int(std::floor(m_pointer.y())));
    const pigmora::PixelPoint pixel = pigmora::devicePixelAt(output->geometry(), {m_pointer.x(), m_pointer.y()});
    return output->logical.topLeft() + QPoint(pixel.x, pixel.y);
}

QPoint WlrScreenAccess::pointerPosition()
{
    followPointer();
    return QPoint(int(std::floor(m_pointer.x())), int(std::floor(m_pointer.y())));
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
    const auto output = followPointer();
    if (!m_connection)
        return {};
    QImage image(rect.size(), QImage::Format_RGB32);
    QPointF origin = rect.topLeft();
    double density = 1;
    QRect aroundPointer = rect.translated(-devicePixel(output));
    if (output) {
        const pigmora::OutputGeometry geometry = output->geometry();
        const QPoint local = rect.topLeft() - output->logical.topLeft();
        const pigmora::LogicalPoint start = pigmora::logicalPointAt(geometry, local.x(), local.y());
        origin = QPointF(start.x, start.y);
        density = pigmora::deviceScale(geometry);
        // The ring's pixels are those of the output's whole scale, which a fractional scale
        // shows smaller: widen the area to keep the ring outside what is read.
        const double widen = output->scale / density;
        if (widen != 1)
            aroundPointer = QRect(QPoint(int(std::floor(aroundPointer.left() * widen)) - 1,
                                         int(std::floor(aroundPointer.top() * widen)) - 1),
                                  QPoint(int(std::ceil((aroundPointer.right() + 1) * widen)),
                                         int(std::ceil((aroundPointer.bottom() + 1) * widen))));
    }
    // The ring goes around the area before the copy, so the copy never finds it inside.
    m_connection->overlay.setSampledArea(aroundPointer.contains(QPoint(0, 0)) ? aroundPointer : QRect());
    const bool captured = m_connection->capture.capture(image, origin, density);
    return captured ? image : QImage();
}
