/*
 * GoogleTest cases that fix the naming rules for templates and the behaviour of TemplateRepository
 * against a database and an Image folder. The name tests call plain functions with tables of
 * inputs; the repository tests write rows and files first, call one operation, then read the
 * outcome back through the repository, through row counts and from disk. The fixtures build on
 * each other: the run folder, then an item dictionary for two kinds, then a complete source
 * template for cloning. Many cases also check what must stay unchanged, since refused or failed
 * operations may leave neither rows nor files behind.
 */
#include "support/RunFolderFixture.h"

#include "TemplateFixtures.h"
#include "core/TemplateRepository.h"

#include <QFileInfo>

namespace {

using namespace TemplateNames;

// Cleaning drops ASCII blanks, tabs and line ends, round brackets of both widths, and the
// characters ' % * ?, inside the text as well as at its ends: "(农 行)" is stored as "农行". A name
// made up of these alone comes out empty, which clone and rename answer with Invalid.
TEST(TemplateNames, VariantCleaning)
{
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"工行", "工行"},
        {" （工行） ", "工行"},
        {"(农 行)", "农行"},
        {"招'商%银*行?", "招商银行"},
        {"\t建行\r\n", "建行"},
        {"中　行", "中　行"}, // the ideographic space is no blank
        {"   ", ""},
        {"()（）'%*? ", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanVariantName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST(TemplateNames, TickCaptions)
{
    // The full-width comma becomes an ASCII one, so later splitting needs to know one separator
    // only. The blank and the brackets go as they do in variant names.
    EXPECT_EQ(cleanCheckBoxCaptions("现金，转账, 其他(注明)"), "现金,转账,其他注明");
    // Fifteen captions, c0 to c14, go in and the last one kept is c12, so the list is cut at 13
    // entries and c13 and c14 are dropped.
    QStringList fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen << QStringLiteral("c%1").arg(i);
    const QStringList captions = tickCaptions(fifteen.join(','));
    // ASSERT rather than EXPECT: first() and last() must not run on an empty list.
    ASSERT_EQ(captions.size(), kTickItems);
    EXPECT_EQ(captions.first(), "c0");
    EXPECT_EQ(captions.last(), "c12");
    // An empty caption in the middle keeps its place, so the captions behind it do not move up.
    // Empty text gives no captions at all, whereas a plain split would give one empty caption.
    EXPECT_EQ(tickCaptions("a,,b"), QStringList({"a", "", "b"}));
    EXPECT_TRUE(tickCaptions("").isEmpty());
}

TEST(TemplateNames, FullNamesKindsAndFiles)
{
    EXPECT_EQ(fullName("承兑汇票", "工行"), "承兑汇票（工行）");
    // The kind is the text in front of the bracket, full-width or ASCII. Without a bracket, or
    // with nothing before it, the kind is empty.
    struct Case {
        const char* typeName;
        const char* kind;
    } kinds[] = {
        {"承兑汇票（工行）", "承兑汇票"}, {"进账单(农行)", "进账单"}, {"无括号", ""}, {"（工行）", ""}, {"", ""},
    };
    for (const Case& c : kinds)
        EXPECT_EQ(kindFromTypeName(QString::fromUtf8(c.typeName)), QString::fromUtf8(c.kind)) << c.typeName;

    EXPECT_EQ(renameDefaultAnswer("承兑汇票（工行）", "承兑汇票"), "工行");
    // Only the outer bracket pair is taken off. The inner pair belongs to the variant, so one
    // closing bracket has to remain.
    EXPECT_EQ(renameDefaultAnswer("承兑汇票（工行（新））", "承兑汇票"), "工行（新）");

    EXPECT_EQ(clonePictureName("diva", 57), "diva57.jpg");
    EXPECT_EQ(packagePictureName("kdd", 3), "kdd3.jpg");
    // An empty prefix falls back to "img", so the file name never consists of the number alone.
    EXPECT_EQ(packagePictureName("", 3), "img3.jpg");
    EXPECT_EQ(cacheFileName(12), "12.ini");

    // The check ignores letter case but looks at the start of the name only; "mysys.jpg" is
    // therefore an ordinary picture.
    for (const char* sys : {"Sys_boot.jpg", "sys_bg.jpg", "sys_exZX.jpg", "SYS_PosExp.jpg"})
        EXPECT_TRUE(isSystemPicture(sys)) << sys;
    EXPECT_FALSE(isSystemPicture("diva1.jpg"));
    EXPECT_FALSE(isSystemPicture("mysys.jpg"));

    // A bare name has no slash of either direction, no drive colon, and is neither ".." nor empty.
    // Blanks inside a name are allowed.
    for (const char* bad : {"../x.jpg", "a/b.jpg", "a\\b.jpg", "..", "C:x.jpg", ""})
        EXPECT_FALSE(isBareFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(isBareFileName("diva57.jpg"));
    EXPECT_TRUE(isBareFileName("承兑 汇票.jpg"));
}

// Fixture for the repository tests. Its dictionary knows ZDA and ZDB for 承兑汇票 and ZDA for 快递单; the
// key, print order and cache reset tests depend on exactly these entries, so a change here reaches
// them all.
class TemplatesTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        clearTemplates();
        addDictItem("承兑汇票", "ZDA", "出票人");
        addDictItem("承兑汇票", "ZDB", "收款人");
        addDictItem("快递单", "ZDA", "寄件人");
    }
    QString image(const QString& name) const { return path("Image/" + name); }
    TemplateRepository repo;
};

TEST_F(TemplatesTest, ReaderDefaults)
{
    sql("insert into CKTypeTable (CheckTypeID, TypeFirstName, TypeName, ImgFile, PWidth, PHeight, HVPrint, CheckBoxs) "
        "values (1, '承兑汇票', '承兑汇票（a）', '', 0, null, '', 'x,y')");
    sql("insert into CKTypeTable (CheckTypeID, TypeName, ImgFile, PWidth, PHeight, HVPrint) "
        "values (2, '进账单(农行)', 'jzd2.jpg', 2100, 990, 2)");
    // load answers an optional. Dereferencing it directly is valid only because the row was
    // inserted just above.
    const TemplateRecord a = *repo.load(1);
    EXPECT_EQ(a.pictureFile(), "dhd_default.jpg");
    // The stored width is 0 and the height is null; both count as not set and give the default of
    // 2300 by 1270.
    EXPECT_EQ(a.paperWidth().value, 2300);
    EXPECT_EQ(a.paperHeight().value, 1270);
    EXPECT_FALSE(a.printsLandscape());
    EXPECT_FALSE(a.showsLandscape());
    EXPECT_FALSE(a.hasLayoutCache());
    EXPECT_EQ(a.tickCaptions(), QStringList({"x", "y"}));
    const TemplateRecord b = *repo.load(2);
    // The insert gave this row no TypeFirstName, so the kind is taken from the type name in front
    // of its bracket.
    EXPECT_EQ(b.kind(), "进账单");
    EXPECT_EQ(b.pictureFile(), "jzd2.jpg");
    EXPECT_EQ(b.paperWidth().value, 2100);
    EXPECT_EQ(b.paperHeight().value, 990);
    // Any other value than empty or "0" shows landscape; only "1" prints landscape.
    EXPECT_TRUE(b.showsLandscape());
    EXPECT_FALSE(b.printsLandscape());
    sql("update CKTypeTable set HVPrint = 1 where CheckTypeID = 2");
    EXPECT_TRUE(repo.load(2)->printsLandscape());
    EXPECT_FALSE(repo.load(3).has_value());

    // An older database without the paper size columns reads the default size.
    sql("alter table CKTypeTable drop column PWidth");
    sql("alter table CKTypeTable drop column PHeight");
    // Template 2 read 2100 by 990 while the columns existed. They are gone for the rest of the
    // test, so this block has to stay last.
    EXPECT_EQ(repo.load(2)->paperWidth().value, 2300);
    EXPECT_EQ(repo.load(2)->paperHeight().value, 1270);
}

TEST_F(TemplatesTest, ItemReaderDefaults)
{
    sql("insert into ckControl (CheckTypeID, CtlName, CtlLH, CtlFontName, CtlFontColor, BreakFontSize, Bold, Italic, "
        "BreakNum, FitParam, NeedShow, NeedPrint) values (1, 'ZDA', 0, '', '', 4, 2, 0, '', '', 1, 1)");
    sql("insert into ckControl (CheckTypeID, CtlName, CtlLH, CtlFontName, CtlFontColor, BreakFontSize, BreakNum, "
        "FitParam, NeedShow, NeedPrint) values (1, 'ZDB', 60, '黑体', '255', 9, '10', '25', 0, 0)");
    // The item is stored as ZDA and asked for as "zda": the lookup ignores letter case.
    const TemplateItem a = *repo.item(1, "zda");
    // A stored line height of 0 reads as 50, while the 60 of the second item is kept.
    EXPECT_EQ(a.lineStep().value, 50);
    EXPECT_EQ(a.fontName(), "宋体");
    EXPECT_EQ(a.fontColor(), "-2147483640");
    // The stored 4 is answered as 6; the 9 of the second item comes back unchanged.
    EXPECT_EQ(a.printBreakFontSize(), 6);
    // Bold is stored as 2 here, so a value other than 1 also counts as set.
    EXPECT_TRUE(a.isBold());
    EXPECT_FALSE(a.isItalic());
    EXPECT_EQ(a.wrapWidth(), 0);
    EXPECT_FALSE(a.hasCellPitch());
    EXPECT_TRUE(a.isShown());
    const TemplateItem b = *repo.item(1, "ZDB");
    EXPECT_EQ(b.lineStep().value, 60);
    EXPECT_EQ(b.fontName(), "黑体");
    EXPECT_EQ(b.printBreakFontSize(), 9);
    EXPECT_EQ(b.wrapWidth(), 10);
    EXPECT_TRUE(b.hasCellPitch());
    EXPECT_FALSE(b.isShown());
    EXPECT_FALSE(b.isPrintable());
    // ZDB is neither shown nor printed and is still listed; callers of items() must filter for
    // themselves.
    EXPECT_EQ(repo.items(1).size(), 2);

    // Only text made of digits sets a wrap width. A leading blank, a sign or a letter gives 0
    // instead of a partly read number, while leading zeros do no harm: "007" is 7.
    struct Case {
        const char* breakNum;
        int width;
    } wraps[] = {{"10", 10}, {" 10", 0}, {"0", 0}, {"a", 0}, {"-3", 0}, {"", 0}, {"007", 7}};
    for (const Case& c : wraps) {
        TemplateItem it;
        it.breakNum = QString::fromUtf8(c.breakNum);
        EXPECT_EQ(it.wrapWidth(), c.width) << c.breakNum;
    }
}

TEST_F(TemplatesTest, DictionaryItemsInPrintOrder)
{
    // The kind is part of the condition because 快递单 has a ZDA too. ZDB exists once, so the next
    // statement needs no kind.
    sql("update NameDict set CtlType = '', ShowOrd = 5 where CtlName = 'ZDA' and CheckTypeName = '承兑汇票'");
    sql("update NameDict set CtlType = 'checkbox', ShowOrd = 1 where CtlName = 'ZDB'");
    const QList<DictItem> items = repo.dictItems("承兑汇票");
    ASSERT_EQ(items.size(), 2);
    // ZDB has order 1 and ZDA order 5, so ZDB comes first although it was added second. The type
    // is answered in capitals, and an empty one reads as TEXT.
    EXPECT_EQ(items[0].ctlName, "ZDB");
    EXPECT_EQ(items[0].type(), "CHECKBOX");
    EXPECT_EQ(items[1].type(), "TEXT");
    EXPECT_TRUE(items[1].isPrinted());
}

TEST_F(TemplatesTest, DictionaryValuesOverEveryTemplateAndTheCommonOnes)
{
    sql("delete from DMTable");
    // Number 0 marks a value common to all templates. 易碎 is entered twice, once for 0 and once for
    // template 5, and one row holds null.
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values (0, '备注', '易碎'), (5, '物品内容', '鲜花'), "
        "(5, '备注', '易碎'), (0, '备注', null), (0, '其他', '文件'), (0, '备注', '加急')");
    QStringList values = repo.dictionaryValues({"备注", "物品内容"});
    // Five rows carry the two names asked for. The null is skipped and 易碎 counts once, which
    // leaves 易碎, 鲜花 and 加急.
    EXPECT_EQ(values.size(), 3);
    EXPECT_TRUE(values.contains("加急") && values.contains("易碎") && values.contains("鲜花"));
    EXPECT_LE(repo.dictionaryValues({"备注", "物品内容"}, 2).size(), 2);
    EXPECT_TRUE(repo.dictionaryValues({}).isEmpty());

