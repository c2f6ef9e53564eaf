#pragma once

#include <QLabel>
#include <QUrl>

// A label that opens its address with the desktop's default handler when clicked and shows
// its focus font while the pointer is over it. A link that cannot be opened says nothing.
class UrlLink : public QLabel
{
    Q_OBJECT

public:
    UrlLink(const QString &text, const QUrl &url, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }
    void setFocusFont(const QFont &font) { m_focusFont = font; }
    void setNormalFont(const QFont &font);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QUrl m_url;
    QFont m_normalFont;
    QFont m_focusFont;
};
