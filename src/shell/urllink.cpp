#include "shell/urllink.h"

#include <QDesktopServices>
#include <QMouseEvent>

UrlLink::UrlLink(const QString &text, const QUrl &url, QWidget *parent) : QLabel(text, parent), m_url(url)
{
    setCursor(Qt::PointingHandCursor);
    m_normalFont = font();
    m_focusFont = font();
}

void UrlLink::setNormalFont(const QFont &font)
{
    m_normalFont = font;
    setFont(font);
}

void UrlLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_url.isEmpty())
        QDesktopServices::openUrl(m_url);
    QLabel::mouseReleaseEvent(event);
}

void UrlLink::enterEvent(QEnterEvent *event)
{
    setFont(m_focusFont);
    QLabel::enterEvent(event);
}

void UrlLink::leaveEvent(QEvent *event)
{
    setFont(m_normalFont);
    QLabel::leaveEvent(event);
}
