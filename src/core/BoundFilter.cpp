/*
 * Builds where and order-by text for one table and runs it through an editable model. Column names
 * are matched against a given list and quoted, while values travel beside the SQL in the order of
 * its placeholders. The model only stores a condition; the next select applies it, first probing
 * through the base class and then putting the bound query's rows in place.
 */
#include "core/BoundFilter.h"

#include "core/Database.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString realColumn(const QString& name, const QStringList& columns)
{
    for (const QString& c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

QString likeEscaped(QString text)
{
    // The backslash must go first, or it would double the ones added for the wildcards. 50%_a
    // becomes 50\%\_a.
    text.replace(u"\\"_s, u"\\\\"_s);
    text.replace(u"%"_s, u"\\%"_s);
    text.replace(u"_"_s, u"\\_"_s);
    return text;
}

} // namespace

BoundCondition BoundCondition::operator&&(const BoundCondition& other) const
{
    // An empty side is dropped, so the text never holds an empty pair of parentheses.
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    return {sql + u" and ("_s + other.sql + u")"_s, values + other.values};
}

BoundCondition BoundFilter::keyword(const QString& columnsText, bool contains, const QString& keyword,
                                    const QStringList& columns)
{
    BoundCondition out;
    if (keyword.isEmpty())
        return out;
    // One value is added per part, which keeps placeholders and values in step: "Name|Foo|Memo"
    // without a column Foo gives two parts and two values.
    QStringList parts;
    for (const QString& name : columnsText.split(u'|')) {
        const QString column = realColumn(name.trimmed(), columns);
        if (column.isEmpty())
            continue;
        if (contains) {
            parts << u"("_s + Db::quoteIdent(column) + u" like ? escape '\\')"_s;
            out.values << QVariant(u"%"_s + likeEscaped(keyword) + u"%"_s);
        } else {
            parts << u"("_s + Db::quoteIdent(column) + u" = ?)"_s;
            out.values << QVariant(keyword);
        }
    }
    out.sql = parts.join(u" or "_s);
    if (out.sql.isEmpty())
        out.values.clear();
    return out;
}

QString BoundFilter::orderBy(const QString& column, bool descending, const QStringList& columns, const QString& fallback)
{
    QString real = realColumn(column.trimmed(), columns);
    // The fallback is quoted but not checked against the columns, so the caller must pass a real
    // one.
    if (real.isEmpty())
        real = fallback;
    return u" order by "_s + Db::quoteIdent(real) + (descending ? u" DESC"_s : u" ASC"_s);
}

BoundTableModel::BoundTableModel(QObject* parent, const QSqlDatabase& db) : QSqlTableModel(parent, db)
{
    // Edits are submitted by setData itself: the field-change strategy refuses them once the rows come
    // from a query the model did not build.
    setEditStrategy(QSqlTableModel::OnManualSubmit);
}

bool BoundTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!QSqlTableModel::setData(index, value, role))
        return false;
    if (role != Qt::EditRole)
        return true;
    // On success submitAll fills the model again through select(), so an edited row can move or
    // drop out of the filter, and indexes taken before the edit no longer hold.
    if (submitAll())
        return true;
    // Drops the refused value from the model's cache; otherwise it would stay on show and be
    // submitted again with the next edit.
    revertAll();
    return false;
}

void BoundTableModel::setCondition(const BoundCondition& condition, const QString& orderBy)
{
    m_condition = condition;
    m_orderBy = orderBy;
}

QString BoundTableModel::selectStatement() const
{
    // The base class's own select only sets up the record and the key, so it must find no row.
    const QString where = m_probe ? u" where 0"_s
                                  : (m_condition.isEmpty() ? QString() : u" where "_s + m_condition.sql);
    return u"select * from "_s + Db::quoteIdent(tableName()) + where + (m_probe ? QString() : m_orderBy);
}

bool BoundTableModel::select()
{
    m_probe = true;
    const bool probed = QSqlTableModel::select();
    m_probe = false;
    if (!probed)
        return false;
    QSqlQuery q(database());
    // The probe flag is down again here, so the same function now returns the real condition and
    // sort order.
    if (!Db::exec(q, selectStatement(), m_condition.values)) {
        setLastError(q.lastError());
        return false;
    }
    setQuery(q);
    return !lastError().isValid();
}
