#pragma once

#include "app/fmColor.h"
#include "views/screensampler.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QTimer>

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
    void close() { m_window.reset(); }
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
    ScreenSampler *sampler() const { return m_window->findChild<ScreenSampler *>(); }
    void clickGrab() const { QTest::mouseClick(find<QAbstractButton>("btnGrab"), Qt::LeftButton); }
    void tick() const { QMetaObject::invokeMethod(find<QTimer>("abfColorPicker1"), "timeout"); }
    // The coordinate readout shows `position`.
    bool readsAt(QPoint position) const
    {
        return label("lblXPos") == QString::number(position.x()) && label("lblYPos") == QString::number(position.y());
    }

private:
    std::unique_ptr<TfrmColorPick> m_window;
};
