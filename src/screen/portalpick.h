#pragma once

#include "screen/screenaccess.h"

// Desktops where no application may read the screen (Wayland): the desktop portal's
// Screenshot.PickColor lets the user pick one colour with the desktop's own picker. There
// is no live sampling and no magnifier.
class PortalScreenAccess : public ScreenAccess
{
public:
    // Asks the session bus whether a portal with PickColor (Screenshot version 2 or later)
    // is there.
    PortalScreenAccess();

    Kind kind() const override { return m_available ? Kind::PickOnce : Kind::Unavailable; }
    QString limitation() const override;
    void pickColor(QWindow *parent, PickHandler done) override;

private:
    bool m_available = false;
    QString m_missing;
    int m_requests = 0;
};
