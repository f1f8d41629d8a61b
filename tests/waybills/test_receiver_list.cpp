// ReceiverList without a window: which rows a load lists, the keyword filter, clearing, the column fill and
// the rules of the copy into the waybill boxes.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/BoundFilter.h"
#include "core/DAOPerson.h"
#include "core/Database.h"
#include "waybills/ReceiverList.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Gives each test helpers that work on the ReceiverList table with plain SQL, so results are
// checked in the database and not through the class under test.
class ReceiverListTest : public RunFolderTest {
public:
    QSqlDatabase db() { return AppCore::instance().database(); }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        // ASSERT needs a function returning void, and it leaves this helper only, not the test
        // that called it.
        ASSERT_TRUE(Db::exec(q, sql, values)) << q.lastError().text().toStdString();
    }
    // IDs of the rows the condition lists, in ID order.
    QList<int> listed(const BoundCondition& c)
    {
        // An empty condition lists the whole table without a "where". EXPECT is used because
        // ASSERT cannot return from a function that yields a value.
        QSqlQuery q(db());
        EXPECT_TRUE(Db::exec(q, u"select ID from ReceiverList"_s + (c.isEmpty() ? QString() : u" where "_s + c.sql)
                                    + u" order by ID"_s,
                             c.values))
            << q.lastError().text().toStdString();
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
    QString column(int id, const QString& name)
    {
        QSqlQuery q(db());
        Db::exec(q, u"select ["_s + name + u"] from ReceiverList where ID = ?"_s, {id});
        return q.next() ? q.value(0).toString() : u"<none>"_s;
    }
    // Rows differ in name, contact and group alone; the checks expect IDs to count up from 1 in
    // the order of insertion.
    void addRow(const QString& name, const QString& contact, const QString& group = QString())
    {
        exec(u"insert into ReceiverList ([全称], [联系人], [电话], [省], [市], [地址], [批打分组]) values (?, ?, '0571', "
             "'浙江省', '杭州市', '文三路', ?)"_s,
             {name, contact, group});
    }
};

TEST_F(ReceiverListTest, TheListItselfShowsGroupedRowsAndANamedGroupStillFilters)
{
    addRow(u"甲"_s, u"张三"_s);
    addRow(u"乙"_s, u"李四"_s, u"华东"_s);
    addRow(u"丙"_s, u"王五"_s, u"  "_s);
    EXPECT_EQ(listed(ReceiverList::groupCondition(ReceiverList::kAllGroups)), (QList<int>{1, 2, 3}));
    EXPECT_EQ(listed(ReceiverList::groupCondition(u"华东"_s)), (QList<int>{2}));
    // An empty group name selects the rows without a group, and a group of blanks, as in row 3,
    // counts as none.
    EXPECT_EQ(listed(ReceiverList::groupCondition(QString())), (QList<int>{1, 3}));
}

TEST_F(ReceiverListTest, KeywordFilterBindsTheKeywordAndDropsUnknownColumns)
{
    addRow(u"O'Neil 商行"_s, u"张三"_s);
    addRow(u"样例科技"_s, u"O'Neil"_s);
    addRow(u"100%纯"_s, u"李四"_s);
    // The real columns serve as the list of permitted names: column names cannot be bound as
    // values, so they are matched against it.
    const QStringList columns = Db::columns(db(), ReceiverList::kTable);
    struct Case {
        QString columnsText;
        bool contains;
        QString keyword;
        QList<int> expected;
    };
    // Without "contains" the whole field must equal the keyword: "O'Neil" then matches the contact
    // in row 2 but not the longer name in row 1. Unknown names are dropped one by one, so a valid
    // name beside them still filters.
    const Case cases[] = {
        {u"联系人|全称|电话"_s, true, u"O'Neil"_s, {1, 2}},
        {u"联系人|全称|电话"_s, false, u"O'Neil"_s, {2}},
        {u"全称"_s, true, u"%"_s, {3}},              // a literal percent sign, not every row
        {u"全称|没有这列|x]; drop table ReceiverList; --"_s, true, u"样例"_s, {2}},
        {u"没有这列"_s, true, u"样例"_s, {1, 2, 3}}, // no real column: no condition
    };
    for (const Case& c : cases) {
        const BoundCondition cond = BoundFilter::keyword(c.columnsText, c.contains, c.keyword, columns);
        EXPECT_EQ(listed(cond), c.expected) << c.columnsText.toStdString() << " " << c.keyword.toStdString();
    }
    EXPECT_EQ(listed({}).size(), 3);
    // An unknown sort column falls back to ID, while the direction is kept.
    EXPECT_EQ(BoundFilter::orderBy(u"全称]--"_s, true, columns, u"ID"_s), u" order by [ID] DESC"_s);
    EXPECT_EQ(BoundFilter::orderBy(u"全称"_s, false, columns, u"ID"_s), u" order by [全称] ASC"_s);
}

