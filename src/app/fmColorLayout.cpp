/*
 * Builds the window's controls at fixed pixel positions and connects those with click, mouse or
 * choice handlers of their own. createControls makes the outer panels first, then calls one method
 * per panel, since the controls inside need their panel as parent. The number boxes and sliders
 * leave here unconnected; connectInputs does that, so it has to run after createControls, as does
 * setTabOrders. Starting values come from m_palette and m_zoomIndex, which must be set beforehand.
 */
#include "app/fmColor.h"

#include "app/appicon.h"
#include "app/colorswatch.h"
#include "app/currencyedit.h"
#include "app/dropdownlist.h"
#include "app/namedcolorlist.h"
#include "app/slider.h"
#include "colour/codeformats.h"
#include "shell/settingscodec.h"
#include "views/grabbutton.h"
#include "views/imageview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <limits>

namespace {

// Names and places a new control and hands back the same pointer with its own type, so creation
// and placement fit in one expression. The name is copied into a QString, so a temporary buffer
// will do, as with the mempan names in createPalettePanel.
template <typename Control>
Control *place(Control *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A lowered outer and a raised inner bevel, one pixel each: Qt's sunken box.
QFrame *panel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *frame = place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setLineWidth(1);
    frame->setMidLineWidth(0);
    return frame;
}

// A bevel frame: a lowered box of one pixel.
QFrame *bevel(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *frame = place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    return frame;
}

// Labels size themselves to their text from their top-left corner.
QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *caption = place(new QLabel(text, parent), name, left, top, width, height);
    // Text replaces the given size with its own; an empty label keeps it, which lblXPos and
    // lblYPos need, as they start with no text.
    if (!text.isEmpty())
        caption->adjustSize();
    return caption;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    auto *pushButton = place(new QPushButton(text, parent), name, left, top, width, height);
    // In a dialog an auto-default button can be pressed by Enter from another control, and Enter
    // in edtColor already means btnSet.
    pushButton->setAutoDefault(false);
    return pushButton;
}

void useSmallFont(QWidget *control)
{
    QFont smaller = control->font();
    smaller.setPixelSize(10);
    control->setFont(smaller);
}

CurrencyEdit *numberBox(QWidget *parent, const char *name, double maxValue, int left, int top, const QString &hint = {})
{
    auto *box = place(new CurrencyEdit(maxValue, parent), name, left, top, 33, 18);
    box->setToolTip(hint);
    return box;
}

// The range runs from 0 to maximum, both included, and has to be set before a value is written:
// QScrollBar's own default of 0 to 99 would cut a value of 255 down to 99.
QScrollBar *slider(QWidget *parent, const char *name, int maximum, int left, int top, const QString &hint)
{
    auto *scrollBar = place(new Slider(parent), name, left, top, 137, 16);
    scrollBar->setToolTip(hint);
    scrollBar->setRange(0, maximum);
    scrollBar->setSingleStep(1);
    scrollBar->setPageStep(10);
    return scrollBar;
}

// A strip ends exactly where its slider begins: imgRed covers y 4 to 9 and ScrollBarRed starts at
// 9. Moving a slider therefore means moving its strip too.
ImageView *strip(QWidget *parent, const char *name, int left, int top)
{
    return place(new ImageView(parent), name, left, top, 105, 5);
}

} // namespace

