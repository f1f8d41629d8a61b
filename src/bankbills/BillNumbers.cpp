/*
 * Takes bill numbers apart, counts them up as text and writes them to the bill tables. A number is
 * split around its last run of digits; only that run is counted, and the text on both sides is
 * carried along. Lists of numbers come either from a start number and a count or from two bounds.
 * They are then stored as new unused rows or written over the numbers of existing rows, each time
 * in one transaction, so a failed statement undoes the whole list.
 */
#include "bankbills/BillNumbers.h"

#include "core/Database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Full-width digits, U+FF10 to U+FF19, become plain ones: U+FF15 turns into 5. Other characters
// pass through unchanged.
QChar asciiDigit(QChar c)
{
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return QChar(u'0' + (c.unicode() - 0xFF10));
    return c;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(const QString& text)
{
    // The empty check is needed because all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

} // namespace

// Works backwards from the end to find the last run of digits: "A1-0012X" gives "A1-", "0012" and
// "X". Earlier digits stay in the prefix. Text without a digit gives no parts.
std::optional<BillNumbers::Parts> BillNumbers::split(const QString& start)
{
    QString s = start;
    for (QChar& c : s)
        c = asciiDigit(c);
    qsizetype end = s.size();
    while (end > 0 && !isDigit(s.at(end - 1)))
        --end;
    if (end == 0)
        return std::nullopt;
    qsizetype begin = end;
    while (begin > 0 && isDigit(s.at(begin - 1)))
        --begin;
    return Parts{s.left(begin), s.mid(begin, end - begin), s.mid(end)};
}

QString BillNumbers::getCheckNOPrefix(const QString& start)
{
    const auto parts = split(start);
    return parts ? parts->prefix : QString();
}

QString BillNumbers::getCheckNOSuffix(const QString& start)
{
    const auto parts = split(start);
    // Text without digits counts wholly as suffix, so prefix and suffix together still give the
    // text back.
    return parts ? parts->suffix : start;
}

// Expects plain digits only. Leading zeros stay, and the text grows only when a carry is left
// over: "99" plus 5 gives "104".
QString BillNumbers::incCheckNO(const QString& digits, quint64 i)
{
    // Added digit by digit on the text: an electronic draft's 30 digits are beyond every machine integer.
    QString out = digits;
    quint64 carry = i;
    for (qsizetype k = out.size() - 1; k >= 0 && carry > 0; --k) {
        const quint64 sum = quint64(out.at(k).unicode() - u'0') + carry % 10;
        // The carry holds the rest of the addend as well as the overflow. For "0098" plus 25, 8+5
        // writes 3 and carries 2+1=3; 9+3 writes 2 and carries 1; the result is "0123".
        carry = carry / 10 + sum / 10;
        out[k] = QChar(u'0' + int(sum % 10));
    }
    if (carry > 0)
        out.prepend(QString::number(carry));
    return out;
}

// The start number itself comes first: "A09" with a count of 3 gives A09, A10, A11.
QStringList BillNumbers::numbersFrom(const QString& start, int count)
{
    const auto parts = split(start);
    if (!parts)
        return {};
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << parts->prefix + incCheckNO(parts->digits, quint64(i)) + parts->suffix;
    return out;
}

// Both bounds are included, and at most kMaxRange numbers are made. Bounds "8" and "11" with
// length 3 and prefix "A" give A008 to A011. A bound too large for 64 bits is reported as not
// being digits.
BillNumbers::Range BillNumbers::range(const QString& from, const QString& to, int length, const QString& prefix)
{
    const QString a = from.trimmed();
    const QString b = to.trimmed();
    bool okA = false, okB = false;
    const quint64 first = allDigits(a) ? a.toULongLong(&okA) : 0;
    const quint64 last = allDigits(b) ? b.toULongLong(&okB) : 0;
    if (!okA || !okB)
        return {{}, kNotDigits};
    // Compared before subtracting, so no bound can make the count wrap.
    if (last >= first && last - first >= quint64(kMaxRange))
        return {{}, kTooMany};
    if (last < first)
        return {{}, kReversed};
    QStringList numbers;
    for (quint64 n = first;; ++n) {
        QString text = QString::number(n).rightJustified(length, u'0');
        // Longer numbers keep their last digits: with length 4, 12345 becomes "2345".
        if (text.size() > length)
            text = text.right(length);
        numbers << prefix + text;
        // Leaving before the increment keeps the loop finite even when the last number is the
        // largest 64-bit value.
        if (n == last)
            break;
    }
    return {numbers, {}};
}

// Doubles as the list of tables that may be renumbered: an empty answer makes updateCheckNOByIDs()
// refuse before the name reaches any SQL.
QString BillNumbers::keyColumn(const QString& table)
{
    if (table == u"DataZPTable"_s || table == u"DataDHDTable"_s || table == u"DataDIVATable"_s)
        return u"流水号"_s;
    if (table == u"MultiPrintDIVA"_s)
        return u"ID"_s;
    return {};
}

// A number already in the table is skipped with a message and the rest go on, while a failed
// statement rolls everything back. A number repeated in the list is caught too, since the count
// sees rows inserted earlier in the same transaction.
BillNumbers::Registered BillNumbers::registerNumbers(const QSqlDatabase& db, const Registration& where,
                                                     const QStringList& numbers)
{
    Registered result;
    QString bankColumn;
    if (where.table == u"DataZPTable"_s)
        bankColumn = u"付款行名称"_s;
    else if (where.table == u"DataDHDTable"_s)
        bankColumn = u"出票人开户行"_s;
    else {
        result.error = u"登记错误,Error="_s + where.table;
        return result;
    }
    // The copy refers to the same connection; it is needed because a transaction cannot be started
    // on a const object.
    QSqlDatabase conn = db;
    if (!conn.transaction()) {
        result.error = u"登记错误,Error="_s + conn.lastError().text();
        return result;
    }
    const auto fail = [&](const QSqlQuery& q) {
        conn.rollback();
        result.written.clear();
        result.messages.clear();
        result.error = u"登记错误,Error="_s + q.lastError().text();
        return result;
    };
    for (const QString& number : numbers) {
        QSqlQuery q(conn);
        // The column compares without letter case, so AB01 and ab01 are the same number.
        if (!Db::exec(q, u"select count(*) from "_s + where.table + u" where [票据编号] = ?"_s, {number}) || !q.next())
            return fail(q);
        if (q.value(0).toInt() > 0) {
            result.messages << u"登记票据“"_s + number + u"”失败！可能该票据号码已经登记过了！"_s;
            continue;
        }
        QSqlQuery insert(conn);
        if (!Db::exec(insert,
                      u"insert into "_s + where.table + u" ([票据编号], [票据状态], [模板种类], [出票人全称], [出票人账号], ["_s
                          + bankColumn + u"], [金额]) values (?, '未用', ?, ?, ?, ?, '0')"_s,
                      {number, where.variant, where.company, where.account, where.bank}))
            return fail(insert);
        result.written << number;
    }
    if (!conn.commit()) {
        conn.rollback();
        result.written.clear();
        result.error = u"登记错误,Error="_s + conn.lastError().text();
    }
    return result;
}

// Keys and numbers pair up by position, so lists of different length are refused before anything
// is written.
bool BillNumbers::updateCheckNOByIDs(const QSqlDatabase& db, const QString& table, const QList<qint64>& keys,
                                     const QStringList& numbers)
{
    const QString key = keyColumn(table);
    if (key.isEmpty() || keys.size() != numbers.size())
        return false;
    QSqlDatabase conn = db;
    if (!conn.transaction())
        return false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QSqlQuery q(conn);
        if (!Db::exec(q, u"update "_s + table + u" set [票据编号] = ? where ["_s + key + u"] = ?"_s, {numbers[i], keys[i]})) {
            conn.rollback();
            return false;
        }
    }
    if (!conn.commit()) {
        conn.rollback();
        return false;
    }
    return true;
}

// The order of the keys decides who gets which number: keys 5 and 7 with start "A09" give row 5
// A09 and row 7 A10. No keys, or a start without digits, returns false.
bool BillNumbers::renumber(const QSqlDatabase& db, const QString& table, const QList<qint64>& keys, const QString& start)
{
    const QStringList numbers = numbersFrom(start, int(keys.size()));
    if (numbers.isEmpty())
        return false;
    return updateCheckNOByIDs(db, table, keys, numbers);
}
