// The import of one packaged template into the main database, as one transaction under the write lock.
#include "core/TemplateRepository.h"

#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/Errors.h"
#include "core/Lookups.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace TemplateNames;


TemplateRepository::PackageImport TemplateRepository::importPackaged(const PackagedTemplate& t)
{
    PackageImport result;
    QSqlDatabase db = database();
    Lookups lookups(db);
    WriteTransaction tx(db);
    QSqlQuery q(db);

    // The local template of the same full name gives its id and its default flag.
    std::optional<int> target;
    QVariant isDefault = kNotDefault;
    runOrThrow(q, QStringLiteral("select CheckTypeID, IsDefault from CKTypeTable where TypeName = ? order by CheckTypeID limit 1"),
        {t.typeName});
    if (q.next()) {
        target = q.value(0).toInt();
        if (!q.value(1).isNull())
            isDefault = q.value(1);
    }
    q.finish();
    if (target) {
        runOrThrow(q, QStringLiteral("delete from CKTypeTable where TypeName = ?"), {t.typeName});
        // A package without items keeps the local ones.
        if (t.withItems)
            runOrThrow(q, QStringLiteral("delete from ckControl where CheckTypeID = ?"), {*target});
    }

    const QString kind = t.kind.isEmpty() ? kindFromTypeName(t.typeName) : t.kind;
    if (kind.isEmpty())
        return result;
    const QString code = Lookups::typeCodeByTypeName(kind);
    if (!target) {
        if (code.isEmpty())
            return result;
        target = int(newId());
    }
    const int id = *target;
    const QString picture = packagePictureName(code, id);
    if (!isBareFileName(picture))
        throw DbError(QStringLiteral("图片文件名无效:") + picture);

    // The kind's usual offset, looked up after the replaced row is gone; the package's own when that fails.
    QVariant xMove, yMove;
    try {
        int x = 0, y = 0;
        if (lookups.loadUserXYMoveByFirstName(kind, x, y)) {
            xMove = x;
            yMove = y;
        }
    } catch (const DbError&) {
        xMove = t.xMove;
        yMove = t.yMove;
    }
    runOrThrow(q,
        QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, XMove, YMove, "
                       "THeight, TWidth, HVPrint, CheckBoxs, ImgFile, Visiable, IsCommon, ShowOrd, IsDefault) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, t.typeName, kind, t.variant, xMove, yMove, t.tHeight, t.tWidth, t.hvPrint, t.checkBoxs, picture, kEnabled,
         kCommon, 0, isDefault});

    if (t.withItems && !t.items.isEmpty()) {
        // Column names come from the package: only real ckControl columns are written.
        const QSqlRecord& first = t.items.first();
        QStringList columns;
        QList<int> fields;
        for (int i = 0; i < first.count(); ++i) {
            const QString real = Db::realColumnName(db, QStringLiteral("ckControl"), first.fieldName(i));
            if (real.isEmpty() || real.compare(QLatin1String("CheckTypeID"), Qt::CaseInsensitive) == 0
                || real.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                continue;
            columns << Db::quoteIdent(real);
            fields << i;
        }
        QSqlQuery insert(db);
        const QString marks = QStringLiteral(", ?").repeated(columns.size());
        if (!insert.prepare(QStringLiteral("insert into ckControl (CheckTypeID, ") + columns.join(QStringLiteral(", "))
                            + QStringLiteral(") values (?") + marks + QStringLiteral(")")))
            throw dbErrorOf(insert.lastError());
        for (const QSqlRecord& item : t.items) {
            insert.bindValue(0, id);
            for (int c = 0; c < fields.size(); ++c)
                insert.bindValue(c + 1, item.value(item.indexOf(first.fieldName(fields.at(c)))));
            if (!insert.exec())
                throw dbErrorOf(insert.lastError());
        }
    }

    // The options under a savepoint: their failure leaves the template imported.
    if (!t.options) {
        result.optionsError = t.optionsError;
    } else {
        runOrThrow(q, QStringLiteral("savepoint package_options"));
        try {
            runOrThrow(q, QStringLiteral("delete from DMTable where CheckTypeID = ?"), {id});
            for (const auto& [name, value] : *t.options)
                runOrThrow(q, QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (?, ?, ?)"),
                    {id, name, value});
            runOrThrow(q, QStringLiteral("release package_options"));
        } catch (const DbError& e) {
            result.optionsError = e.message();
            QSqlQuery undo(db);
            if (!Db::exec(undo, QStringLiteral("rollback to package_options"))
                || !Db::exec(undo, QStringLiteral("release package_options")))
                throw DbError(undo.lastError().text());
        }
    }

    // The picture is made ready beside its place and put there once the rows are committed.
    QDir().mkpath(imageFolder());
    QString path = picturePath(picture);
    if (path.isEmpty())
        path = imageFolder() + picture;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(t.picture) != t.picture.size())
        throw DbError(path + QStringLiteral(": ") + file.errorString());
    q.finish();
    tx.commit();
    if (!file.commit())
        throw DbError(path + QStringLiteral(": ") + file.errorString());
    result.imported = true;
    result.id = id;
    result.picture = picture;
    return result;
}
