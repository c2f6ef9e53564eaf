#include "shell/fmabout.h"

#include "app/startupresources.h"
#include "shell/documents.h"
#include "shell/urllink.h"

#include <QConicalGradient>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace {

QFont aboutFont(const QStringList &families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

QStringList arial()
{
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
}

template <typename Control>
Control *place(Control *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width, int height)
{
    return place(new QLabel(text, parent), name, left, top, width, height);
}

// The free stand-ins for the designed faces set some lines a few pixels wider than the
// fields they were laid out for; such a label grows to its text away from its aligned edge,
// as a self-sizing label does.
void growToText(QLabel *label)
{
    const int inkWidth = QFontMetrics(label->font()).boundingRect(label->text()).right() + 1;
    const int growth = std::max(0, inkWidth - label->width());
    const int left = label->alignment() & Qt::AlignRight ? label->x() - growth : label->x();
    label->setGeometry(left, label->y(), label->width() + growth, label->height());
}

// The maker's logo: a hue ring around a drop of colour.
QPixmap makerLogo()
{
    constexpr int side = 200;
    QPixmap logo(side, side);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QConicalGradient hues(side / 2.0, side / 2.0, 90);
    for (int step = 0; step <= 6; ++step)
        hues.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 255, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawEllipse(QRectF(8, 8, side - 16, side - 16));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(40, 40, side - 80, side - 80));

    QPainterPath drop;
    drop.moveTo(100, 58);
    drop.cubicTo(120, 88, 132, 104, 132, 120);
    drop.arcTo(QRectF(68, 88, 64, 64), 0, -180);
    drop.cubicTo(68, 104, 80, 88, 100, 58);
    QLinearGradient ink(QPointF(70, 60), QPointF(130, 150));
    ink.setColorAt(0, QColor(0x2A, 0x9D, 0xF4));
    ink.setColorAt(1, QColor(0x6A, 0x1B, 0x9A));
    painter.setBrush(ink);
    painter.drawPath(drop);
    return logo;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(507, 216);
    setFont(layoutFont());

    imgLogo = label(this, "imgLogo", QString(), 8, 8, 201, 200);
    imgLogo->setPixmap(makerLogo().scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imgLogo->setAlignment(Qt::AlignCenter);
    // The same picture as the main window's icon, so a new icon shows here too.
    Imageicon = label(this, "Imageicon", QString(), 224, 16, 32, 32);
    Imageicon->setPixmap(mainWindow->windowIcon().pixmap(32, 32));

    lblAppName = label(this, "lblAppName", QStringLiteral("Pigmora 3.2"), 264, 12, 161, 27);
    lblAppName->setFont(aboutFont(arial(), 24));
    growToText(lblAppName);
    lblDate = label(this, "lblDate", QStringLiteral("© 2026 Vantrel Software"), 266, 38, 221, 13);
    UserTLabel1 = label(this, "UserTLabel1", QStringLiteral("Русский перевод: ru.pigmora.example"), 266, 55, 202, 13);
    lblFreeware = label(this, "lblFreeware", QStringLiteral("Свободное программное обеспечение"), 229, 86, 267, 16);
    QFont freeware = aboutFont(arial(), 14);
    freeware.setBold(true);
    freeware.setItalic(true);
    lblFreeware->setFont(freeware);
    growToText(lblFreeware);

    QFont bold = font();
    bold.setBold(true);
    lblEmail = label(this, "lblEmail", QStringLiteral("E-mail :"), 242, 126, 41, 13);
    lblEmail->setFont(bold);
    lblEmail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    growToText(lblEmail);
    lblWebsite = label(this, "lblWebsite", QStringLiteral("Вебсайт :"), 229, 142, 53, 13);
    lblWebsite->setFont(bold);
    lblWebsite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    growToText(lblWebsite);

    QFont linkFont = bold;
    linkFont.setUnderline(true);
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, Qt::red);
    URLLink1 = place(new UrlLink(supportAddress.path(), supportAddress, this), "URLLink1", 288, 126, 181, 13);
    URLLink3 = place(new UrlLink(websiteAddress.host(), websiteAddress, this), "URLLink3", 288, 142, 157, 13);
    URLLink3->setToolTip(websiteAddress.toString());
    for (UrlLink *link : {URLLink1, URLLink3}) {
        link->setNormalFont(linkFont);
        link->setFocusFont(linkFont);
        link->setPalette(linkPalette);
    }

    btnReadme = place(new QPushButton(QStringLiteral("Файл Readme.txt"), this), "btnReadme", 234, 171, 97, 25);
    btnReadme->setAutoDefault(false);
    btnOK = place(new QPushButton(QStringLiteral("ОК"), this), "btnOK", 408, 172, 75, 25);
    btnOK->setDefault(true);
    setTabOrder(btnReadme, btnOK);

    connect(btnReadme, &QPushButton::clicked, this, &TfrmAbout::btnReadmeClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// The box has no close box and no Cancel: Escape and the window manager leave it open.
void TfrmAbout::reject() { }

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first showing centres the box over the main window; later ones keep its place.
    setAttribute(Qt::WA_Moved);
}

void TfrmAbout::btnReadmeClick()
{
    openOrWarn(QUrl::fromLocalFile(documentPath(readmeFileName)));
}
