/*
 * Fills, empties and reads the MultiPrintDIVA table, and judges whether one of its rows can be
 * printed. Rows are copied in from DataDIVATable by a single insert-select and read back by ID as
 * a QSqlRecord, the form in which printRefusal takes a row. That check reads the issue date first,
 * because the due date may be counted from it. No state is kept between calls, and a failed
 * statement surfaces as DbError except through addFromHistory.
 */
#include "history/DivaBatchList.h"

#include "bankbills/BillAmount.h"
#include "bankbills/DivaRules.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/FunctionsMoney.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

using namespace Qt::StringLiterals;

const QStringList& DivaBatchList::filterColumns()
{
    static const QStringList list{u"票据编号"_s,   u"收款人全称"_s, u"收款人账号"_s, u"收款人开户行"_s, u"出票人全称"_s,
                                  u"出票人账号"_s, u"付款行名称"_s, u"付款行行号"_s, u"批打分组"_s,   u"模板种类"_s};
    return list;
}

int DivaBatchList::addFromHistory(const QSqlDatabase& db, const QString& serial, const QString& group)
{
    try {
        return addFromHistoryOrThrow(db, serial, group);
    } catch (const DbError&) {
        return 0;
    }
}

int DivaBatchList::addFromHistoryOrThrow(const QSqlDatabase& db, const QString& serial, const QString& group)
{
    // The same string is the insert list and the select list, which keeps source and target
    // columns paired. 批打分组 is appended to both sides separately because its value is bound instead
    // of copied; hence the group is the first bound value and the serial the second.
    static const QString columns = u"[模板种类], [票据编号], [出票日期], [承兑协议号], [币种], [金额], [汇票到期日], "
                                   "[收款人全称], [收款人账号], [收款人开户行], [出票人全称], [出票人账号], [付款行名称], "
                                   "[付款行地址], [付款行行号], [自定义1], [自定义2], [自定义3], [其他选项]"_s;
    QSqlQuery q(db);
    if (!Db::exec(q, u"insert into MultiPrintDIVA ("_s + columns + u", [批打分组]) select "_s + columns
                         + u", ? from DataDIVATable where [流水号] = ?"_s,
                  {group, serial.toLongLong()}))
        throw DbError(q.lastError().text());
    // numRowsAffected() is -1 when the driver cannot tell, and that is reported as 0.
    return std::max(0, q.numRowsAffected());
}

void DivaBatchList::clear(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!Db::exec(q, u"delete from MultiPrintDIVA"_s))
        throw DbError(q.lastError().text());
}

std::optional<QSqlRecord> DivaBatchList::row(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q(db);
    if (!Db::exec(q, u"select * from MultiPrintDIVA where [ID] = ?"_s, {id}))
        throw DbError(q.lastError().text());
    if (!q.next())
        return std::nullopt;
    return q.record();
}

// Tells three cases apart: blank text sets empty, a readable date fills date, and anything else
// leaves both unset, which printRefusal takes as a refusal.
DivaBatchList::IssueDate DivaBatchList::readIssueDate(const QString& text)
{
    IssueDate out;
    const QString t = trimText(text);
    if (t.isEmpty()) {
        out.empty = true;
        return out;
    }
    const qsizetype space = t.indexOf(u' ');
    const QString datePart = space < 0 ? t : t.left(space);
    const QString timePart = space < 0 ? QString() : trimText(t.mid(space + 1));
    if (!timePart.isEmpty()) {
        // The time is checked and then dropped. In "2024-3-5 9:07" the part after the space has
        // one colon and is read as H:m; "9:07:30" has two and is read as H:m:s.
        const QTime time = QTime::fromString(timePart, timePart.count(u':') == 2 ? u"H:m:s"_s : u"H:m"_s);
        if (!time.isValid())
            return out;
    }
    out.date = DivaRules::readTypedDate(datePart);
    return out;
}

QString DivaBatchList::printRefusal(const QSqlRecord& row, const QDate& formDate)
{
    const auto value = [&row](const QString& column) { return row.value(column).toString(); };
    const IssueDate issue = readIssueDate(value(u"出票日期"_s));
    if (!issue.empty && !issue.date)
        return u"出票日期"_s;
    if (!BillAmount::fromText(normaliseAmountText(value(u"金额"_s))).ok())
        return u"金额"_s;
    // A row without an issue date prints with the form's date, so a relative due date is counted
    // from that date instead.
    const QDate from = issue.date.value_or(formDate);
    if (DivaRules::convertDueDate(value(u"汇票到期日"_s), from).result == DivaRules::DueDateEntry::Result::Invalid)
        return u"汇票到期日"_s;
    return QString();
}