// Parents come before children here, and where siblings overlap the lower one is created first,
// because Qt stacks a later sibling on top. createMenus uses pnlColor and the number boxes, so it
// can run only after this.
void TfrmColorPick::createControls()
{
    // Bevel6 is a sibling of pnlColor, not its parent, and shows as a rim around it: the swatch
    // starts 2 pixels further in (5 against 3) and is 4 pixels smaller each way (92 against 96).
    Bevel6 = bevel(this, "Bevel6", 3, 3, 96, 107);
    pnlColor = place(new ColorSwatch(this), "pnlColor", 5, 5, 92, 103);
    QFont captionFont(QStringLiteral("MS Sans Serif"));
    captionFont.setPixelSize(11);
    pnlColor->setFont(captionFont);
    QPalette captionPalette = pnlColor->palette();
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    pnlColor->setPalette(captionPalette);
    pnlColor->setCaption(QStringLiteral("pigmora.example")); // fits the swatch on one line

    pnlColorCode = panel(this, "pnlColorCode", 3, 111, 96, 81);
    pnlRGB = panel(this, "pnlRGB", 100, 3, 229, 107);
    pnlHSV = panel(this, "pnlHSV", 100, 111, 229, 81);
    pnlButtons = panel(this, "pnlButtons", 330, 3, 70, 107);
    Bevel9 = bevel(this, "Bevel9", 401, 3, 107, 107);
    imgColorWheel = place(new ImageView(this), "imgColorWheel", 402, 4, 104, 104);
    pnlPalette = panel(this, "pnlPalette", 3, 193, 326, 40);
    pnlHTMLColor = panel(this, "pnlHTMLColor", 3, 234, 241, 46);
    btnAbout = button(this, "btnAbout", QStringLiteral("О программе"), 249, 235, 74, 21);
    btnClose = button(this, "btnClose", QStringLiteral("Закрыть"), 249, 258, 74, 21);
    pnlMagnifier = panel(this, "pnlMagnifier", 330, 111, 178, 170);

    btnInvert = button(pnlButtons, "btnInvert", QStringLiteral("Обратить"), 4, 4, 60, 22);
    btnInvert->setToolTip(QStringLiteral("Изменить цвет на противоположный"));
    btnRandom = button(pnlButtons, "btnRandom", QStringLiteral("Случайно"), 4, 29, 60, 22);
    btnRandom->setToolTip(QStringLiteral("Выбрать цвет случайным образом"));
    btnDialog = button(pnlButtons, "btnDialog", QStringLiteral("Выбрать"), 4, 55, 60, 22);
    btnDialog->setToolTip(QStringLiteral("Показать диалог выбора цвета Windows"));

    createRGBPanel();
    createHSVPanel();
    createCodePanel();
    createPalettePanel();
    createNamedColorPanel();
    createMagnifierPanel();

    connect(btnInvert, &QPushButton::clicked, this, &TfrmColorPick::btnInvertClick);
    connect(btnRandom, &QPushButton::clicked, this, &TfrmColorPick::btnRandomClick);
    connect(btnDialog, &QPushButton::clicked, this, &TfrmColorPick::btnDialogClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmColorPick::btnCloseClick);
    connect(btnAbout, &QPushButton::clicked, this, &TfrmColorPick::AboutPigmora1Click);
    connect(imgColorWheel, &ImageView::mousePressed, this, &TfrmColorPick::imgColorWheelMouseDown);
    // mouseMoved reports the buttons before the position, while imgColorWheelMouseMove takes the
    // position alone, so the lambda drops the buttons.
    connect(imgColorWheel, &ImageView::mouseMoved, this,
            [this](Qt::MouseButtons, QPoint position) { imgColorWheelMouseMove(position); });
    connect(imgColorWheel, &ImageView::mouseReleased, this, &TfrmColorPick::imgColorWheelMouseUp);
}

