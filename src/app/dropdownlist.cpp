/*
 * Makes a combo box open as a scrolling list with rows of a fixed height, and paints the closed
 * field itself. The constructor sets a style that turns off the menu-like popup and only stores a
 * row delegate; showPopup() installs it, widens the list and lets QComboBox open it. paintEvent()
 * draws into the two fields that arrowField() and textField() compute.
 */
#include "app/dropdownlist.h"

#include "app/dropdownlistaccessible.h"

#include <QAbstractItemView>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

constexpr int borderWidth = 2;
constexpr int arrowWidth = 9;

// The application's style, except that a list opens as a list view, which keeps to the
// number of visible rows.
class ListPopupStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class FixedRowHeight : public QStyledItemDelegate
{
public:
    FixedRowHeight(int rowHeight, QObject *parent) : QStyledItemDelegate(parent), m_rowHeight(rowHeight) { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight};
    }

private:
    int m_rowHeight;
};

} // namespace

DropDownList::DropDownList(int visibleRows, int rowHeight, QWidget *parent) : QComboBox(parent)
{
    installDropDownListAccessibility();
    auto *style = new ListPopupStyle;
    // setStyle() takes no ownership, so the parent is what deletes the style along with the list.
    style->setParent(this);
    setStyle(style);
    setMaxVisibleItems(visibleRows);
    setRowDelegate(new FixedRowHeight(rowHeight, this));
}

void DropDownList::setRowDelegate(QAbstractItemDelegate *delegate)
{
    // A delegate still waiting was never handed to the view and can go; the view may still use an
    // installed one.
    if (!m_rowDelegateInstalled)
        delete m_rowDelegate;
    m_rowDelegate = delegate;
    m_rowDelegateInstalled = false;
}

QRect DropDownList::arrowField() const
{
    return {width() - borderWidth - arrowWidth, 0, arrowWidth, height()};
}

QRect DropDownList::textField() const
{
    // With a width of 60 the arrow starts at 49 and the text gets 46 pixels, 2 to 47, leaving
    // column 48 as a gap.
    return {borderWidth, 0, arrowField().left() - 1 - borderWidth, height()};
}

void DropDownList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    option.currentText.clear();
    // The style draws just the frame; the arrow and the text follow in their own fields.
    option.subControls = QStyle::SC_ComboBoxFrame;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = arrowField();
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textField(), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void DropDownList::showPopup()
{
    // Goes before the measuring below, because the delegate's size hints decide the column's
    // width.
    if (!m_rowDelegateInstalled) {
        setItemDelegate(m_rowDelegate);
        m_rowDelegateInstalled = true;
    }
    int width = view()->sizeHintForColumn(modelColumn()) + 2 * view()->frameWidth();
    if (count() > maxVisibleItems())
        width += view()->verticalScrollBar()->sizeHint().width();
    view()->setMinimumWidth(width);
    QComboBox::showPopup();
}
