#include "sysdata/PersonSearch.h"

#include "core/Database.h"
#include "core/Functions.h"

const QString PersonSearch::kTable = QStringLiteral("CKPersonalInfoTable");
const QString PersonSearch::kAllGroups = QStringLiteral("全部分组");
const QString PersonSearch::kDefaultDrawerGroup = QStringLiteral("默认出票人");

namespace {

const QString kSortKey = QStringLiteral("排序");

bool isNumericColumn(const QString& column)
{
    return column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 || column == kSortKey;
}

QString likePattern(const QString& text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

} // namespace

const QStringList& PersonSearch::keywordColumns()
{
    static const QStringList columns = {
        QStringLiteral("全称"), QStringLiteral("联系人"),     QStringLiteral("电话"),  QStringLiteral("手机"),
        QStringLiteral("开户行账号"), QStringLiteral("省"), QStringLiteral("助记码"), QStringLiteral("地址"),
    };
    return columns;
}

bool PersonSearch::isUnfiltered(const PersonFilter& filter)
{
    const QString group = filter.group.isEmpty() ? kAllGroups : filter.group;
    return trimText(filter.key).isEmpty() && group == kAllGroups && filter.kind.isEmpty()
           && filter.advKey.isEmpty();
}

QString PersonSearch::orderBy(const QSqlDatabase& db, const QString& columns, const QString& direction,
                              const QString& fallback)
{
    const QString dir = upperAscii(trimText(direction)) == QLatin1String("ASC") ? QStringLiteral("ASC")
                                                                                 : QStringLiteral("DESC");
    const QStringList real = Db::columns(db, kTable);
    auto terms = [&](const QString& list) {
        QStringList out;
        for (const QString& part : list.split(QLatin1Char(','))) {
            const QString wanted = trimText(part);
            for (const QString& c : real) {
                if (c.compare(wanted, Qt::CaseInsensitive) == 0) {
                    out << Db::quoteIdent(c) + (isNumericColumn(c) ? QString() : QStringLiteral(" collate PINYIN"))
                               + QLatin1Char(' ') + dir;
                    break;
                }
            }
        }
        return out;
    };
    QStringList out = terms(columns);
    if (out.isEmpty())
        out = terms(fallback);
    if (out.isEmpty())
        return QString();
    return QStringLiteral(" order by ") + out.join(QStringLiteral(", "));
}

std::optional<PersonQuery> PersonSearch::build(const QSqlDatabase& db, const PersonFilter& filter)
{
    PersonQuery q;
    q.sql = QStringLiteral("select * from ") + Db::quoteIdent(kTable) + QStringLiteral(" where 1=1");
    const QString key = trimText(filter.key);
    QString kind = filter.kind;
    if (filter.advanced) {
        const QString column = Db::realColumnName(db, kTable, trimText(filter.advColumn));
        if (column.isEmpty())
            return std::nullopt;
        const QString advKey = trimText(filter.advKey);
        if (filter.advMode == QStringLiteral("等于")) {
            q.sql += QStringLiteral(" and ") + Db::quoteIdent(column) + QStringLiteral(" = ?");
            q.values << advKey;
        } else {
            q.sql += QStringLiteral(" and ") + Db::quoteIdent(column) + QStringLiteral(" like ?");
            q.values << likePattern(advKey);
        }
    } else if (!key.isEmpty()) {
        kind.clear();
        QStringList any;
        for (const QString& c : keywordColumns()) {
            any << Db::quoteIdent(c) + QStringLiteral(" like ?");
            q.values << likePattern(key);
        }
        q.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (!kind.isEmpty()) {
        q.sql += QStringLiteral(" and [单位类型] = ?");
        q.values << kind;
    }
    if (!filter.group.isEmpty() && filter.group != kAllGroups) {
        q.sql += QStringLiteral(" and [分组] = ?");
        q.values << filter.group;
    }
    q.sql += orderBy(db, trimText(filter.sortColumn).isEmpty() ? QStringLiteral("全称") : filter.sortColumn,
                     filter.sortDirection, QStringLiteral("全称"));
    return q;
}

PersonQuery PersonSearch::selectAll(const QSqlDatabase& db, const QString& sortColumn, const QString& direction)
{
    PersonQuery q;
    const QString columns = trimText(sortColumn).isEmpty() ? QStringLiteral("排序,全称") : sortColumn;
    q.sql = QStringLiteral("select * from ") + Db::quoteIdent(kTable)
            + orderBy(db, columns, direction, QStringLiteral("排序,全称"));
    return q;
}

QStringList PersonSearch::advancedColumns(const QStringList& gridColumns)
{
    QStringList out;
    for (int i = 1; i < gridColumns.size(); ++i) {
        if (gridColumns[i] != kSortKey)
            out << gridColumns[i];
    }
    return out;
}
