#pragma once
// The table MultiPrintDIVA of the acceptance-draft batch list, without a window: the filter columns, copying
// a history row into it, clearing it, and whether a listed row can be printed as it stands.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>

namespace DivaBatchList {

inline const QString kTable = QStringLiteral("MultiPrintDIVA");
inline const QString kKey = QStringLiteral("ID");

// The columns the keyword filter offers.
const QStringList& filterColumns();

// Copies the DataDIVATable row of a 流水号 with the group as 批打分组; the number of rows inserted, 0 on any
// failure (a row deleted meanwhile inserts none).
int addFromHistory(const QSqlDatabase& db, const QString& serial, const QString& group);
// The same, but a statement that fails throws DbError.
int addFromHistoryOrThrow(const QSqlDatabase& db, const QString& serial, const QString& group);

// Deletes every row. Throws DbError.
void clear(const QSqlDatabase& db);

// The row of an ID; nothing when there is none. Throws DbError.
std::optional<QSqlRecord> row(const QSqlDatabase& db, qint64 id);

// 出票日期 as the list holds it: a date typed with ".", "/" or "-", with an optional time after a space.
struct IssueDate {
    bool empty = false; // nothing written: the form keeps its date
    std::optional<QDate> date;
};
IssueDate readIssueDate(const QString& text);

// Why a row would print unfinished (its 金额, 汇票到期日 or 出票日期 the form cannot take); empty when it
// prints. A "+N" due date counts from the date the row prints with.
QString printRefusal(const QSqlRecord& row, const QDate& formDate);

} // namespace DivaBatchList
