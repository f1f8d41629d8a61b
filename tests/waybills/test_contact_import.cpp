// The contact import without a window: alias matching and the automatic assignment on the shipped aliases,
// then runs into the address book and the batch list from workbooks and CSV files made here.
#include "ContactFixture.h"
#include "core/BoxFit.h"
#include "core/DbWrite.h"
#include "core/IniFile.h"
#include "support/OtherCopy.h"
#include "support/ResourceWatch.h"
#include "support/SmallDisk.h"

#include "core/ColumnMatcher.h"
#include "core/ImportLog.h"
#include "core/SheetReader.h"
#include "waybills/ContactImport.h"

using namespace contacttest;
using namespace Qt::StringLiterals;

namespace {

using CI = ContactImport;

// An empty title adds no entry but still uses up its number, so {"NAME", "", "X"} becomes an empty
// entry, "列1:NAME" and "列3:X". The number inside the text is the sheet column counted from 1,
// while the entry's place in the list can be smaller.
QStringList entries(const QStringList& titles)
{
    // The empty first entry stands for "no column", matching the 0 that an unassigned item gets in
    // the column lists below.
    QStringList items{QString()};
    for (int i = 0; i < titles.size(); ++i)
        if (!titles[i].isEmpty())
            items << u"列%1:%2"_s.arg(i + 1).arg(titles[i]);
    return items;
}

// Shared by the tests without a window: import() does a whole run in one call, and batch() gives
// the options for the other target table. Tests that need hooks set them on their own
// ContactImport and hand it in.
class ContactImportTest : public ContactTest {
public:
    // Reads the file's first sheet, assigns its columns automatically and runs the import.
    CI::Result import(const QString& file, CI::Options options = {}, CI* with = nullptr)
    {
        // The open and the log start are checked with EXPECT, because ASSERT cannot be used in a
        // function that returns a value. A failed open is therefore reported and the run still
        // goes on with that sheet.
        SheetReader sheet;
        EXPECT_TRUE(sheet.open(file)) << sheet.errorString().toStdString();
        // The target takes part in the assignment, since each target is offered its own set of
        // items. Passing another target here than to run() would test columns that do not belong
        // to the table being filled.
        columns = CI::assignColumns(db(), ColumnMatcher::titleItems(sheet), options.target);
        ImportLog log;
        EXPECT_TRUE(log.begin());
        // A fresh importer serves the calls that need no hooks; a caller's own one keeps its
        // askSkipRepeated, afterRow and confirmStop callbacks and must live until run() returns.
        CI local;
        return (with ? *with : local).run(sheet, columns, options, log, db());
    }
    static CI::Options batch()
    {
        // Changes the target and nothing else, so the repeat check and its three criteria stay at
        // their defaults as they do for the address book.
        CI::Options o;
        o.target = CI::Target::BatchList;
        return o;
    }
    // Indexed by CI::Item with one entry per item: the value is the sheet column counted from 1,
    // and 0 means the item has no column. Each import() call replaces it.
    QList<int> columns;
};

// Table-driven: each case turns a row of titles into an assignment and compares the complete list,
// so a column given to an unexpected item fails just as a missing one does.
TEST_F(ContactImportTest, TitlesFindTheirItemsByTheShippedAliases)
{
    // The cases list the items that are found; the loop below turns that into a full list with 0
    // for the rest.
    const struct {
        QStringList titles;
        CI::Target target;
        QList<std::pair<CI::Item, int>> expect;  // item → column; every other item gets none
    } cases[] = {
        {{u"收货人"_s, u"固定电话"_s, u"收件地址"_s, u"公司名称"_s}, CI::Target::AddressBook,
         {{CI::Contact, 1}, {CI::Phone, 2}, {CI::Address, 3}, {CI::Name, 4}}},
        // Letter case of ASCII titles does not count; "*姓名*" finds the name inside a longer title.
        {{u"NAME"_s, u""_s, u"收件人姓名（必填）"_s}, CI::Target::AddressBook, {{CI::Contact, 1}}},
        {{u"收件人姓名（必填）"_s}, CI::Target::AddressBook, {{CI::Contact, 1}}},
        // The left one of two phone columns; the right one goes to no other item.
        {{u"电话"_s, u"联系电话"_s, u"手机号码"_s}, CI::Target::AddressBook, {{CI::Phone, 1}, {CI::Handset, 3}}},
        // The first alias of 订单号 begins with a tab, so 订单编号 finds nothing; 订单号 does.
        {{u"订单编号"_s, u"订单号"_s, u"QQ"_s, u"宝贝名称"_s, u"城市"_s}, CI::Target::BatchList,
         {{CI::OrderId, 2}, {CI::MemberId, 3}, {CI::Goods, 4}, {CI::City, 5}}},
        // The batch items are not offered to the address book, nor its own items to the batch list.
        {{u"宝贝名称"_s, u"分组"_s, u"助记码"_s}, CI::Target::AddressBook, {{CI::Group, 2}, {CI::InputCode, 3}}},
        {{u"宝贝名称"_s, u"分组"_s, u"助记码"_s}, CI::Target::BatchList, {{CI::Goods, 1}, {CI::Group, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titles.join(u',').toStdString());
        // Starting from all zeros is what makes the "gets none" cases count. For 电话, 联系电话, 手机号码
        // the list holds 1 at Phone, 3 at Handset and 0 elsewhere, which also proves that column 2
        // was left alone.
        QList<int> expected(CI::ItemCount, 0);
        for (const auto& [item, column] : c.expect)
            expected[item] = column;
        EXPECT_EQ(CI::assignColumns(db(), entries(c.titles), c.target), expected);
    }
}

// Four situations in turn: a stored list, an emptied list, an item without a row and no table at
// all. The last three fall back to the item's own name, so an item can still be matched by its
// name when its rules are lost.
TEST_F(ContactImportTest, AliasListsComeFromMatchColumnOrTheItemName)
{
    EXPECT_EQ(CI::aliases(db(), u"会员Id"_s), u"QQ,旺旺,会员ID,客户编号"_s);
    exec(u"update MatchColumn set SourceName = '' where ItemName = '体积'"_s);
    EXPECT_EQ(CI::aliases(db(), u"体积"_s), u"体积"_s);
    EXPECT_EQ(CI::aliases(db(), u"没有的项目"_s), u"没有的项目"_s);
    // Dropping the table comes last because the look-ups above need it. The call after it must
    // answer with the item name instead of failing on the SQL error.
    exec(u"drop table MatchColumn"_s);
    EXPECT_EQ(CI::aliases(db(), u"联系人"_s), u"联系人"_s);
}

// Covers the cell clean-up on the way into the table. The first quote goes and later ones stay, so
// '139'00 is stored as 139'00 and '0571-1234' as 0571-1234'. Blanks around 李四 are trimmed.
TEST_F(ContactImportTest, AddressBookRowsKeepPhoneDigitsAndDropTheFirstQuote)
{
    // The phone and the postcode of the first row are numeric cells. They must arrive as the plain
    // digits 13812345678 and 310000, without a decimal point or an exponent.
    const QString file = writeXlsx(u"book.xlsx"_s,
                                   {{u"收货人"_s, u"固定电话"_s, u"收件地址"_s, u"公司名称"_s, u"手机"_s, u"邮编"_s},
                                    {u"张三"_s, 13812345678.0, u"文三路1号"_s, u"甲公司"_s, u"'139'00"_s, 310000.0},
                                    {u" 李四 "_s, u"'0571-1234'"_s, u"文二路"_s, u""_s, u""_s, u""_s}});
    const CI::Result r = import(file);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_TRUE(r.error.isEmpty());
    // With nothing skipped the text ends after the success sentence and its line break; the
    // sentence about skipped rows is added when there are some.
    EXPECT_EQ(r.text, u"导入结束，共有 2 条导入成功！\r\n"_s);
    // What another program reads: the phone as text digits, the kind, the order 0.
    EXPECT_EQ(sqlite3(u"select 联系人, 电话, typeof(电话), 手机, 邮编, 全称, 地址, 单位类型, 排序 from CKPersonalInfoTable "
                      "order by ID"_s),
              u"张三|13812345678|text|139'00|310000|甲公司|文三路1号|往来单位|0\n"
              "李四|0571-1234'|text||||文二路|往来单位|0"_s);
}

// Runs one workbook into both tables, whose limits differ for the postcode alone. Limits count
// bytes and a Chinese character takes two, so the name limit of 80 holds 40 of them.
TEST_F(ContactImportTest, ValuesOverTheirPlaceAreCutAndTheResultAndLogNameRowColumnAndLimit)
{
    // 45 characters make 90 bytes, over the limit of 80 in both tables. The 32 digits of the
    // postcode just fit the address book and are too long for the 6 of the batch list.
    const QString longName = QString(45, u'长'), zip = QString(32, u'5');
    const QString file = writeXlsx(u"long.xlsx"_s, {{u"单位全称"_s, u"联系人"_s, u"电话"_s, u"地址"_s, u"邮编"_s},
                                                   {u"短公司"_s, u"甲"_s, u"1"_s, u"a"_s, u"310000"_s},
                                                   {longName, u"乙"_s, u"2"_s, u"b"_s, zip}});
    // Each case carries the limits it expects, so the checks below can work out whether the
    // postcode is cut (32 of 32 is not, 32 against 6 is).
    struct Case {
        CI::Options options;
        const char* table;
        int nameLimit, zipLimit;
    } cases[] = {{CI::Options{}, "CKPersonalInfoTable", 80, 32}, {batch(), "ReceiverList", 80, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const CI::Result r = import(file, c.options);
        EXPECT_EQ(r.imported, 2);
        const QString table = QString::fromLatin1(c.table);
        const QStringList names = column(table, u"全称"_s);
        ASSERT_EQ(names.size(), 2);
        // Half the byte limit gives the characters kept: 80 / 2 = 40 of the 45.
        EXPECT_EQ(names[1], QString(c.nameLimit / 2, u'长'));
        EXPECT_EQ(column(table, u"邮编"_s).value(1), zip.left(c.zipLimit));
        // The note carries sheet row 3, because the titles take row 1 and the long values are in
        // the second data row. Both cases cut the name, so its note is expected each time.
        QStringList notes{BoxFit::importCutNote(3, u"单位全称"_s, c.nameLimit)};
        // The note uses the item's name 邮政编码, although the sheet's title for that column is 邮编.
        if (c.zipLimit < zip.size())
            notes << BoxFit::importCutNote(3, u"邮政编码"_s, c.zipLimit);
        // Opened after the import, so it reads the finished log of this pass; the next pass begins
        // the log anew.
        IniFile log(path(u"ImportLog.txt"_s));
        for (const QString& note : notes)
            EXPECT_TRUE(log.readString(u"INFO"_s, u"Cut3"_s).contains(note)) << note.toStdString();
        // Row 2 fits in both tables and must leave no entry, which shows that the notes are kept
        // by row and not for the whole file.
        EXPECT_TRUE(log.readString(u"INFO"_s, u"Cut2"_s).isEmpty());
        // The result counts: the row, and each column with its limit.
        EXPECT_TRUE(r.text.contains(u"读取的 2 行中有 1 行"_s)) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(u"【单位全称】1 个，截为 %1 字节"_s.arg(c.nameLimit))) << r.text.toStdString();
        // The postcode may appear in the result exactly when it was cut, so the address book case
        // also checks that it is absent.
        EXPECT_EQ(r.text.contains(u"【邮政编码】"_s), c.zipLimit < zip.size()) << r.text.toStdString();
    }
}

// Guards the size of the result box: cuts are summed up by column, with the single rows left to
// the log. One line for each cut row would give over 2000 lines here.
TEST_F(ContactImportTest, TwoThousandRowsWithACutColumnGiveAResultOfAFewLines)
{
    contacttest::Rows rows{{u"单位全称"_s, u"联系人"_s, u"电话"_s}};
    // The shortest name has 1 digit and 41 characters, 1 + 82 = 83 bytes, so even row 0 is over
    // 80. The number stands in front, where the cut cannot remove it, and keeps the names
    // different; with the repeat check on, equal rows would be skipped.
    for (int r = 0; r < 2000; ++r)
        rows.append({QString::number(r) + QString(41, u'长'), u"张"_s, QString::number(13800000000LL + r)});
    const CI::Result r = import(writeXlsx(u"many.xlsx"_s, rows));
    EXPECT_EQ(r.imported, 2000);
    EXPECT_LE(r.text.split(u"\r\n"_s).size(), 8) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(u"读取的 2000 行中有 2000 行"_s)) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(u"【单位全称】2000 个，截为 80 字节"_s)) << r.text.toStdString();
    // The result has to name the log file, since that is where the details of the single rows can
    // be found.
    EXPECT_TRUE(r.text.contains(path(u"ImportLog.txt"_s))) << r.text.toStdString();
    // The log keeps every row.
    const IniFile log(path(u"ImportLog.txt"_s));
    // The first data row, one in the middle and the last: 2000 data rows below the titles occupy
    // sheet rows 2 to 2001. Equality, not contains, shows that a row with one cut column has one
    // note.
    for (int row : {2, 1000, 2001})
        EXPECT_EQ(log.readString(u"INFO"_s, u"Cut%1"_s.arg(row)), BoxFit::importCutNote(row, u"单位全称"_s, 80));
}

// The same contact is written in two encodings and must come out as the same Chinese text both
// times, so a wrong guess of the encoding shows up as garbled names.
TEST_F(ContactImportTest, CsvInGbkAndUtf8WithBomImportAlike)
{
    const Rows rows{{u"联系人"_s, u"电话"_s, u"地址"_s}, {u"王五"_s, u"020-8888"_s, u"天河路"_s}};
    for (const QString& encoding : {u"gbk"_s, u"bom"_s}) {
        SCOPED_TRACE(encoding.toStdString());
        // Without this the second pass would find the contact of the first and skip it as
        // repeated, and its count would be 0.
        exec(u"delete from CKPersonalInfoTable"_s);
        EXPECT_EQ(import(writeCsv(encoding + u".csv"_s, rows, encoding)).imported, 1);
        EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"联系人"_s), QStringList{u"王五"_s});
        EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"地址"_s), QStringList{u"天河路"_s});
    }
}

