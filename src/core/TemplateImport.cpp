// The import of one packaged template into the main database, within the caller's transaction.
#include "core/TemplateRepository.h"

#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/Errors.h"
#include "core/Lookups.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using namespace TemplateNames;

namespace {

// Why the picture could not be written, as the user is told it: a full disk by name, else the system's words.
QString fileFailure(const QString& path, const QString& reason)
{
    if (reason == WholeFile::kDiskFull)
        return reason + QStringLiteral(":") + path;
    return QStringLiteral("图片无法写入:") + path + QStringLiteral(": ") + reason;
}

} // namespace


TemplateRepository::PackageImport TemplateRepository::importPackaged(const PackagedTemplate& t, ImportPlace& place)
{
    PackageImport result;
    QSqlDatabase db = database();
    Lookups lookups(db);
    QSqlQuery q(db);

    // The local template of the same full name gives its id, its default flag and its whole-print offset (the
    // printer's calibration the user made for it).
    std::optional<int> target;
    QVariant isDefault = kNotDefault;
    QString localKind;
    QVariant xMove, yMove;
    runOrThrow(q, QStringLiteral("select CheckTypeID, IsDefault, TypeFirstName, XMove, YMove from CKTypeTable "
                                 "where TypeName = ? order by CheckTypeID limit 1"),
        {t.typeName});
    if (q.next()) {
        target = q.value(0).toInt();
        if (!q.value(1).isNull())
            isDefault = q.value(1);
        localKind = q.value(2).toString().isEmpty() ? kindFromTypeName(t.typeName) : q.value(2).toString();
        xMove = q.value(3);
        yMove = q.value(4);
    }
    q.finish();

    // A template stays within its kind: it never takes the place, the default flag or the items of another.
    const QString kind = t.kind.isEmpty() ? kindFromTypeName(t.typeName) : t.kind;
    const QString named = kindFromTypeName(t.typeName);
    if (!kind.isEmpty() && !named.isEmpty() && named != kind) {
        result.refusal = QStringLiteral("单据名称中的类型“%1”与单据的类型“%2”不符").arg(named, kind);
        return result;
    }
    if (!kind.isEmpty() && target && localKind != kind) {
        result.refusal = QStringLiteral("本地的同名单据属于另一类型“%1”").arg(localKind);
        return result;
    }
    if (target) {
        runOrThrow(q, QStringLiteral("delete from CKTypeTable where TypeName = ?"), {t.typeName});
        // A package without items keeps the local ones.
        if (t.withItems)
            runOrThrow(q, QStringLiteral("delete from ckControl where CheckTypeID = ?"), {*target});
    }

    if (kind.isEmpty())
        return result;
    const QString code = Lookups::typeCodeByTypeName(kind);
    if (!target) {
        if (code.isEmpty())
            return result;
        target = int(newId());
        // A new template takes the kind's usual offset; the package's own when the look-up fails.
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
    }
    const int id = *target;
    const QString picture = packagePictureName(code, id);
    if (!isBareFileName(picture))
        throw DbError(QStringLiteral("图片文件名无效:") + picture);

    runOrThrow(q,
        QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, XMove, YMove, "
                       "THeight, TWidth, HVPrint, CheckBoxs, ImgFile, Visiable, IsCommon, ShowOrd, IsDefault) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, t.typeName, kind, t.variant, xMove, yMove, t.tHeight, t.tWidth, t.hvPrint, t.checkBoxs, picture, kEnabled,
         kCommon, 0, isDefault});

    if (t.withItems && !t.items.isEmpty()) {
        // Column names come from the package: only real ckControl columns are written.
        if (place.itemColumns.isEmpty())
            place.itemColumns = Db::columns(db, QStringLiteral("ckControl"));
        const QStringList& itemColumns = place.itemColumns;
        const auto realColumn = [&itemColumns](const QString& name) {
            for (const QString& c : itemColumns) {
                if (c.compare(name, Qt::CaseInsensitive) == 0)
                    return c;
            }
            return QString();
        };
        QStringList columns;
        QList<int> fields;
        for (int i = 0; i < t.itemColumns.size(); ++i) {
            const QString real = realColumn(t.itemColumns.at(i));
            if (real.isEmpty() || real.compare(QLatin1String("CheckTypeID"), Qt::CaseInsensitive) == 0
                || real.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                continue;
            columns << Db::quoteIdent(real);
            fields << i;
        }
        const QString marks = QStringLiteral(", ?").repeated(columns.size());
        RowStatement insert(db, QStringLiteral("insert into ckControl (CheckTypeID, ") + columns.join(QStringLiteral(", "))
                                    + QStringLiteral(") values (?") + marks + QStringLiteral(")"));
        for (const QVariantList& item : t.items) {
            insert.bind(1, id);
            for (int c = 0; c < fields.size(); ++c)
                insert.bind(c + 2, item.value(fields.at(c)));
            insert.run();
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
            // A full disk or a lost lock can end the whole transaction: then that error ends the template.
            QSqlQuery undo(db);
            if (!Db::exec(undo, QStringLiteral("rollback to package_options"))
                || !Db::exec(undo, QStringLiteral("release package_options")))
                throw e;
        }
    }

    // The picture is in its place, whole, before the rows that name it are committed: a kill in between leaves
    // the old rows, and a failed commit puts the old picture back (putBack).
    QDir().mkpath(imageFolder());
    QString path = place.pictures.path(picture);
    if (path.isEmpty())
        path = imageFolder() + picture;
    std::optional<QByteArray> before;
    {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly))
            before = old.readAll();
    }
    // A picture already in place byte for byte (the same template imported again) is not written again.
    if (!before || *before != t.picture) {
        QString why;
        if (!WholeFile::write(path, t.picture, &why))
            throw DbError(fileFailure(path, why));
        result.written = PictureWrite{path, std::move(before)};
    }
    q.finish();
    result.imported = true;
    result.id = id;
    result.picture = picture;
    return result;
}

void TemplateRepository::putBack(const PictureWrite& w)
{
    if (w.before)
        WholeFile::write(w.path, *w.before);
    else
        QFile::remove(w.path);
}