// CurrencyEdit1 to CurrencyEdit3 are red, green and blue in that order, which UpdateColor and
// writeControls rely on when they handle the three values together. Brightness has a slider and a
// strip but no number box.
void TfrmColorPick::createRGBPanel()
{
    lblRed = label(pnlRGB, "lblRed", QStringLiteral("Красный"), 5, 12, 44, 13);
    lblGreen = label(pnlRGB, "lblGreen", QStringLiteral("Зеленый"), 5, 36, 44, 13);
    lblBlue = label(pnlRGB, "lblBlue", QStringLiteral("Синий"), 5, 61, 31, 13);
    lblBrightness = label(pnlRGB, "lblBrightness", QStringLiteral("Интенсивность"), 5, 87, 77, 13);

    CurrencyEdit1 = numberBox(pnlRGB, "CurrencyEdit1", 255, 54, 8, QStringLiteral("Значение красного"));
    CurrencyEdit2 = numberBox(pnlRGB, "CurrencyEdit2", 255, 54, 33, QStringLiteral("Значение зеленого"));
    CurrencyEdit3 = numberBox(pnlRGB, "CurrencyEdit3", 255, 54, 58, QStringLiteral("Значение синего"));

    ScrollBarRed = slider(pnlRGB, "ScrollBarRed", 255, 85, 9, QStringLiteral("Установка значения красного"));
    ScrollBarGreen = slider(pnlRGB, "ScrollBarGreen", 255, 85, 34, QStringLiteral("Установка значения зеленого"));
    ScrollBarBlue = slider(pnlRGB, "ScrollBarBlue", 255, 85, 59, QStringLiteral("Установка значения синего"));
    ScrollBarBrightness =
        slider(pnlRGB, "ScrollBarBrightness", 255, 85, 85, QStringLiteral("Настройка яркости для всех трех цветов"));

    imgRed = strip(pnlRGB, "imgRed", 102, 4);
    imgGreen = strip(pnlRGB, "imgGreen", 102, 29);
    imgBlue = strip(pnlRGB, "imgBlue", 102, 54);
    imgBrightness = strip(pnlRGB, "imgBrightness", 102, 80);
}

// The upper limits are 360 for hue and 255, not 100, for saturation and value. Each box shares its
// limit with its slider, so change both together.
void TfrmColorPick::createHSVPanel()
{
    lblHue = label(pnlHSV, "lblHue", QStringLiteral("Оттенок"), 4, 13, 44, 13);
    lblSaturation = label(pnlHSV, "lblSaturation", QStringLiteral("Контраст"), 4, 37, 48, 13);
    lblValue = label(pnlHSV, "lblValue", QStringLiteral("Яркость"), 4, 62, 42, 13);

    CurrencyEdit4 = numberBox(pnlHSV, "CurrencyEdit4", 360, 54, 9);
    CurrencyEdit5 = numberBox(pnlHSV, "CurrencyEdit5", 255, 54, 34);
    CurrencyEdit6 = numberBox(pnlHSV, "CurrencyEdit6", 255, 54, 59);

    ScrollBarHue = slider(pnlHSV, "ScrollBarHue", 360, 86, 10, QStringLiteral("Настройка оттенка"));
    ScrollBarSaturation = slider(pnlHSV, "ScrollBarSaturation", 255, 86, 35, QStringLiteral("Настройка насыщенности"));
    ScrollBarValue = slider(pnlHSV, "ScrollBarValue", 255, 86, 60, QStringLiteral("Настройка яркости"));

    imgHue = strip(pnlHSV, "imgHue", 102, 5);
    imgSatur = strip(pnlHSV, "imgSatur", 102, 30);
    imgValue = strip(pnlHSV, "imgValue", 102, 55);
}

