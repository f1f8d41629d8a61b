// Matching sheet titles to import fields.
#include "core/ColumnMatcher.h"
#include "core/SheetReader.h"
#include "history/DivaImportFields.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives a field's position in divaImportFields, which is also its position in the result of
// matchExact; -1 when there is no such column.
int fieldIndex(const QString& column)
{
    const auto& fields = divaImportFields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).column == column) return i;
    return -1;
}

TEST(ColumnMatcher, TitleItemsSkipEmptyTitlesAndKeepColumnNumbers)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(u"t.csv"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u"票据编号,, 金额 ,收款单位\r\n1,2,3,4\r\n"_s.toUtf8());
    f.close();
    SheetReader sheet;
    ASSERT_TRUE(sheet.open(f.fileName()));
    // The empty first item stands for no choice. The empty second title is skipped but still
    // counted, so 金额 remains column 3, without its blanks. With a limit of 2 only the first title
    // is left.
    EXPECT_EQ(ColumnMatcher::titleItems(sheet), (QStringList{QString(), u"列1:票据编号"_s, u"列3:金额"_s, u"列4:收款单位"_s}));
    EXPECT_EQ(ColumnMatcher::titleItems(sheet, 2), (QStringList{QString(), u"列1:票据编号"_s}));
}

TEST(ColumnMatcher, ColumnOfItems)
{
    // The number ends at the first colon, so in 列1:a:b the title is a:b. Columns count from 1,
    // which makes 列0 invalid.
    const struct { const char* item; int column; } cases[] = {
        {"列12:金额", 12}, {"列1:a:b", 1}, {"", -1}, {"列:金额", -1}, {"列x:金额", -1}, {"金额", -1}, {"列0:金额", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ColumnMatcher::columnOf(QString::fromUtf8(c.item)), c.column) << c.item;
    EXPECT_EQ(ColumnMatcher::titleOf(u"列1:a:b"_s), u"a:b"_s);
}

TEST(ColumnMatcher, DraftFieldsTakeTheLastExactlyMatchingTitle)
{
    const QStringList items{QString(), u"列1:编号"_s, u"列2:收款单位"_s, u"列3:币种"_s, u"列4:备注"_s,
                            u"列5:收款人全称"_s, u"列6:自定义3"_s, u"列7: 付款行  行号"_s, u"列8:出票银行行号"_s,
                            u"列9:金额(元)"_s};
    // The results are positions in items, with 0 for a field that found no title. 金额(元) is not an
    // exact match, so 金额 stays at 0.
    const QList<int> chosen = ColumnMatcher::matchExact(items, divaAcceptedTitles());
    ASSERT_EQ(chosen.size(), 18);
    EXPECT_EQ(chosen.at(fieldIndex(u"票据编号"_s)), 1);
    EXPECT_EQ(chosen.at(fieldIndex(u"收款人全称"_s)), 5); // 收款单位 in column 2 is replaced
    EXPECT_EQ(chosen.at(fieldIndex(u"币种"_s)), 3);
    EXPECT_EQ(chosen.at(fieldIndex(u"自定义3"_s)), 6);
    EXPECT_EQ(chosen.at(fieldIndex(u"付款行行号"_s)), 8); // "付款行 行号" is not an accepted title
    EXPECT_EQ(chosen.at(fieldIndex(u"金额"_s)), 0);
    EXPECT_EQ(chosen.at(fieldIndex(u"出票日期"_s)), 0);
}

TEST(ColumnMatcher, DraftTitlesCompareLowerCasedWithSpacePairsMadeSingle)
{
    // A  B becomes a b, and ID with its trailing blank becomes id.
    const QList<QStringList> accepted{{u"a b"_s}, {u"id"_s}};
    const QList<int> chosen = ColumnMatcher::matchExact({QString(), u"列1:A  B"_s, u"列2:ID "_s}, accepted);
    EXPECT_EQ(chosen, (QList<int>{1, 2}));
}

TEST(ColumnMatcher, AliasLists)
{
    // Aliases are split at commas, and empty entries match nothing. Plain aliases ignore case,
    // stars match any surrounding text, and a trailing blank in the title prevents a match.
    const struct { const char* title; const char* aliases; bool match; } cases[] = {
        {"联系人", "姓名,联系人", true},
        {"Phone", "PHONE", true},
        {"phone", "Phone", true},
        {"收件人电话号码", "*电话*", true},
        {"MOBILE NO", "*mobile*", false}, // the starred alias is not upper-cased
        {"订单编号", "\t订单编号", false},  // aliases are not trimmed
        {"订单编号", ",,订单编号", true},
        {"电话", "", false},
        {"电话 ", "电话", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnMatcher::aliasMatches(QString::fromUtf8(c.title), QString::fromUtf8(c.aliases)), c.match)
            << c.title << " / " << c.aliases;
}

TEST(ColumnMatcher, EachColumnGoesToTheFirstFreeFieldAndFieldsKeepTheLeftmostColumn)
{
    const QStringList items{QString(), u"列1:手机"_s, u"列2:联系电话"_s, u"列3:电话"_s, u"列4:姓名"_s};
    // 电话 matches both phone titles; 手机 also accepts anything with 电话.
    const QStringList aliases{u"*电话*"_s, u"手机,*电话*"_s, u"姓名"_s, u"地址"_s};
    // 手机 fails the first field and takes the second; 联系电话 takes the first. 电话 then finds both
    // fields taken and is dropped, 姓名 takes the third, and 地址 stays at 0.
    EXPECT_EQ(ColumnMatcher::matchFirstFree(items, aliases), (QList<int>{2, 1, 4, 0}));
}

} // namespace
