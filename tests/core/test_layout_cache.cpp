#include "support/RunFolderFixture.h"
#include "support/SmallDisk.h"

#include "TemplateFixtures.h"
#include "core/LayoutCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class LayoutCacheTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        clearTemplates();
        QDir(path("Temp")).removeRecursively();
        addTemplate({12, "Custom", "a"});
        addTemplate({13, "Custom", "b"});
        sql("update CKTypeTable set IniFile = ''");
        addDictItem("Custom", "zdA", "A", 1);
        addDictItem("Custom", "zdB", "B", 2);
        addDictItem("Other", "zdC", "C", 1);
        item(12, "zdA", 100, 40, 120, 22, 1, "甲");
        item(12, "zdB", 5, 6, 7, 8, 0, "");
        item(13, "zdA", 1, 2, 3, 4, 1, "");
    }

    void item(int id, const QString& name, int x, int y, int w, int h, int show, const QString& init)
    {
        sql("insert into ckControl (CheckTypeID, CtlName, SrcX, SrcY, SrcW, SrcH, NeedShow, InitValue) "
            "values (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, name, x, y, w, h, show, init});
    }
    QString cacheFile(int id) const { return path("Temp/CheckIni/") + QString::number(id) + ".ini"; }
    QString recorded(int id) const
    {
        return scalar("select IniFile from CKTypeTable where CheckTypeID = ?", {id}).toString();
    }
    QString fileText(int id) const
    {
        QFile f(cacheFile(id));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    LayoutCache cache;
};

TEST_F(LayoutCacheTest, FirstOpeningBuildsTheCacheAndRecordsIt)
{
    const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
    ASSERT_TRUE(ini);
    EXPECT_TRUE(QFileInfo::exists(cacheFile(12)));
    EXPECT_EQ(recorded(12), "12.ini");
    EXPECT_EQ(recorded(13), "") << "only the opened template is built";

    EXPECT_EQ(ini->readString("view", "ConfigItems"), "zdA,zdB,") << "the trailing comma stays";
    EXPECT_EQ(ini->keys("viewx"), QStringList({"ZDA.x", "ZDB.x"}));
    EXPECT_EQ(ini->readInteger("viewx", "ZDA.x", -1), 100);
    EXPECT_EQ(ini->readInteger("viewy", "ZDA.y", -1), 40);
    EXPECT_EQ(ini->readInteger("vieww", "ZDA.w", -1), 120);
    EXPECT_EQ(ini->readInteger("viewh", "ZDA.h", -1), 22);
    EXPECT_EQ(ini->readInteger("viewv", "ZDA.v", -1), 1);
    EXPECT_EQ(ini->readString("viewdv", "ZDA.dv"), "甲");
    EXPECT_EQ(ini->readInteger("viewv", "ZDB.v", -1), 0);

    // Sections in the order they are written, and the comma value as stored on disk.
    const QString text = fileText(12);
    qsizetype at = -1;
    for (const char* s : {"[view]", "[viewx]", "[viewy]", "[viewh]", "[vieww]", "[viewv]", "[viewdv]"}) {
        const qsizetype next = text.indexOf(QString::fromLatin1(s));
        EXPECT_GT(next, at) << s;
        at = next;
    }
    EXPECT_TRUE(text.contains("ConfigItems=zdA,zdB,\n")) << text.toStdString();

    // A kind without items gives an empty list.
    addTemplate({20, "Empty", "x"});
    sql("update CKTypeTable set IniFile = '' where CheckTypeID = 20");
    const std::unique_ptr<IniFile> empty = cache.OpenCheckInif(20);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->valueExists("view", "ConfigItems"));
    EXPECT_EQ(empty->readString("view", "ConfigItems", "none"), "");
}

TEST_F(LayoutCacheTest, SecondOpeningReadsTheFileWithoutBuilding)
{
    cache.OpenCheckInif(12);
    sql("update ckControl set SrcX = 555 where CheckTypeID = 12 and CtlName = 'zdA'");
    EXPECT_EQ(cache.OpenCheckInif(12)->readInteger("viewx", "ZDA.x", -1), 100);
    EXPECT_TRUE(cache.buildCheckIniFile(12));
    EXPECT_EQ(cache.OpenCheckInif(12)->readInteger("viewx", "ZDA.x", -1), 555);
}

TEST_F(LayoutCacheTest, KeysAreReadInAnyLetterCase)
{
    const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
    EXPECT_EQ(ini->readInteger("viewx", "zdA.x", -1), 100);
    EXPECT_EQ(ini->readInteger("VIEWY", "zda.Y", -1), 40);
    EXPECT_EQ(ini->readString("ViewDV", "zdA.dv"), "甲");
}

