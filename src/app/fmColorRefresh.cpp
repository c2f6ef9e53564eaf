#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "app/currencyedit.h"
#include "app/systemcolors.h"
#include "colour/conversions.h"
#include "colour/htmlcolors.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <utility>

using pigmora::TColor;

void TfrmColorPick::connectInputs()
{
    for (CurrencyEdit *box : {CurrencyEdit1, CurrencyEdit2, CurrencyEdit3})
        connect(box, &CurrencyEdit::changed, this, &TfrmColorPick::CurrencyEdit1Change);
    for (QScrollBar *slider : {ScrollBarRed, ScrollBarGreen, ScrollBarBlue})
        connect(slider, &QScrollBar::valueChanged, this, &TfrmColorPick::ScrollBarBlueChange);
    connect(ScrollBarBrightness, &QScrollBar::valueChanged, this, &TfrmColorPick::ScrollBarBrightnessChange);
    for (CurrencyEdit *box : {CurrencyEdit4, CurrencyEdit5, CurrencyEdit6})
        connect(box, &CurrencyEdit::changed, this, &TfrmColorPick::CurrencyEdit4Change);
    for (QScrollBar *slider : {ScrollBarHue, ScrollBarSaturation, ScrollBarValue})
        connect(slider, &QScrollBar::valueChanged, this, &TfrmColorPick::ScrollBarHueChange);
}

void TfrmColorPick::UpdateColor(ChangeSource source)
{
    switch (source) {
    case FromRGBBoxes:
        updatevalues(m_state.editRGBBoxes({CurrencyEdit1->value(), CurrencyEdit2->value(), CurrencyEdit3->value()}));
        break;
    case FromRGBSliders:
        updatevalues(m_state.moveRGBSliders({ScrollBarRed->value(), ScrollBarGreen->value(), ScrollBarBlue->value()}));
        break;
    case FromHSVBoxes:
        updatevalues(m_state.editHSVBoxes({CurrencyEdit4->value(), CurrencyEdit5->value(), CurrencyEdit6->value()}));
        break;
    case FromHSVSliders:
        updatevalues(
            m_state.moveHSVSliders({ScrollBarHue->value(), ScrollBarSaturation->value(), ScrollBarValue->value()}));
        break;
    }
}

// A refresh asked for while the controls are being written follows the one under way, so
// the newest state is what stays on show.
void TfrmColorPick::updatevalues(const pigmora::Refresh &refresh)
{
    if (m_writingControls) {
        // The wheel is drawn only when its value changes, so a change the newer refresh
        // replaces still has to be drawn.
        const std::optional<int> wheelValue = m_nextRefresh ? m_nextRefresh->wheelValue : std::nullopt;
        m_nextRefresh = refresh;
        if (!m_nextRefresh->wheelValue)
            m_nextRefresh->wheelValue = wheelValue;
        return;
    }
    m_writingControls = true;
    std::optional<pigmora::Refresh> next = refresh;
    while (next) {
        const pigmora::Refresh current = *next;
        m_nextRefresh.reset();
        writeControls(current);
        next = std::exchange(m_nextRefresh, std::nullopt);
    }
    m_writingControls = false;
}

