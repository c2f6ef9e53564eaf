#pragma once

#include "pick/picksettings.h"
#include "views/eyedropper.h"

#include <QObject>

#include <optional>

// One pick of one pixel's colour from the screen, without the window. On desktops whose
// screen the program reads live, the pointer and the keyboard are taken, the pointer
// carries a lens that follows it at the eyedropper's rate, a left click picks the pixel
// under it and Escape or another button cancels; elsewhere the desktop's own picker picks.
class PickSession : public QObject
{
    Q_OBJECT

public:
    // `formatIndex` is the code format the lens shows.
    PickSession(std::unique_ptr<ScreenAccess> screen, const PickSettings &settings, int formatIndex,
                QObject *parent = nullptr);

    void start();
    // Ends a running pick as cancelled and gives the pointer and the keyboard back.
    void cancel();

Q_SIGNALS:
    // The colour picked and its code in the session's format.
    void picked(QColor colour, const QString &code);
    void cancelled();
    // The desktop cannot be picked from; `reason` says why.
    void failed(const QString &reason);

private:
    void showLens(const EyedropperSample &sample);
    void finish(const EyedropperResult &result);
    void desktopPickEnded(std::optional<QColor> colour);

    // What the lens shown last was drawn from: with the pointer and the screen still, the
    // lens is neither drawn nor sent to the display again.
    struct LensInputs
    {
        QPoint pointer;
        QRect display;
        QRect sampled;
        QImage magnified;
        QColor colour;
        std::optional<int> gap; // none: the pointer moves too fast for a lens

        bool operator==(const LensInputs &other) const;
    };

    Eyedropper m_eyedropper;
    int m_formatIndex;
    std::optional<LensInputs> m_lensShown;
};