// One sheet mixes the outcomes. By company name alone, sheet row 2 is invalid, row 3 repeats the
// stored 老客户, row 4 is new, row 5 repeats row 4 and row 6 is new: 2 imported and 3 skipped.
TEST_F(ContactImportTest, InvalidAndRepeatedRowsAreSkippedAndLogged)
{
    // Contact and phone differ from those of the sheet's 老客户, so the two match by company but not
    // under the default criteria.
    exec(u"insert into CKPersonalInfoTable ([全称], [联系人], [电话]) values ('老客户', '赵', '1')"_s);
    const QString file = writeXlsx(u"dup.xlsx"_s, {{u"单位全称"_s, u"联系人"_s, u"电话"_s, u"地址"_s},
                                                  {u""_s, u""_s, u""_s, u"只有地址"_s},
                                                  {u"老客户"_s, u"钱"_s, u"2"_s, u"a"_s},
                                                  {u"新客户"_s, u"孙"_s, u"3"_s, u"b"_s},
                                                  {u"新客户"_s, u""_s, u"4"_s, u"c路"_s},
                                                  {u"另一家"_s, u"李"_s, u"5"_s, u"d"_s}});
    // The criteria that are on must all agree for a row to count as repeated, so switching two of
    // them off makes more rows repeats, not fewer.
    CI::Options byName;
    byName.byContact = byName.byPhone = false;
    const CI::Result r = import(file, byName);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.skipped, 3);
    // 新客户 stands here once, which shows that the check also sees rows written earlier in the same
    // run and not just those stored before it.
    EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"全称"_s), (QStringList{u"老客户"_s, u"新客户"_s, u"另一家"_s}));
    EXPECT_EQ(r.text, u"导入结束，共有 2 条导入成功！\r\n 其中跳过了3 条重复的或无效(单位、联系人、电话都为空)的记录！"_s);
    IniFile log(path(u"ImportLog.txt"_s));
    // The log keys carry the sheet row, N2 being the first row below the titles.
    EXPECT_EQ(log.readString(u"LOG"_s, u"N2"_s), u"无效行，联系人、电话、全称均为空！"_s);
    EXPECT_EQ(log.readString(u"LOG"_s, u"N3"_s), u"重复，单位：老客户,联系人：钱,电话：2"_s);
    EXPECT_EQ(log.readString(u"LOG"_s, u"N5"_s), u"无效行，地址：c路"_s);
    EXPECT_EQ(log.readString(u"INFO"_s, u"Total"_s), u"本次任务数据共有：5行"_s);
    EXPECT_TRUE(log.readString(u"INFO"_s, u"Finish"_s).startsWith(u"导入结束，共有 2 条导入成功！"_s));

    // With all three criteria only 新客户/孙/3 is there already.
    exec(u"delete from CKPersonalInfoTable where [全称] = '另一家'"_s);
    // Removing 另一家 makes row 6 new again. Rows 3 and 5 differ from the stored rows in contact or
    // phone, so the three imported are 3, 5 and 6; row 4 is the repeat and row 2 stays invalid.
    EXPECT_EQ(import(file).imported, 3);
    // Unticking 判断重复 adds everything that is not invalid.
    CI::Options none;
    none.judgeRepeated = false;
    // Five rows less the invalid row 2. Switching the repeat check off does not switch off the
    // check for empty rows.
    EXPECT_EQ(import(file, none).imported, 4);
}