    // Only the rows common to all templates count; the value is compared as typed.
    EXPECT_TRUE(repo.hasCommonValue({"备注", "物品内容"}, "易碎"));
    // 鲜花 belongs to template 5 only. 文件 in the next line is common, but is stored under a name
    // that was not asked for.
    EXPECT_FALSE(repo.hasCommonValue({"备注", "物品内容"}, "鲜花"));
    EXPECT_FALSE(repo.hasCommonValue({"备注"}, "文件"));

    // Text with a quote and SQL in it must be kept as data: it has to come back character for
    // character, as the only value of its name.
    const QString odd = "x'); delete from DMTable; --";
    EXPECT_TRUE(repo.addCommonValue("附注内容", odd));
    EXPECT_TRUE(repo.hasCommonValue({"附注内容"}, odd));
    EXPECT_EQ(repo.dictionaryValues({"附注内容"}), QStringList({odd}));
}

TEST_F(TemplatesTest, KeysOfTheItemTables)
{
    // Items are keyed by template: two kinds sharing an item name keep separate rows.
    addTemplate({1, "承兑汇票", "a"});
    addTemplate({2, "快递单", "b"});
    addItem(1, "ZDA", 11);
    addItem(2, "ZDA", 22);
    EXPECT_EQ(repo.item(1, "ZDA")->srcX.value, 11);
    EXPECT_EQ(repo.item(2, "ZDA")->srcX.value, 22);
    QSqlQuery q(mainDb());
    // The key ignores letter case, so 'zda' collides with the ZDA that template 1 already has.
    EXPECT_FALSE(Db::exec(q, "insert into ckControl (CheckTypeID, CtlName) values (1, 'zda')"));
    // A kind names each item and each label once.
    EXPECT_FALSE(Db::exec(q, "insert into NameDict (CheckTypeName, CtlName, CtlLabel) values ('承兑汇票', 'zdb', '新')"));
    // ZDC is a new item name, but the label 出票人 is already taken by ZDA of this kind. The same
    // pair is accepted for 快递单 in the next line.
    EXPECT_FALSE(Db::exec(q, "insert into NameDict (CheckTypeName, CtlName, CtlLabel) values ('承兑汇票', 'ZDC', '出票人')"));
    EXPECT_TRUE(Db::exec(q, "insert into NameDict (CheckTypeName, CtlName, CtlLabel) values ('快递单', 'ZDC', '出票人')"));
}