// The inputs' signals are blocked while they are written, so no input handler runs meanwhile.
void TfrmColorPick::writeControls(const pigmora::Refresh &refresh)
{
    const QSignalBlocker blockers[] = {
        QSignalBlocker(CurrencyEdit1),       QSignalBlocker(CurrencyEdit2),  QSignalBlocker(CurrencyEdit3),
        QSignalBlocker(ScrollBarRed),        QSignalBlocker(ScrollBarGreen), QSignalBlocker(ScrollBarBlue),
        QSignalBlocker(ScrollBarBrightness), QSignalBlocker(CurrencyEdit4),  QSignalBlocker(CurrencyEdit5),
        QSignalBlocker(CurrencyEdit6),       QSignalBlocker(ScrollBarHue),   QSignalBlocker(ScrollBarSaturation),
        QSignalBlocker(ScrollBarValue)};
    const auto write = [](const auto &controls, const auto &values) {
        for (size_t i = 0; i < values.size(); ++i)
            controls[i]->setValue(values[i]);
    };
    pnlColor->setColor(refresh.color);
    if (refresh.rgbBoxes)
        write(std::array{CurrencyEdit1, CurrencyEdit2, CurrencyEdit3}, *refresh.rgbBoxes);
    if (refresh.rgbSliders)
        write(std::array{ScrollBarRed, ScrollBarGreen, ScrollBarBlue}, *refresh.rgbSliders);
    ScrollBarBrightness->setValue(refresh.brightness);
    if (refresh.hsvBoxes)
        write(std::array{CurrencyEdit4, CurrencyEdit5, CurrencyEdit6}, *refresh.hsvBoxes);
    if (refresh.hsvSliders)
        write(std::array{ScrollBarHue, ScrollBarSaturation, ScrollBarValue}, *refresh.hsvSliders);

    cbxColors->setCurrentIndex(pigmora::FindHTMLColor(refresh.color));
    UpdateRGBRectangles(refresh.rgbStrips);
    UpdateHSVRectangles(refresh.hsvStrips);
    if (refresh.wheelValue)
        UpdateCircle(*refresh.wheelValue);
    edtColor->setText(getcolorstring(refresh.color));
}

// Nested holds count: the input handlers work again only when the last one is released.
void TfrmColorPick::disablechanges()
{
    ++m_changesHeld;
}

void TfrmColorPick::enablechanges()
{
    if (m_changesHeld > 0)
        --m_changesHeld;
}

void TfrmColorPick::CurrencyEdit1Change()
{
    if (m_changesHeld == 0)
        UpdateColor(FromRGBBoxes);
}

void TfrmColorPick::ScrollBarBlueChange()
{
    if (m_changesHeld == 0)
        UpdateColor(FromRGBSliders);
}

void TfrmColorPick::CurrencyEdit4Change()
{
    if (m_changesHeld == 0)
        UpdateColor(FromHSVBoxes);
}

void TfrmColorPick::ScrollBarHueChange()
{
    if (m_changesHeld == 0)
        UpdateColor(FromHSVSliders);
}

TColor TfrmColorPick::currentColor() const
{
    return m_state.color();
}

void TfrmColorPick::setCurrentColor(TColor color)
{
    updatevalues(m_state.setColor(color));
}

void TfrmColorPick::replaceColor(TColor color)
{
    setnewcolor();
    setCurrentColor(color);
}

void TfrmColorPick::btnInvertClick()
{
    replaceColor(pigmora::InvertColor(currentColor(), resolveSystemColor));
}

void TfrmColorPick::btnRandomClick()
{
    const auto blue = m_random.next(255);
    const auto green = m_random.next(255);
    const auto red = m_random.next(255);
    replaceColor(pigmora::packColor(red, green, blue));
}

// Qt's own screen-colour button grabs the screen its own way: inexact at fractional scales,
// and dead on Wayland. The window's eyedropper is the one way to read the screen. Qt gives
// the button no name, only its text.
namespace {

void hideScreenColorButton(QColorDialog &dialog)
{
    const QString text = QColorDialog::tr("&Pick Screen Color");
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == text)
            button->hide();
    }
}

} // namespace

// Built on first use and kept for the rest of the run: creating it costs start-up time
// (mostly the standard icons of its buttons) that most runs never need.
QColorDialog *TfrmColorPick::colorDialog()
{
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
        ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
        hideScreenColorButton(*ColorDialog1);
    }
    return ColorDialog1;
}

void TfrmColorPick::btnDialogClick()
{
    QColorDialog *const dialog = colorDialog();
    const TColor rgb = resolvedColor(currentColor());
    dialog->setCurrentColor(QColor(pigmora::redOf(rgb), pigmora::greenOf(rgb), pigmora::blueOf(rgb)));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog->selectedColor();
    replaceColor(pigmora::packColor(chosen.red(), chosen.green(), chosen.blue()));
}
