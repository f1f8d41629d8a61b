/*
 * Reads and writes the batch list's table through whatever connection the caller passes in, and
 * keeps no state of its own beyond constant maps. Rows enter through append; fit shortens a
 * party's fields in place, so it has to run before append to affect what is stored. Statements
 * issued here go through run, which turns a failure into a DbError, while the column fill is
 * handed to ColumnFill and reports through its result. The two column maps and the two text
 * helpers touch no database.
 */
#include "waybills/ReceiverList.h"

#include "core/BoxFit.h"
#include "core/ColumnFill.h"
#include "core/DAOPerson.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "waybills/ContactImport.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Throwing here spares callers a check after each statement, and clear relies on it to reach its
// rollback.
void run(QSqlQuery& q, const QString& sql, const QVariantList& values = {})
{
    if (!Db::exec(q, sql, values))
        throw DbError(q.lastError().text());
}

} // namespace

BoundCondition ReceiverList::groupCondition(const QString& group)
{
    // Trimming comes first, so a name of blanks only falls into the ungrouped case below.
    const QString g = trimText(group);
    if (g == kAllGroups)
        return {};
    // Ungrouped rows may hold null, blanks or the '' that append writes, so both tests are needed.
    if (g.isEmpty())
        return {u"(trim([批打分组]) = '' or [批打分组] is null)"_s, {}};
    return {u"[批打分组] = ?"_s, {g}};
}

bool ReceiverList::append(const QSqlDatabase& db, const TPersonKDD& p)
{
    // One of the three is enough, but a phone number alone is not. Nothing is trimmed, so a single
    // blank counts as filled.
    if (p.Contact().isEmpty() && p.FullName().isEmpty() && p.Address().isEmpty())
        return false;
    QSqlQuery q(db);
    // The thirteen values are bound by position and must stay in the order of the column names;
    // the group is the fixed '' at the end.
    run(q,
        u"insert into ReceiverList ([全称], [省], [市], [地址], [镇区], [电话], [联系人], [邮编], [手机], [国家], "
        "[内件说明], [备注], [目的站], [批打分组]) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
        {p.FullName(), p.Province(), p.City(), p.Address(), p.Town(), p.Phone(), p.Contact(), p.PostCode(), p.Mobile(),
         p.Country(), p.GoodsDesc(), p.ExtInfo(), p.DestStation()});
    return true;
}

QStringList ReceiverList::fit(TPersonKDD& p)
{
    using I = ContactImport;
    struct Field {
        I::Item item;
        const QString& (TPersonKDD::*get)() const;
        void (TPersonKDD::*set)(const QString&);
    };
    // Each line must pair the getter and setter of the same field, and the line order is the order
    // of the names returned.
    static const Field fields[] = {
        {I::Name, &TPersonKDD::FullName, &TPersonKDD::setFullName},
        {I::Province, &TPersonKDD::Province, &TPersonKDD::setProvince},
        {I::City, &TPersonKDD::City, &TPersonKDD::setCity},
        {I::Address, &TPersonKDD::Address, &TPersonKDD::setAddress},
        {I::Town, &TPersonKDD::Town, &TPersonKDD::setTown},
        {I::Phone, &TPersonKDD::Phone, &TPersonKDD::setPhone},
        {I::Contact, &TPersonKDD::Contact, &TPersonKDD::setContact},
        {I::ZipCode, &TPersonKDD::PostCode, &TPersonKDD::setPostCode},
        {I::Handset, &TPersonKDD::Mobile, &TPersonKDD::setMobile},
        {I::Country, &TPersonKDD::Country, &TPersonKDD::setCountry},
        {I::Goods, &TPersonKDD::GoodsDesc, &TPersonKDD::setGoodsDesc},
        {I::Remark, &TPersonKDD::ExtInfo, &TPersonKDD::setExtInfo},
        {I::DestSite, &TPersonKDD::DestStation, &TPersonKDD::setDestStation},
    };
    QStringList cut;
    for (const Field& f : fields) {
        const BoxFitResult fitted = BoxFit::fit((p.*f.get)(), BoxRoom{I::maxBytes(f.item, I::Target::BatchList)});
        if (!fitted.cut)
            continue;
        (p.*f.set)(fitted.text);
        cut << I::info(f.item).batchColumn;
    }
    return cut;
}

