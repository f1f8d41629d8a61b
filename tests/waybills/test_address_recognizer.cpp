/*
 * Feeds pasted address texts, mostly Chinese, to the recognizer and checks what lands in its ten
 * boxes. Text goes into memoFrom, btAdjustStrClick rewrites it there in normal form, and
 * btDoMatchClick then fills the boxes from it, so the two calls must run in that order. Other
 * tests call single steps directly: the address rule, the region split, the pattern searches and
 * the normalisation. Replacement pairs come from the DMTable2 database table, which some tests
 * change to show its effect on the result.
 */
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "waybills/AddressRecognizer.h"

#include <QSqlQuery>

#include <array>

using namespace Qt::StringLiterals;

namespace {

using R = AddressRecognizer;

// The samples differ on purpose: this one mixes full-width and ASCII commas and puts the phone
// before the mobile, while kPaiPai has no labels and puts the mobile first.
const QString kTaobao =
    u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区示范大道XX园大厦北15XX座-棠鹭软件测试地址（310001）"_s;
const QString kPaiPai = u"李华明 广东云海市青石区 XX园大厦北座XX层XX号-软件测试地址(310001) 13900001111 021-55501234"_s;
const QString kOther = u"公司:棠鹭软件发展有限公司\r\n姓名:刘建国\r\n电话:021-55501234\r\n手机:13900001111\r\n国家:中国\r\n"
                       u"省:广东省\r\n市:云海市\r\n地址: 青石区示范大道XX苑大厦15XX-棠鹭软件测试地址\r\n邮编:310001"_s;

// Company, contact, phone, mobile, country, province, city, town, address, postcode.
using Shown = std::array<QString, R::BoxCount>;

// Slot b of the result holds the text of box number b. The expected arrays below are written in
// that same order, so reordering the Box enum would shift their meaning without a compile error.
Shown shown(const R& r)
{
    Shown s;
    for (int b = 0; b < R::BoxCount; ++b)
        s[b] = r.text(R::Box(b));
    return s;
}

// Joins the boxes with bars into UTF-8 text, so a failed comparison shows the Chinese content in a
// form that can be read.
std::string describe(const Shown& s)
{
    QStringList parts(s.begin(), s.end());
    return parts.join(u" | "_s).toStdString();
}

// GoogleTest builds a new fixture for each test, so rec starts unused there, but it keeps its
// boxes between several recognise calls inside one test. The second-pass test depends on that.
class AddressRecognizerTest : public RunFolderTest {
protected:
    void recognise(const QString& text, bool paiPai = false, bool containProvinceCity = false)
    {
        rec.paiPaiFormat = paiPai;
        rec.containProvinceCity = containProvinceCity;
        rec.memoFrom = text;
        // A fatal assertion in a helper leaves only the helper: if normalising fails, matching is
        // skipped, but the calling test still continues with its own checks.
        ASSERT_TRUE(rec.btAdjustStrClick());
        rec.btDoMatchClick();
    }
    void sql(const QString& statement)
    {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, statement)) << statement.toStdString();
    }
    R rec;
};

struct Case {
    const char* what;
    QString text;
    bool paiPai;
    bool containProvinceCity;
    // Checked apart from the boxes, because the region boxes can be filled without it: the
    // labelled sample gets province, city and town from its lines and still expects false.
    bool regionFound;
    Shown expected;
};

