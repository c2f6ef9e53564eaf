#pragma once

#include "colour/randomgenerator.h"
#include "colour/tcolor.h"
#include "palette/colorstack.h"

#include <QCursor>
#include <QWidget>

#include <array>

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
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class ScreenSampler;
class TfrmAbout;
class WindowFrame;
class WindowMover;

// The input group that started a change of the current colour.
enum ChangeSource : int {
    FromCommand = 0, // a command has already set the colour
    FromRGBBoxes = 2,
    FromRGBSliders = 3,
    FromHSVBoxes = 4,
    FromHSVSliders = 5,
    FromMagnifier = 6, // the caller has already set the colour
};

// The main window. It holds the one current colour (the fill of `pnlColor`), every input
// and view that shows it, and the commands. Handlers read controls, call the core and
// write controls; the colour arithmetic lives in the core.
class TfrmColorPick : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmColorPick(QWidget *parent = nullptr);
    ~TfrmColorPick() override;

    // The stored settings come back as the window is first shown, before `FormShow`.
    void setVisible(bool visible) override;

    pigmora::TColor currentColor() const;
    // Replaces the colour without refreshing anything; the caller refreshes.
    void setCurrentColor(pigmora::TColor color);

    // The refresh: rewrites every input and view from the current colour except the group
    // that started the change. It runs between `disablechanges` and `enablechanges`
    // because assigning a box or slider raises its change event.
    void UpdateColor(ChangeSource source);
    void updatevalues(ChangeSource source);
    void disablechanges();
    void enablechanges();

protected:
    void showEvent(QShowEvent *event) override;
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
    void fullRefresh();

    // Change handlers of the thirteen inputs.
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
    pigmora::TColor translatecolor(const QString &text) const;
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
    void setoldcolor();
    void UndoColorChange1Click();
    void RedoColorchange1Click();

    // Strips and wheel.
    void paintInitialRamps();
    void UpdateRGBRectangles();
    void UpdateHSVRectangles();
    void UpdateCircle();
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
    void connectSwatch(ColorSwatch *swatch);
    QFileDialog *saveDialog();
    QFileDialog *openDialog();
    void mempan1MouseDown(ColorSwatch *swatch, Qt::MouseButton button);
    void mempan2MouseMove(ColorSwatch *swatch);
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
    void loadPalette();
    void savePalette();

    // Eyedropper and magnifier.
    void createEyedropper();
    void btnGrabMouseDown();
    void btnGrabMouseUp();
    void pickOnce();
    void startSamplingUntilClick();
    void endSamplingUntilClick(bool picked);
    void samplingKeyPressed(QKeyCombination key);
    void abfColorPicker1Timer();
    int CursorX() const;
    int CursorY() const;
    void CaptureScreenRect(int x, int y, int width, int height, ImageView *bitmap);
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

    // Window behaviours, persisted settings and the About box.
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
    ColorSwatch *popupSwatch = nullptr; // the swatch PopupMenu2 was last opened on
    QFileDialog *SaveDialog1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;

    QComboBox *cbxColors = nullptr;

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

    // One link per input, in the order the refresh detaches and attaches them.
    std::array<QMetaObject::Connection, 13> m_changeLinks;

    pigmora::RandomGenerator m_random;
    pigmora::ColorStack UndoColors;
    pigmora::ColorStack RedoColors;
    int CircleValue = 0;
    bool Dragging = false;

    ScreenSampler *abfColorPicker1 = nullptr;
    QCursor m_eyedropCursor;
    int CrosshairMode = 0;
    int OriginX = 0;
    int OriginY = 0;
    bool m_picking = false;
    // What Escape restores when sampling runs until a click.
    pigmora::TColor m_colorBeforeGrab = 0;
    bool m_shown = false;

    WindowMover *m_mover = nullptr;
    WindowFrame *m_frame = nullptr;
    FormStorage *FormStorage1 = nullptr;
    TfrmAbout *frmAbout = nullptr; // built at its first use
    bool TitlebarShown = true;
};
