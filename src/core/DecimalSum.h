#pragma once
// Amounts as the history tables hold them (text such as "￥1,000.50" or "EUR500.00"), read and summed
// without binary rounding: the number is the one val reads from the cleaned text.
#include <QString>

// The value of an amount text: val of normaliseAmountText (0 when no digits).
double amountTextValue(const QString& text);

class DecimalSum {
public:
    // Adds the amount a text holds; false (nothing added) for a blank text or one without digits.
    bool add(const QString& text);
    bool empty() const { return m_count == 0; }
    // The shortest plain decimal of the sum ("1000.5", "0", "-3"); empty while nothing was added.
    QString text() const;

private:
    __int128 m_units = 0; // the sum times 10^m_scale
    int m_scale = 0;
    int m_count = 0;
};