// Follows empty values through storing and finding again. They are written as empty text, while
// rows that hold NULL must still compare as empty, or a repeated import would add such contacts
// once more.
TEST_F(ContactImportTest, RowsWithoutACompanyOrPhoneAreStoredEmptyAndFoundAgain)
{
    // No company column, and a row without a landline: the default criteria compare empty texts.
    const QString file = writeXlsx(u"nocompany.xlsx"_s, {{u"联系人"_s, u"电话"_s, u"地址"_s},
                                                        {u"钱"_s, u""_s, u"一路"_s},
                                                        {u"孙"_s, u"3"_s, u"二路"_s}});
    EXPECT_EQ(import(file).imported, 2);
    // Covers both ways a value can be missing: no company column in the sheet at all, and a phone
    // column with an empty cell.
    EXPECT_EQ(scalar(u"select count(*) from CKPersonalInfoTable where [全称] is null or [电话] is null"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"select count(*) from CKPersonalInfoTable where [全称] = '' and [联系人] = '钱' and [电话] = ''"_s).toInt(), 1);
    // The same rows again are the same contacts.
    const CI::Result again = import(file);
    // With the default criteria 钱 is compared by an empty company and an empty phone. If empty
    // texts did not match each other, these rows would be added a second time.
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(again.skipped, 2);
    // A row stored by an older release with NULL counts as empty too.
    exec(u"insert into CKPersonalInfoTable ([联系人], [地址]) values ('周', '三路')"_s);
    // The sheet has neither a company nor a phone column, and the stored row has NULL in both, so
    // the match rests on 周 and on NULL being taken as empty.
    const QString older = writeXlsx(u"older.xlsx"_s, {{u"联系人"_s, u"地址"_s}, {u"周"_s, u"三路"_s}});
    EXPECT_EQ(import(older).imported, 0);
    // The batch list stores its group empty, not NULL.
    const QString list = writeXlsx(u"list.xlsx"_s, {{u"联系人"_s, u"地址"_s}, {u"吴"_s, u"四路"_s}});
    EXPECT_EQ(import(list, batch()).imported, 1);
    EXPECT_EQ(scalar(u"select count(*) from ReceiverList where [批打分组] is null or [全称] is null"_s).toInt(), 0);
}