TEST_F(TemplatesTest, OneDefaultPerKind)
{
    addTemplate({1, "承兑汇票", "a", "启用", "默认", "是"});
    addTemplate({2, "承兑汇票", "b", "停用隐藏", "0", "否"});
    addTemplate({3, "快递单", "c", "启用", "默认", "是"});
    // Template 2 starts hidden and ordinary. Making it the default must also enable it and mark it
    // common, and must take the mark from template 1, while template 3 keeps its own because it is
    // of another kind. The answer is the kind, or empty for an unknown number.
    EXPECT_EQ(repo.makeDefault(2), std::optional<QString>("承兑汇票"));
    EXPECT_EQ(count("CKTypeTable", "TypeFirstName = '承兑汇票' and IsDefault = '默认'"), 1);
    const TemplateRecord b = *repo.load(2);
    EXPECT_TRUE(b.isDefaultOfKind());
    EXPECT_TRUE(b.isEnabled());
    EXPECT_TRUE(b.isCommonTemplate());
    EXPECT_EQ(repo.load(1)->isDefault, "0");
    EXPECT_TRUE(repo.load(3)->isDefaultOfKind());
    EXPECT_FALSE(repo.makeDefault(99).has_value());
}

TEST_F(TemplatesTest, CommonOrdinaryHidden)
{
    addTemplate({1, "承兑汇票", "a", "停用隐藏", "0", "否"});
    addTemplate({2, "承兑汇票", "b", "启用", "默认", "是"});
    addItem(1, "ZDA");
    // Marking a template common also brings it out of hiding.
    EXPECT_EQ(repo.setCommon(1), TemplateRepository::CommonResult::Written);
    EXPECT_TRUE(repo.load(1)->isEnabled());
    EXPECT_TRUE(repo.load(1)->isCommonTemplate());
    // A default template has to stay common, so the call is refused and the row is left as it was.
    EXPECT_EQ(repo.setOrdinary(2), TemplateRepository::CommonResult::RefusedDefault);
    EXPECT_TRUE(repo.load(2)->isCommonTemplate());
    // Hidden again on purpose, so that the next call shows setOrdinary enabling the template as
    // well.
    ASSERT_TRUE(repo.setEnabled(1, false));
    EXPECT_EQ(repo.setOrdinary(1), TemplateRepository::CommonResult::Written);
    EXPECT_TRUE(repo.load(1)->isEnabled());
    EXPECT_EQ(repo.load(1)->isCommon, "否");
    ASSERT_TRUE(repo.setEnabled(1, false));
    EXPECT_EQ(repo.load(1)->visiable, "停用隐藏");
    EXPECT_EQ(repo.items(1).size(), 1); // hiding keeps the data
    EXPECT_EQ(repo.setCommon(9), TemplateRepository::CommonResult::NotFound);
    EXPECT_FALSE(repo.setEnabled(9, true));
}

