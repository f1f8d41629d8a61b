#pragma once
// Amounts in figures and in Chinese capitals, and capital date parts, as bank bills write them.
//
// Conventions that every caller of these helpers follows, here and in the forms:
// - Money is worked on its decimal text. A number is first written as its shortest decimal text (2.675 stays
//   2.675), then rounded half away from zero on the digits (2.675 gives 2.68); never through binary arithmetic.
//   No result is ever in exponent form (1e-5 reads as 0.00001).
// - A conversion error reaches the caller as an empty std::optional: a text that is not a number, a number that
//   is not finite, or one the rule has no place for. Where a caller must show why it failed, a small result type
//   with the error text is used instead; nothing here needs one.
// - Amount arguments come as a number or as its text; a text is a number when it is an optional sign, digits
//   with at most one ".", and an optional exponent, with blanks allowed around it.
#include <QString>

#include <optional>

// Cleans a typed amount: full-width digits and points made ASCII, "," removed, only "-", "." and 0-9 kept.
QString normaliseAmountText(const QString& text);
// True when the text is one number of ASCII digits with at most one "." (not "1.2.3", not ".").
bool isNumberText(const QString& text);

// "0.00" form, rounded; with the flag, with thousands separators (1,234,567.80).
std::optional<QString> formatMoney(bool thousands, const QString& amount);
std::optional<QString> formatMoney(bool thousands, double amount);

// The capital words of an amount (壹仟元零伍分, 负叁拾伍元贰角整). Amounts of 10^13 or more have no units.
std::optional<QString> amountToCapitalWords(const QString& amount);
std::optional<QString> amountToCapitalWords(double amount);
// The same words, trimmed.
std::optional<QString> amountToChineseCapital(const QString& amount);
std::optional<QString> amountToChineseCapital(double amount);

// One capital numeral per digit cell: the amount rounded to the decimals of the format ("0" none, ".0"/"0.0"
// one, anything else two), left-padded to positions integer cells, without the point. "超出位数限制" when the
// integer part needs more cells; "零" alone for an amount of 0. The cells that the padding adds carry the
// blank word, or 零 when it is empty. Digit cells carry no sign, so a negative amount is a conversion error.
std::optional<QString> amountToCapitalDigits(const QString& amount, int positions, const QString& format,
                                             const QString& blankWord = QString());
std::optional<QString> amountToCapitalDigits(double amount, int positions, const QString& format,
                                             const QString& blankWord = QString());

// A day or month (1 or 2 characters: 5 or 05 gives 零伍, 10 零壹拾, anything outside 1..31 the empty text) or a
// year (3 or more digits, each as its numeral: 2026 gives 贰零贰陆). Text that is no such number: no result.
std::optional<QString> dateNumberToCapital(const QString& number);
// The reverse: a year of capitals (more than 6 GBK bytes) digit by digit, else the two-digit day or month of
// the table ("零伍" gives 05); a text outside the table gives the empty text.
QString capitalToDateNumber(const QString& capital);