// A row of cbxDisplay is a format number: the row index goes straight into m_codeFormat, and the
// tags of the format items in createWindowMenu are rows of the same list. The entries must
// therefore stay in the order of colorFormatNames.
void TfrmColorPick::createCodePanel()
{
    cbxDisplay = place(new DropDownList(10, 13, pnlColorCode), "cbxDisplay", 4, 4, 87, 21);
    for (const std::string_view name : pigmora::colorFormatNames)
        cbxDisplay->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // Adding the first entry to an empty QComboBox selects it; -1 clears that again. It happens
    // before the connect below, so the -1 does not reach m_codeFormat, and a later choice of row 0
    // still counts as a change.
    cbxDisplay->setCurrentIndex(-1);

    edtColor = place(new QLineEdit(pnlColorCode), "edtColor", 4, 26, 87, 21);
    // The whole of a long paste is read (the code is at its end), not its first 32767 characters.
    edtColor->setMaxLength(std::numeric_limits<int>::max());
    btnCopy = button(pnlColorCode, "btnCopy", QStringLiteral("Копировать"), 4, 47, 86, 16);
    btnCopy->setToolTip(QStringLiteral("Копировать значение цвета в буфер обмена"));
    useSmallFont(btnCopy);
    btnSet = button(pnlColorCode, "btnSet", QStringLiteral("Установить"), 4, 63, 86, 16);
    btnSet->setToolTip(QStringLiteral("Установить введенное значение цвета"));
    useSmallFont(btnSet);

    // The format is state the list shows; the user's choice comes first to the state, ahead of
    // everything that reads it.
    connect(cbxDisplay, &QComboBox::currentIndexChanged, this, [this](int index) { m_codeFormat = index; });
    // activated follows currentIndexChanged and comes from the user's choice, so cbxDisplayChange
    // already sees the new m_codeFormat. setCurrentIndex does not emit it, which is why
    // HTMLHex1Click rewrites edtColor itself.
    connect(cbxDisplay, &QComboBox::activated, this, &TfrmColorPick::cbxDisplayChange);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmColorPick::btnCopyClick);
    connect(btnSet, &QPushButton::clicked, this, &TfrmColorPick::btnSetClick);
    connect(edtColor, &QLineEdit::returnPressed, this, &TfrmColorPick::btnSetClick);
}

void TfrmColorPick::createPalettePanel()
{
    lblPalette = label(pnlPalette, "lblPalette", QStringLiteral("Палитра"), 7, 13, 43, 13);
    for (std::size_t i = 0; i < mempans.size(); ++i) {
        // Object names count from 1 and positions from 0: i = 2 gives mempan3 at 58 + 60 = 118.
        const QByteArray name = "mempan" + QByteArray::number(static_cast<int>(i) + 1);
        mempans[i] = place(new ColorSwatch(pnlPalette), name.constData(), 58 + 30 * static_cast<int>(i), 8, 25, 25);
        mempans[i]->setColor(m_palette.color(i));
        mempans[i]->setLineWidth(2); // lowered inner and outer bevels
        mempans[i]->setToolTip(QStringLiteral("Образец цвета"));
        connectSwatch(i);
    }
    btnLoadPalette = button(pnlPalette, "btnLoadPalette", QStringLiteral("Загрузить"), 246, 3, 74, 16);
    btnLoadPalette->setToolTip(QStringLiteral("Загрузить палитру"));
    useSmallFont(btnLoadPalette);
    btnSavePalette = button(pnlPalette, "btnSavePalette", QStringLiteral("Сохранить"), 246, 19, 74, 16);
    btnSavePalette->setToolTip(QStringLiteral("Сохранить палитру"));
    useSmallFont(btnSavePalette);

    connect(btnLoadPalette, &QPushButton::clicked, this, &TfrmColorPick::btnLoadPaletteClick);
    connect(btnSavePalette, &QPushButton::clicked, this, &TfrmColorPick::btnSavePaletteClick);
}

void TfrmColorPick::createNamedColorPanel()
{
    lblHTMLColor = label(pnlHTMLColor, "lblHTMLColor", QStringLiteral("HTML цвет"), 7, 15, 53, 13);
    cbxColors = place(new NamedColorList(pnlHTMLColor), "cbxColors", 64, 12, 169, 20);
    // writeControls sets this list's row without blocking its signals. activated stays silent
    // then; currentIndexChanged would call cbxColorsChange, and through it replaceColor, whenever
    // a refresh moved the row.
    connect(cbxColors, &QComboBox::activated, this, &TfrmColorPick::cbxColorsChange);
}

