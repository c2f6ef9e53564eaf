#pragma once

#include "colour/colorstate.h"
#include "palette/palette.h"
#include "shell/settingscodec.h"

#include <QObject>

#include <array>

class ColorSwatch;
class QAction;
class QComboBox;
class QWidget;

// The window's state that outlives a run. The store saves it from here and restores it here
// before the controls are set to show it.
struct StoredState
{
    pigmora::ColorState *color = nullptr;
    pigmora::Palette *palette = nullptr;
    int *codeFormat = nullptr; // the index in the code format list, -1 for none
    int *zoomIndex = nullptr; // the index in the zoom list
};

// The controls that show the stored state, and those whose state is their own (the caption
// font, the marker items).
struct StoredControls
{
    ColorSwatch *pnlColor = nullptr; // shows the colour; holds its caption font
    QAction *Cross1 = nullptr;
    QAction *Rectangle1 = nullptr;
    QAction *None1 = nullptr;
    QComboBox *cbxDisplay = nullptr;
    QComboBox *cbxZoom = nullptr;
    std::array<ColorSwatch *, 6> mempans{};
};

// The main window's per-user settings store (organisation "Vantrel", application
// "Pigmora"): the window's place, its stored state and the controls that show it. A stored place that
// would not be wholly in sight is moved onto the nearest display. A save that fails shows
// the standard error box, or at the session's end a line on standard error; a restore never
// reports anything. Settings not saved by the time the application quits are saved then.
class FormStorage : public QObject
{
    Q_OBJECT

public:
    FormStorage(QWidget *window, const StoredState &state, const StoredControls &controls);

    // Places the window, sets the stored state and makes the controls show it. Only the
    // first call reads the store.
    void restore();
    // How a save that fails says so: the error box, or standard error where there may be no
    // display and nobody to answer a box (the desktop session is ending).
    enum class FailureReport { Box, StandardError };

    // Writes everything; false (after the report) when the store cannot be written.
    // `atDestruction` marks a save that no close request asked for.
    bool save(bool atDestruction, FailureReport report = FailureReport::Box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    pigmora::StoredProperties storedProperties() const;
    void applyProperties(const pigmora::StoredProperties &properties);
    void applyFont(const pigmora::StoredFont &stored, const pigmora::StoredFont &current);
    pigmora::StoredPlacement storedPlacement(bool atDestruction) const;
    void applyPlacement(const pigmora::RestoredPlacement &placement);
    int pixelsPerInch() const;

    QWidget *m_window;
    StoredState m_state;
    StoredControls m_controls;
    // What the caption font holds that a Qt font cannot: kept as restored and written back.
    int m_fontCharset = pigmora::StoredFont().charset;
    pigmora::FontPitch m_fontPitch = pigmora::FontPitch::Default;
    pigmora::TColor m_fontColor = pigmora::StoredFont().color;
    bool m_restored = false;
    bool m_saveDue = false; // restored, and no save tried since
    bool m_storeUnreadable = false; // the file did not wholly read as settings
};
