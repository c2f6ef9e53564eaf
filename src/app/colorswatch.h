#pragma once

#include "colour/tcolor.h"

#include <QFrame>

// A bevelled panel filled with one colour value, with an optional caption centred on it.
// The big swatch's colour is the window's current colour; there is no other copy of it.
class ColorSwatch : public QFrame
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    pigmora::TColor color() const { return m_color; }
    void setColor(pigmora::TColor color);

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    pigmora::TColor m_color = 0;
    QString m_caption;
};
