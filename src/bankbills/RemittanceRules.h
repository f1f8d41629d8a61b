#pragma once
// The overseas remittance's own rules, without a window: its three amounts and their total, its issue-date
// formats and its tick groups.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

namespace RemittanceRules {

// The three amounts (现汇, 购汇, 其他) as the boxes show them, and their total.
struct Amounts {
    enum class Error { None, NotANumber, OutOfRange };
    Error error = Error::None;
    // Each box's new text; a box after one that is not a number keeps what it held.
    std::array<QString, 3> boxes;
    // Normalised figures of each box ("100.00"; empty for none or zero).
    std::array<QString, 3> figures;
    qint64 totalCents = 0;
    QString totalFigures; // code + 1,234.50; empty when the total is not above 0 or refused
    QString totalWords;   // currency name + capital words
    // The total in digits and "." only, as stored.
    QString storedTotal() const;
};
// Each amount is rounded to cents once and the total adds the cents, so the total is what the boxes show.
Amounts render(const std::array<QString, 3>& texts, const QString& code, const QString& moneyName);

// The date choices of the option bar; the last-but-two is the default.
QStringList dateFormats();
QString defaultDateFormat();
// The date (and time) as a format choice shows it.
QString formatDate(const QDateTime& at, const QString& choice);

// A tick group: the column it is stored in and its boxes, first-ticked wins.
struct TickGroup {
    QString column;
    QStringList boxes;    // control names in table order
    QStringList captions; // the captions stored
};
const std::array<TickGroup, 4>& tickGroups();

} // namespace RemittanceRules