TEST_F(AddressRecognizerTest, RecognisesTheTenBoxes)
{
    // Some expected values look odd but are pinned as they are. The PaiPai sample writes 广东云海市, so
    // its province stays 广东 without 省, and its address ends at 软件测试, without the 地址 that stood
    // before the postcode. For 北京市海淀区 the province box gets 北京 and the city box 北京市.
    const Case cases[] = {
        {"mobile and phone both found, region separated by blanks", kTaobao, false, false, true,
         {u""_s, u"王小明"_s, u"021-55501234"_s, u"13900001111"_s, u""_s, u"广东省"_s, u"云海市"_s, u"青石区"_s,
          u"示范大道XX园大厦北15XX座-棠鹭软件测试地址"_s, u"310001"_s}},
        {"full-width blanks at the ends", u"\u3000\u3000"_s + kTaobao + u"\u3000"_s, false, false, true,
         {u""_s, u"王小明"_s, u"021-55501234"_s, u"13900001111"_s, u""_s, u"广东省"_s, u"云海市"_s, u"青石区"_s,
          u"示范大道XX园大厦北15XX座-棠鹭软件测试地址"_s, u"310001"_s}},
        {"含省市 keeps province, city and town in the address", kTaobao, false, true, true,
         {u""_s, u"王小明"_s, u"021-55501234"_s, u"13900001111"_s, u""_s, u"广东省"_s, u"云海市"_s, u"青石区"_s,
          u"广东省云海市青石区示范大道XX园大厦北15XX座-棠鹭软件测试地址"_s, u"310001"_s}},
        {"labelled lines, no region combination", kOther, false, false, false,
         {u"棠鹭软件发展有限公司"_s, u"刘建国"_s, u"021-55501234"_s, u"13900001111"_s, u"中国"_s, u"广东省"_s,
          u"云海市"_s, u"青石区"_s, u"示范大道XX苑大厦15XX-棠鹭软件测试地址"_s, u"310001"_s}},
        {"PaiPai sample", kPaiPai, true, false, true,
         {u""_s, u"李华明"_s, u"021-55501234"_s, u"13900001111"_s, u""_s, u"广东"_s, u"云海市"_s, u"青石区"_s,
          u"XX园大厦北座XX层XX号-软件测试"_s, u"310001"_s}},
        {"two mobiles: neither is cut, so the phone search finds the first",
         u"收件人:张三,13900001111,13800002222,广东省 云海市 青石区示范大道88号"_s, false, false, true,
         {u""_s, u"张三13900001111"_s, u"13900001111"_s, u"13900001111"_s, u""_s, u"广东省"_s, u"云海市"_s,
          u"青石区"_s, u"示范大道88号"_s, u""_s}},
        {"no mobile: the 手机: label is blanked and does not stick to the contact",
         u"联系人:王五手机:\r\n地址:广东省云海市青石区示范大道88号"_s, false, false, true,
         {u""_s, u"王五"_s, u""_s, u""_s, u""_s, u"广东省"_s, u"云海市"_s, u"青石区"_s, u"示范大道88号"_s, u""_s}},
        {"a contact candidate equal to the city is dropped; the name after the address leaves it",
         u"安徽省马鞍山市 湖东路1号 李四\r\n"_s, false, false, true,
         {u""_s, u"李四"_s, u""_s, u""_s, u""_s, u"安徽省"_s, u"马鞍山市"_s, u""_s, u"湖东路1号"_s, u""_s}},
        {"the shipped pair 收件人 -> 姓名", u"收件人:欧阳锋\r\n地址:广东省云海市青石区示范大道88号\r\n手机:13900001111"_s, false,
         false, true,
         {u""_s, u"欧阳锋"_s, u""_s, u"13900001111"_s, u""_s, u"广东省"_s, u"云海市"_s, u"青石区"_s, u"示范大道88号"_s,
          u""_s}},
        {"a district of 北京", u"北京市海淀区中关村大街1号 刘建国 13900001111 010-55501234 100080"_s, false, false, true,
         {u""_s, u"刘建国"_s, u"010-55501234"_s, u"13900001111"_s, u""_s, u"北京"_s, u"北京市"_s, u"海淀区"_s,
          u"中关村大街1号"_s, u"100080"_s}},
        {"a district of 上海", u"上海市浦东新区世纪大道100号 张三 13900001111"_s, false, false, true,
         {u""_s, u"张三"_s, u""_s, u"13900001111"_s, u""_s, u"上海"_s, u"上海市"_s, u"浦东新区"_s,
          u"世纪大道100号"_s, u""_s}},
        {"no postcode: the address loses every comma", u"李华明 云海市青石区 中山三段,第五区 13900001111"_s, true, false,
         false,
         {u""_s, u"李华明"_s, u""_s, u"13900001111"_s, u""_s, u""_s, u"云海市"_s, u"青石区"_s, u"中山三段第五区"_s,
          u""_s}},
        {"with a postcode the comma stays", u"李华明 云海市青石区 中山三段,第五区 310001 13900001111"_s, true, false,
         false,
         {u""_s, u"李华明"_s, u""_s, u"13900001111"_s, u""_s, u""_s, u"云海市"_s, u"青石区"_s, u"中山三段,第五区"_s,
          u"310001"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recognizer for each case keeps boxes filled by one text from hiding a miss in the
        // next.
        R fresh;
        fresh.paiPaiFormat = c.paiPai;
        fresh.containProvinceCity = c.containProvinceCity;
        fresh.memoFrom = c.text;
        ASSERT_TRUE(fresh.btAdjustStrClick());
        fresh.btDoMatchClick();
        EXPECT_EQ(fresh.regionFound, c.regionFound);
        EXPECT_EQ(shown(fresh), c.expected) << describe(shown(fresh));
    }
}

TEST_F(AddressRecognizerTest, MobileAndPhoneAreCutBeforeTheOtherSearches)
{
    recognise(kTaobao);
    EXPECT_EQ(rec.box(R::Handset).items, QStringList{u"13900001111"_s});
    // This list would also hold the mobile if that had not been cut out first: in the case with
    // two mobiles, where nothing is cut, the phone box ends up with 13900001111.
    EXPECT_EQ(rec.box(R::Phone).items, QStringList{u"021-55501234"_s});
    // Neither number shows up as a contact or address candidate.
    for (R::Box b : {R::Name, R::Address, R::Company}) {
        for (const QString& e : rec.box(b).items) {
            EXPECT_FALSE(e.contains(u"13900001111"_s)) << e.toStdString();
            // Searched without the area code, so a number that was only partly cut out is noticed
            // too.
            EXPECT_FALSE(e.contains(u"55501234"_s)) << e.toStdString();
        }
    }
}

TEST_F(AddressRecognizerTest, TwoMobilesAreBothOffered)
{
    recognise(u"收件人:张三,13900001111,13800002222,广东省 云海市 青石区示范大道88号"_s);
    EXPECT_EQ(rec.box(R::Handset).items, (QStringList{u"13900001111"_s, u"13800002222"_s}));
    // Candidates keep the order of the text, and the first one is what the box shows.
    EXPECT_EQ(rec.text(R::Handset), u"13900001111"_s);
}

// 马 is also a surname, so 马鞍山市 can pass for a contact. Comparing candidates with the recognised
// city removes it and leaves 李四.
TEST_F(AddressRecognizerTest, ContactEqualToTheCityIsNotACandidate)
{
    recognise(u"安徽省马鞍山市 湖东路1号 李四\r\n"_s);
    EXPECT_EQ(rec.text(R::City), u"马鞍山市"_s);
    EXPECT_FALSE(rec.box(R::Name).items.contains(u"马鞍山市"_s));
}

TEST_F(AddressRecognizerTest, WithoutTheShippedPairTheLabelIsNotRecognised)
{
    // A surname outside the list, so only the label can find the name.
    const QString text = u"收件人:区小锋\r\n地址:广东省云海市青石区示范大道88号"_s;
    recognise(text);
    EXPECT_EQ(rec.text(R::Name), u"区小锋"_s);
    // Pairs are read again at each normalisation, so the deletion takes effect at the next
    // btAdjustStrClick without reopening anything.
    sql(u"delete from DMTable2 where 类型='其他字符' and 一级代码='收件人'"_s);
    // A second recognizer is needed here: rec still holds 区小锋, and an empty name must come from
    // this pass alone.
    R other;
    other.memoFrom = text;
    ASSERT_TRUE(other.btAdjustStrClick());
    other.btDoMatchClick();
    EXPECT_EQ(other.text(R::Name), QString());
}

TEST_F(AddressRecognizerTest, ASecondPassDoesNotKeepTheFirstTextsProvinceOrCity)
{
    recognise(kTaobao);
    ASSERT_EQ(rec.text(R::City), u"云海市"_s);
    struct Second {
        QString text, province, town;
    };
    // Both regions go straight from province to district with no city between them, so a city left
    // over from an earlier text would be visible.
    const Second seconds[] = {
        {u"香港特别行政区 湾仔区 告士打道5号 陈大文 13900001111"_s, u"香港特别行政区"_s, u"湾仔区"_s},
        {u"澳门特别行政区 花王堂区 白鸽巢前地8号 何伟 13900001111"_s, u"澳门特别行政区"_s, u"花王堂区"_s},
    };
    for (const Second& s : seconds) {
        SCOPED_TRACE(s.text.toStdString());
        recognise(kOther); // leaves candidates in the province and city lists
        // Confirms that the earlier pass left something to clear; otherwise the empty lists
        // expected below would prove nothing.
        ASSERT_FALSE(rec.box(R::City).items.isEmpty());
        recognise(s.text);
        EXPECT_TRUE(rec.regionFound);
        EXPECT_EQ(rec.text(R::Province), s.province);
        // A box's text and its candidate list are separate: the province is shown here although no
        // candidates are offered.
        EXPECT_TRUE(rec.box(R::Province).items.isEmpty());
        EXPECT_EQ(rec.text(R::City), QString());
        EXPECT_TRUE(rec.box(R::City).items.isEmpty());
        EXPECT_EQ(rec.text(R::Town), s.town);
    }
}

TEST_F(AddressRecognizerTest, BlankTextChangesNothing)
{
    recognise(kTaobao);
    const Shown before = shown(rec);
    for (const QString& blank : {QString(), u" \r\n\t "_s}) {
        rec.memoFrom = blank;
        // Matching runs without normalising first, so it receives the blank text itself.
        // regionFound drops back to false, while the boxes keep the earlier result.
        rec.btDoMatchClick();
        EXPECT_FALSE(rec.regionFound);
        EXPECT_EQ(shown(rec), before);
    }
}

TEST_F(AddressRecognizerTest, AddressRuleFollowsContainProvinceCity)
{
    recognise(kTaobao);
    const QString street = u"示范大道XX园大厦北15XX座-棠鹭软件测试地址"_s;
    ASSERT_EQ(rec.text(R::Address), street);
    rec.containProvinceCity = true;
    // Leaving the address field applies the rule to the current boxes. No new recognition is
    // needed after the option changes.
    rec.edtAddressExit();
    EXPECT_EQ(rec.text(R::Address), u"广东省云海市青石区"_s + street);
    rec.edtAddressExit(); // everything already present: nothing is added twice
    EXPECT_EQ(rec.text(R::Address), u"广东省云海市青石区"_s + street);
    rec.containProvinceCity = false;
    rec.edtAddressExit();
    EXPECT_EQ(rec.text(R::Address), street);
    // Leading commas left by a removal go too.
    rec.setText(R::Address, u"广东省,,云海市,示范大道1号"_s);
    // Province and city are still 广东省 and 云海市 from the first text. Removing them leaves
    // ",,,示范大道1号", and the leading commas are then stripped.
    rec.edtAddressExit();
    EXPECT_EQ(rec.text(R::Address), u"示范大道1号"_s);
}

TEST_F(AddressRecognizerTest, SplitsCityAndTownFromARegion)
{
    struct Split {
        QString province, city, region, expectedCity, expectedTown;
    };
    // In the second case the region starts with 市 because 北京 already sits in the province box: the
    // city becomes 北京 plus 市, and the rest, 朝阳区, is the town.
    const Split cases[] = {
        {u""_s, u""_s, u"云海市 青石区"_s, u"云海市"_s, u"青石区"_s},
        {u"北京"_s, u""_s, u"市朝阳区"_s, u"北京市"_s, u"朝阳区"_s},
        {u""_s, u""_s, u"延边朝鲜族自治州 延吉市"_s, u"延边朝鲜族自治州"_s, u"延吉市"_s},
        // Outside the municipalities a region without a city leaves the city box alone.
        {u"广东省"_s, u"旧市"_s, u"青石区"_s, u"旧市"_s, u"青石区"_s},
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(c.region.toStdString());
        R r;
        r.setText(R::Province, c.province);
        r.setText(R::City, c.city);
        // The split depends on the province and city boxes, so both are set before the call.
        r.SplitProvCityArea(c.region);
        EXPECT_EQ(r.text(R::City), c.expectedCity);
        EXPECT_EQ(r.text(R::Town), c.expectedTown);
    }
}

TEST_F(AddressRecognizerTest, SearchesFollowTheStoredPatternRules)
{
    // No match with a value: nothing; a match whose value is only a label: an empty list.
    EXPECT_FALSE(R::ExpressionFind(u"abc"_s, R::compile(u"[0-9]+"_s)).has_value());
    const auto labelsOnly = R::ExpressionFind(u"省: 市:"_s, R::compile(u"[^ ]+:"_s));
    ASSERT_TRUE(labelsOnly.has_value());
    EXPECT_TRUE(labelsOnly->isEmpty());
    // Cut after the first colon, then narrowed by the sub-pattern, trimmed.
    const QRegularExpression sub = R::compile(uR"([^,\s]{7,15})"_s);
    // Both numbers are 12 characters long, within the 7 to 15 the sub-pattern accepts, and its
    // class stops at a comma or blank.
    EXPECT_EQ(R::ExpressionFind(u"电话:021-55501234, 电话:0755-5550000"_s,
                                R::compile(uR"([电][话][:]([0-9]|-|\(|\)|\+){7,18})"_s), &sub),
              (QStringList{u"021-55501234"_s, u"0755-5550000"_s}));
    // The last match, trimmed.
    EXPECT_EQ(R::ExpressionFindOne(u"a1 b22 c333 "_s, R::compile(u" ?[a-z][0-9]+ "_s)), u"c333"_s);
    // Unlike ExpressionFind, which returns no value when nothing matches, this search returns an
    // empty string.
    EXPECT_EQ(R::ExpressionFindOne(u"abc"_s, R::compile(u"[0-9]"_s)), QString());
    // \w and \W are ASCII: a Chinese character is a non-word character.
    EXPECT_EQ(R::ExpressionFindOne(u"李四 李a "_s, R::compile(uR"([李][\W]{1,3}[ ])"_s)), u"李四"_s);
    // "\\0-9" in the cleaning class is a backslash and the digits, not a range from NUL: blanks stay.
    EXPECT_EQ(R::ExpressionFindOne(u"广东 省\\9"_s, R::compile(uR"([^,.\\0-9a-zA-Z]{2,20})"_s)), u"广东 省"_s);
    // Case-sensitive.
    EXPECT_EQ(R::ExpressionFindOne(u"ABC"_s, R::compile(u"abc"_s)), QString());
}

// Normalisation: the exact text it leaves, line feeds and carriage returns included.
TEST_F(AddressRecognizerTest, NormalisesTheText)
{
    struct Norm {
        QString in, out;
    };
    // A result with content is wrapped in "\n\r" at both ends, whereas line breaks inside it are
    // "\r\n". Blank input gives an empty string without the wrapping. Full-width colons, commas
    // and brackets come out as ASCII ones.
    const Norm cases[] = {
        {u"\r\n  \r\n"_s, u""_s},
        {u"姓名：张三\u3000\u3000手机在线"_s, u"\n\r姓名:张三,\n\r"_s},
        // Blank lines go; ": " is tidied before the labels get their colon; then the shipped pair 收件人 -> 姓名.
        {u"收件人 李四\r\n\r\n地址 广东省云海市"_s, u"\n\r姓名 李四\r\n地址: 广东省云海市\n\r"_s},
        // Only the first 新疆维吾尔自治区 is corrected; 联系电话 -> 电话, which then starts a line.
        {u"新疆维吾尔自治区 乌鲁木齐市，联系电话：0991-5550123 新疆维吾尔自治区"_s,
         u"\n\r新疆维吾尔族自治区 乌鲁木齐市,\r\n电话:0991-5550123 新疆维吾尔自治区\n\r"_s},
        {u"旺旺离线 王五 , 收货地址：云海市（青石区）；手机号码13900001111"_s,
         u"\n\r,王五,\r\n地址:云海市(青石区),手机13900001111\n\r"_s},
        // A text normalised before: its own breaks become blank lines and go, the last line stays.
        {u"\n\r姓名:张三,\n\r"_s, u"\n\r姓名:张三,\r\n\n\r"_s},
    };
    for (const Norm& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        rec.memoFrom = c.in;
        // Success is reported for blank input too; false is kept for pairs that cannot be read.
        EXPECT_TRUE(rec.btAdjustStrClick());
        EXPECT_EQ(rec.memoFrom, c.out);
    }
}

TEST_F(AddressRecognizerTest, PairsAreAppliedInRowOrderAndReadAtEveryNormalisation)
{
    rec.memoFrom = u"收件人姓名:王五"_s;
    rec.btAdjustStrClick();
    EXPECT_EQ(rec.memoFrom, u"\n\r姓名:王五\n\r"_s); // the longer label first, not 收件人 -> 姓名姓名
    // The new row turns 王五 into 赵六 on the same recognizer, which shows that pairs are not kept
    // from the previous call. It also runs after the shipped label pair, so both replacements
    // appear in one result.
    sql(u"insert into DMTable2 (类型, 一级代码, 二级代码) values ('其他字符', '王五', '赵六')"_s);
    rec.memoFrom = u"收件人姓名:王五"_s;
    rec.btAdjustStrClick();
    EXPECT_EQ(rec.memoFrom, u"\n\r姓名:赵六\n\r"_s);
}

TEST_F(AddressRecognizerTest, UnreadablePairsLeaveTheTextAsItWas)
{
    // With the table renamed, reading the pairs fails. The text is one that normalising would
    // otherwise change, so finding it untouched shows that no half-finished rewriting was stored.
    sql(u"alter table DMTable2 rename to DMTable2Old"_s);
    const QString text = u"收件人 李四\r\n\r\n地址 广东省云海市"_s;
    rec.memoFrom = text;
    EXPECT_FALSE(rec.btAdjustStrClick());
    EXPECT_EQ(rec.memoFrom, text);
}

} // namespace