void TfrmColorPick::createMagnifierPanel()
{
    btnGrab = place(new GrabButton(pnlMagnifier), "btnGrab", 5, 4, 28, 28);
    btnGrab->setIcon(pngPicture(QStringLiteral(":/pigmora/eyedropper.png")));
    btnGrab->setIconSize(QSize(16, 16));
    btnGrab->setAutoRaise(true);
    // Without focus the button does not take the caret from a box when clicked, and Tab passes it
    // by, so setTabOrders leaves it out.
    btnGrab->setFocusPolicy(Qt::NoFocus);
    btnGrab->setToolTip(QStringLiteral("Захват цвета (пипетка)"));

    cbxZoom = place(new DropDownList(20, 13, pnlMagnifier), "cbxZoom", 36, 7, 81, 21);
    // Entries 0-3, 13 and 15-19 end in a Latin x, the others in a Cyrillic х.
    const QString latinX = QStringLiteral("x");
    const QString cyrillicX = QStringLiteral("х");
    for (int factor = 1; factor <= 20; ++factor) {
        const bool latin = factor <= 4 || factor == 14 || factor >= 16;
        cbxZoom->addItem(QStringLiteral("Масштаб %1").arg(factor) + (latin ? latinX : cyrillicX));
    }
    // m_zoomIndex is shown first and connected afterwards. Adding the first entry selects row 0,
    // so with the connection made earlier m_zoomIndex would be overwritten with 0 before this line
    // reads it.
    cbxZoom->setCurrentIndex(m_zoomIndex);
    connect(cbxZoom, &QComboBox::currentIndexChanged, this, [this](int index) { m_zoomIndex = index; });

    lblX = label(pnlMagnifier, "lblX", QStringLiteral("x :"), 123, 5, 13, 13);
    lblY = label(pnlMagnifier, "lblY", QStringLiteral("y :"), 123, 17, 13, 13);
    // Right-aligned readouts that grow to the left from their right edge at x = 168.
    lblXPos = label(pnlMagnifier, "lblXPos", QString(), 136, 5, 32, 13);
    lblXPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblYPos = label(pnlMagnifier, "lblYPos", QString(), 136, 18, 32, 13);
    lblYPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    pnlMagnifierArea =
        place(new QLabel(QStringLiteral("область увеличения"), pnlMagnifier), "pnlMagnifierArea", 4, 34, 170, 134);
    pnlMagnifierArea->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The 2-pixel frame leaves 170 - 4 = 166 by 134 - 4 = 130 pixels, the size given to both
    // images.
    pnlMagnifierArea->setLineWidth(2);
    pnlMagnifierArea->setAlignment(Qt::AlignCenter);
    Image1 = place(new ImageView(pnlMagnifierArea), "Image1", 2, 2, 166, 130);
    Image1->setStretched(true);
    // Same place and size as Image1 and created later, so it lies on top of it.
    imgMagnifier = place(new ImageView(pnlMagnifierArea), "imgMagnifier", 2, 2, 166, 130);
    imgMagnifier->setStretched(true);
}

// Sets a Tab order that differs from the creation order. The array copies the member pointers, so
// the controls have to exist already.
void TfrmColorPick::setTabOrders()
{
    QWidget *const chain[] = {
        btnAbout,
        btnInvert,
        btnRandom,
        btnDialog,
        CurrencyEdit3,
        CurrencyEdit2,
        CurrencyEdit1,
        ScrollBarRed,
        ScrollBarGreen,
        ScrollBarBlue,
        ScrollBarBrightness,
        btnClose,
        CurrencyEdit4,
        CurrencyEdit5,
        CurrencyEdit6,
        ScrollBarValue,
        ScrollBarSaturation,
        ScrollBarHue,
        btnLoadPalette,
        btnSavePalette,
        cbxColors,
        cbxDisplay,
        edtColor,
        btnCopy,
        btnSet,
        cbxZoom,
    };
    // setTabOrder puts the second widget right after the first, so the pairs have to go from front
    // to back; 26 controls give 25 calls.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}