// Each case stores one row and imports one, with the same company and contact, so the phone alone
// decides. NULL and '' equal an empty cell, but neither may equal "5", nor may a stored "5" equal
// an empty cell.
TEST_F(ContactImportTest, AStoredNullAndAnEmptyTextAreTheSameForTheRepeatCheck)
{
    struct Case {
        const char* stored; // the book row's phone: SQL
        QString cell;       // the sheet's phone
        bool repeated;
    } cases[] = {
        {"null", u""_s, true},
        {"''", u""_s, true},
        {"null", u"5"_s, false},
        {"''", u"5"_s, false},
        {"'5'", u""_s, false},
        {"'5'", u"5"_s, true},
    };
    for (const Case& c : cases) {
        exec(u"delete from CKPersonalInfoTable"_s);
        // The stored phone goes into the statement as SQL and not as a value, so that null without
        // quotes gives a real NULL.
        exec(u"insert into CKPersonalInfoTable ([全称], [联系人], [电话]) values ('老客户', '赵', %1)"_s.arg(
            QString::fromLatin1(c.stored)));
        const QString file = writeXlsx(u"phone.xlsx"_s, {{u"单位全称"_s, u"联系人"_s, u"电话"_s},
                                                        {u"老客户"_s, u"赵"_s, c.cell}});
        const CI::Result r = import(file);
        // The single row is either skipped or imported; checking both counts would also catch one
        // that was lost or counted twice.
        EXPECT_EQ(r.skipped, c.repeated ? 1 : 0) << c.stored << " / " << c.cell.toStdString();
        EXPECT_EQ(r.imported, c.repeated ? 0 : 1) << c.stored << " / " << c.cell.toStdString();
    }
}

// The look-up runs before each row is written, so a walk through the whole table would make a long
// import slower with every contact stored. The test asks SQLite for its query plan instead of
// measuring time.
TEST_F(ContactImportTest, TheRepeatCheckIsServedByTheNameIndex)
{
    CI::Options all, byName;
    byName.byContact = byName.byPhone = false;
    for (const CI::Options& options : {all, byName}) {
        const CI::RepeatCheck check = CI::repeatCheck(options);
        ASSERT_FALSE(check.items.isEmpty());
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(u"explain query plan "_s + check.sql)) << q.lastError().text().toStdString();
        // The statement takes two values for each item, so a check of three items needs six. Empty
        // texts will do, as explaining a query does not run it.
        for (int i = 0; i < 2 * check.items.size(); ++i)
            q.bindValue(i, u""_s);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList plan;
        // Column 3 of the plan's rows holds the readable description of the step.
        while (q.next())
            plan << q.value(3).toString();
        const std::string shown = plan.join(u" | "_s).toStdString();
        // The index name is not enough by itself, because SQLite can also scan an index from end
        // to end and then names it too. The loop below rules that out by refusing steps that begin
        // with SCAN.
        EXPECT_TRUE(plan.join(u' ').contains(u"INDEX CKPersonalInfoTable_Name"_s)) << shown;
        for (const QString& step : plan)
            EXPECT_FALSE(step.startsWith(u"SCAN"_s)) << shown;
    }
    CI::Options none;
    none.judgeRepeated = false;
    // Without items there is nothing to compare, which is how the check reports that it is
    // switched off.
    EXPECT_TRUE(CI::repeatCheck(none).items.isEmpty());
}

