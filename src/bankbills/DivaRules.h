#pragma once
// What the acceptance draft decides without a window: the due date typed as "+N" days or as a date and shown
// in capital words, read back into a date for saving, and the capital amount with its currency words.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace DivaRules {

inline const QString kKind = QStringLiteral("承兑汇票");
inline const QString kHistoryTable = QStringLiteral("DataDIVATable");
inline const QString kUsedStatus = QStringLiteral("已用");
inline const QString kRmb = QStringLiteral("人民币");

inline const QString kDueDateFormatMessage = QStringLiteral(
    "请输入正确的日期格式(如：2009.12.15 或 2009-12-15 ),若是出票后的多少天，请输入如：+180 .");
inline const QString kDueDateSaveFailed = QStringLiteral("到期日期保存失败,可能影响到期提醒,");

// The list of the due-date box.
const QStringList& dueDateChoices();

// The one date format of the program, for dates read from and written to text.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// A date typed with ".", "/" or "-" between year, month and day (a four-digit year, month and day with or
// without their leading zero); nothing for any other text.
std::optional<QDate> readTypedDate(const QString& text);

// A date in the capitals a bill shows: the year digit by digit, month and day in cheque-date capitals
// (2015-06-30 gives 贰零壹伍年零陆月零叁拾日).
QString capitalDate(const QDate& date);

// The due-date box on leaving it (or on Enter).
struct DueDateEntry {
    enum class Result { Unchanged, Converted, Invalid };
    Result result = Result::Unchanged;
    QString text; // the capital date when converted
};
// An empty text and one already in capitals (holding "年") stay as they are; "+N" counts N days from the
// issue date; anything else is read as a date.
DueDateEntry convertDueDate(const QString& typed, const QDate& issueDate);

// The date a capital due date stands for, as the save reads it back.
struct DueDateValue {
    bool ok = false;
    QDate date;    // null for an empty due date
    QString error; // why it could not be read
};
DueDateValue dueDateFromCapital(const QString& shown);
// The 到期日期 column's value: the date (a date-time at midnight, in the form every date column takes), or
// empty for an empty due date.
QString dueDateColumnText(const QDate& date);

// The capital amount as the draft shows it: the words of the figures, the currency name before them for a
// currency other than 人民币, every "元" as "圆" when asked, and "人民币" in front when asked and missing.
QString amountWords(const QString& figures, const QString& currency, bool withRmb, bool yuanAsCircle);

} // namespace DivaRules
