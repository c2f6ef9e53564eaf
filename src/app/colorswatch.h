#pragma once

#include "colour/tcolor.h"

#include <QFrame>

// A bevelled panel filled with one colour value, with an optional caption centred on it.
// The big swatch's colour is the window's current colour; there is no other copy of it.
// A system colour the desktop has shows the desktop's colour for it; any other value with a
// non-zero top byte ("clNone", "clDefault", -1 and the rest) shows its low three bytes, as
// its code does, struck through by a diagonal, so it never passes for a plain colour.
class ColorSwatch : public QFrame
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget *parent = nullptr);

    pigmora::TColor color() const { return m_color; }
    void setColor(pigmora::TColor color);

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);

Q_SIGNALS:
    void colorChanged(pigmora::TColor color);
    void mousePressed(Qt::MouseButton button);
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    pigmora::TColor m_color = 0;
    QString m_caption;
};
