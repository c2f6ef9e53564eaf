#pragma once

#include "screen/screenaccess.h"

#include <QObject>

#include <memory>

class QTimer;

// The eyedropper's sampling timer and the screen it reads. The timer ticks every 40 ms on
// the user-interface thread while started; a tick that falls due during a long one is
// delivered once afterwards. The screen backend is built when first asked for, never at
// start-up: on some desktops that means talking to another process.
class ScreenSampler : public QObject
{
    Q_OBJECT

public:
    explicit ScreenSampler(QObject *parent);
    ~ScreenSampler() override;

    // The backend of the platform the program runs on, built at the first call.
    ScreenAccess &screen();
    bool isLive() { return screen().kind() == ScreenAccess::Kind::Live; }

    void start();
    void stop();

    // Where the screen follows the pointer only under a cover of its own, sampling runs
    // from a click on the grab button until the user clicks anywhere or presses Escape.
    bool samplesUntilClick() { return screen().samplesUntilClick(); }
    bool isSampling() const;
    void startUntilClick();

Q_SIGNALS:
    void tick();
    // The backend was built, or learnt later what it can do: its kind() or limitation()
    // may differ from before.
    void kindChanged();
    // Sampling started by startUntilClick() ends: true for the click, false for Escape.
    void endedByUser(bool picked);
    // A key pressed during such sampling, which the window does not receive itself.
    void keyPressed(QKeyCombination key);

private:
    std::unique_ptr<ScreenAccess> m_screen;
    QTimer *m_timer;
};
