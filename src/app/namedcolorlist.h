#pragma once

#include "app/dropdownlist.h"

// The drop-down list of named colours. Each row, and the closed field, shows a swatch of
// the row's colour reaching to x = 25 of the list and the name from 32 pixels right of the
// row's left edge. Row i is row i of the named-colour table.
class NamedColorList : public DropDownList
{
    Q_OBJECT

public:
    explicit NamedColorList(QWidget *parent = nullptr);

    static constexpr int rowHeight = 14;
    static constexpr int visibleRows = 8; // a drop-down list's usual count where none is given
    static constexpr int swatchRight = 25;
    static constexpr int nameIndent = 32;

protected:
    void paintEvent(QPaintEvent *event) override;
};
