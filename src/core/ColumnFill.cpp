/*
 * Builds one UPDATE whose right side chains column references and placeholders, then runs it in
 * one of two ways. Without keys a single statement covers the table; with keys the statement gains
 * a key test, is prepared once and runs for each key inside a transaction. Names are resolved
 * before anything is written, so a refusal leaves the table as it was.
 */
#include "core/ColumnFill.h"

#include "core/Database.h"
#include "core/Functions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

ColumnFill::Result ColumnFill::apply(const QSqlDatabase& db, const QString& table, const QString& key,
                                     const QString& targetName, const QList<Part>& parts,
                                     const std::optional<QList<qint64>>& keys)
{
    Result result;
    const QStringList columns = Db::columns(db, table);
    // Finds the table's own spelling of a name. On failure it fills in the refusal itself, so
    // callers just return the result.
    auto column = [&](const QString& name, QString& real) {
        const QString wanted = trimText(name);
        real.clear();
        for (const QString& c : columns)
            if (c.compare(wanted, Qt::CaseInsensitive) == 0)
                real = c;
        if (real.isEmpty() || real.compare(key, Qt::CaseInsensitive) == 0) {
            result.refusal = u"没有可修改的列【"_s + wanted + u"】，未做任何修改~"_s;
            return false;
        }
        return true;
    };
    QString target;
    if (!column(targetName, target))
        return result;
    QStringList terms;
    QVariantList values;
    // Column A, text "-" and column B give ifnull(A, '') || ? || ifnull(B, ''), names quoted, with
    // "-" as the one value.
    for (const Part& part : parts) {
        if (part.column) {
            QString ref;
            if (!column(part.text, ref))
                return result;
            // NULL joined with text is NULL in SQLite, so one NULL column would otherwise blank
            // the whole result.
            terms << u"ifnull("_s + Db::quoteIdent(ref) + u", '')"_s;
        } else if (!part.text.isEmpty()) {
            terms << u"?"_s;
            values << part.text;
        }
    }
    // SQLite's "+" adds numbers, so the parts join as text.
    const QString sql = u"update "_s + Db::quoteIdent(table) + u" set "_s + Db::quoteIdent(target) + u" = "_s
                        + (terms.isEmpty() ? u"''"_s : terms.join(u" || "_s));
    QSqlDatabase conn = db;
    QSqlQuery q(conn);
    // No list means every row, but an empty list changes none: the loop below is passed over and 0
    // is reported.
    if (!keys) {
        if (!Db::exec(q, sql, values))
            result.error = q.lastError().text();
        else
            result.changed = q.numRowsAffected();
        return result;
    }
    if (!conn.transaction()) {
        result.error = conn.lastError().text();
        return result;
    }
    // Counted apart and handed over only after the commit, so a rollback reports 0.
    int changed = 0;
    const QString keyed = sql + u" where "_s + Db::quoteIdent(key) + u" = ?"_s;
    if (!q.prepare(keyed)) {
        result.error = q.lastError().text();
        conn.rollback();
        return result;
    }
    for (qint64 k : *keys) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        // The key's placeholder comes last: with one text value, that sits at position 0 and the
        // key at 1.
        q.bindValue(int(values.size()), k);
        if (!q.exec()) {
            result.error = q.lastError().text();
            conn.rollback();
            return result;
        }
        changed += q.numRowsAffected();
    }
    if (!conn.commit()) {
        result.error = conn.lastError().text();
        conn.rollback();
        return result;
    }
    result.changed = changed;
    return result;
}
