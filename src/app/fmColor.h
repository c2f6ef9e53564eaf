#pragma once

#include "colour/colorstate.h"
#include "colour/randomgenerator.h"
#include "colour/tcolor.h"
#include "palette/palette.h"
#include "shell/settingscodec.h"
#include "views/eyedropper.h"

#include <QWidget>

#include <array>
#include <optional>

class ColorSwatch;
class CurrencyEdit;
class GrabButton;
class FormStorage;
class ImageView;
class QAction;
class QColorDialog;
class QComboBox;
class QFileDialog;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class TfrmAbout;
class WindowFrame;
class WindowMover;

// The input group that started a change of the current colour.
enum ChangeSource : int {
    FromRGBBoxes = 2,
    FromRGBSliders = 3,
    FromHSVBoxes = 4,
    FromHSVSliders = 5,
};

// The main window: a view of one colour state (`pigmora::ColorState`), every input and view
// that shows it, and the commands. A handler passes the user's input to the state and
// writes what the state says every control must now show.
class TfrmColorPick : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmColorPick(QWidget *parent = nullptr);
    ~TfrmColorPick() override;

    // The stored settings come back as the window is first shown, before `FormShow`.
    void setVisible(bool visible) override;
    // `color` takes the stored colour's place as the window is next shown: after the stored
    // settings come back, before the window appears.
    void setColorOnShow(pigmora::TColor color) { m_colorOnShow = color; }

    // The store of the window's settings, for a save that no close of the window asks for.
    FormStorage &formStorage() const { return *FormStorage1; }

    pigmora::TColor currentColor() const;
    // Makes `color` current and rewrites every input and view.
    void setCurrentColor(pigmora::TColor color);

    // A change from `source`: the state takes the group's input and says what every other
    // control shows, which updatevalues writes.
    void UpdateColor(ChangeSource source);
    void updatevalues(const pigmora::Refresh &refresh);
    // While changes are disabled the inputs' handlers do nothing; the calls nest.
    void disablechanges();
    void enablechanges();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createRGBPanel();
    void createHSVPanel();
    void createCodePanel();
    void createPalettePanel();
    void createNamedColorPanel();
    void createMagnifierPanel();
    void createMenus();
    void createWindowMenu();
    void setTabOrders();
    void createAccessibleTexts();
    void FormCreate();

    // Records an undo point, makes `color` current and runs the full refresh.
    void replaceColor(pigmora::TColor color);

    void writeControls(const pigmora::Refresh &refresh);

    // Change handlers of the thirteen inputs.
    void connectInputs();
    void CurrencyEdit1Change();
    void ScrollBarBlueChange();
    void ScrollBarBrightnessChange();
    void CurrencyEdit4Change();
    void ScrollBarHueChange();

    void FormShow();
    void btnInvertClick();
    void btnRandomClick();
    void btnDialogClick();
    QColorDialog *colorDialog(); // built on first use, then kept
    void btnCloseClick();

    // Colour codes.
    QString getcolorstring(pigmora::TColor color) const;
    // Nothing when the text is no code of the chosen format.
    std::optional<pigmora::TColor> translatecolor(const QString &text) const;
    void cbxDisplayChange();
    void HTMLHex1Click(int tag);
    void btnSetClick();
    void btnCopyClick();

    // What a screen reader says of the swatches: their colour's code, in HTML when no
    // format is chosen.
    QString spokenColorCode(pigmora::TColor color) const;
    void describeSwatch(ColorSwatch *swatch);
    void describeSwatches();

    // Named colours.
    void cbxColorsChange();

    // History.
    void setnewcolor();
    void UndoColorChange1Click();
    void RedoColorchange1Click();

    // Strips and wheel.
    void paintInitialRamps();
    void UpdateRGBRectangles(const std::array<int, 3> &positions);
    void UpdateHSVRectangles(const std::array<int, 3> &positions);
    void UpdateCircle(int value);
    void UpdateHueSaturationfromMouse(QPoint position);
    void imgColorWheelMouseDown(Qt::MouseButton button, QPoint position);
    void imgColorWheelMouseMove(QPoint position);
    void imgColorWheelMouseUp();

    // Window behaviours, the About box and the documents.
    void AlwaysonTop1Click();
    void ShowHideTitlebar1Click();
    void UseTextClick();
    void ChangeFont1Click();
    void VisitVantrelSoftwareWebsite1Click();
    void ShowHelpfile1Click();
    void AboutPigmora1Click();

    // Palette swatches and the palette file.
    void connectSwatch(std::size_t index);
    // Puts `color` in the palette at `index` and shows it on that swatch.
    void storeSwatch(std::size_t index, pigmora::TColor color);
    void showPalette();
    QFileDialog *saveDialog();
    QFileDialog *openDialog();
    void mempan1MouseDown(std::size_t index, Qt::MouseButton button);
    void mempan2MouseMove(std::size_t index);
    void SaveColor11Click();
    void SaveColor21Click();
    void SaveColor31Click();
    void SaveColor41Click();
    void SaveColor51Click();
    void SaveColor61Click();
    void SaveColorHere1Click();
    void SetasBackground1Click();
    void SetasTextColor1Click();
    void Copy1Click();
    void btnLoadPaletteClick();
    void btnSavePaletteClick();
    // The message of what failed, or nothing (also when the user cancels).
    std::optional<QString> loadPalette();
    std::optional<QString> savePalette();

    // Eyedropper and magnifier.
    void createEyedropper();
    void showGrabAvailability();
    void btnGrabMouseDown();
    void btnGrabMouseUp(Qt::MouseButton button, QPointF globalPosition);
    void startSampling(Eyedropper::Session session);
    void samplingStarted();
    void releaseChangesHeldBySampling();
    void samplingFinished(const EyedropperResult &result);
    void samplingKeyPressed(QKeyCombination key);
    void abfColorPicker1Timer(const EyedropperSample &sample);
    void Zoom1X1Click(int tag);
    void Cross1Click(int tag);
    int checkedCrosshairMode() const;
    void SetCoordinates1Click();
    void ResetCoordinates2Click();
    void ClearZoomWindow1Click();
    void pickFromMagnifier(QPoint position);
    void imgMagnifierMouseDown(Qt::MouseButton button, QPoint position);
    void imgMagnifierMouseMove(QPoint position);
    void imgMagnifierMouseUp();

    // Moving the window by its face, its title bar, and the stored settings.
    void createShellServices();
    void FormMouseDown(Qt::MouseButton button, QPoint globalPosition);
    void HideTitlebar();
    void ShowTitlebar();

    // Controls, named as the window's designer named them.
    QFrame *Bevel6 = nullptr;
    ColorSwatch *pnlColor = nullptr;
    QFrame *pnlColorCode = nullptr;
    QFrame *pnlRGB = nullptr;
    QFrame *pnlHSV = nullptr;
    QFrame *pnlButtons = nullptr;
    QFrame *Bevel9 = nullptr;
    ImageView *imgColorWheel = nullptr;
    QFrame *pnlPalette = nullptr;
    QFrame *pnlHTMLColor = nullptr;
    QPushButton *btnAbout = nullptr;
    QPushButton *btnClose = nullptr;
    QFrame *pnlMagnifier = nullptr;

    QPushButton *btnInvert = nullptr;
    QPushButton *btnRandom = nullptr;
    QPushButton *btnDialog = nullptr;

    CurrencyEdit *CurrencyEdit1 = nullptr;
    CurrencyEdit *CurrencyEdit2 = nullptr;
    CurrencyEdit *CurrencyEdit3 = nullptr;
    QScrollBar *ScrollBarRed = nullptr;
    QScrollBar *ScrollBarGreen = nullptr;
    QScrollBar *ScrollBarBlue = nullptr;
    QScrollBar *ScrollBarBrightness = nullptr;
    ImageView *imgRed = nullptr;
    ImageView *imgGreen = nullptr;
    ImageView *imgBlue = nullptr;
    ImageView *imgBrightness = nullptr;

    CurrencyEdit *CurrencyEdit4 = nullptr;
    CurrencyEdit *CurrencyEdit5 = nullptr;
    CurrencyEdit *CurrencyEdit6 = nullptr;
    QScrollBar *ScrollBarHue = nullptr;
    QScrollBar *ScrollBarSaturation = nullptr;
    QScrollBar *ScrollBarValue = nullptr;
    ImageView *imgHue = nullptr;
    ImageView *imgSatur = nullptr;
    ImageView *imgValue = nullptr;

    QComboBox *cbxDisplay = nullptr;
    QLineEdit *edtColor = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnSet = nullptr;

    std::array<ColorSwatch *, 6> mempans{};
    QPushButton *btnLoadPalette = nullptr;
    QPushButton *btnSavePalette = nullptr;
    std::size_t popupSwatch = 0; // the index of the swatch PopupMenu2 was last opened on
    QFileDialog *SaveDialog1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;

    QComboBox *cbxColors = nullptr;

    QLabel *lblRed = nullptr;
    QLabel *lblGreen = nullptr;
    QLabel *lblBlue = nullptr;
    QLabel *lblBrightness = nullptr;
    QLabel *lblHue = nullptr;
    QLabel *lblSaturation = nullptr;
    QLabel *lblValue = nullptr;
    QLabel *lblPalette = nullptr;
    QLabel *lblHTMLColor = nullptr;
    QLabel *lblX = nullptr;
    QLabel *lblY = nullptr;

    GrabButton *btnGrab = nullptr;
    QComboBox *cbxZoom = nullptr;
    QLabel *lblXPos = nullptr;
    QLabel *lblYPos = nullptr;
    QLabel *pnlMagnifierArea = nullptr;
    ImageView *Image1 = nullptr;
    ImageView *imgMagnifier = nullptr;

    QColorDialog *ColorDialog1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *SetasTextColor1 = nullptr;
    QAction *AlwaysonTop1 = nullptr;
    QAction *Cross1 = nullptr;
    QAction *Rectangle1 = nullptr;
    QAction *None1 = nullptr;
    QAction *UseText = nullptr;

    pigmora::ColorState m_state;
    pigmora::Palette m_palette;
    // What the code format and zoom lists show: their indexes, -1 for no format.
    int m_codeFormat = -1;
    int m_zoomIndex = pigmora::DefaultZoomIndex;
    int m_changesHeld = 0;
    bool m_writingControls = false;
    std::optional<pigmora::Refresh> m_nextRefresh;

    pigmora::RandomGenerator m_random;
    bool Dragging = false;

    Eyedropper *abfColorPicker1 = nullptr;
    // The inputs are held from the start of sampling until its first tick or its end.
    bool m_changesHeldBySampling = false;
    bool m_shown = false;
    std::optional<pigmora::TColor> m_colorOnShow;

    WindowMover *m_mover = nullptr;
    WindowFrame *m_frame = nullptr;
    FormStorage *FormStorage1 = nullptr;
    TfrmAbout *frmAbout = nullptr; // built at its first use
    bool TitlebarShown = true;
};
