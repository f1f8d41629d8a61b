/*
 * Adds columns to existing tables and answers whether a column exists. Names, types and defaults
 * cannot be bound as values in an "alter table", so addColumn checks or quotes each part before
 * joining them into the statement. columnTypeFor turns the caller's type into a column type and
 * returns an empty string for one it refuses.
 */
#include "core/DBTable.h"

#include "core/Database.h"
#include "core/Functions.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

bool TDBTable::columnExists(const QString& table, const QString& column, const QSqlDatabase& db)
{
    if (!db.isOpen() || table.isEmpty() || column.isEmpty())
        return false;
    return Db::columnExists(db, table, column);
}

// The length counts for text types only, where an empty one means 50. "text" with "020" gives
// varchar(20), "0" is refused, and "decimal(10,2)" passes through unchanged.
QString TDBTable::columnTypeFor(const QString& length, const QString& type)
{
    const QString lower = type.trimmed().toLower();
    if (lower == QLatin1String("text") || lower == QLatin1String("string")) {
        QString len = trimText(length);
        if (len.isEmpty())
            len = QStringLiteral("50");
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (!digits.match(len).hasMatch() || len.toInt() < 1)
            return QString();
        return QStringLiteral("varchar(") + QString::number(len.toInt()) + QLatin1Char(')');
    }
    if (lower == QLatin1String("numeric") || lower == QLatin1String("number"))
        return QStringLiteral("long");
    // Any other type goes into the statement as written, so it must be a plain type name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_ ]{0,30}(\\([0-9]{1,5}(,[0-9]{1,3})?\\))?$"));
    const QString trimmed = type.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return QString();
    return trimmed;
}

bool TDBTable::addColumn(const QString& table, const QString& column, const QSqlDatabase& db, const QString& length,
                         const QString& type, QString* error, bool noCase, const QString& defaultValue)
{
    // Every failure leaves through here; the caller may pass no error string.
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!db.isOpen())
        return refuse(QStringLiteral("database not open"));
    const QString realTable = Db::realTableName(db, table);
    const QString name = trimText(column);
    if (realTable.isEmpty())
        return refuse(QStringLiteral("no such table: ") + table);
    if (name.isEmpty() || Db::quoteIdent(name).isEmpty())
        return refuse(QStringLiteral("invalid column name: ") + column);
    // An existing column is a failure, not a silent success.
    if (Db::columnExists(db, realTable, name))
        return refuse(QStringLiteral("duplicate column name: ") + name);
    QString columnType = columnTypeFor(length, type);
    if (columnType.isEmpty())
        return refuse(QStringLiteral("invalid column type: ") + type);
    // The collation has to be appended before the default: "text", length 20, noCase and default 0
    // give "varchar(20) COLLATE NOCASE DEFAULT 0".
    if (noCase && columnType.startsWith(QLatin1String("varchar")))
        columnType += QStringLiteral(" COLLATE NOCASE");
    if (!defaultValue.isEmpty()) {
        // Accepts a plain number or a quoted text with inner quotes doubled, such as 'it''s'. The
        // caller supplies the quotes, so a bare word is refused.
        static const QRegularExpression literal(QStringLiteral("^(-?[0-9]{1,18}(\\.[0-9]{1,9})?|'([^']|'')*')$"));
        if (!literal.match(defaultValue).hasMatch())
            return refuse(QStringLiteral("invalid default: ") + defaultValue);
        columnType += QStringLiteral(" DEFAULT ") + defaultValue;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("alter table ") + Db::quoteIdent(realTable) + QStringLiteral(" add column ")
                + Db::quoteIdent(name) + QLatin1Char(' ') + columnType))
        return refuse(q.lastError().text());
    return true;
}