TEST_F(LayoutCacheTest, AMissingCacheFileIsBuiltAgain)
{
    // Recorded, but the folder is gone (fresh installation, database from another machine).
    sql("update CKTypeTable set IniFile = '12.ini' where CheckTypeID = 12");
    const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->readInteger("viewv", "zdA.v", 0), 1) << "the boxes are not all hidden";
    EXPECT_TRUE(QFileInfo::exists(cacheFile(12)));

    QFile::remove(cacheFile(12));
    EXPECT_EQ(cache.OpenCheckInif(12)->readInteger("viewx", "zdA.x", -1), 100);
    EXPECT_TRUE(QFileInfo::exists(cacheFile(12)));
}

TEST_F(LayoutCacheTest, CheckConfigMirrorsTheTemplatesOptionRows)
{
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values "
        "(12, 'cfgDateChinese', '1'), (12, 'CFGMiniYear', '0'), (12, '用途', '货款'), (13, 'cfgOther', '1'), "
        "(0, 'cfgAll', '1'), (12, 'cfgDefaultMoney', '人民币')");
    std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
    EXPECT_EQ(ini->keys("CheckConfig"), QStringList({"cfgDateChinese", "CFGMiniYear", "cfgDefaultMoney"}));

    // Remembering an option, then rebuilding, as the bill forms do.
    EXPECT_TRUE(cache.setCheckConfigByName(12, "CFGDATECHINESE", "0"));
    EXPECT_TRUE(cache.setCheckConfigByName(12, "cfgDefaultMoney", "美元"));
    EXPECT_TRUE(cache.setCheckConfigByName(12, "cfgJEDXFormat", "A,B,"));
    EXPECT_EQ(count("DMTable", "CheckTypeID = 12 and DMName like 'cfgDateChinese'"), 1);
    EXPECT_EQ(scalar("select DMName from DMTable where CheckTypeID = 12 and DMValue = '0' and DMName like 'cfgdate%'")
                  .toString(),
              "cfgDateChinese")
        << "an update keeps the stored spelling";
    EXPECT_EQ(scalar("select DMName from DMTable where DMValue = 'A,B,'").toString(), "cfgJEDXFormat");
    EXPECT_TRUE(cache.buildCheckIniFile(12));
    ini = cache.OpenCheckInif(12);

    QString value = "stale";
    LayoutCache::getInifCheckConfigByName(ini.get(), "cfgdatechinese", value);
    EXPECT_EQ(value, "0");
    LayoutCache::getInifCheckConfigByName(ini.get(), "cfgDefaultMoney", value);
    EXPECT_EQ(value, "美元");
    LayoutCache::getInifCheckConfigByName(ini.get(), "cfgJEDXFormat", value);
    EXPECT_EQ(value, "A,B,");
    LayoutCache::getInifCheckConfigByName(ini.get(), "cfgNone", value);
    EXPECT_EQ(value, "");
    value = "stale";
    LayoutCache::getInifCheckConfigByName(nullptr, "cfgDateChinese", value);
    EXPECT_EQ(value, "");
}

TEST_F(LayoutCacheTest, AFailedBuildIsNotRecordedAndRunsAgain)
{
    sql("alter table DMTable rename to DMTableOld");
    EXPECT_FALSE(cache.buildCheckIniFile(12));
    EXPECT_EQ(recorded(12), "");
    {
        const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
        ASSERT_TRUE(ini) << "opening answers with what could be built";
        EXPECT_EQ(ini->readInteger("viewx", "zdA.x", -1), 100);
    }
    EXPECT_EQ(recorded(12), "");
    sql("alter table DMTableOld rename to DMTable");
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values (12, 'cfgA', 'x')");
    EXPECT_EQ(cache.OpenCheckInif(12)->readString("CheckConfig", "cfgA"), "x");
    EXPECT_EQ(recorded(12), "12.ini");
    EXPECT_TRUE(prompts->records.isEmpty()) << "opening and building are silent";
}