TEST_F(ReceiverListTest, ClearingDeletesGroupedRowsAndRestartsTheNumbering)
{
    addRow(u"甲"_s, u"张三"_s);
    addRow(u"乙"_s, u"李四"_s, u"华东"_s);
    ReceiverList::clear(db());
    EXPECT_TRUE(listed({}).isEmpty());
    TPersonKDD party;
    party.setContact(u"王五"_s);
    party.setGoodsDesc(u"文件"_s);
    party.setExtInfo(u"轻放"_s);
    ASSERT_TRUE(ReceiverList::append(db(), party));
    // The new row gets ID 1 although two rows were inserted before, so clearing also resets the
    // counter.
    EXPECT_EQ(listed({}), QList<int>{1});
    EXPECT_EQ(column(1, u"内件说明"_s), u"文件"_s);
    EXPECT_EQ(column(1, u"备注"_s), u"轻放"_s);
    EXPECT_EQ(column(1, u"批打分组"_s), QString());
    // A party without contact, name and address is not appended.
    TPersonKDD empty;
    // A phone number alone does not make a party worth listing.
    empty.setPhone(u"123"_s);
    EXPECT_FALSE(ReceiverList::append(db(), empty));
    EXPECT_EQ(listed({}).size(), 1);
}

TEST_F(ReceiverListTest, FillJoinsTextAndColumnsOverEveryRow)
{
    addRow(u"甲"_s, u"张三"_s);
    addRow(u"乙"_s, u"李四"_s, u"华东"_s);
    exec(u"update ReceiverList set [市] = null where ID = 2"_s);
    struct Case {
        QString target;
        QStringList parts;
        QString row1, row2;
    };
    // The cases run in this order on the same two rows, and each sees what the earlier ones wrote.
    // The disc text is built while 件数 is still empty, so its middle part adds nothing; the later
    // case that stores "12" there must stay behind it.
    const Case cases[] = {
        {u"@地址"_s, {u"@省"_s, u"@市"_s, u"@地址"_s}, u"浙江省杭州市文三路"_s, u"浙江省文三路"_s}, // a NULL city joins as ""
        {u"@内件说明"_s, {u"光盘数:"_s, u"@件数"_s, u"张."_s}, u"光盘数:张."_s, u"光盘数:张."_s},
        {u"@备注"_s, {u"'; drop table ReceiverList; --"_s, QString(), QString()}, u"'; drop table ReceiverList; --"_s,
         u"'; drop table ReceiverList; --"_s},
        {u"@件数"_s, {u"1"_s, u"2"_s, QString()}, u"12"_s, u"12"_s}, // text join, never a sum
        {u"@邮编"_s, {u"联系@人"_s, QString(), QString()}, u"张三"_s, u"李四"_s}, // "@" inside a text is a reference
        {u"@备注"_s, {QString(), QString(), QString()}, QString(), QString()},
    };
    for (const Case& c : cases) {
        const ReceiverList::FillResult r = ReceiverList::fill(db(), c.target, c.parts);
        ASSERT_TRUE(r.refusal.isEmpty() && r.error.isEmpty()) << r.refusal.toStdString() << r.error.toStdString();
        // The fill has no row condition, so both rows count as changed.
        EXPECT_EQ(r.changed, 2);
        QString target = c.target;
        target.remove(u'@');
        EXPECT_EQ(column(1, target), c.row1) << c.target.toStdString();
        EXPECT_EQ(column(2, target), c.row2) << c.target.toStdString();
    }
}

TEST_F(ReceiverListTest, FillRefusesUnknownColumnsAndTheKeyBeforeAnySql)
{
    addRow(u"甲"_s, u"张三"_s);
    // An unknown name or the key ID is refused both as the target and as a part, and so is a real
    // column name with SQL attached.
    const QList<QPair<QString, QStringList>> refused = {
        {u"@没有这列"_s, {u"a"_s}},
        {u"@ID"_s, {u"9"_s}},
        {u"@地址"_s, {u"@没有这列"_s}},
        {u"@地址"_s, {u"@ID"_s}},
        {u"@地址] = 1; --"_s, {u"a"_s}},
    };
    for (const auto& [target, parts] : refused) {
        const ReceiverList::FillResult r = ReceiverList::fill(db(), target, parts);
        EXPECT_FALSE(r.refusal.isEmpty()) << target.toStdString();
        EXPECT_EQ(r.changed, 0);
    }
    // The row is read back to show that none of the refused calls touched it.
    EXPECT_EQ(column(1, u"地址"_s), u"文三路"_s);
    EXPECT_EQ(column(1, u"ID"_s), u"1"_s);
}

TEST(ReceiverListRules, PhoneJoinsTheHandsetWhenTheTemplateHasNoHandsetBox)
{
    struct Case {
        QString phone, handset;
        bool shown;
        QString expected;
    };
    // The slash appears only when both numbers exist, as in "0571-1/139". When the template shows
    // a handset box, the phone stands alone.
    const Case cases[] = {
        {u"0571-1"_s, u"139"_s, false, u"0571-1/139"_s},
        {QString(), u"139"_s, false, u"139"_s},
        {u"0571-1"_s, QString(), false, u"0571-1"_s},
        {u"0571-1"_s, u"139"_s, true, u"0571-1"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReceiverList::phoneText(c.phone, c.handset, c.shown), c.expected);
}

TEST(ReceiverListRules, AmountFiguresTravelAsDigitsOrWithOneDecimalPoint)
{
    // Accepted text is passed on unchanged, so "116.50" keeps its trailing zero. Units, signs, a
    // second point, a lone point and full-width digits give an empty string, not a partial number.
    const QList<QPair<QString, QString>> cases = {
        {u"300"_s, u"300"_s},   {u"116.50"_s, u"116.50"_s}, {u"12元"_s, QString()}, {u"1.2.3"_s, QString()},
        {u"."_s, QString()},    {QString(), QString()},     {u"-5"_s, QString()},   {u"１２"_s, QString()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReceiverList::amountFigures(text), expected) << text.toStdString();
}

} // namespace
