#pragma once
// Turns the databases of a fresh run folder into those of an older release: the columns the schema upgrade
// adds are dropped (all but NameDict.CtlType), Template.a01 loses _Config and its newer columns, the newer
// waybill items are gone, item names and types are as older releases left them, and the version is "0.9".
// Header-only, so the upgrade benchmark builds the same database.
#include "core/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace OldDatabase {

struct Columns {
    const char* table;
    QStringList columns;
};

inline QList<Columns> mainColumns()
{
    const QStringList fees{"体积", "代收金额", "手续费", "保价金额", "保价费", "运费", "加急费",
                           "包装费", "送货费", "其他费", "金额大写1"};
    return {
        {"ckControl", {"CtlLH", "CtlH", "CtlW", "NeedShow", "NeedPrint", "SrcX", "SrcY", "SrcW", "SrcH", "CtlType",
                       "InitValue"}},
        {"NameDict", {"CtlData"}},
        {"CKTypeTable", {"IsCommon", "PWidth", "PHeight", "IniFile", "TypeFirstName"}},
        {"ReceiverList", fees + QStringList{"自定义3", "自定义4", "自定义5"}},
        {"DataKDDTable", fees + QStringList{"自定义1", "自定义2", "自定义3", "自定义4", "自定义5"}},
    };
}

inline QList<Columns> packageColumns()
{
    return {
        {"_ckControl", {"SrcX", "SrcY", "SrcH", "SrcW", "NeedShow", "NeedPrint", "CtlLH", "CtlType", "InitValue"}},
        {"_CKTypeTable", {"PWidth", "PHeight"}},
    };
}

// The 28 waybill items the upgrade adds.
inline QStringList newerItems()
{
    QStringList items{"ZDTIJI", "ZDDAISJE", "ZDSHOUXUFEE", "ZDBJJE", "ZDBJFEE", "ZDYUNFEE", "ZDJFKHBM",
                      "ZDJIAJIFEE", "ZDBAOZFEE", "ZDSONGHFEE", "ZDQITAFEE", "ZDJEDX1", "ZDDEF3", "ZDDEF4", "ZDDEF5"};
    for (int n = 0; n <= 12; ++n)
        items << QStringLiteral("DEFCHECK%1").arg(n);
    return items;
}

inline bool run(QSqlDatabase& db, const QString& sql, QString* error, const QVariantList& values = {})
{
    QSqlQuery q(db);
    if (Db::exec(q, sql, values))
        return true;
    if (error)
        *error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

inline bool dropColumns(const QString& file, const QList<Columns>& tables, QString* error)
{
    const QString name = QStringLiteral("old-database");
    bool ok = true;
    {
        QSqlDatabase db = Db::open(name, file);
        ok = db.isOpen();
        for (const Columns& t : tables)
            for (const QString& c : t.columns)
                ok = ok
                     && run(db, QStringLiteral("alter table ") + QString::fromUtf8(t.table) + QStringLiteral(" drop column ")
                                    + Db::quoteIdent(c),
                            error);
        if (ok && file.endsWith(QLatin1String("Template.a01")))
            ok = run(db, QStringLiteral("drop table _Config"), error);
        if (ok && file.endsWith(QLatin1String("EPData.ini"))) {
            ok = run(db, QStringLiteral("update configtable set cvalue = '0.9' where cname = 'version'"), error);
            for (const QString& item : newerItems())
                ok = ok && run(db, QStringLiteral("delete from NameDict where CheckTypeName = '快递单' and CtlName = ?"),
                               error, {item});
        }
    }
    Db::close(name);
    return ok;
}

// The run folder's Data/EPData.ini and Data/Template.a01 as an older release left them.
inline bool make(const QString& runPath, QString* error = nullptr)
{
    return dropColumns(runPath + QStringLiteral("Data/EPData.ini"), mainColumns(), error)
           && dropColumns(runPath + QStringLiteral("Data/Template.a01"), packageColumns(), error);
}

} // namespace OldDatabase
