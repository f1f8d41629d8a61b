/*
 * Imports the rows of a sheet as contacts into one of two tables, the address book or the batch
 * list, as the target chooses. One item table gives the key and the column per target, and the
 * column matching, the length limits, the repeat query and the insert all address it by Item.
 * assignColumns proposes a sheet column for an item from its stored aliases, with 0 meaning none,
 * and run takes such a list. For a row, run then reads, adjusts, cuts to length, looks for a
 * repeat and inserts, in that order. Rows are written in batches, so a stopped or failed run keeps
 * what was committed, and its result text counts just those.
 */
#include "waybills/ContactImport.h"

#include "core/AppCore.h"
#include "core/BoxFit.h"
#include "core/EntryLimits.h"
#include "core/ColumnMatcher.h"
#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/ImportLog.h"
#include "core/SheetReader.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>

using namespace Qt::StringLiterals;

namespace {

using I = ContactImport;

// The rows stand in the order of the Item enumeration, since info() turns an Item straight into an
// index; a new item must go in at the same place in both. The last two texts of a row are its
// column in the address book and in the batch list. An empty one keeps the item out of that
// table's insert, and the order and member numbers have neither because run() adds them to the
// remark.
const std::array<I::ItemInfo, I::ItemCount>& itemTable()
{
    static const std::array<I::ItemInfo, I::ItemCount> table{{
        {u"单位全称"_s, u"cbName"_s, u"*单位全称->"_s, u"全称"_s, u"全称"_s},
        {u"联系人"_s, u"cbContactor"_s, u"*联系人->"_s, u"联系人"_s, u"联系人"_s},
        {u"电话"_s, u"cbPhone"_s, u"*联系电话->"_s, u"电话"_s, u"电话"_s},
        {u"手机"_s, u"cbHandset"_s, u"手机->"_s, u"手机"_s, u"手机"_s},
        {u"国家"_s, u"cbCountry"_s, u"国家->"_s, u"国家"_s, u"国家"_s},
        {u"省"_s, u"cbProvince"_s, u"省->"_s, u"省"_s, u"省"_s},
        {u"市"_s, u"cbCity"_s, u"市/县->"_s, u"市"_s, u"市"_s},
        {u"镇区"_s, u"cbTown"_s, u"镇/区->"_s, u"镇区"_s, u"镇区"_s},
        {u"地址"_s, u"cbAddress"_s, u"*详细地址->"_s, u"地址"_s, u"地址"_s},
        {u"邮政编码"_s, u"cbZipCode"_s, u"邮政编码->"_s, u"邮编"_s, u"邮编"_s},
        {u"备注"_s, u"cbRemark"_s, u"备注->"_s, u"扩展信息"_s, u"备注"_s},
        // The group has one box per mode (cbGroup, cbListName); the form keeps both.
        {u"批打分组"_s, u"cbGroup"_s, u"地址薄分组->"_s, u"分组"_s, u"批打分组"_s},
        {u"单位类型"_s, u"cbACCType"_s, u"单位类型->"_s, u"单位类型"_s, QString()},
        {u"助记码"_s, u"cbInputCode"_s, u"输入助记码->"_s, u"助记码"_s, QString()},
        {u"开户银行"_s, u"cbBank"_s, u"开户银行->"_s, u"开户银行"_s, QString()},
        {u"银行账号"_s, u"cbBankAccount"_s, u"银行账号->"_s, u"开户行账号"_s, QString()},
        {u"银行行号"_s, u"cbBankNO"_s, u"银行行号->"_s, u"开户行行号"_s, QString()},
        {u"银行地址"_s, u"cbBankAddr"_s, u"银行地址->"_s, u"开户行地址"_s, QString()},
        {u"物品内容"_s, u"cbWPNR"_s, u"物品内容->"_s, QString(), u"内件说明"_s},
        {u"目的站"_s, u"cbDestSite"_s, u"目的站->"_s, QString(), u"目的站"_s},
        {u"件数"_s, u"cbAmount"_s, u"件数->"_s, QString(), u"件数"_s},
        {u"重量"_s, u"cbWeight"_s, u"重量->"_s, QString(), u"重量"_s},
        {u"费用"_s, u"cbMoney"_s, u"总费用->"_s, QString(), u"费用"_s},
        {u"保价费"_s, u"cbBaoJiaFee"_s, u"保价费->"_s, QString(), u"保价费"_s},
        {u"保价金额"_s, u"cbBaoJiaJE"_s, u"保价金额->"_s, QString(), u"保价金额"_s},
        {u"加急费"_s, u"cbJiaJiFee"_s, u"加急费->"_s, QString(), u"加急费"_s},
        {u"运费"_s, u"cbYunFee"_s, u"运费->"_s, QString(), u"运费"_s},
        {u"送货费"_s, u"cbSongHFee"_s, u"送货费->"_s, QString(), u"送货费"_s},
        {u"体积"_s, u"cbTiJi"_s, u"体积->"_s, QString(), u"体积"_s},
        {u"包装费"_s, u"cbBaoZFee"_s, u"包装费->"_s, QString(), u"包装费"_s},
        {u"代收金额"_s, u"cbDaisJE"_s, u"代收金额->"_s, QString(), u"代收金额"_s},
        {u"手续费"_s, u"cbShouxFee"_s, u"手续费->"_s, QString(), u"手续费"_s},
        {u"其他费"_s, u"cbQiTaFee"_s, u"其他费->"_s, QString(), u"其他费"_s},
        {u"自定义3"_s, u"cbDef3"_s, u"自定义3->"_s, QString(), u"自定义3"_s},
        {u"自定义4"_s, u"cbDef4"_s, u"自定义4->"_s, QString(), u"自定义4"_s},
        {u"自定义5"_s, u"cbDef5"_s, u"自定义5->"_s, QString(), u"自定义5"_s},
        {u"金额大写1"_s, u"cbJEDX1"_s, u"金额大写1->"_s, QString(), u"金额大写1"_s},
        {u"订单号"_s, QString(), QString(), QString(), QString()},
        // The alias row is spelt 会员ID; MatchColumn compares names without regard to case.
        {u"会员Id"_s, QString(), QString(), QString(), QString()},
    }};
    return table;
}

QString removeFirstQuote(QString text)
{
    // Just the first apostrophe goes, wherever it stands: '0755' with a quote at both ends keeps
    // the last one. Text without one comes back unchanged.
    const qsizetype at = text.indexOf(u'\'');
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

} // namespace

const ContactImport::ItemInfo& ContactImport::info(Item item)
{
    return itemTable()[size_t(item)];
}

// Limits are per target because the same item can have different room in each table: name, phone,
// post code and remark differ, the others do not. An item without a case, such as Kind or JEDX1,
// gives 0.
int ContactImport::maxBytes(Item item, Target target)
{
    using namespace EntryLimits;
    const bool book = target == Target::AddressBook;
    switch (item) {
    case Name: return book ? kPartyName : kWaybillName;
    case Contact: return kPartyContact;
    case Phone: return book ? kPartyPhone : kMergedPhone;
    case Handset: return kPartyPhone;
    case Country: return kPartyCountry;
    case Province:
    case City:
    case Town: return kPartyRegion;
    case Address: return kPartyAddress;
    case ZipCode: return book ? kPartyPostCode : kPostCode;
    case Remark: return book ? kPartyRemark : kWaybillRemark;
    case Group: return kPartyRegion;
    case InputCode: return kPartyInputCode;
    case Bank: return kPartyBank;
    case BankAccount: return kPartyAccount;
    case BankNo: return kPartyInputCode;
    case BankAddress: return kPartyBankAddress;
    case Goods: return kGoods;
    case DestSite: return kStation;
    case Amount: return kPieces;
    case Money: return kTotalFee;
    case Weight:
    case BaoJiaFee:
    case BaoJiaJE:
    case JiaJiFee:
    case YunFee:
    case SongHFee:
    case TiJi:
    case BaoZFee:
    case DaisJE:
    case ShouxFee:
    case QiTaFee: return kFee;
    case Def3:
    case Def4:
    case Def5: return kFreeField;
    default: return 0;
    }
}

// The order in which items are offered to the column matcher, which is not the Item order. Items
// that the target has no place for are left out, so assignColumns leaves their column at 0: Kind
// and InputCode for the batch list, the goods and fee items for the address book.
QList<ContactImport::Item> ContactImport::assignmentOrder(Target target)
{
    QList<Item> order{Name, Contact, Phone, Handset, Province, Bank, BankAccount, BankAddress, BankNo,
                      City, Town, Address, ZipCode, Country, Remark};
    if (target == Target::AddressBook)
        order << Group << Kind << InputCode;
    else
        order << Group << Goods << DestSite << Amount << Weight << Money << BaoJiaFee << BaoJiaJE << JiaJiFee
              << YunFee << SongHFee << TiJi << BaoZFee << DaisJE << ShouxFee << QiTaFee << Def3 << Def4 << Def5
              << JEDX1 << OrderId << MemberId;
    return order;
}

// The alias row with the lowest Id decides. A failed query, no row or an empty list all fall back
// to the item's own name, so the matcher has something to look for in each case.
QString ContactImport::aliases(const QSqlDatabase& db, const QString& item)
{
    QSqlQuery q(db);
    if (Db::exec(q, u"select SourceName from MatchColumn where ItemName = ? and MatchType = ? order by Id limit 1"_s,
                 {item, kMatchType})
        && q.next()) {
        const QString list = q.value(0).toString();
        if (!list.isEmpty())
            return list;
    }
    return item;
}

QList<int> ContactImport::assignColumns(const QSqlDatabase& db, const QStringList& titleItems, Target target)
{
    const QList<Item> order = assignmentOrder(target);
    QStringList lists;
    for (Item item : order)
        lists << aliases(db, info(item).key);
    // The answers come back by position in the order list, not by Item, so order.at(i) translates
    // them. An answer of 0 counts as no match, which means the first entry of titleItems is never
    // taken as a column.
    const QList<int> chosen = ColumnMatcher::matchFirstFree(titleItems, lists);
    QList<int> columns(ItemCount, 0);
    for (int i = 0; i < order.size(); ++i)
        if (chosen.at(i) > 0)
            columns[order.at(i)] = ColumnMatcher::columnOf(titleItems.at(chosen.at(i)));
    return columns;
}

bool ContactImport::hasKeyColumns(const QList<int>& columns)
{
    // One of the three is enough. value() gives 0 beyond the end, so a short or empty list simply
    // counts as unassigned.
    return columns.value(Name) > 0 || columns.value(Contact) > 0 || columns.value(Address) > 0;
}

QString ContactImport::resultText(int imported, int skipped, const QStringList& cutSummary)
{
    QString text = u"导入结束，共有 "_s + QString::number(imported) + u" 条导入成功！\r\n"_s;
    if (skipped > 0)
        text += u" 其中跳过了"_s + QString::number(skipped) + u" 条重复的或无效(单位、联系人、电话都为空)的记录！"_s;
    for (const QString& line : cutSummary)
        text += u"\r\n"_s + line;
    return text;
}

QString ContactImport::repeatQuestion(const QString& name, const QString& contact, bool byContact)
{
    // With name A and contact B the question shows A(联系人:B) when contacts are part of the
    // comparison, and plain A otherwise.
    const QString who = byContact ? name + u"(联系人:"_s + contact + u")"_s : name;
    return u"单位\""_s + who + u"\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！"_s;
}

QString ContactImport::cleanAliasList(const QString& typed)
{
    QString text = trimText(typed);
    text.remove(u'\'');
    text.remove(u'?');
    // Full-width commas become plain ones first, so that mixed runs collapse too. Two passes bring
    // a run of up to four commas down to one: four become two, then one.
    text.replace(u"，"_s, u","_s);
    text.replace(u",,"_s, u","_s);
    text.replace(u",,"_s, u","_s);
    return trimText(text);
}

QString ContactImport::maintainerCode()
{
    QString code;
    AppCore::instance().getINIConfigByname(u"MaintainerCode"_s, code);
    code = trimText(code);
    // A code from the configuration wins; a blank one gives the built-in value.
    return code.isEmpty() ? u"8062937"_s : code;
}

// Builds the query that looks for a stored row equal in every ticked field, as the conditions are
// joined with "and". An empty items list means that no check is wanted, and run() tests for that
// before it prepares or executes anything.
ContactImport::RepeatCheck ContactImport::repeatCheck(const Options& options)
{
    RepeatCheck check;
    if (!options.judgeRepeated)
        return check;
    QStringList criteria;
    const std::pair<bool, Item> all[] = {{options.byName, Name}, {options.byContact, Contact}, {options.byPhone, Phone}};
    for (const auto& [on, item] : all) {
        // The address book column serves for both tables, because name, contact and phone are
        // called the same in each. Another item may be added here only if that holds for it too.
        if (!on)
            continue;
        // A row stored with NULL counts as empty, as the cell it is compared with; written so that the
        // column's index serves both halves.
        const QString column = Db::quoteIdent(info(item).bookColumn);
        // Each criterion has two placeholders that take the same value, so the criterion at index
        // i owns positions 2i and 2i+1. run() binds by this rule, and check.items must stay in
        // step with the criteria.
        criteria << u"("_s + column + u" = ? or ? = '' and "_s + column + u" is null)"_s;
        check.items << item;
    }
    if (check.items.isEmpty())
        return check;
    const QString table = options.target == Target::AddressBook ? u"CKPersonalInfoTable"_s : u"ReceiverList"_s;
    check.sql = u"select 1 from "_s + table + u" where "_s + criteria.join(u" and "_s) + u" limit 1"_s;
    return check;
}

ContactImport::Result ContactImport::run(const SheetReader& sheet, const QList<int>& columns, const Options& options,
                                         ImportLog& log, const QSqlDatabase& db)
{
    Result result;
    const bool book = options.target == Target::AddressBook;
    const QString table = book ? u"CKPersonalInfoTable"_s : u"ReceiverList"_s;
    // Row 1 holds the titles and is not counted: 5 sheet rows give 4, and an empty sheet gives 0
    // instead of -1.
    log.info(u"Total"_s, u"本次任务数据共有："_s + QString::number(std::max(0, sheet.rowCount() - 1)) + u"行"_s);

    // The stored items in Item order, and the insert over their columns.
    QList<Item> stored;
    QStringList names, marks;
    // stored, names and marks grow together, so the position of an item in stored is also its
    // placeholder position in the insert.
    for (int i = 0; i < ItemCount; ++i) {
        const QString& column = book ? info(Item(i)).bookColumn : info(Item(i)).batchColumn;
        if (column.isEmpty())
            continue;
        stored << Item(i);
        names << Db::quoteIdent(column);
        marks << u"?"_s;
    }
    QString insertSql = u"insert into "_s + table + u" ("_s + names.join(u", "_s);
    // The address book has one more column, filled with a literal 0. Having no placeholder, it
    // does not shift the bind positions.
    insertSql += book ? u", [排序]) values ("_s + marks.join(u", "_s) + u", 0)"_s
                      : u") values ("_s + marks.join(u", "_s) + u")"_s;

    const RepeatCheck check = repeatCheck(options);

    // A copied QSqlDatabase refers to the same connection, so the repeat query and the insert run
    // inside the transactions that writes opens and commits.
    QSqlDatabase conn = db;
    // Each batch of rows takes the write lock first, so another copy's write is waited for; a database error
    // ends the run and is named, and the rows of the batches committed before it stay.
    BatchedWrites writes(conn);
    QSqlQuery insert(conn);
    QSqlQuery repeated(conn);
    try {
        if (!insert.prepare(insertSql))
            throw DbError(insert.lastError().text());
        if (!check.items.isEmpty() && !repeated.prepare(check.sql))
            throw DbError(repeated.lastError().text());

        // One list is reused for all rows. Each slot is written again at the start of a row, with
        // empty text for an unassigned item, so nothing carries over from the row before.
        QList<QString> values(ItemCount);
        for (int r = 2; r <= sheet.rowCount(); ++r) {
            if (r > kLastRow) {
                result.rowCap = true;
                break;
            }
            for (int i = 0; i < ItemCount; ++i) {
                const int c = columns.value(i);
                values[i] = c > 0 ? trimText(sheet.displayed(r, c)) : QString();
            }
            values[Phone] = removeFirstQuote(values[Phone]);
            values[Handset] = removeFirstQuote(values[Handset]);
            // The numbers are appended to the remark before the length check below, so they count
            // towards its limit. Remark x, order 12 and member abc give "x 订单号:12;会员ID:abc".
            if (options.orderIdOn && !values[OrderId].isEmpty())
                values[Remark] = trimText(values[Remark] + u" 订单号:"_s + values[OrderId] + u";"_s);
            if (options.memberIdOn && !values[MemberId].isEmpty()) {
                values[Remark] = trimText(values[Remark] + u"会员ID:"_s + values[MemberId]);
                // When the name was read from the member number's own column, it is marked as
                // such: abc becomes "会员ID:abc".
                if (columns.value(MemberId) == columns.value(Name))
                    values[Name] = trimText(u" 会员ID:"_s + values[Name]);
            }
            if (book) {
                // A fixed kind overrides the sheet, with kOtherUnit for an empty choice. Otherwise
                // just the exact text of kOurUnit is kept, and any other cell, an empty one
                // included, becomes kOtherUnit.
                if (options.fixedKind)
                    values[Kind] = options.kind.isEmpty() ? kOtherUnit : options.kind;
                else
                    values[Kind] = values[Kind] == kOurUnit ? kOurUnit : kOtherUnit;
            }

            // A value goes in as its place takes it, never longer.
            for (Item item : stored) {
                const int limit = maxBytes(item, options.target);
                // Cutting comes before the repeat check, so a name that is too long is compared in
                // the form in which an earlier import stored it.
                const BoxFitResult fitted = BoxFit::fit(values[item], BoxRoom{limit});
                if (!fitted.cut)
                    continue;
                values[item] = fitted.text;
                result.cuts.add(r, info(item).key, limit);
                log.cut(r, BoxFit::importCutNote(r, info(item).key, limit));
            }
            const QString& name = values[Name];
            const QString& contact = values[Contact];
            const QString& phone = values[Phone];
            bool saved = false;
            if (name.isEmpty() && contact.isEmpty() && phone.isEmpty()) {
                log.skipped(r, u"无效行，联系人、电话、全称均为空！"_s);
            } else {
                bool skip = false;
                // The batch is opened before the repeat query, so that the lookup and the insert
                // that depends on it fall under the same write lock.
                writes.beginRow();
                if (!check.items.isEmpty()) {
                    for (int i = 0; i < check.items.size(); ++i) {
                        const QVariant cell = Db::bound(values[check.items[i]]);
                        repeated.bindValue(2 * i, cell);
                        repeated.bindValue(2 * i + 1, cell);
                    }
                    if (!repeated.exec())
                        throw DbError(repeated.lastError().text());
                    const bool exists = repeated.next();
                    // The result is released before a possible commit and before the query is
                    // bound again for the next row.
                    repeated.finish();
                    // Nothing waits for another copy while the user answers.
                    if (exists && options.askOnRepeat && askSkipRepeated)
                        writes.commit();
                    // A repeat is skipped without a question when asking is off or no callback is
                    // set. Otherwise the callback decides, and true means skip.
                    if (exists)
                        skip = !options.askOnRepeat || !askSkipRepeated
                               || askSkipRepeated(repeatQuestion(name, contact, options.byContact));
                    if (skip)
                        log.skipped(r, contact.isEmpty()
                                           ? u"无效行，地址："_s + values[Address]
                                           : u"重复，单位："_s + name + u",联系人："_s + contact + u",电话："_s + phone);
                }
                if (!skip) {
                    // The question may have committed the batch above, so the row is begun again
                    // before it is written.
                    writes.beginRow();
                    for (int i = 0; i < stored.size(); ++i)
                        insert.bindValue(i, Db::bound(values[stored[i]]));
                    if (!insert.exec()) {
                        log.failed(r, u"错误，单位："_s + name + u",联系人："_s + contact + u",电话："_s + phone);
                        // The row is logged first because the throw leaves the loop: later rows
                        // are not tried, and this one is counted neither as imported nor as
                        // skipped.
                        throw dbErrorOf(insert.lastError());
                    }
                    writes.rowWritten();
                    saved = true;
                }
            }
            saved ? ++result.imported : ++result.skipped;
            // Called after skipped rows as well as saved ones. A true answer asks for a stop,
            // which takes effect at once if there is no confirmStop; if the user declines, the
            // loop goes on and the next row to be written opens a new batch.
            if (afterRow && afterRow(r, result.imported)) {
                // Nothing waits for another copy while the user answers.
                writes.commit();
                if (!confirmStop || confirmStop()) {
                    result.stopped = true;
                    break;
                }
            }
        }
        insert.finish();
        repeated.finish();
        writes.commit();
    } catch (const DbError& e) {
        result.error = failureReason(e);
        insert.finish();
        repeated.finish();
        writes.commitWhatIsWritten();
    }
    // The rows written stay however the run ended.
    result.imported = writes.committed();
    // The imported figure is by now the committed count, not the running one from the loop. The
    // log path goes into the summary of cut values, and a failed run keeps this same text behind
    // its reason in the log.
    result.text = resultText(result.imported, result.skipped, result.cuts.summary(result.imported + result.skipped, log.path()));
    if (result.error.isEmpty())
        log.info(u"Finish"_s, result.text);
    else
        log.info(u"Finish"_s, u"导入中止，"_s + result.error + u"\r\n"_s + result.text);
    // Flushed last, so that the closing entry is included; a failure to write the log is added to
    // the text and does not set result.error.
    if (!log.flush())
        result.text += u"\r\n"_s + log.failureText();
    return result;
}
