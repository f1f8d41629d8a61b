// The import log as the contact import writes it: skipped rows under LOG, failed rows under ERR, the run's
// figures under INFO; each run starts those three sections afresh.
#include "support/RunFolderFixture.h"

#include "core/ImportLog.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>

namespace {

QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class ImportLogTest : public RunFolderTest {};

TEST_F(ImportLogTest, SkippedAndFailedRowsAreKeyedBySheetRow)
{
    ImportLog log;
    EXPECT_EQ(log.path(), QDir(runPath).filePath("ImportLog.txt"));
    ASSERT_TRUE(log.begin());
    log.info("File", "数据文件来源:/home/用户/收件人.xlsx");
    log.skipped(3, "无效行，联系人、电话、全称均为空！");
    log.skipped(9, "重复，单位：甲公司,联系人：张三,电话：0571-1");
    log.failed(5, "错误，单位：乙公司,联系人：李四,电话：139");
    // A row met twice keeps what was said last.
    log.skipped(3, "无效行，地址：某路1号");
    ASSERT_TRUE(log.flush());
    // In the order written, one entry a line, as a text editor shows it.
    EXPECT_EQ(fileText(log.path()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"[INFO]", "File=数据文件来源:/home/用户/收件人.xlsx", "[LOG]", "N3=无效行，地址：某路1号",
                           "N9=重复，单位：甲公司,联系人：张三,电话：0571-1", "[ERR]",
                           "N5=错误，单位：乙公司,联系人：李四,电话：139"}))
        << fileText(log.path()).toStdString();
    // The next run starts the three sections afresh and keeps any other.
    {
        IniFile other(log.path());
        other.writeString("Mine", "k", "v");
        ASSERT_TRUE(other.flush());
    }
    ImportLog next;
    ASSERT_TRUE(next.begin());
    next.failed(2, "错误，单位：丙,联系人：,电话：");
    ASSERT_TRUE(next.flush());
    IniFile read(log.path());
    EXPECT_FALSE(read.sectionExists("LOG"));
    EXPECT_FALSE(read.sectionExists("INFO"));
    EXPECT_EQ(read.readString("ERR", "N5"), QString());
    EXPECT_EQ(read.readString("ERR", "N2"), "错误，单位：丙,联系人：,电话：");
    EXPECT_EQ(read.readString("Mine", "k"), "v");
}

// A name with a line break from the sheet stays on its entry's line: it cannot start a key or a section.
TEST_F(ImportLogTest, ALineBreakInARowCannotForgeAnEntry)
{
    ImportLog log;
    ASSERT_TRUE(log.begin());
    log.skipped(4, "重复，单位：甲\r\n[INFO]\r\nFinish=导入结束，共有 999 条导入成功！");
    log.failed(6, "错误，单位：乙\nN7=假");
    ASSERT_TRUE(log.flush());
    IniFile read(log.path());
    EXPECT_FALSE(read.sectionExists("INFO"));
    EXPECT_FALSE(read.valueExists("ERR", "N7"));
    EXPECT_TRUE(read.readString("LOG", "N4").startsWith("重复，单位：甲"));
    EXPECT_TRUE(read.readString("LOG", "N4").endsWith("999 条导入成功！"));
    const QStringList lines = fileText(log.path()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 4) << fileText(log.path()).toStdString(); // two headers, two entries
}

// The result text's sentences keep a blank between them where the line break was.
TEST_F(ImportLogTest, SentencesOnSeparateLinesStayApart)
{
    ImportLog log;
    ASSERT_TRUE(log.begin());
    log.info("MessageInfo", "导入中止，一次最大行数为6000\r\n共有 5 条导入成功！\r\n 其中跳过了1 条");
    log.skipped(3, "甲\n乙\r丙");
    ASSERT_TRUE(log.flush());
    IniFile read(log.path());
    EXPECT_EQ(read.readString("INFO", "MessageInfo"), "导入中止，一次最大行数为6000 共有 5 条导入成功！  其中跳过了1 条");
    EXPECT_EQ(read.readString("LOG", "N3"), "甲 乙 丙");
}

} // namespace
