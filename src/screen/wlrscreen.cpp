#include "screen/wlrscreen.h"

#include <cmath>

std::unique_ptr<WlrScreenAccess> WlrScreenAccess::create()
{
    auto display = WlrDisplay::connectToCompositor();
    if (!display)
        return nullptr;
    return std::unique_ptr<WlrScreenAccess>(new WlrScreenAccess(std::move(display)));
}

WlrScreenAccess::WlrScreenAccess(std::unique_ptr<WlrDisplay> display)
    : m_display(std::move(display))
    , m_overlay(*m_display)
    , m_capture(*m_display)
{
    QObject::connect(&m_overlay, &WlrOverlay::clicked, [this] {
        if (m_ended)
            m_ended(true);
    });
    QObject::connect(&m_overlay, &WlrOverlay::cancelled, [this] {
        if (m_ended)
            m_ended(false);
    });
}

WlrScreenAccess::~WlrScreenAccess() = default;

void WlrScreenAccess::beginSampling(SamplingEnded ended)
{
    m_ended = std::move(ended);
    m_overlay.show();
}

void WlrScreenAccess::endSampling()
{
    m_ended = nullptr;
    m_overlay.hide();
}

const WlrOutput *WlrScreenAccess::followPointer()
{
    if (const auto position = m_overlay.pointerPosition()) {
        m_pointer = *position;
        m_pointerOutput = m_overlay.pointerOutput();
    }
    // The output may have gone since the pointer was last seen on it.
    for (const auto &output : m_display->outputs()) {
        if (output.get() == m_pointerOutput)
            return output.get();
    }
    return nullptr;
}

QPoint WlrScreenAccess::pointerPixel()
{
    const WlrOutput *output = followPointer();
    if (!output)
        return QPoint(int(std::floor(m_pointer.x())), int(std::floor(m_pointer.y())));
    const QPointF local = (m_pointer - QPointF(output->logical.topLeft())) * output->scale;
    return output->logical.topLeft() + QPoint(int(std::floor(local.x())), int(std::floor(local.y())));
}

QPoint WlrScreenAccess::pointerPosition()
{
    followPointer();
    return QPoint(int(std::floor(m_pointer.x())), int(std::floor(m_pointer.y())));
}

QImage WlrScreenAccess::capture(const QRect &rect)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    const WlrOutput *output = followPointer();
    const int scale = output ? output->scale : 1;
    const QPointF anchor = output ? QPointF(output->logical.topLeft()) : QPointF();
    const QPointF origin = anchor + (QPointF(rect.topLeft()) - anchor) / scale;
    const QRect area = QRectF(origin, QSizeF(rect.size()) / scale).toAlignedRect();
    m_overlay.clearFrameFrom(area);
    m_capture.capture(image, origin, scale);
    m_overlay.drawFrame(area);
    return image;
}
