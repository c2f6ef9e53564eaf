#pragma once

#include <QLineEdit>

// A number box: holds a real value from 0 to its maximum as text with at most two
// decimals, in ASCII digits with the locale's decimal separator; any other text reads as 0.
// The user adds at most three characters. While it has no focus it shows the value rounded
// to a whole number; with the focus it shows that text for editing. `changed` fires on every
// user edit and whenever an assigned value changes the text, never on the rewrites that
// come with focus changes.
class CurrencyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CurrencyEdit(double maxValue, QWidget *parent = nullptr);

    // The text read as a number and clamped; 0 when it is not a number.
    double value() const;
    void setValue(double value);

    static constexpr int maxTypedCharacters = 3;

Q_SIGNALS:
    void changed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    class TypedLengthLimit;

    void showText(const QString &text);
    QString displayText() const;
    double clamped(double value) const;

    const double m_maxValue;
    QString m_text;
    TypedLengthLimit *m_typedLimit = nullptr;
};
