#include "app/currencyedit.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {

QString formatTwoDecimals(double value)
{
    const QLocale locale;
    QString text = locale.toString(value, 'f', 2);
    const QString separator = locale.decimalPoint();
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}

// Limits what the user types without cutting longer texts the program writes: a text may
// always shrink, and grow only up to the limit.
class TypedLengthLimit : public QValidator
{
public:
    TypedLengthLimit(QLineEdit *edit, int limit) : QValidator(edit), m_edit(edit), m_limit(limit) { }

    State validate(QString &input, int &) const override
    {
        const bool fits = input.size() <= m_limit || input.size() < m_edit->text().size();
        return fits ? Acceptable : Invalid;
    }

private:
    const QLineEdit *m_edit;
    int m_limit;
};

} // namespace

CurrencyEdit::CurrencyEdit(double maxValue, QWidget *parent)
    : QLineEdit(parent)
    , m_maxValue(maxValue)
    , m_text(formatTwoDecimals(0))
{
    setAlignment(Qt::AlignCenter);
    setValidator(new TypedLengthLimit(this, maxTypedCharacters));
    showText(displayText());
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
    bool ok = false;
    const double parsed = QLocale().toDouble(m_text.trimmed(), &ok);
    return ok ? clamped(parsed) : 0.0;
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
    return QLocale().toString(std::floor(value() + 0.5), 'f', 0);
}

void CurrencyEdit::showText(const QString &text)
{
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