// Fixture with template 4 as a complete source: settings that differ from the defaults, two items,
// a value row of its own and a picture with known content. Its number is the highest in the table,
// so the first clone becomes 5.
class CloneTest : public TemplatesTest {
protected:
    void SetUp() override
    {
        TemplatesTest::SetUp();
        // The fields go by position: number, kind, variant, visibility, default mark, common mark
        // and picture, and at the end the x and y moves that the clone test reads back as 12 and
        // -7.
        TemplateRow src{4, "承兑汇票", "工行", "停用隐藏", "默认", "是", "diva4.jpg", {}, 12, -7};
        addTemplate(src);
        sql("update CKTypeTable set HVPrint = 1, PWidth = 2000, PHeight = 900, TWidth = 780, THeight = 420, "
            "CheckBoxs = 'a,b', ShowOrd = 3, PreImgURL = 'http://x' where CheckTypeID = 4");
        addItem(4, "ZDA", 31);
        addItem(4, "ZDB", 32);
        sql("insert into DMTable (CheckTypeID, DMName, DMValue) values (4, 'cfgX', '1')");
        writeFile(image("diva4.jpg"), "picture of 4");
    }
};

TEST_F(CloneTest, CloneCopiesRowItemsAndPicture)
{
    const auto r = repo.cloneTemplate(4, " (新 行) ");
    ASSERT_EQ(r.status, TemplateRepository::NameStatus::Done);
    EXPECT_EQ(r.newId, 5);
    // The name is the short code of the kind followed by the new number, so the clone never shares
    // the file of its source.
    EXPECT_EQ(r.picture, "diva5.jpg");
    const TemplateRecord c = *repo.load(5);
    EXPECT_EQ(c.typeFirstName, "承兑汇票");
    EXPECT_EQ(c.typeDescribe, "新行");
    EXPECT_EQ(c.typeName, "承兑汇票（新行）");
    EXPECT_EQ(c.imgFile, "diva5.jpg");
    // The default mark is not copied, as a kind may have only one default. The preview address and
    // the cache file name further down start empty too.
    EXPECT_EQ(c.isDefault, "0");
    EXPECT_EQ(c.visiable, "停用隐藏"); // hidden as its source
    EXPECT_EQ(c.isCommon, "是");
    EXPECT_EQ(c.xMove.value, 12);
    EXPECT_EQ(c.yMove.value, -7);
    EXPECT_EQ(c.hvPrint, "1");
    EXPECT_EQ(c.paperWidth().value, 2000);
    EXPECT_EQ(c.paperHeight().value, 900);
    EXPECT_EQ(c.screenWidth.value, 780);
    EXPECT_EQ(c.checkBoxs, "a,b");
    EXPECT_EQ(c.showOrd, 3);
    EXPECT_EQ(c.preImgUrl, "");
    EXPECT_EQ(c.iniFile, "");
    const QList<TemplateItem> items = repo.items(5);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].ctlName, "ZDA");
    EXPECT_EQ(items[0].srcX.value, 31);
    EXPECT_EQ(items[1].ctlCName, "ZDB标签");
    // Value rows of the source stay with the source; only its items are copied.
    EXPECT_EQ(count("DMTable", "CheckTypeID = 5"), 0);
    QFile copy(image("diva5.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "picture of 4");
}

TEST_F(CloneTest, AnswersThatMakeNoClone)
{
    addTemplate({6, "承兑汇票", "建行", "停用隐藏"});
    using S = TemplateRepository::NameStatus;
    // Empty text and the present name both mean no change. Blanks alone are Invalid, not
    // Unchanged, so the test for empty text looks at the answer before it is cleaned. "(建行)"
    // cleans to the name of template 6, which is taken even though that template is hidden.
    struct Case {
        const char* answer;
        S status;
    } cases[] = {
        {"", S::Unchanged}, {"工行", S::Unchanged}, {"（'?）", S::Invalid}, {"   ", S::Invalid}, {"(建行)", S::Exists},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repo.cloneTemplate(4, QString::fromUtf8(c.answer)).status, c.status) << c.answer;
    EXPECT_EQ(repo.cloneTemplate(99, "新").status, S::NotFound);
    EXPECT_EQ(count("CKTypeTable"), 2);
}

TEST_F(CloneTest, FailedCloneLeavesNothing)
{
    // Takes the row counts, expects a TemplateError whose message starts with the given text, and
    // compares the counts again. Only the start is compared, so a message may go on with details
    // such as a path.
    auto expectFailure = [&](int source, const QString& message) {
        const int templates = count("CKTypeTable"), items = count("ckControl");
        try {
            repo.cloneTemplate(source, "新行");
            ADD_FAILURE() << "no error for " << source;
        } catch (const TemplateError& e) {
            EXPECT_TRUE(e.message().startsWith(message)) << e.message().toStdString();
        }
        EXPECT_EQ(count("CKTypeTable"), templates);
        EXPECT_EQ(count("ckControl"), items);
    };
    // A kind without a short code cannot be cloned.
    addTemplate({7, "自定义单", "甲", "启用", "0", "否", "diva4.jpg"});
    addItem(7, "ZDA");
    expectFailure(7, "没有找到模板的主类型编码:自定义单");
    // A source without items leaves no half template behind.
    addTemplate({8, "快递单", "顺丰", "启用", "0", "否", "diva4.jpg"});
    expectFailure(8, "找不到源模板细节数据，ID=8");
    // Template 8 is the highest number, so its clone would have been 9 with the picture kdd9.jpg.
    // A failure must leave no such file in the folder.
    EXPECT_FALSE(QFileInfo::exists(image("kdd9.jpg")));
    // Nor does a missing picture.
    QFile::remove(image("diva4.jpg"));
    expectFailure(4, "找不到模板图片:");
    // A picture name that leaves the folder is refused.
    sql("update CKTypeTable set ImgFile = '../EPData.ini' where CheckTypeID = 4");
    expectFailure(4, "图片文件名无效:");
}

TEST_F(CloneTest, CloneOfATemplateWithoutPictureCopiesTheDefaultPicture)
{
    sql("update CKTypeTable set ImgFile = '' where CheckTypeID = 4");
    // The file is spelled unlike the default name "dhd_default.jpg" on purpose: it has to be found
    // whatever its letter case. The clone gets a copy under its own name.
    writeFile(image("DHD_Default.JPG"), "default");
    const auto r = repo.cloneTemplate(4, "新行");
    ASSERT_EQ(r.status, TemplateRepository::NameStatus::Done);
    QFile copy(image("diva5.jpg"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "default");
}

TEST_F(TemplatesTest, RenameWritesAllThreeNames)
{
    // Only the full name is stored; kind and variant are empty. The rename must work out both from
    // "承兑汇票（工行）", which is also why 工行 counts as unchanged below.
    TemplateRow r{1, "", "", "启用"};
    r.typeName = "承兑汇票（工行）";
    addTemplate(r);
    addTemplate({2, "承兑汇票", "建行", "停用隐藏"});
    using S = TemplateRepository::NameStatus;
    EXPECT_EQ(repo.rename(1, "工行"), S::Unchanged);
    EXPECT_EQ(repo.rename(1, ""), S::Unchanged);
    EXPECT_EQ(repo.rename(1, "(%)"), S::Invalid);
    // Names are compared after cleaning, so this equals the 建行 of template 2.
    EXPECT_EQ(repo.rename(1, " 建 行 "), S::Exists);
    EXPECT_EQ(repo.rename(1, "（农 行）"), S::Done);
    const TemplateRecord t = *repo.load(1);
    EXPECT_EQ(t.typeFirstName, "承兑汇票");
    EXPECT_EQ(t.typeDescribe, "农行");
    EXPECT_EQ(t.typeName, "承兑汇票（农行）");
    EXPECT_EQ(repo.rename(9, "x"), S::NotFound);
}

TEST_F(TemplatesTest, DeleteRemovesEverythingOfTheTemplate)
{
    addTemplate({1, "承兑汇票", "a", "启用", "0", "否", "diva1.jpg"});
    addTemplate({2, "承兑汇票", "b", "启用", "0", "否", "shared.jpg"});
    // Templates 2 and 3 name the same file in different letter case, so the search for other users
    // of a picture must ignore case.
    addTemplate({3, "承兑汇票", "c", "启用", "0", "否", "SHARED.jpg"});
    addTemplate({4, "承兑汇票", "d", "启用", "0", "否", "sys_bg.jpg"});
    TemplateRow noKind{5, "", "", "启用", "0", "否", "x5.jpg"};
    noKind.typeName = "无括号";
    addTemplate(noKind);
    addItem(1, "ZDA");
    addItem(2, "ZDA");
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values (1, 'cfgA', '1'), (0, 'cfgA', '2'), (2, 'cfgA', '3')");
    for (const char* f : {"diva1.jpg", "shared.jpg", "sys_bg.jpg", "x5.jpg"})
        writeFile(image(f));

    using D = TemplateRepository::DeleteResult;
    EXPECT_EQ(repo.deleteTemplate(1), D::Deleted);
    EXPECT_FALSE(repo.load(1).has_value());
    EXPECT_EQ(count("ckControl", "CheckTypeID = 1"), 0);
    EXPECT_EQ(count("DMTable", "CheckTypeID = 1"), 0);
    EXPECT_EQ(count("DMTable"), 2); // the rows for all templates and for template 2 stay
    EXPECT_EQ(count("ckControl"), 1);
    EXPECT_FALSE(QFileInfo::exists(image("diva1.jpg")));

    // A picture another template still shows, and a system picture, stay.
    EXPECT_EQ(repo.deleteTemplate(2), D::Deleted);
    EXPECT_TRUE(QFileInfo::exists(image("shared.jpg")));
    // Template 3 was the last user, so now the file goes, although the row spells it SHARED.jpg.
    EXPECT_EQ(repo.deleteTemplate(3), D::Deleted);
    EXPECT_FALSE(QFileInfo::exists(image("shared.jpg")));
    EXPECT_EQ(repo.deleteTemplate(4), D::Deleted);
    EXPECT_TRUE(QFileInfo::exists(image("sys_bg.jpg")));

    // No kind is stored and none can be read from a name without brackets. The deletion is refused
    // as a whole: row and picture both stay.
    EXPECT_EQ(repo.deleteTemplate(5), D::NoKind);
    EXPECT_TRUE(repo.load(5).has_value());
    EXPECT_TRUE(QFileInfo::exists(image("x5.jpg")));
    EXPECT_EQ(repo.deleteTemplate(9), D::NotFound);
}

// The order matters for template 2: its item ZDA is known to the dictionary, so it can only go as
// an item without a template, after the template itself has been removed. The same holds for its
// value row. Rows with number 0 belong to no template and must survive.
TEST_F(TemplatesTest, CacheResetRemovesOrphansInOrder)
{
    addTemplate({1, "承兑汇票", "a"});
    addTemplate({2, "旧单据", "b"}); // a kind the item dictionary no longer knows
    TemplateRow legacy{3, "", ""};
    legacy.typeName = "旧单据（c）"; // no kind stored: kept
    addTemplate(legacy);
    addItem(1, "ZDA");
    addItem(1, "ZDGONE"); // no kind knows this item
    addItem(2, "ZDA");    // goes with its template
    addItem(9, "ZDA");    // template long gone
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values (1, 'cfgA', '1'), (0, 'cfgA', '2'), (2, 'cfgB', '3')");

    repo.resetCaches();
    EXPECT_EQ(count("CKTypeTable", "IniFile <> ''"), 0);
    EXPECT_TRUE(repo.load(1).has_value());
    EXPECT_FALSE(repo.load(2).has_value());
    EXPECT_TRUE(repo.load(3).has_value());
    const QList<TemplateItem> items = repo.items(1);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].ctlName, "ZDA");
    EXPECT_EQ(count("ckControl"), 1);
    EXPECT_EQ(count("DMTable", "CheckTypeID = 1"), 1);
    EXPECT_EQ(count("DMTable", "CheckTypeID = 0"), 1);
    EXPECT_EQ(count("DMTable", "CheckTypeID = 2"), 0);
}

