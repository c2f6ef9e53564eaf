#include "app/dropdownlist.h"

#include <QProxyStyle>
#include <QStyledItemDelegate>

namespace {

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
    auto *style = new ListPopupStyle;
    style->setParent(this);
    setStyle(style);
    setMaxVisibleItems(visibleRows);
    setItemDelegate(new FixedRowHeight(rowHeight, this));
}
