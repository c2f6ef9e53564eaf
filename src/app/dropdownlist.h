#pragma once

#include <QComboBox>

// A drop-down list that opens as a plain list of a given number of visible rows of a given
// height. Qt's styles open a list that cannot be typed into as a menu of every entry, with
// rows of their own height; this one opens as a scrolling list view instead. Its closed
// field gives the text the width up to a narrow arrow, as the small lists of the window need.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    DropDownList(int visibleRows, int rowHeight, QWidget *parent = nullptr);

    // Where the closed field shows the current entry's text.
    QRect textField() const;

    // Opens the list as wide as its widest entry needs, beside a scroll bar when it scrolls.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The delegate that draws the open list's rows. It is installed when the list first opens,
    // because installing it builds the popup, a cost the window's start need not pay.
    void setRowDelegate(QAbstractItemDelegate *delegate);

private:
    QRect arrowField() const;

    QAbstractItemDelegate *m_rowDelegate = nullptr;
    bool m_rowDelegateInstalled = false;
};
