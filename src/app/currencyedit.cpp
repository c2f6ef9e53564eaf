#include "app/currencyedit.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString decimalSeparator()
{
    return QLocale().decimalPoint();
}

// The "0.##" pattern: ASCII digits, at most two decimals without trailing zeros, and the
// locale's decimal separator.
QString formatTwoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), decimalSeparator());
}

// Reads ASCII digits with at most one decimal separator of the locale and nothing else.
std::optional<double> readNumber(const QString &text)
{
    const QString separator = decimalSeparator();
    const qsizetype separatorAt = text.indexOf(separator);
    QString plain = text;
    if (separatorAt >= 0)
        plain.replace(separatorAt, separator.size(), QLatin1Char('.'));
    bool digitSeen = false;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitSeen = true;
        else if (c != QLatin1Char('.') || i != separatorAt)
            return std::nullopt;
    }
    if (!digitSeen)
        return std::nullopt;
    return plain.toDouble();
}

} // namespace

// Lets the user add at most `limit` characters: what is typed, pasted or dropped replaces
// the selection and is then cut to the room left. Texts the program writes are kept whole;
// the user may shorten them but not lengthen them.
class CurrencyEdit::TypedLengthLimit : public QValidator
{
public:
    TypedLengthLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit) { }

    // The text before the edit under validation (the box already holds the edited one).
    void setPreviousText(const QString &text) { m_previous = text; }

    State validate(QString &input, int &cursor) const override
    {
        const qsizetype common = std::min(input.size(), m_previous.size());
        qsizetype prefix = 0;
        while (prefix < common && input[prefix] == m_previous[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < common - prefix
               && input[input.size() - 1 - suffix] == m_previous[m_previous.size() - 1 - suffix])
            ++suffix;
        const qsizetype inserted = input.size() - prefix - suffix;
        const qsizetype room = std::max<qsizetype>(0, m_limit - (prefix + suffix));
        if (inserted > room) {
            input.remove(prefix + room, inserted - room);
            cursor = static_cast<int>(prefix + room);
        }
        return Acceptable;
    }

private:
    int m_limit;
    QString m_previous;
};

CurrencyEdit::CurrencyEdit(double maxValue, QWidget *parent)
    : QLineEdit(parent)
    , m_maxValue(maxValue)
    , m_text(formatTwoDecimals(0))
{
    setAlignment(Qt::AlignCenter);
    m_typedLimit = new TypedLengthLimit(maxTypedCharacters, this);
    setValidator(m_typedLimit);
    showText(displayText());
    connect(this, &QLineEdit::textChanged, m_typedLimit, &TypedLengthLimit::setPreviousText);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_text = text;
        Q_EMIT changed();
    });
}

double CurrencyEdit::clamped(double value) const
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, m_maxValue);
}

double CurrencyEdit::value() const
{
    return clamped(readNumber(m_text).value_or(0.0));
}

void CurrencyEdit::setValue(double value)
{
    const QString text = formatTwoDecimals(clamped(value));
    if (text == m_text)
        return;
    m_text = text;
    showText(hasFocus() ? m_text : displayText());
    Q_EMIT changed();
}

QString CurrencyEdit::displayText() const
{
    // Whole numbers with a half going up: 2.5 shows as 3.
    return QString::number(std::floor(value() + 0.5), 'f', 0);
}

void CurrencyEdit::showText(const QString &text)
{
    m_typedLimit->setPreviousText(text);
    const QSignalBlocker blocker(this);
    setText(text);
}

void CurrencyEdit::focusInEvent(QFocusEvent *event)
{
    showText(m_text);
    QLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    m_text = formatTwoDecimals(value());
    showText(displayText());
    QLineEdit::focusOutEvent(event);
}
