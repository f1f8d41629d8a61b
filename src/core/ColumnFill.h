#pragma once
// The column fill of the batch lists, without a window: "target = part1 + part2 + part3" where a part is a
// column of the table, a text value or nothing. Column names are checked against the table's real columns;
// texts are bound values.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

namespace ColumnFill {

struct Part {
    bool column = false; // a column reference; otherwise a text value (empty: nothing)
    QString text;
};

struct Result {
    int changed = 0;
    QString refusal; // set when the fill did not run
    QString error;   // set when the database failed; nothing was changed then
};

// Sets the target of every row, or with keys only of the rows with those keys (one transaction). Target and
// references must be columns other than the key; otherwise nothing runs and refusal says why. The parts join
// as text, a NULL column as the empty text.
Result apply(const QSqlDatabase& db, const QString& table, const QString& key, const QString& target,
             const QList<Part>& parts, const std::optional<QList<qint64>>& keys = std::nullopt);

} // namespace ColumnFill
