#pragma once
// The table ReceiverList of the waybill batch list, without a window: which rows a load lists, appending a
// recognised receiver, clearing with the autonumber reset, the column fill, and the copy of one row into the
// waybill boxes.
#include "core/BoundFilter.h"
#include "core/ColumnFill.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>

class TPersonKDD;

namespace ReceiverList {

inline const QString kTable = QStringLiteral("ReceiverList");
inline const QString kKey = QStringLiteral("ID");
// The group every load of the list itself passes: all rows, grouped or not.
inline const QString kAllGroups = QStringLiteral("全部列表");

// "全部列表" every row; another name the rows of that group; the empty group the rows without one.
BoundCondition groupCondition(const QString& group);

// Appends one row from a party; false (nothing written) without contact, full name and address.
// Throws DbError.
bool append(const QSqlDatabase& db, const TPersonKDD& party);

// A party that arrives from outside the list (the recognition, the address book) cut to what the list's
// columns take, the waybill boxes' limits as the import cuts to them; the columns cut, in the list's order.
QStringList fit(TPersonKDD& party);

// Deletes every row and restarts the autonumber, in one transaction. Throws DbError.
void clear(const QSqlDatabase& db);

// The fill "target = part1 + part2 + part3" over every row. A part holding "@" is a column reference (every
// "@" removed), an empty part the empty text, anything else a text value. Target and references must be
// columns other than ID; otherwise nothing runs and refusal says why.
using FillResult = ColumnFill::Result;
FillResult fill(const QSqlDatabase& db, const QString& target, const QStringList& parts);

// The row of an ID; nothing when there is none. Throws DbError.
std::optional<QSqlRecord> row(const QSqlDatabase& db, const QString& id);

// What one row gives the waybill form.
struct Copied {
    QString box;
    QString column;
};
// The receiver columns, always copied, in the order they are written (the phone by phoneText).
const QList<Copied>& receiverColumns();
// The shipment columns, copied when shown in the grid, in the order they are written.
const QList<Copied>& shipmentColumns();
// The phone box: 电话, or with the handset box not on the template 电话 + "/" + 手机 (手机 alone without 电话).
QString phoneText(const QString& phone, const QString& handset, bool handsetShown);
// The amount box's figures from 金额大写1: digits, or a number with one "."; any other text empties the box.
QString amountFigures(const QString& text);

} // namespace ReceiverList
