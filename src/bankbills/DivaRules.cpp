#include "bankbills/DivaRules.h"

#include "core/Functions.h"
#include "core/PrintEngine.h"

namespace DivaRules {

namespace {

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

const QStringList& dueDateChoices()
{
    static const QStringList choices =
        QStringLiteral("+15,+30,+60,+90,+120,+150,+180,+270,+365").split(QLatin1Char(','));
    return choices;
}

std::optional<QDate> readTypedDate(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    const QStringList parts = t.split(QLatin1Char('-'));
    if (parts.size() != 3 || parts[0].size() != 4 || parts[1].size() > 2 || parts[2].size() > 2)
        return std::nullopt;
    for (const QString& p : parts)
        if (!allDigits(p))
            return std::nullopt;
    const QDate d(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString capitalDate(const QDate& date)
{
    // Every part is a valid number here, so each conversion gives its capitals.
    return dateNumberToCapital(date.toString(QStringLiteral("yyyy"))).value_or(QString()) + QStringLiteral("年")
           + dateNumberToCapital(date.toString(QStringLiteral("MM"))).value_or(QString()) + QStringLiteral("月")
           + dateNumberToCapital(date.toString(QStringLiteral("dd"))).value_or(QString()) + QStringLiteral("日");
}

DueDateEntry convertDueDate(const QString& typed, const QDate& issueDate)
{
    DueDateEntry entry;
    QString t = trimText(typed);
    if (t.isEmpty() || t.contains(QStringLiteral("年")))
        return entry;
    entry.result = DueDateEntry::Result::Invalid;
    const qsizetype plus = t.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        const std::optional<int> days = textToInt(t.left(plus) + t.mid(plus + 1));
        if (!days || !issueDate.isValid())
            return entry;
        const QDate due = issueDate.addDays(*days);
        if (!due.isValid() || due.year() < 1000 || due.year() > 9999)
            return entry;
        t = due.toString(kDateFormat);
    }
    const std::optional<QDate> date = readTypedDate(t);
    if (!date)
        return entry;
    entry.result = DueDateEntry::Result::Converted;
    entry.text = capitalDate(*date);
    return entry;
}

DueDateValue dueDateFromCapital(const QString& shown)
{
    DueDateValue value;
    QString t = trimText(shown);
    if (t.isEmpty()) {
        value.ok = true;
        return value;
    }
    const auto replaceFirst = [&t](const QString& what, const QString& by) {
        const qsizetype at = t.indexOf(what);
        if (at >= 0)
            t.replace(at, what.size(), by);
    };
    replaceFirst(QStringLiteral("年"), QStringLiteral("-"));
    replaceFirst(QStringLiteral("月"), QStringLiteral("-"));
    replaceFirst(QStringLiteral("日"), QString());
    const QStringList pieces = splitText(t, QStringLiteral("-"));
    QStringList digits;
    for (int i = 0; i < 3; ++i)
        digits << (i < pieces.size() ? capitalToDateNumber(pieces[i]) : QString());
    const QString joined = digits.join(QLatin1Char('-'));
    const QDate date = QDate::fromString(joined, kDateFormat);
    if (!date.isValid()) {
        value.error = QStringLiteral("“%1”不是有效的日期").arg(trimText(shown));
        return value;
    }
    value.ok = true;
    value.date = date;
    return value;
}

QString dueDateColumnText(const QDate& date)
{
    return date.isNull() ? QString() : date.toString(kDateFormat);
}

QString amountWords(const QString& figures, const QString& currency, bool withRmb, bool yuanAsCircle)
{
    QString words = amountToChineseCapital(figures).value_or(QString());
    if (currency != kRmb)
        words.prepend(currency);
    if (yuanAsCircle)
        words.replace(QStringLiteral("元"), QStringLiteral("圆"));
    const QString shown = trimText(words);
    if (withRmb && !shown.isEmpty() && !shown.startsWith(kRmb))
        words.prepend(kRmb);
    return words;
}

} // namespace DivaRules