// Both sheet rows repeat stored ones, so the result depends on the answers alone: true skips 甲 and
// false adds 乙, which leaves one imported.
TEST_F(ContactImportTest, TheRepeatQuestionSkipsOnYesAndAddsOnNo)
{
    exec(u"insert into CKPersonalInfoTable ([全称], [联系人], [电话]) values ('甲', '张', '1'), ('乙', '李', '2')"_s);
    const QString file = writeXlsx(u"ask.xlsx"_s, {{u"单位全称"_s, u"联系人"_s, u"电话"_s},
                                                  {u"甲"_s, u"张"_s, u"1"_s},
                                                  {u"乙"_s, u"李"_s, u"2"_s}});
    CI::Options o;
    o.askOnRepeat = true;
    QStringList asked;
    QList<bool> answers{true, false};
    CI run;
    // The hook records the question before answering. There are exactly two answers, so a third
    // question would find the list empty.
    run.askSkipRepeated = [&](const QString& q) {
        asked << q;
        return answers.takeFirst();
    };
    EXPECT_EQ(import(file, o, &run).imported, 1);
    EXPECT_EQ(asked, (QStringList{u"单位\"甲(联系人:张)\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！"_s,
                                 u"单位\"乙(联系人:李)\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！"_s}));
    // With the last argument false the contact is left out of the question and the company stands
    // alone.
    EXPECT_EQ(CI::repeatQuestion(u"甲"_s, u"张"_s, false),
              u"单位\"甲\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！"_s);
}

// The limit counts sheet rows including the titles. Of 6002 data rows, those in sheet rows 2 to
// 6000 are taken, which makes 5999.
TEST_F(ContactImportTest, SheetRowsPast6000StopTheRunWithRowsTwoTo6000Imported)
{
    Rows rows{{u"联系人"_s, u"地址"_s}};
    for (int i = 1; i <= 6002; ++i)
        rows << QVariantList{u"人%1"_s.arg(i), u"路%1"_s.arg(i)};
    CI::Options o;
    // With the repeat check off, the count depends on the row limit and nothing else.
    o.judgeRepeated = false;
    const CI::Result r = import(writeCsv(u"long.csv"_s, rows, u"bom"_s), o);
    EXPECT_TRUE(r.rowCap);
    EXPECT_EQ(r.imported, 5999);
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), 5999);
    // Data row 5999 lies in sheet row 6000, the last one allowed. Finding it shows that the limit
    // is not one row short, and the table's count above shows that it is not one too many.
    EXPECT_EQ(scalar(u"select max([联系人]) from CKPersonalInfoTable where [地址] = '路5999'"_s).toString(), u"人5999"_s);
}

// Stopping is no roll-back: the rows imported so far stay in the table and the closing summary is
// still written to the log.
TEST_F(ContactImportTest, AStopKeepsTheRowsDoneAndTheLogIsWrittenOnceAtTheEnd)
{
    const QString file = writeXlsx(u"stop.xlsx"_s, {{u"联系人"_s}, {u"一"_s}, {u"二"_s}, {u"三"_s}, {u"四"_s}});
    QString logDuringRun;
    CI run;
    // afterRow gets the sheet row and the number imported so far, and returning true asks for the
    // stop. Here that happens after sheet row 3, when 一 and 二 are in.
    run.afterRow = [&](int sheetRow, int imported) {
        // A look at the log file after the first row. It must not hold the totals yet, as the log
        // reaches the disk when the run ends.
        if (sheetRow == 2)
            logDuringRun = readLog();
        return imported == 2;
    };
    const CI::Result r = import(file, {}, &run);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.imported, 2);
    EXPECT_FALSE(logDuringRun.contains(u"Total"_s));
    EXPECT_EQ(sqlite3(u"select group_concat(联系人) from CKPersonalInfoTable"_s), u"一,二"_s);
    EXPECT_TRUE(readLog().contains(u"导入结束，共有 2 条导入成功！"_s));
}

// The failure is made in the middle of a run: renaming a column after sheet row 3 breaks the
// look-up for 三 in row 4. The two rows before it must be kept.
TEST_F(ContactImportTest, AnUnexpectedErrorEndsTheRunAndKeepsTheRowsBefore)
{
    const QString file = writeXlsx(u"err.xlsx"_s, {{u"联系人"_s, u"电话"_s}, {u"一"_s, u"1"_s}, {u"二"_s, u"2"_s},
                                                  {u"三"_s, u"3"_s}});
    CI run;
    run.afterRow = [&](int sheetRow, int) {
        // The duplicate look-up can no longer run from the next row on.
        if (sheetRow == 3)
            exec(u"alter table CKPersonalInfoTable rename column [电话] to [旧电话]"_s);
        return false;
    };
    const CI::Result r = import(file, {}, &run);
    EXPECT_TRUE(r.error.contains(u"旧电话"_s) || r.error.contains(u"电话"_s)) << r.error.toStdString();
    EXPECT_EQ(r.imported, 2);
    // The result text states the counts alone and the failure stands in the error field. The row
    // that failed appears in neither count.
    EXPECT_EQ(r.text, CI::resultText(2, 0));
    EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"联系人"_s), (QStringList{u"一"_s, u"二"_s}));
}

