/*
 * Collects condition texts with "?" marks and, in step with them, the values to bind, then joins
 * them into one select over a single table. Binding goes by position, so each added condition must
 * append its values in the order of its marks. The row query and the totals share the same where
 * text, so they describe the same rows. The two free functions at the end turn date captions into
 * day ranges that can feed a day condition.
 */
#include "history/HistoryQuery.h"

#include "core/Database.h"
#include "core/Functions.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

HistoryQuery::HistoryQuery(QString table) : m_table(std::move(table)) {}

// The backslash is escaped too, because the like condition names it as the escape character: a_5%
// becomes a\_5\%.
static QString likeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

void HistoryQuery::addText(const QString& column, const QString& text, bool exact)
{
    if (exact) {
        m_conditions << Db::quoteIdent(column) + u" = ?"_s;
        m_values << text;
    } else {
        m_conditions << Db::quoteIdent(column) + u" like ? escape '\\'"_s;
        m_values << QString(u'%' + likeEscaped(text) + u'%');
    }
}

bool HistoryQuery::addDayRange(const QString& column, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return false;
    // Dates are ISO text, with or without a time: everything from the start day up to the day after the end.
    m_conditions << Db::quoteIdent(column) + u" >= ?"_s << Db::quoteIdent(column) + u" < ?"_s;
    // For 1 to 31 March 2024 this binds 2024-03-01 and 2024-04-01; the text "2024-03-31 23:59:59"
    // sorts before the second, so the last day is kept whole.
    m_values << from.toString(Qt::ISODate) << to.addDays(1).toString(Qt::ISODate);
    return true;
}

std::optional<double> HistoryQuery::amountBound(const QString& text)
{
    if (!isNumberText(text))
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

HistoryQuery::Bound HistoryQuery::addAmountBound(const QString& text, bool atLeast)
{
    if (text.isEmpty())
        return Bound::Empty;
    const std::optional<double> v = amountBound(text);
    if (!v)
        return Bound::Refused;
    m_conditions << (atLeast ? u"moneyval([金额]) >= ?"_s : u"moneyval([金额]) <= ?"_s);
    m_values << *v;
    return Bound::Accepted;
}

bool HistoryQuery::setOrder(const QSqlDatabase& db, const QString& column, const QString& direction)
{
    // The old order is dropped first, so a refused call leaves no order at all. Column and
    // direction cannot be bound as values, hence the checks before either is stored.
    m_orderColumn.clear();
    m_orderDirection.clear();
    const QString dir = direction.toUpper();
    if (dir != "ASC"_L1 && dir != "DESC"_L1)
        return false;
    const QString real = Db::realColumnName(db, m_table, column);
    if (real.isEmpty())
        return false;
    m_orderColumn = real;
    m_orderDirection = dir;
    return true;
}

QString HistoryQuery::whereText() const
{
    if (m_conditions.isEmpty())
        return QString();
    return u" where 1=1 and "_s + m_conditions.join(u" and "_s);
}

QString HistoryQuery::sql() const
{
    QString s = u"select * from "_s + Db::quoteIdent(m_table) + whereText();
    if (!m_orderColumn.isEmpty())
        s += u" order by "_s + Db::quoteIdent(m_orderColumn) + u' ' + m_orderDirection;
    return s;
}

QString HistoryQuery::key() const
{
    // The type name keeps the text 5 and the number 5 apart, and the separator marks where one
    // value ends.
    QString k = sql();
    for (const QVariant& v : m_values)
        k += u'\x1f' + QString::fromLatin1(v.typeName()) + u':' + v.toString();
    return k;
}

std::optional<HistoryQuery::Totals> HistoryQuery::totals(const QSqlDatabase& db, QString* error, bool withSum) const
{
    QSqlQuery q(db);
    // Without the sum a null takes the second column, so the reading below works for both forms
    // and the total comes out empty.
    const QString s = (withSum ? u"select count(*), moneysum([金额]) from "_s : u"select count(*), null from "_s)
                      + Db::quoteIdent(m_table) + whereText();
    if (!Db::exec(q, s, m_values) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    Totals t;
    t.count = q.value(0).toInt();
    t.total = q.value(1).isNull() ? QString() : q.value(1).toString();
    return t;
}

std::optional<DayRange> datePresetRange(const QString& node, const QDate& today)
{
    // Both end days count, so "back" is one less than the days covered: 2 on 10 March gives 8 to
    // 10 March.
    struct Preset {
        const char16_t* text;
        int back;
    };
    static const Preset presets[] = {{u"今天", 0},        {u"最近三天", 2},    {u"最近一周", 6},
                                     {u"最近一个月", 30}, {u"最近三个月", 90}, {u"最近一年", 365}};
    for (const Preset& p : presets)
        if (node == QStringView(p.text))
            return DayRange{today.addDays(-p.back), today};
    if (node == u"本月内"_s)
        return DayRange{QDate(today.year(), today.month(), 1), today};
    if (node == u"本年度内"_s)
        return DayRange{QDate(today.year(), 1, 1), today};
    return std::nullopt;
}

DayRange otherDatesRange(const QDate& today)
{
    return {today.addDays(-548), today};
}
