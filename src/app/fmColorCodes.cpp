#include "app/fmColor.h"

#include "app/errorbox.h"
#include "colour/codeentry.h"
#include "colour/codeformats.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <stdexcept>

using pigmora::TColor;

namespace {

// Raised when code text cannot be read as a colour.
class ConversionError : public std::runtime_error
{
public:
    ConversionError() : std::runtime_error("not a colour code") { }
};

} // namespace

QString TfrmColorPick::getcolorstring(TColor color) const
{
    return QString::fromStdString(pigmora::colorCodeText(cbxDisplay->currentIndex(), color));
}

// The text is read one byte per character; characters beyond Latin-1 become '?', which no
// format accepts, so they fail like any other stray character.
TColor TfrmColorPick::translatecolor(const QString &text) const
{
    const QByteArray bytes = text.toLatin1();
    const auto color = pigmora::translateColorCode(
        cbxDisplay->currentIndex(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!color)
        throw ConversionError();
    return *color;
}

void TfrmColorPick::cbxDisplayChange()
{
    edtColor->setText(getcolorstring(currentColor()));
}

void TfrmColorPick::HTMLHex1Click(int tag)
{
    cbxDisplay->setCurrentIndex(tag);
    edtColor->setText(getcolorstring(currentColor()));
}

void TfrmColorPick::btnSetClick()
{
    try {
        setnewcolor();
        const TColor color = translatecolor(edtColor->text());
        setCurrentColor(color);
        fullRefresh();
    } catch (...) {
        QMessageBox box(QMessageBox::NoIcon, applicationTitle, QStringLiteral("Unable to convert color values."),
                        QMessageBox::Ok, this);
        box.exec();
    }
}

void TfrmColorPick::btnCopyClick()
{
    edtColor->selectAll();
    edtColor->copy();
}