// The trigger refuses one company name, so the second data row fails on its insert while its
// look-up still works. The run ends there, and 也好 after it is not tried.
TEST_F(ContactImportTest, ARefusedInsertIsLoggedNamedAndEndsTheRunWithoutCountingItSkipped)
{
    exec(u"create trigger refuse before insert on ReceiverList when new.[全称] = '坏' "
         "begin select raise(abort, 'refused'); end"_s);
    const QString file = writeXlsx(u"bad.xlsx"_s, {{u"单位全称"_s, u"联系人"_s, u"电话"_s},
                                                  {u"好"_s, u"甲"_s, u"1"_s},
                                                  {u"坏"_s, u"乙"_s, u"2"_s},
                                                  {u"也好"_s, u"丙"_s, u"3"_s}});
    const CI::Result r = import(file, batch());
    EXPECT_EQ(r.imported, 1);
    // A refused row is an error and not a repeat. Counting it as skipped would let the result
    // present it as a duplicate or an invalid row.
    EXPECT_EQ(r.skipped, 0);
    EXPECT_TRUE(r.error.contains(u"refused"_s)) << r.error.toStdString();
    EXPECT_EQ(column(u"ReceiverList"_s, u"全称"_s), (QStringList{u"好"_s}));
    IniFile log(path(u"ImportLog.txt"_s));
    // The row's values are logged in the ERR section under its sheet row, so the user can find it
    // in the workbook; the closing line then gives the database's reason.
    EXPECT_EQ(log.readString(u"ERR"_s, u"N3"_s), u"错误，单位：坏,联系人：乙,电话：2"_s);
    EXPECT_TRUE(log.readString(u"INFO"_s, u"Finish"_s).startsWith(u"导入中止，"_s + r.error));
}

// Two thousand parties, each of its own, for the runs beside another copy.
Rows parties(int n)
{
    // The rows differ in all three columns, so with the default criteria none repeats another and
    // the counts must come out exact.
    Rows rows{{u"单位全称"_s, u"联系人"_s, u"电话"_s}};
    // Counting from 1 gives party i the phone 10000 + i, from which a test can tell which row was
    // stored last.
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{u"公司%1"_s.arg(i), u"人%1"_s.arg(i), u"%1"_s.arg(10000 + i)};
    return rows;
}


// The duplicate look-up reads before each row is written: both targets, beside a copy that writes again and
// again, import every row.
TEST_F(ContactImportTest, BesideACopyThatWritesAgainAndAgainEveryRowComesIn)
{
    // Allows a long wait for the database, so the import sits out the other copy's locks. With a
    // short limit a busy moment could end the run with an error.
    const BusyLimitFor wait(int(ResourceWatch::kHangGuardMs));
    const QString file = writeCsv(u"p.csv"_s, parties(2000), u"bom"_s);
    for (const CI::Target target : {CI::Target::AddressBook, CI::Target::BatchList}) {
        SCOPED_TRACE(int(target));
        const QString table = target == CI::Target::AddressBook ? u"CKPersonalInfoTable"_s : u"ReceiverList"_s;
        // Starting from an empty table makes the final count equal the number imported, and no
        // contact left in it can turn a row into a repeat.
        exec(u"delete from "_s + table);
        CI::Options o;
        o.target = target;
        OtherCopy copy;
        // The other copy has to be writing before the import begins, and it is released before the
        // counts are checked.
        ASSERT_TRUE(copy.start(db().databaseName(), OtherCopy::Mode::Repeat));
        const CI::Result r = import(file, o);
        EXPECT_TRUE(copy.release());
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.imported, 2000);
        EXPECT_EQ(r.skipped, 0);
        EXPECT_EQ(count(table), 2000);
    }
    // Shows that there was competition for the database; had the other copy written nothing, the
    // checks above would have passed without testing anything.
    EXPECT_GT(scalar(u"select count(*) from other_copy"_s).toInt(), 0) << "the other copy wrote";
}

// While a question is open the user may take any time to answer, so another copy must be able to
// write meanwhile. Both hooks test that from inside the question.
TEST_F(ContactImportTest, NoLockIsHeldWhileAQuestionWaitsForTheUser)
{
    Rows rows = parties(3);
    // Index 0 holds the titles, so this appends the first two parties again. Sheet rows 5 and 6
    // then repeat rows 2 and 3 and bring up two questions.
    rows << rows.at(1) << rows.at(2);
    const QString file = writeCsv(u"q.csv"_s, rows, u"bom"_s);
    CI::Options o;
    o.askOnRepeat = true;
    CI run;
    QList<bool> free;
    run.askSkipRepeated = [&](const QString&) {
        free << writeLockIsFree(db().databaseName());
        return false;
    };
    // Asks for a stop after sheet rows 3, 4, 5 and 6, and confirmStop declines it each time, so
    // the run goes on to the end.
    run.afterRow = [](int sheetRow, int) { return sheetRow >= 3; };
    run.confirmStop = [&] {
        free << writeLockIsFree(db().databaseName());
        return false;
    };
    const CI::Result r = import(file, o, &run);
    EXPECT_EQ(r.imported, 5) << "no was answered to every question";
    EXPECT_FALSE(r.stopped);
    // Six questions in all, two about repeats and four about stopping, each with the write lock
    // free.
    EXPECT_EQ(free, (QList<bool>{true, true, true, true, true, true}));
}