void ReceiverList::clear(const QSqlDatabase& db)
{
    // The copy refers to the same connection; it is needed because transaction() cannot be called
    // on the const reference.
    QSqlDatabase conn = db;
    if (!conn.transaction())
        throw DbError(conn.lastError().text());
    try {
        QSqlQuery q(conn);
        run(q, u"delete from ReceiverList"_s);
        // SQLite keeps the last number given out in sqlite_sequence; without this delete, new rows
        // would go on counting from it.
        run(q, u"delete from sqlite_sequence where name = 'ReceiverList'"_s);
    } catch (...) {
        conn.rollback();
        throw;
    }
    if (!conn.commit()) {
        // The error text is taken before the rollback, which could replace it.
        const QString error = conn.lastError().text();
        conn.rollback();
        throw DbError(error);
    }
}

ReceiverList::FillResult ReceiverList::fill(const QSqlDatabase& db, const QString& target, const QStringList& parts)
{
    QList<ColumnFill::Part> fillParts;
    for (const QString& raw : parts) {
        // Blanks around a part are lost: " - " fills as "-", and "@市" becomes a reference to 市.
        const QString part = trimText(raw);
        // Here any "@" makes a reference; every "@" goes.
        if (part.contains(u'@'))
            fillParts.append({true, QString(part).remove(u'@')});
        else
            fillParts.append({false, part});
    }
    return ColumnFill::apply(db, kTable, kKey, QString(target).remove(u'@'), fillParts);
}

std::optional<QSqlRecord> ReceiverList::row(const QSqlDatabase& db, const QString& id)
{
    QSqlQuery q(db);
    run(q, u"select * from ReceiverList where ID = ?"_s, {id});
    if (!q.next())
        return std::nullopt;
    return q.record();
}

const QList<ReceiverList::Copied>& ReceiverList::receiverColumns()
{
    static const QList<Copied> list = {
        {u"zdSKR"_s, u"全称"_s},          {u"zdSKRLXR"_s, u"联系人"_s}, {u"zdskrDH"_s, u"电话"_s},
        {u"skrHandset"_s, u"手机"_s},     {u"edtCountryDest"_s, u"国家"_s}, {u"zdSKRS"_s, u"省"_s},
        {u"cbDestSite"_s, u"目的站"_s},   {u"zdSKRXS"_s, u"市"_s},      {u"edtSJRTown"_s, u"镇区"_s},
        {u"zdSkrDZ"_s, u"地址"_s},        {u"zdSKRYB"_s, u"邮编"_s},
    };
    return list;
}

const QList<ReceiverList::Copied>& ReceiverList::shipmentColumns()
{
    static const QList<Copied> list = {
        {u"zdWPNR"_s, u"内件说明"_s},    {u"zdJEDX1"_s, u"金额大写1"_s}, {u"edtAmount"_s, u"件数"_s},
        {u"edtWeight"_s, u"重量"_s},     {u"edtMoney"_s, u"费用"_s},     {u"zdBz"_s, u"备注"_s},
        {u"zdDaisJE"_s, u"代收金额"_s},  {u"zdShouxuFee"_s, u"手续费"_s}, {u"zdTiJi"_s, u"体积"_s},
        {u"zdBJJE"_s, u"保价金额"_s},    {u"zdBJFee"_s, u"保价费"_s},    {u"zdYunFee"_s, u"运费"_s},
        {u"zdSongHFee"_s, u"送货费"_s},  {u"zdJiaJiFee"_s, u"加急费"_s}, {u"zdQiTaFee"_s, u"其他费"_s},
        {u"zdBaoZFee"_s, u"包装费"_s},   {u"zdDef3"_s, u"自定义3"_s},    {u"zdDef4"_s, u"自定义4"_s},
        {u"zdDef5"_s, u"自定义5"_s},
    };
    return list;
}

QString ReceiverList::phoneText(const QString& phone, const QString& handset, bool handsetShown)
{
    // With its own box on the template the handset is not repeated here; otherwise "123" and "456"
    // give "123/456".
    if (handsetShown || handset.isEmpty())
        return phone;
    return phone.isEmpty() ? handset : phone + u"/"_s + handset;
}

// Counts ASCII digits and dots and gives up at the first other character, so "-5", "1,000" and "12
// " give an empty text. "12.50", "5." and ".5" come back unchanged, while "1.2.3" fails on its
// second dot and "." on having no digit.
QString ReceiverList::amountFigures(const QString& text)
{
    int digits = 0, dots = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++dots;
        else
            return QString();
    }
    return digits > 0 && dots <= 1 ? text : QString();
}