TEST_F(TemplatesTest, CacheResetFailureChangesNothing)
{
    addTemplate({1, "承兑汇票", "a"});
    // With the table renamed the reset fails. The cache name 1.ini must still be there afterwards,
    // so clearing the names may not outlast a failure in another step.
    sql("alter table DMTable rename to DMTableOld");
    EXPECT_THROW(repo.resetCaches(), DbError);
    EXPECT_EQ(count("CKTypeTable", "IniFile = '1.ini'"), 1);
}

TEST_F(TemplatesTest, OrphanPicturesAreRemoved)
{
    addTemplate({1, "承兑汇票", "a", "启用", "0", "否", "diva1.jpg"});
    addTemplate({2, "承兑汇票", "b", "启用", "0", "否", "diva2.jpg"});
    addTemplate({3, "承兑汇票", "c", "启用", "0", "否", ""}); // shows the default picture
    for (const char* f : {"sys_bg.jpg", "Sys_boot.jpg", "diva1.jpg", "DIVA2.JPG", "dhd_default.jpg", "orphan.jpg",
                          "other.png"})
        writeFile(image(f));
    // Only orphan.jpg goes. DIVA2.JPG is matched to template 2 without regard to case, system
    // pictures and the default picture are kept, and other.png stays although no template names
    // it, as it is no .jpg file.
    EXPECT_EQ(repo.removeOrphanPictures(), QStringList({"orphan.jpg"}));
    for (const char* f : {"sys_bg.jpg", "Sys_boot.jpg", "diva1.jpg", "DIVA2.JPG", "dhd_default.jpg", "other.png"})
        EXPECT_TRUE(QFileInfo::exists(image(f))) << f;
    EXPECT_FALSE(QFileInfo::exists(image("orphan.jpg")));

    // Without the template list nothing is deleted.
    sql("alter table CKTypeTable rename to CKTypeTableOld");
    writeFile(image("orphan2.jpg"));
    // A list that cannot be read must not pass for an empty one, or diva1.jpg, which template 1
    // uses, would look like an orphan.
    EXPECT_TRUE(repo.removeOrphanPictures().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(image("diva1.jpg")));
}

TEST_F(TemplatesTest, PicturesAreFoundWithoutRegardToLetterCase)
{
    writeFile(image("Diva7.JPG"));
    // The answer carries the spelling found on disk, not the one asked for, so it can be opened
    // where file names are case-sensitive. A missing picture, or a name with a folder part, gives
    // empty text.
    EXPECT_EQ(repo.picturePath("diva7.jpg"), image("Diva7.JPG"));
    EXPECT_EQ(repo.picturePath("none.jpg"), "");
    EXPECT_EQ(repo.picturePath("../Data/EPData.ini"), "");
}

} // namespace
