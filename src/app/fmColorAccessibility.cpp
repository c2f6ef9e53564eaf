/*
 * Gives the window's controls the names and descriptions a screen reader speaks. Names are set
 * once, while swatch descriptions follow the colours: a swatch's own signal refreshes that swatch,
 * and a change of code format refreshes them all. Both paths end in describeSwatch(), which takes
 * the text from spokenColorCode(). The controls must exist before createAccessibleTexts() runs, as
 * it uses their pointers unchecked.
 */
#include "app/fmColor.h"

#include "app/colorswatch.h"
#include "app/currencyedit.h"
#include "colour/codeformats.h"
#include "views/grabbutton.h"
#include "views/imageview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <initializer_list>

// Names for a screen reader; no pixel of the window changes. The hints already serve as
// accessible descriptions.
void TfrmColorPick::createAccessibleTexts()
{
    // A row's box and slider are both named by the row's label, as the eye reads them.
    const auto nameByLabel = [](const QLabel *label, std::initializer_list<QWidget *> controls) {
        // The text is copied, so a label changed later does not rename its controls.
        for (QWidget *control : controls)
            control->setAccessibleName(label->text());
    };
    nameByLabel(lblRed, {CurrencyEdit1, ScrollBarRed});
    nameByLabel(lblGreen, {CurrencyEdit2, ScrollBarGreen});
    nameByLabel(lblBlue, {CurrencyEdit3, ScrollBarBlue});
    nameByLabel(lblBrightness, {ScrollBarBrightness});
    nameByLabel(lblHue, {CurrencyEdit4, ScrollBarHue});
    nameByLabel(lblSaturation, {CurrencyEdit5, ScrollBarSaturation});
    nameByLabel(lblValue, {CurrencyEdit6, ScrollBarValue});
    nameByLabel(lblHTMLColor, {cbxColors});

    cbxDisplay->setAccessibleName(QStringLiteral("Формат кода цвета"));
    edtColor->setAccessibleName(QStringLiteral("Код цвета"));
    cbxZoom->setAccessibleName(QStringLiteral("Масштаб"));
    btnGrab->setAccessibleName(QStringLiteral("Пипетка"));
    imgMagnifier->setAccessibleName(QStringLiteral("Лупа"));
    // A label without an accessible name is read by its text; a description adds the meaning and
    // keeps that text audible.
    lblXPos->setAccessibleDescription(QStringLiteral("Координата x"));
    lblYPos->setAccessibleDescription(QStringLiteral("Координата y"));

    pnlColor->setAccessibleName(QStringLiteral("Текущий цвет"));
    for (std::size_t i = 0; i < mempans.size(); ++i)
        mempans[i]->setAccessibleName(QStringLiteral("Образец цвета %1").arg(i + 1));

    // A new description is announced to the reader, so each new colour is heard.
    connect(pnlColor, &ColorSwatch::colorChanged, this, [this] { describeSwatch(pnlColor); });
    // The lambda copies the pointer, since the loop variable is gone when the signal fires.
    for (ColorSwatch *swatch : mempans)
        connect(swatch, &ColorSwatch::colorChanged, this, [this, swatch] { describeSwatch(swatch); });
    // The slot reads m_codeFormat, not the list, so that member must already hold the new index
    // when this runs.
    connect(cbxDisplay, &QComboBox::currentIndexChanged, this, &TfrmColorPick::describeSwatches);
    // The signals report only later changes, so the starting colours are described here.
    describeSwatches();
}

QString TfrmColorPick::spokenColorCode(pigmora::TColor color) const
{
    constexpr int htmlFormat = 0;
    // With no format chosen, m_codeFormat is -1 and format 0 is used; an index such as 2 passes
    // through unchanged.
    return QString::fromStdString(pigmora::colorCodeText(m_codeFormat < 0 ? htmlFormat : m_codeFormat, color));
}

void TfrmColorPick::describeSwatch(ColorSwatch *swatch)
{
    swatch->setAccessibleDescription(spokenColorCode(swatch->color()));
}

void TfrmColorPick::describeSwatches()
{
    describeSwatch(pnlColor);
    for (ColorSwatch *swatch : mempans)
        describeSwatch(swatch);
}
