#pragma once
// Small template fixtures written straight into a run folder's main database.
#include "core/AppCore.h"
#include "core/Database.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

struct TemplateRow {
    int id;
    QString kind;
    QString variant;
    QString visiable = QStringLiteral("启用");
    QString isDefault = QStringLiteral("0");
    QString isCommon = QStringLiteral("否");
    QString imgFile = QString();
    // Full name; kind（variant） when empty.
    QString typeName = QString();
    int xMove = 0, yMove = 0;
};

inline QSqlDatabase mainDb()
{
    return AppCore::instance().database();
}

inline void sql(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery q(mainDb());
    ASSERT_TRUE(Db::exec(q, statement, values)) << statement.toStdString() << ": " << q.lastError().text().toStdString();
}

inline QVariant scalar(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery q(mainDb());
    if (!Db::exec(q, statement, values) || !q.next())
        return QVariant();
    return q.value(0);
}

inline int count(const QString& table, const QString& where = QStringLiteral("1=1"), const QVariantList& values = {})
{
    return scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where, values).toInt();
}

inline void clearTemplates()
{
    sql("delete from CKTypeTable");
    sql("delete from ckControl");
    sql("delete from NameDict");
    sql("delete from DMTable");
    // The shipped pictures go with the shipped templates.
    QDir images(AppCore::instance().runPath() + QStringLiteral("Image"));
    for (const QString& f : images.entryList(QDir::Files))
        images.remove(f);
}

inline void addTemplate(const TemplateRow& t)
{
    const QString name = t.typeName.isEmpty() ? t.kind + QStringLiteral("（") + t.variant + QStringLiteral("）") : t.typeName;
    sql("insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeDescribe, TypeName, ImgFile, Visiable, IsDefault, "
        "IsCommon, XMove, YMove, IniFile) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {t.id, t.kind, t.variant, name, t.imgFile, t.visiable, t.isDefault, t.isCommon, t.xMove, t.yMove,
         QString::number(t.id) + QStringLiteral(".ini")});
}

inline void addItem(int templateId, const QString& ctlName, int srcX = 10)
{
    sql("insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlX, CtlY, SrcX, SrcY, SrcW, SrcH, NeedShow, NeedPrint) "
        "values (?, ?, ?, 100, 200, ?, 20, 100, 20, 1, 1)",
        {templateId, ctlName, ctlName + QStringLiteral("标签"), srcX});
}

inline void addDictItem(const QString& kind, const QString& ctlName, const QString& label, int showOrd = 0)
{
    sql("insert into NameDict (CheckTypeName, CtlName, CtlLabel, CtlType, PrintItem, ShowOrd) values (?, ?, ?, 'TEXT', 1, ?)",
        {kind, ctlName, label, showOrd});
}

inline void writeFile(const QString& path, const QByteArray& bytes = "jpeg")
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