// The other copy holds its lock before the import starts and keeps it, so the short waiting limit
// runs out and nothing can be written. The run must end with that reason and not go through 2000
// rows as if they were skipped.
TEST_F(ContactImportTest, ALockPastTheWaitIsNamedAndNoRowIsCountedSkipped)
{
    const BusyLimitFor wait(300);
    const QString file = writeCsv(u"p.csv"_s, parties(2000), u"bom"_s);
    // The address book is not emptied here, so the check compares with the count from before.
    const int before = count(u"CKPersonalInfoTable"_s);
    OtherCopy copy;
    ASSERT_TRUE(copy.start(db().databaseName(), OtherCopy::Mode::Hold));
    const CI::Result r = import(file);
    EXPECT_TRUE(copy.release());
    EXPECT_EQ(r.error, u"数据库正被另一程序使用"_s);
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), before);
    EXPECT_EQ(r.text, CI::resultText(0, 0));
    EXPECT_TRUE(IniFile(path(u"ImportLog.txt"_s)).readString(u"INFO"_s, u"Finish"_s).startsWith(
        u"导入中止，数据库正被另一程序使用"_s));
}

// The lock arrives in the middle of a run, at the end of a batch of rows. What was committed
// stays, and the count reported must equal what is really in the table.
TEST_F(ContactImportTest, ALockTakenDuringTheRunKeepsTheWholeRowsBeforeIt)
{
    const BusyLimitFor wait(300);
    const QString file = writeCsv(u"p.csv"_s, parties(2000), u"bom"_s);
    exec(u"delete from ReceiverList"_s);
    OtherCopy copy;
    CI run;
    // The rows up to a batch's end are committed when the copy comes in.
    const int at = 2 * BatchedWrites::kRowsPerCommit;
    // The copy can take its lock at this point because the run has just committed and holds none.
    // A failed start is reported with ADD_FAILURE, as ASSERT does not work in a function returning
    // bool.
    run.afterRow = [&](int, int imported) {
        if (imported == at && !copy.start(db().databaseName(), OtherCopy::Mode::Hold))
            ADD_FAILURE() << "the copy took no lock";
        return false;
    };
    const CI::Result r = import(file, batch(), &run);
    EXPECT_TRUE(copy.release());
    EXPECT_EQ(r.error, u"数据库正被另一程序使用"_s);
    // Rows of the next batch that were not committed must not be counted as imported.
    EXPECT_EQ(r.imported, at);
    EXPECT_EQ(count(u"ReceiverList"_s), at);
    // The highest phone belongs to party number at. Together with the count this shows that the
    // rows kept are the first ones of the file, without a gap.
    EXPECT_EQ(scalar(u"select max(cast([电话] as integer)) from ReceiverList"_s).toInt(), 10000 + at);
}

// The first row fills the batch columns and the second leaves nearly all of them empty, which
// shows that no value is carried over from the row before.
TEST_F(ContactImportTest, BatchRowsFillTheListsColumnsAndTheRemarkNotes)
{
    const QString file = writeXlsx(
        u"batch.xlsx"_s,
        {{u"收件人"_s, u"收件地址"_s, u"宝贝名称"_s, u"件数"_s, u"总费用"_s, u"导入分组"_s, u"买家留言"_s, u"订单号"_s,
          u"旺旺"_s, u"保价金额"_s, u"金额"_s, u"开户银行"_s},
         {u"张三"_s, u"文三路"_s, u"茶叶"_s, 2.0, 12.5, u"华东"_s, u"尽快"_s, u"A001"_s, u"tb_zs"_s, u"100"_s, u"壹佰元"_s,
          u"工行"_s},
         {u"李四"_s, u"文二路"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}});
    CI::Options o = batch();
    // With these two on, the order and member numbers are added to the remark, each behind its
    // label. The first row's 尽快 becomes "尽快 订单号:A001;会员ID:tb_zs", while the second has no numbers
    // and gets no labels either.
    o.orderIdOn = o.memberIdOn = true;
    const CI::Result r = import(file, o);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(sqlite3(u"select 联系人, 地址, 内件说明, 件数, 费用, 批打分组, 备注, 保价金额, 金额大写1 from ReceiverList "
                      "order by ID"_s),
              u"张三|文三路|茶叶|2|12.5|华东|尽快 订单号:A001;会员ID:tb_zs|100|壹佰元\n"
              "李四|文二路|||||||"_s);
    // The batch target must leave the address book as it is.
    EXPECT_EQ(count(u"CKPersonalInfoTable"_s), 0);
}

// The same three rows are imported twice, first with one kind for all of them and then with the
// kind taken from the column.
TEST_F(ContactImportTest, TheKindIsFixedOrReadFromItsColumn)
{
    const QString file = writeXlsx(u"kind.xlsx"_s, {{u"联系人"_s, u"单位类型"_s},
                                                   {u"甲"_s, u"我方单位"_s},
                                                   {u"乙"_s, u"客户"_s},
                                                   {u"丙"_s, u""_s}});
    CI::Options fixed;
    // Needed for the second import, whose contacts are already stored and would otherwise be
    // skipped.
    fixed.judgeRepeated = false;
    fixed.kind = CI::kOurUnit;
    import(file, fixed);
    CI::Options read = fixed;
    read.fixedKind = false;
    import(file, read);
    // The last three values come from the column: 我方单位 is kept, while 客户 and the empty cell both
    // become 往来单位, even though the options still name 我方单位 as the kind.
    EXPECT_EQ(column(u"CKPersonalInfoTable"_s, u"单位类型"_s),
              (QStringList{u"我方单位"_s, u"我方单位"_s, u"我方单位"_s, u"我方单位"_s, u"往来单位"_s, u"往来单位"_s}));
}

