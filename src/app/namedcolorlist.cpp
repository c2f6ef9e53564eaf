/*
 * Paints the rows of the drop-down list and its closed field with one routine, drawRow, so that
 * both look alike. The delegate calls it for a row of the list; paintEvent calls it for the
 * current row, once the style has drawn the combo box itself. Both callers choose the colours from
 * the palette, and drawRow looks up swatch and name by row number.
 */
#include "app/namedcolorlist.h"

#include "colour/htmlcolors.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Draws one row on its prepared background: the swatch first, then the name on top.
void drawRow(QPainter &painter, const QRect &rect, int row, const QColor &background, const QColor &textColor)
{
    painter.fillRect(rect, background);
    if (row < 0 || row >= pigmora::htmlColorCount)
        return;
    const pigmora::TColor color = pigmora::HTMLColors[static_cast<std::size_t>(row)].Color;
    // The right edge is a fixed x, not an offset from rect, and a QRect made of two points
    // includes both, hence the - 1: a row from x = 0 fills columns 0 to 24, a field from x = 3
    // fills 3 to 24.
    const QRect swatch(QPoint(rect.left(), rect.top()), QPoint(NamedColorList::swatchRight - 1, rect.bottom()));
    painter.fillRect(swatch, QColor(pigmora::redOf(color), pigmora::greenOf(color), pigmora::blueOf(color)));
    painter.setPen(textColor);
    const QRect textArea(rect.left() + NamedColorList::nameIndent, rect.top(), rect.width(), rect.height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromLatin1(pigmora::HTMLColors[static_cast<std::size_t>(row)].Name));
}

class NamedColorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        // The view goes on using this painter, so the font and pen set for this row must not
        // outlast it.
        painter->save();
        painter->setFont(option.font);
        drawRow(*painter, option.rect, index.row(), palette.color(selected ? QPalette::Highlight : QPalette::Base),
                palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), NamedColorList::rowHeight};
    }
};

} // namespace

NamedColorList::NamedColorList(QWidget *parent) : DropDownList(visibleRows, rowHeight, parent)
{
    setRowDelegate(new NamedColorDelegate(this));
}

void NamedColorList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Without text and icon in the option, the field's content comes from drawRow alone.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // While the list is open, the highlight belongs to its rows, not to the closed field.
    const bool highlighted = hasFocus() && !view()->isVisible();
    drawRow(painter, field, currentIndex(), palette().color(highlighted ? QPalette::Highlight : QPalette::Base),
            palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text));
}
