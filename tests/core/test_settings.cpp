/*
 * Checks the settings kept in the database's configtable, in ini files of the run folder and in a
 * registry-like store held in a QSettings file. SettingsTest reaches them through the single
 * AppCore instance and uses raw SQL where the stored rows themselves matter. DefaultPrinterTest
 * builds on it to show how a requested name, the stored row and the installed printers together
 * settle the current printer. The plain tests cover version, text and connection string helpers,
 * which need no run folder.
 */
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/IniFile.h"

#include <QFile>
#include <QSettings>
#include <QSqlQuery>

namespace {

class SettingsTest : public RunFolderTest {
protected:
    AppCore& core() { return AppCore::instance(); }
    // Compares the name exactly, so a row whose name is padded with blanks is not counted,
    // although getConfigByname would find it.
    int rowsNamed(const QString& name)
    {
        QSqlQuery q(core().database());
        Db::exec(q, "select count(*) from configtable where cname = ?", {name});
        q.next();
        return q.value(0).toInt();
    }
    // Goes past setConfigByname to make rows it would not make itself, such as a second row of the
    // same name.
    void insertRaw(const QString& name, const QString& value)
    {
        QSqlQuery q(core().database());
        ASSERT_TRUE(Db::exec(q, "insert into configtable (cname, cvalue) values (?, ?)", {name, value}));
    }
};

TEST_F(SettingsTest, RunPathEndsWithSeparatorAndHoldsTheShippedDatabase)
{
    QString p;
    core().getRunPath(p);
    EXPECT_EQ(p, runPath);
    // Despite its suffix this is the database: mainDbConnectionString gives the same file as its
    // Data Source.
    EXPECT_TRUE(QFile::exists(p + "Data/EPData.ini"));
    EXPECT_TRUE(QFile::exists(p + "Data/Template.a01"));
    EXPECT_TRUE(core().database().isOpen());
}

TEST_F(SettingsTest, ReadFindsANameStoredWithBlanks)
{
    insertRaw("  打印前弹出打印机设置 ", "yes");
    QString v;
    core().getConfigByname("打印前弹出打印机设置", v);
    EXPECT_EQ(v, "yes");
    // An update compares exactly, so the padded row is not hit and a second row is inserted.
    core().setConfigByname("打印前弹出打印机设置", "no");
    EXPECT_EQ(rowsNamed("打印前弹出打印机设置"), 1);
    core().getConfigByname("打印前弹出打印机设置", v);
    EXPECT_EQ(v, "yes") << "the first row in table order wins";
}

TEST_F(SettingsTest, SetInsertsOnceThenUpdatesEveryRowOfThatName)
{
    core().setConfigByname("DefaultPrinter", "A");
    EXPECT_EQ(rowsNamed("DefaultPrinter"), 1);
    // A read takes the first matching row, so with two rows of one name an update has to change
    // both, or the old value could stay in force.
    insertRaw("DefaultPrinter", "B");
    core().setConfigByname("DefaultPrinter", "C");
    EXPECT_EQ(rowsNamed("DefaultPrinter"), 2);
    QSqlQuery q(core().database());
    Db::exec(q, "select count(*) from configtable where cname = 'DefaultPrinter' and cvalue = 'C'");
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(SettingsTest, ValuesAreStoredAsTheyAre)
{
    // Blanks around a value are kept, unlike those around a stored name. The second value would
    // drop the table if it were pasted into the SQL text, hence the check after the loop.
    const QStringList values{"it's", "a'; drop table configtable; --", "", "  padded  ", "中文，值"};
    for (const QString& v : values) {
        core().setConfigByname("k", v);
        EXPECT_EQ(core().configValue("k"), v);
    }
    EXPECT_TRUE(Db::tableExists(core().database(), "configtable"));
}

TEST_F(SettingsTest, MissingNameReadsEmpty)
{
    // Starts non-empty, so a call that leaves v untouched on a missing name would fail the test.
    QString v = "x";
    core().getConfigByname("no such name", v);
    EXPECT_TRUE(v.isEmpty());
}

TEST_F(SettingsTest, IniSectionsAndKeysAreCaseBlindAndKeepTheirOrder)
{
    {
        IniFile ini(path("Config.ini"));
        ini.writeString("FM_MAIN", "TOOLBARMAIN", "0");
        ini.writeString("Config", "Zeta", "1");
        ini.writeString("Config", "alpha", "A,B,");
        ini.writeString("Config", "中文键", "值");
        ASSERT_TRUE(ini.flush());
    }
    // The first object is gone by now, so everything below is read back from the file on disk.
    IniFile ini(path("Config.ini"));
    EXPECT_EQ(ini.readString("fm_main", "ToolBarMain"), "0");
    EXPECT_EQ(ini.readString("CONFIG", "ALPHA"), "A,B,");
    EXPECT_EQ(ini.readString("config", "中文键"), "值");
    EXPECT_EQ(ini.keys("config"), (QStringList{"Zeta", "alpha", "中文键"}));
    // Writing under another letter case replaces the value in place: the key keeps its first
    // spelling, Zeta, and its position.
    ini.writeString("config", "ZETA", "2");
    EXPECT_EQ(ini.keys("Config"), (QStringList{"Zeta", "alpha", "中文键"}));
    EXPECT_EQ(ini.readString("Config", "zeta"), "2");
}

TEST_F(SettingsTest, IniConfigSectionAndDebugTraces)
{
    core().setINIConfigByname("DIVAView_DBLOPEN", "1");
    QString v;
    core().getINIConfigByname("divaview_dblopen", v);
    EXPECT_EQ(v, "1");
    core().DebugOutN("start", "a");
    core().DebugOutN("start", "b");
    IniFile dbg(path("Debug.ini"));
    // A number is added to the name, so the second trace does not overwrite the first.
    EXPECT_EQ(dbg.readString("debug", "start-1"), "a");
    EXPECT_EQ(dbg.readString("debug", "start-2"), "b");
}

TEST_F(SettingsTest, InfoNameDefaultsAndReads)
{
    QString name;
    core().getInfoName(name);
    EXPECT_EQ(name, "棠鹭");
    core().userIni().writeString("Info", "nm", "某某");
    // The entry is read anew on each call, so a name written after the built-in default was given
    // takes effect at once.
    core().getInfoName(name);
    EXPECT_EQ(name, "某某");
}

struct PrinterCase {
    QStringList installed;
    QString configRow; // empty: no DefaultPrinter row
    QString name;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrinterCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PrinterCase& c, std::ostream* os)
{
    *os << c.name.toStdString();
}

// Indexed by the position of the case in the list below, so both must keep the same order and
// length; a case added without a name would read past the end. GoogleTest allows only letters,
// digits and underscores here.
const char* const kPrinterCaseNames[] = {"LetterCase", "StoredRow", "SystemDefaultStays", "UnknownName", "PdfPrinter"};

class DefaultPrinterTest : public SettingsTest, public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(DefaultPrinterTest, Selects)
{
    const PrinterCase& c = GetParam();
    printers = c.installed;
    // With no printers installed, value(0) gives an empty string where operator[] would fail; the
    // PDF case relies on this.
    defaultPrinter = c.installed.value(0);
    applyServices();
    if (!c.configRow.isEmpty())
        core().setConfigByname("DefaultPrinter", c.configRow);
    core().fillPrinterList();
    core().setDefaultPrinter(c.name);
    EXPECT_EQ(core().currentPrinter(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultPrinterTest,
    ::testing::Values(
        // Letter case does not matter.
        PrinterCase{{"Epson LQ-730K", "OKI 5860SP"}, "", "oki 5860sp", "OKI 5860SP"},
        // An empty name takes the stored row.
        PrinterCase{{"Epson LQ-730K", "OKI 5860SP"}, "OKI 5860SP", "  ", "OKI 5860SP"},
        // No name, no row, several printers: the system default stays.
        PrinterCase{{"Epson LQ-730K", "OKI 5860SP"}, "", "", "Epson LQ-730K"},
        // An unknown name leaves the current printer unchanged.
        PrinterCase{{"Epson LQ-730K", "OKI 5860SP"}, "", "HP", "Epson LQ-730K"},
        // The built-in PDF printer is always in the list.
        PrinterCase{{}, "", "pdf 文件", "PDF 文件"}),
    [](const auto& info) { return std::string(kPrinterCaseNames[info.index]); });

TEST(Functions, FileVersionTextModes)
{
    EXPECT_EQ(formatVersionText(2, 7, 3, 0, 12), "7.3");
    EXPECT_EQ(formatVersionText(3, 7, 3, 0, 12), "7.3.0");
    EXPECT_EQ(formatVersionText(4, 7, 3, 0, 12), "7.3.0.12");
    // The first argument is the number of parts to show; 0 gives all four, as 4 does.
    EXPECT_EQ(formatVersionText(0, 7, 3, 0, 12), "7.3.0.12");
    EXPECT_EQ(fileVersionText(4).count('.'), 3);
    EXPECT_TRUE(fileVersionText(4).startsWith(fileVersionText(2) + "."));
}

TEST(Functions, TrimKeepsIdeographicSpaceAndUpperIsAscii)
{
    EXPECT_EQ(trimText(QString("\t  abc \r\n")), "abc");
    // QString::trimmed would strip U+3000 as white space, so it cannot stand in for trimText.
    EXPECT_EQ(trimText(QString::fromUtf8("\u3000abc\u3000")), QString::fromUtf8("\u3000abc\u3000"));
    EXPECT_EQ(upperAscii("abcé中z"), "ABCé中Z");
    // One byte for the letter and two for each Chinese character: 1 + 3 * 2 = 7.
    EXPECT_EQ(gbkLength("a中文字"), 7);
    EXPECT_EQ(gbkLength(""), 0);
}

TEST(Functions, ConnectionStrings)
{
    EXPECT_EQ(mainDbConnectionString("/opt/sw/"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=/opt/sw/Data/EPData.ini;Persist Security Info=True");
    EXPECT_EQ(databasePathFromConnectionString(jetConnectionString("/tmp/a.bpk")), "/tmp/a.bpk");
}

TEST_F(SettingsTest, RegistryReadsMissingAsEmptyWordAndWrites)
{
    const QString key = "\\software\\Tanglu\\Slipwright\\TGLSWP_DIVA";
    QString v;
    regReadString(RegRoot::CurrentUser, key, "NoSuchValue", v);
    // A missing value reads as this word and not as an empty string, so a caller testing isEmpty
    // would take it for a stored value.
    EXPECT_EQ(v, "空");
    regWriteString(RegRoot::CurrentUser, key, "RunPath", "/x/");
    regReadString(RegRoot::CurrentUser, key, "RunPath", v);
    EXPECT_EQ(v, "/x/");
    EXPECT_TRUE(prompts->records.isEmpty());
}

TEST_F(SettingsTest, TheStoredTextWrittenAgainLeavesTheStoreAlone)
{
    const QString key = "\\software\\Tanglu\\Slipwright\\TGLSWP_DIVA";
    regWriteString(RegRoot::CurrentUser, key, "FullPath", "/opt/a/slipwright");
    const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tanglu", "Slipwright").fileName();
    // A rewrite of the store drops a comment line.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("; kept until the store is written\n");
    }
    auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // Guards the comparison below: bytes() gives an empty array when the file cannot be opened,
    // and two empty arrays would pass as equal.
    ASSERT_TRUE(before.contains("; kept"));
    regWriteString(RegRoot::CurrentUser, key, "FullPath", "/opt/a/slipwright");
    EXPECT_EQ(bytes(), before);
    // The counter-check: a real change does rewrite the file, so the kept comment line above shows
    // that no write took place.
    regWriteString(RegRoot::CurrentUser, key, "FullPath", "/opt/b/slipwright");
    EXPECT_FALSE(bytes().contains("; kept")) << "a changed value is written";
    QString v;
    regReadString(RegRoot::CurrentUser, key, "FullPath", v);
    EXPECT_EQ(v, "/opt/b/slipwright");
    EXPECT_TRUE(prompts->records.isEmpty());
}

} // namespace

namespace {

TEST_F(SettingsTest, IniNamesAndValuesCarryNoControlCharacters)
{
    {
        IniFile ini(path("Config.ini"));
        // Written as it stands, this value would end its line and open a section viewdv with a key
        // of its own on the next load. With the line ends dropped it stays one value.
        ini.writeString("Config", "Money", "人民币\n[viewdv]\nZDINBANKACCT.dv=6222\r");
        // The literal is split because "\x01b" would be read as the single character 0x1B. The
        // cleaned section name is Config, so the key joins Money there.
        ini.writeString("Con\nfig", "K\tey\x7f", "a\x01" "b");
        ASSERT_TRUE(ini.flush());
    }
    IniFile ini(path("Config.ini"));
    EXPECT_FALSE(ini.sectionExists("viewdv"));
    EXPECT_EQ(ini.keys("Config"), (QStringList{"Money", "Key"}));
    EXPECT_EQ(ini.readString("Config", "Money"), "人民币[viewdv]ZDINBANKACCT.dv=6222");
    EXPECT_EQ(ini.readString("Config", "Key"), "ab");
}

} // namespace
