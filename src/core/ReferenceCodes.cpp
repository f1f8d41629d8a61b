#include "core/ReferenceCodes.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

int run(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    if (!Db::exec(q, sql, values))
        return -1;
    return q.numRowsAffected();
}

} // namespace

Currencies::Currencies() : m_useMain(true) {}

Currencies::Currencies(const QSqlDatabase& db) : m_db(db) {}

QSqlDatabase Currencies::database() const
{
    return m_useMain ? AppCore::instance().database() : m_db;
}

bool Currencies::list(QList<QPair<QString, QString>>& out) const
{
    out.clear();
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select [币种], [缩写] from coins order by [顺序] desc")))
        return false;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return q.lastError().type() == QSqlError::NoError;
}

int Currencies::add(const QString& name, const QString& code)
{
    return run(database(), QStringLiteral("insert into coins ([币种], [缩写], [顺序]) values (?, ?, 0)"), {name, code});
}

int Currencies::remove(const QString& name)
{
    return run(database(), QStringLiteral("delete from coins where [币种] = ? collate binary"), {name});
}

int Currencies::changeCode(const QString& name, const QString& code)
{
    return run(database(), QStringLiteral("update coins set [缩写] = ? where [币种] = ? collate binary"), {code, name});
}

std::optional<QString> Currencies::code(const QString& name) const
{
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select [缩写] from coins where [币种] = ? collate binary"), {name}) || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

Regions::Regions() : m_useMain(true) {}

Regions::Regions(const QSqlDatabase& db) : m_db(db) {}

QSqlDatabase Regions::database() const
{
    return m_useMain ? AppCore::instance().database() : m_db;
}

QString Regions::kind()
{
    return QStringLiteral("省市");
}

bool Regions::provinces(QStringList& out) const
{
    out.clear();
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select distinct [一级代码] from DMTable2 where trim([类型]) = ?"), {kind()}))
        return false;
    while (q.next())
        out << q.value(0).toString();
    return true;
}

bool Regions::cities(const QString& province, QStringList& out) const
{
    out.clear();
    const QString p = trimText(province);
    if (p.isEmpty())
        return true;
    QSqlQuery q(database());
    if (!Db::exec(q,
                  QStringLiteral("select distinct [二级代码] from DMTable2 where trim([一级代码]) = ? "
                                 "order by [二级代码] collate PINYIN"),
                  {p}))
        return false;
    while (q.next())
        out << q.value(0).toString();
    return true;
}

bool Regions::exists(const QString& province, const QString& city) const
{
    QSqlQuery q(database());
    return Db::exec(q,
                    QStringLiteral("select 1 from DMTable2 where [类型] = ? and [一级代码] = ? and [二级代码] = ? "
                                   "limit 1"),
                    {kind(), province, city})
           && q.next();
}

int Regions::add(const QString& province, const QString& city)
{
    return run(database(), QStringLiteral("insert into DMTable2 ([类型], [一级代码], [二级代码]) values (?, ?, ?)"),
               {kind(), province, city});
}

int Regions::rename(const QString& province, const QString& oldCity, const QString& newCity)
{
    return run(database(),
               QStringLiteral("update DMTable2 set [二级代码] = ? where [类型] = ? and trim([一级代码]) = ? and "
                              "trim([二级代码]) = ?"),
               {newCity, kind(), trimText(province), trimText(oldCity)});
}

int Regions::remove(const QString& province, const QString& city)
{
    return run(database(),
               QStringLiteral("delete from DMTable2 where [类型] = ? and trim([一级代码]) = ? and trim([二级代码]) = ?"),
               {kind(), trimText(province), trimText(city)});
}
