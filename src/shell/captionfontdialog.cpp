#include "shell/captionfontdialog.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QWidget>

#include <algorithm>

namespace {

// The dialog works in styles and whole points. Given a font without a style name it selects
// the family's first listed style (DejaVu Sans lists "Oblique" first), and given a pixel
// size it shows the size the face is drawn at, so it is told both in its own terms.
QFont inDialogTerms(const QFont &caption, const QWidget &parent)
{
    QFont offered = caption;
    offered.setStyleName(QFontInfo(caption).styleName());
    if (caption.pixelSize() > 0)
        offered.setPointSize(std::max(1, qRound(caption.pixelSize() * 72.0 / parent.logicalDpiY())));
    return offered;
}

bool sameFaceStyleAndSize(const QFont &a, const QFont &b)
{
    return a.family() == b.family() && a.styleName() == b.styleName() && a.pointSize() == b.pointSize();
}

} // namespace

std::optional<QFont> chooseCaptionFont(QWidget *parent, const QFont &caption)
{
    QFontDialog FontDialog1(inDialogTerms(caption, *parent), parent);
    FontDialog1.setObjectName(QStringLiteral("FontDialog1"));
    FontDialog1.setOption(QFontDialog::DontUseNativeDialog);
    // Where the dialog cannot show the caption exactly (a bitmap face without its size), what
    // it shows stands for the caption.
    const QFont offered = FontDialog1.currentFont();
    if (FontDialog1.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = FontDialog1.selectedFont();
    if (!sameFaceStyleAndSize(chosen, offered))
        return chosen;
    QFont kept = caption;
    kept.setUnderline(chosen.underline());
    kept.setStrikeOut(chosen.strikeOut());
    return kept;
}
