#pragma once

#include <QImage>
#include <QWidget>

namespace pigmora {
class Bitmap24;
}

// An image control: shows a picture at its top-left corner (or stretched over the whole
// control) and reports mouse presses, moves and releases with the button and the pixel
// under the pointer, a pixel of the picture when it is stretched. While a button is held
// the control keeps receiving moves and the release.
class ImageView : public QWidget
{
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void setPicture(const pigmora::Bitmap24 &bitmap);

    void setStretched(bool stretched);

Q_SIGNALS:
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseMoved(Qt::MouseButtons buttons, QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The window's device pixels the control covers.
    QRect deviceRect() const;
    const QImage &shownPicture();
    QPoint pictureIndexAt(const QMouseEvent &event) const;

    QImage m_picture;
    bool m_stretched = false;
    QImage m_shown;
    qint64 m_shownFrom = 0;
    QRect m_shownOn;
};