TEST_F(LayoutCacheTest, OpeningWithoutTheTemplateTableGivesNothing)
{
    sql("alter table CKTypeTable rename to CKTypeTableOld");
    EXPECT_FALSE(cache.OpenCheckInif(12));
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(LayoutCacheTest, DictionaryValuesByName)
{
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values "
        "(0, '承兑是否提醒到期', '是'), (0, '承兑是否提醒到期', '否'), (12, 'cfgMiniYear', '1'), (13, 'cfgMiniYear', '0')");
    QString value = "stale";
    LayoutCache().getDMValueByName("承兑是否提醒到期", 0, value);
    EXPECT_EQ(value, "是") << "the first row";
    cache.getDMValueByName("CFGMINIYEAR", 12, value);
    EXPECT_EQ(value, "1");
    cache.getDMValueByName("cfgminiyear", 13, value);
    EXPECT_EQ(value, "0");
    cache.getDMValueByName("cfgMiniYear", 0, value);
    EXPECT_EQ(value, "");
    cache.getDMValueByName("x' or '1'='1", 12, value);
    EXPECT_EQ(value, "");
    sql("alter table DMTable rename to DMTableOld");
    value = "stale";
    cache.getDMValueByName("cfgMiniYear", 12, value);
    EXPECT_EQ(value, "");
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(LayoutCacheTest, OptionWritesAddOrUpdateOneRow)
{
    EXPECT_TRUE(cache.setCheckConfigByName(0, "承兑到期提醒天数", "7"));
    EXPECT_TRUE(cache.setCheckConfigByName(12, "cfgMiniYear", "1"));
    EXPECT_TRUE(cache.setCheckConfigByName(12, "CFGminiYEAR", "0"));
    EXPECT_TRUE(cache.setCheckConfigByName(13, "cfgMiniYear", "1"));
    EXPECT_EQ(count("DMTable"), 3);
    EXPECT_EQ(scalar("select DMValue from DMTable where CheckTypeID = 12").toString(), "0");
    EXPECT_EQ(scalar("select DMName from DMTable where CheckTypeID = 12").toString(), "cfgMiniYear");
    EXPECT_EQ(scalar("select DMValue from DMTable where CheckTypeID = 0").toString(), "7");

    sql("alter table DMTable rename to DMTableOld");
    EXPECT_FALSE(cache.setCheckConfigByName(12, "cfgMiniYear", "1"));
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_TRUE(prompts->records[0].text.startsWith("cfgMiniYear设置模板参数错误:")) << prompts->records[0].text.toStdString();
}

TEST_F(LayoutCacheTest, DropDownListsPutTheTemplatesOwnValuesFirst)
{
    sql("insert into DMTable (CheckTypeID, DMName, DMValue) values "
        "(12, '用途', '货款'), (12, '用途', '安装费'), (12, '用途', '货款'), (0, '用途', '张三'), (0, '用途', '安装费'), "
        "(0, '用途', '奥运'), (13, '用途', '别的模板'), (12, '备注', '不是这个字典')");
    const QStringList expected{"安装费", "货款", "安装费", "奥运", "张三"};
    EXPECT_EQ(cache.loadDMListByName("用途", QList<int>{12, 0}), expected);
    EXPECT_EQ(cache.loadDMListByName("用途", QList<int>{0, 12}), expected) << "the id order does not matter";
    EXPECT_EQ(cache.loadDMListByName("用途", "12,0"), expected);
    EXPECT_EQ(cache.loadDMListByName("用途", " 12 , 0 "), expected);
    EXPECT_EQ(cache.loadDMListByName("用途", "0"), QStringList({"安装费", "奥运", "张三"}));
    EXPECT_EQ(cache.loadDMListByName("用途", "99"), QStringList());
    EXPECT_EQ(cache.loadDMListByName("用途", ""), QStringList());
    EXPECT_EQ(cache.loadDMListByName("用途", "0) or (1=1"), QStringList()) << "the ids are bound, never spliced";
    EXPECT_EQ(cache.loadDMListByName("用途", QList<int>{}), QStringList());
    EXPECT_EQ(cache.loadDMListByName("用'途", "0"), QStringList());
}

} // namespace

