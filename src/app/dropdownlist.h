#pragma once

#include <QComboBox>

// A drop-down list that opens as a plain list of a given number of visible rows of a given
// height. Qt's styles open a list that cannot be typed into as a menu of every entry, with
// rows of their own height; this one opens as a scrolling list view instead.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    DropDownList(int visibleRows, int rowHeight, QWidget *parent = nullptr);
};
