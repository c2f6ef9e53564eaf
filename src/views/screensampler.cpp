#include "views/screensampler.h"

#include <QTimer>

namespace {
constexpr int samplingIntervalMs = 40;
}

ScreenSampler::ScreenSampler(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ScreenSampler"));
    m_timer->setObjectName(QStringLiteral("abfColorPicker1"));
    m_timer->setInterval(samplingIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ScreenSampler::tick);
}

ScreenSampler::~ScreenSampler() = default;

ScreenAccess &ScreenSampler::screen()
{
    if (!m_screen) {
        m_screen = createScreenAccess();
        m_screen->notifyKindChanges([this] { Q_EMIT kindChanged(); });
        Q_EMIT kindChanged();
    }
    return *m_screen;
}

void ScreenSampler::start()
{
    m_timer->start();
}

void ScreenSampler::stop()
{
    m_timer->stop();
    if (m_screen)
        m_screen->endSampling();
}

bool ScreenSampler::isSampling() const
{
    return m_timer->isActive();
}

void ScreenSampler::startUntilClick()
{
    m_screen->beginSampling([this](Qt::MouseButton button) { Q_EMIT endedByUser(button != Qt::NoButton); },
                            [this](QKeyCombination key) { Q_EMIT keyPressed(key); });
    m_timer->start();
}
