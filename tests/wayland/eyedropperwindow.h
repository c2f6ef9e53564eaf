#pragma once

#include "app/fmColor.h"
#include "views/eyedropper.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

// The main window as the Wayland tests drive its eyedropper: its controls by name, the grab
// button and the sampling tick on demand.
class EyedropperWindow
{
public:
    void open()
    {
        m_window = std::make_unique<TfrmColorPick>();
        m_window->show();
    }
    // Qt 6.4's Wayland client frees a frame callback twice when the window is hidden just as
    // the compositor's answer to it is handled on Qt's event thread, and aborts. So the window
    // stops painting and closes only once an update it asks for is delivered, which Qt holds
    // back until the answer to the last frame has come.
    void close()
    {
        m_window->setUpdatesEnabled(false);
        QWindow *const window = m_window->windowHandle();
        UpdateDelivery delivery;
        window->installEventFilter(&delivery);
        window->requestUpdate();
        if (!QTest::qWaitFor([&delivery] { return delivery.delivered; }, 5000))
            qWarning("the last frame was not answered");
        window->removeEventFilter(&delivery);
        m_window.reset();
    }
    TfrmColorPick &window() const { return *m_window; }

    template <typename Control>
    Control *find(const char *name) const
    {
        auto *control = m_window->findChild<Control *>(QLatin1String(name));
        if (!control)
            qFatal("no control named %s", name);
        return control;
    }
    QString label(const char *name) const { return find<QLabel>(name)->text(); }
    Eyedropper *sampler() const { return m_window->findChild<Eyedropper *>(); }
    void clickGrab() const { QTest::mouseClick(find<QAbstractButton>("btnGrab"), Qt::LeftButton); }
    void tick() const { QMetaObject::invokeMethod(find<QTimer>("abfColorPicker1"), "timeout"); }
    // The coordinate readout shows `position`.
    bool readsAt(QPoint position) const
    {
        return label("lblXPos") == QString::number(position.x()) && label("lblYPos") == QString::number(position.y());
    }

private:
    struct UpdateDelivery : QObject
    {
        bool delivered = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            delivered = delivered || event->type() == QEvent::UpdateRequest;
            return false;
        }
    };

    std::unique_ptr<TfrmColorPick> m_window;
};