namespace {

TEST_F(LayoutCacheTest, ARememberedValueWithLineBreaksSetsNoOtherEntry)
{
    // A pasted currency text that would read as a section and a key of its own.
    const QString pasted = "人民币\n[viewdv]\nZDINBANKACCT.dv=6222021234\r\n";
    EXPECT_TRUE(cache.setCheckConfigByName(12, "cfgDefaultMoney", pasted));
    ASSERT_TRUE(cache.buildCheckIniFile(12));
    const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
    EXPECT_FALSE(ini->valueExists("viewdv", "ZDINBANKACCT.dv")) << fileText(12).toStdString();
    EXPECT_EQ(ini->readString("CheckConfig", "cfgDefaultMoney"), "人民币[viewdv]ZDINBANKACCT.dv=6222021234");
    EXPECT_EQ(ini->readString("viewdv", "ZDA.dv"), "甲") << "the entries of the layout stay as they were";
}

TEST_F(LayoutCacheTest, SeveralOptionsAreStoredAllOrNone)
{
    QString error;
    EXPECT_TRUE(cache.setCheckConfigs(12, {{"cfgDateChinese", "1"}, {"cfgDefaultMoney", "美元"}}, error));
    EXPECT_EQ(count("DMTable", "CheckTypeID = 12"), 2);
    EXPECT_TRUE(error.isEmpty());

    // The second write fails: the first one is taken back.
    sql("create trigger refuse before insert on DMTable when new.DMName = 'cfgMiniYear' "
        "begin select raise(abort, 'disk full'); end");
    EXPECT_FALSE(cache.setCheckConfigs(12, {{"cfgDateChinese", "0"}, {"cfgMiniYear", "1"}}, error));
    EXPECT_TRUE(error.contains("disk full")) << error.toStdString();
    EXPECT_EQ(scalar("select DMValue from DMTable where CheckTypeID = 12 and DMName = 'cfgDateChinese'").toString(),
              "1");
    EXPECT_EQ(count("DMTable", "CheckTypeID = 12"), 2);
    EXPECT_TRUE(prompts->records.isEmpty()) << "the caller tells the user, once";
}

// Each position and size read from a cache lies on the picture; a value off it (a damaged or hand-edited
// file) makes the opening rebuild the cache from the rows, as an empty one is.
TEST_F(LayoutCacheTest, AValueOffThePictureRebuildsTheCache)
{
    sql("update CKTypeTable set TWidth = 800, THeight = 400 where CheckTypeID = 12");
    const struct { const char* section; const char* key; const char* value; int fresh; } cases[] = {
        {"viewh", "ZDA.h", "1048577", 22},   {"viewx", "ZDA.x", "2147483647", 100}, {"viewx", "ZDA.x", "801", 100},
        {"vieww", "ZDA.w", "-1", 120},       {"viewy", "ZDB.y", "401", 6},          {"viewy", "ZDA.y", "forty", 40},
        {"viewx", "ZDA.x", "99999999999", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        ASSERT_TRUE(cache.buildCheckIniFile(12));
        {
            IniFile ini(cacheFile(12));
            ini.writeString(c.section, c.key, QString::fromLatin1(c.value));
            ASSERT_TRUE(ini.flush());
        }
        const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
        ASSERT_TRUE(ini);
        EXPECT_EQ(ini->readInteger(c.section, c.key, -1), c.fresh);
        EXPECT_EQ(IniFile(cacheFile(12)).readInteger(c.section, c.key, -1), c.fresh) << "the file on disk is rebuilt";
    }
    // Values on the picture, its edges included, are trusted as they stand.
    ASSERT_TRUE(cache.buildCheckIniFile(12));
    {
        IniFile ini(cacheFile(12));
        ini.writeString("viewx", "ZDA.x", "800");
        ini.writeString("viewh", "ZDA.h", "0");
        ASSERT_TRUE(ini.flush());
    }
    const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
    EXPECT_EQ(ini->readInteger("viewx", "ZDA.x", -1), 800);
    EXPECT_EQ(ini->readInteger("viewh", "ZDA.h", -1), 0);
}

// A rebuild that a nearly full disk stops leaves no empty or cut cache behind to be read as the layout: the old one
// goes, and the next opening builds it again, whole.
TEST_F(LayoutCacheTest, ARebuildOnANearlyFullDiskLeavesNoCutCache)
{
    SmallDisk disk(path("Temp/CheckIni"), 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // Enough items for a cache over the 16 KiB the device buffers.
    for (int i = 0; i < 300; ++i) {
        addDictItem("Custom", QString("zdN%1").arg(i), QString("N%1").arg(i), 10 + i);
        item(12, QString("zdN%1").arg(i), i, i, 10, 10, 1, "");
    }
    for (const qint64 free : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(free);
        disk.empty();
        ASSERT_TRUE(cache.buildCheckIniFile(12));
        ASSERT_GT(QFileInfo(cacheFile(12)).size(), 16 * 1024);
        // The designer moves a box; the rebuild meets the full disk.
        sql("update ckControl set SrcX = 321 where CheckTypeID = 12 and CtlName = 'zdA'");
        disk.fillUpTo(free);
        EXPECT_FALSE(cache.buildCheckIniFile(12));
        // The old cache went; the room it freed may have taken the new one, whole, at the end of the build.
        if (QFileInfo::exists(cacheFile(12))) {
            IniFile onDisk(cacheFile(12));
            EXPECT_EQ(onDisk.readInteger("viewx", "ZDA.x", -1), 321) << "no stale layout is left to be read";
            EXPECT_EQ(onDisk.readInteger("viewx", "ZDN299.x", -1), 299) << "no cut layout is left to be read";
        }
        // An opening meanwhile gives the new layout from memory.
        {
            const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
            ASSERT_TRUE(ini);
            EXPECT_EQ(ini->readInteger("viewx", "ZDA.x", -1), 321);
            EXPECT_EQ(ini->readInteger("viewx", "ZDN299.x", -1), 299);
        }
        disk.empty();
        const std::unique_ptr<IniFile> ini = cache.OpenCheckInif(12);
        ASSERT_TRUE(ini);
        IniFile onDisk(cacheFile(12));
        EXPECT_EQ(onDisk.readInteger("viewx", "ZDA.x", -1), 321);
        EXPECT_EQ(onDisk.readInteger("viewx", "ZDN299.x", -1), 299);
    }
}

} // namespace