// The columns are set by hand, because the case needs two items on the same column. The stored
// name then becomes "会员ID:tb_1", and the remark carries the same mark.
TEST_F(ContactImportTest, WhenTheMemberColumnIsTheNameColumnTheNameCarriesTheMark)
{
    const QString file = writeXlsx(u"member.xlsx"_s, {{u"会员ID"_s, u"联系人"_s}, {u"tb_1"_s, u"甲"_s}});
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(file));
    QList<int> cols(CI::ItemCount, 0);
    cols[CI::Name] = cols[CI::MemberId] = 1;
    cols[CI::Contact] = 2;
    CI::Options o = batch();
    o.memberIdOn = true;
    ImportLog log;
    EXPECT_EQ(CI().run(sheet, cols, o, log, db()).imported, 1);
    EXPECT_EQ(column(u"ReceiverList"_s, u"全称"_s), QStringList{u"会员ID:tb_1"_s});
    EXPECT_EQ(column(u"ReceiverList"_s, u"备注"_s), QStringList{u"会员ID:tb_1"_s});
}

// The log on a nearly full disk: the rows are imported, the old log stays whole, and the result names the log
// and the cause.
TEST_F(ContactImportTest, ALogThatCannotBeWrittenIsNamedInTheResult)
{
    // A disk of 2 MiB that can really be filled up. Where it cannot be mounted the test is skipped
    // and not failed.
    SmallDisk disk(dir->path() + u"/small"_s, 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QString logFile = disk.folder() + u"/ImportLog.txt"_s;
    // Few and many blank rows give a short and a long log, each tried with no room and with 4096
    // bytes left.
    for (const int blanks : {3, 800}) {
        for (const qint64 free : {qint64(0), qint64(4096)}) {
            SCOPED_TRACE(testing::Message() << blanks << " blank rows with " << free << " free");
            // Clears what filled the disk in the pass before, so that the earlier log can be
            // written again.
            disk.empty();
            {
                // The block ends this object before the import log takes over the same file.
                IniFile earlier(logFile);
                earlier.writeString(u"INFO"_s, u"File"_s, u"数据文件来源:/home/甲.xlsx"_s);
                ASSERT_TRUE(earlier.flush());
            }
            Rows rows{{u"联系人"_s, u"电话"_s}, {u"张三"_s, u"139"_s}};
            // These rows hold blanks only, so they count as invalid and are logged, and they lie
            // between the two rows that are imported.
            for (int i = 0; i < blanks; ++i)
                rows << QVariantList{u" "_s, u" "_s};
            rows << QVariantList{u"李四"_s, u"138"_s};
            const QString file = writeXlsx(u"blanks%1.xlsx"_s.arg(blanks), rows);
            SheetReader sheet;
            ASSERT_TRUE(sheet.open(file));
            QList<int> cols(CI::ItemCount, 0);
            cols[CI::Contact] = 1;
            cols[CI::Phone] = 2;
            // The run's start empties the log (without room it stays as it was); then the disk fills up.
            ImportLog log(logFile);
            // Filled twice: first so that starting the log meets a full disk, then again because
            // emptying the log may have given some room back.
            disk.fillUpTo(free);
            log.begin();
            disk.fillUpTo(free);
            QFile before(logFile);
            ASSERT_TRUE(before.open(QIODevice::ReadOnly));
            // Taken after the log was started, so it holds what the run must leave untouched: the
            // comparison at the end is with these bytes.
            const QByteArray kept = before.readAll();
            before.close();
            const CI::Result result = CI().run(sheet, cols, batch(), log, db());
            EXPECT_EQ(result.imported, 2);
            // The failure to write the log does not undo the import. The result gets one more line
            // with the log's path and the cause.
            EXPECT_TRUE(result.text.endsWith(u"\r\n导入日志无法写入："_s + logFile + u"：磁盘已满"_s))
                << result.text.toStdString();
            ASSERT_TRUE(before.open(QIODevice::ReadOnly));
            EXPECT_EQ(before.readAll(), kept);
            before.close();
            // The next pass starts with an empty batch list again.
            QSqlQuery q(db());
            ASSERT_TRUE(Db::exec(q, u"delete from ReceiverList"_s));
        }
    }
}

// A name, a contact or an address column is enough by itself, and a phone column alone is not. The
// columns are tried one at a time, so none of them is accepted thanks to another.
TEST_F(ContactImportTest, KeyColumns)
{
    QList<int> cols(CI::ItemCount, 0);
    EXPECT_FALSE(CI::hasKeyColumns(cols));
    cols[CI::Phone] = 1;
    EXPECT_FALSE(CI::hasKeyColumns(cols));
    for (CI::Item key : {CI::Name, CI::Contact, CI::Address}) {
        QList<int> one(CI::ItemCount, 0);
        one[key] = 3;
        EXPECT_TRUE(CI::hasKeyColumns(one)) << int(key);
    }
}

// Works on text alone and so needs no fixture. Full-width commas become plain ones, runs of commas
// shrink to one, quotes and question marks go and outer blanks are trimmed. The star stays, since
// titles are matched with it. "电话，，手机'?" becomes "电话,手机".
TEST(ContactAliasList, TypedListsAreCleaned)
{
    const std::pair<const char*, const char*> cases[] = {
        {"电话，，手机'?", "电话,手机"},
        {"  联系人,收货人  ", "联系人,收货人"},
        {"a,,,,b", "a,b"},
        {"'?'", ""},
        {"*姓名*,name", "*姓名*,name"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(CI::cleanAliasList(QString::fromUtf8(typed)), QString::fromUtf8(stored)) << typed;
}

// The code is read at each call, so a changed setting takes effect at once; without a setting the
// built-in default applies.
TEST_F(ContactImportTest, TheMaintainerCodeIsASetting)
{
    EXPECT_EQ(CI::maintainerCode(), u"8062937"_s);
    AppCore::instance().setINIConfigByname(u"MaintainerCode"_s, u"1234567"_s);
    EXPECT_EQ(CI::maintainerCode(), u"1234567"_s);
}

} // namespace
