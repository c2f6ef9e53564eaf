#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "app/currencyedit.h"
#include "app/systemcolors.h"
#include "colour/conversions.h"
#include "colour/htmlcolors.h"
#include "colour/rounding.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

using pigmora::TColor;

namespace {

int truncated(const CurrencyEdit *box)
{
    return static_cast<int>(std::trunc(box->value()));
}

int rounded(double value)
{
    return static_cast<int>(pigmora::roundHalfEven(value));
}

} // namespace

void TfrmColorPick::UpdateColor(ChangeSource source)
{
    switch (source) {
    case FromRGBBoxes:
        setCurrentColor(
            pigmora::packColor(truncated(CurrencyEdit1), truncated(CurrencyEdit2), truncated(CurrencyEdit3)));
        break;
    case FromRGBSliders:
        setCurrentColor(pigmora::packColor(ScrollBarRed->value(), ScrollBarGreen->value(), ScrollBarBlue->value()));
        break;
    case FromHSVBoxes:
    case FromHSVSliders: {
        const bool boxes = source == FromHSVBoxes;
        int red = 0, green = 0, blue = 0;
        pigmora::HSVToRGB(boxes ? CurrencyEdit4->value() : ScrollBarHue->value(),
                          boxes ? CurrencyEdit5->value() : ScrollBarSaturation->value(),
                          boxes ? CurrencyEdit6->value() : ScrollBarValue->value(), red, green, blue);
        setCurrentColor(pigmora::packColor(red, green, blue));
        break;
    }
    case FromCommand:
    case FromMagnifier: break;
    }
    disablechanges();
    updatevalues(source);
    enablechanges();
}

void TfrmColorPick::updatevalues(ChangeSource source)
{
    const TColor color = currentColor();
    if (source != FromRGBBoxes) {
        CurrencyEdit1->setValue(pigmora::redOf(color));
        CurrencyEdit2->setValue(pigmora::greenOf(color));
        CurrencyEdit3->setValue(pigmora::blueOf(color));
    }
    if (source != FromRGBSliders) {
        ScrollBarRed->setValue(truncated(CurrencyEdit1));
        ScrollBarGreen->setValue(truncated(CurrencyEdit2));
        ScrollBarBlue->setValue(truncated(CurrencyEdit3));
    }
    // The boxes as read, so a fractional red typed a moment ago counts with its fraction.
    ScrollBarBrightness->setValue(
        static_cast<int>(std::trunc((CurrencyEdit1->value() + CurrencyEdit2->value() + CurrencyEdit3->value()) / 3)));

    double hue, saturation, value;
    if (source == FromHSVBoxes) {
        hue = CurrencyEdit4->value();
        saturation = CurrencyEdit5->value();
        value = CurrencyEdit6->value();
    } else if (source == FromHSVSliders) {
        hue = ScrollBarHue->value();
        saturation = ScrollBarSaturation->value();
        value = ScrollBarValue->value();
    } else {
        pigmora::RGBToHSV(truncated(CurrencyEdit1), truncated(CurrencyEdit2), truncated(CurrencyEdit3), hue, saturation,
                          value);
    }
    if (source != FromHSVBoxes) {
        CurrencyEdit4->setValue(hue);
        CurrencyEdit5->setValue(saturation);
        CurrencyEdit6->setValue(value);
    }
    if (source != FromHSVSliders) {
        ScrollBarHue->setValue(rounded(hue));
        ScrollBarSaturation->setValue(rounded(saturation));
        ScrollBarValue->setValue(rounded(value));
    }

    cbxColors->setCurrentIndex(pigmora::FindHTMLColor(color));
    UpdateRGBRectangles();
    UpdateHSVRectangles();
    if (ScrollBarValue->value() != CircleValue)
        UpdateCircle();
    edtColor->setText(getcolorstring(color));
}

void TfrmColorPick::disablechanges()
{
    for (QMetaObject::Connection &link : m_changeLinks)
        disconnect(link);
}

void TfrmColorPick::enablechanges()
{
    const auto attach = [this](std::size_t index, auto *input, auto signal, void (TfrmColorPick::*handler)()) {
        QMetaObject::Connection &link = m_changeLinks[index];
        if (!link)
            link = connect(input, signal, this, handler);
    };
    attach(0, CurrencyEdit1, &CurrencyEdit::changed, &TfrmColorPick::CurrencyEdit1Change);
    attach(1, CurrencyEdit2, &CurrencyEdit::changed, &TfrmColorPick::CurrencyEdit1Change);
    attach(2, CurrencyEdit3, &CurrencyEdit::changed, &TfrmColorPick::CurrencyEdit1Change);
    attach(3, ScrollBarRed, &QScrollBar::valueChanged, &TfrmColorPick::ScrollBarBlueChange);
    attach(4, ScrollBarGreen, &QScrollBar::valueChanged, &TfrmColorPick::ScrollBarBlueChange);
    attach(5, ScrollBarBlue, &QScrollBar::valueChanged, &TfrmColorPick::ScrollBarBlueChange);
    attach(6, ScrollBarBrightness, &QScrollBar::valueChanged, &TfrmColorPick::ScrollBarBrightnessChange);
    attach(7, CurrencyEdit4, &CurrencyEdit::changed, &TfrmColorPick::CurrencyEdit4Change);
    attach(8, CurrencyEdit5, &CurrencyEdit::changed, &TfrmColorPick::CurrencyEdit4Change);
    attach(9, CurrencyEdit6, &CurrencyEdit::changed, &TfrmColorPick::CurrencyEdit4Change);
    attach(10, ScrollBarHue, &QScrollBar::valueChanged, &TfrmColorPick::ScrollBarHueChange);
    attach(11, ScrollBarSaturation, &QScrollBar::valueChanged, &TfrmColorPick::ScrollBarHueChange);
    attach(12, ScrollBarValue, &QScrollBar::valueChanged, &TfrmColorPick::ScrollBarHueChange);
}

void TfrmColorPick::CurrencyEdit1Change()
{
    UpdateColor(FromRGBBoxes);
}

void TfrmColorPick::ScrollBarBlueChange()
{
    UpdateColor(FromRGBSliders);
}

void TfrmColorPick::CurrencyEdit4Change()
{
    UpdateColor(FromHSVBoxes);
}

void TfrmColorPick::ScrollBarHueChange()
{
    UpdateColor(FromHSVSliders);
}

void TfrmColorPick::fullRefresh()
{
    disablechanges();
    updatevalues(FromCommand);
    enablechanges();
}

void TfrmColorPick::replaceColor(TColor color)
{
    setnewcolor();
    setCurrentColor(color);
    fullRefresh();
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

// Built on first use and kept for the rest of the run: creating it costs start-up time
// (mostly the standard icons of its buttons) that most runs never need.
QColorDialog *TfrmColorPick::colorDialog()
{
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
        ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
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
