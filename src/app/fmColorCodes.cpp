#include "app/fmColor.h"

#include "app/errorbox.h"
#include "colour/codeentry.h"
#include "colour/codeformats.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

using pigmora::TColor;

QString TfrmColorPick::getcolorstring(TColor color) const
{
    return QString::fromStdString(pigmora::colorCodeText(m_codeFormat, color));
}

// The text is read one byte per character; characters beyond Latin-1 become '?', which no
// format accepts, so they fail like any other stray character.
std::optional<TColor> TfrmColorPick::translatecolor(const QString &text) const
{
    const QByteArray bytes = text.toLatin1();
    return pigmora::translateColorCode(m_codeFormat,
                                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void TfrmColorPick::cbxDisplayChange()
{
    edtColor->setText(getcolorstring(currentColor()));
}

void TfrmColorPick::HTMLHex1Click(int tag)
{
    m_codeFormat = tag;
    cbxDisplay->setCurrentIndex(m_codeFormat);
    edtColor->setText(getcolorstring(currentColor()));
}

// The undo point comes first, so a code that cannot be read still records one.
void TfrmColorPick::btnSetClick()
{
    setnewcolor();
    if (const auto color = translatecolor(edtColor->text())) {
        setCurrentColor(*color);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, applicationTitle, QStringLiteral("Unable to convert color values."),
                    QMessageBox::Ok, this);
    box.exec();
}

void TfrmColorPick::btnCopyClick()
{
    edtColor->selectAll();
    edtColor->copy();
}
