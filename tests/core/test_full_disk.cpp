// A nearly full disk (a 2 MB file system with 0 or 4 KiB left) never empties or cuts a file that was whole, and
// never reads as success: the whole-file writer itself, Config.ini, the import log and the layout cache.
#include "support/RunFolderFixture.h"
#include "support/SmallDisk.h"

#include "core/AppCore.h"
#include "core/ImportLog.h"
#include "core/IniFile.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qint64 kDisk = 2 * 1024 * 1024;
constexpr qint64 kKiB = 1024;

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    ASSERT_TRUE(f.flush());
}

QByteArray pattern(qint64 size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        b[i] = char('a' + (i * 7 + seed) % 26);
    return b;
}

// Every file in the folder but the disk's filler: no temporary file is left beside.
QStringList filesIn(const QString& folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(SmallDisk::kFiller);
    return files;
}

class FullDiskTest : public RunFolderTest {};

// The writer against the plain pattern, QSaveFile open / write / commit, on Qt 6.4.2 (measured here):
//
//   new file   free    plain pattern                                   WholeFile
//   1,669 B    0       commit() true, the file 0 bytes                  false "磁盘已满", old file kept
//   6,000 B    4 KiB   commit() true, the file cut to 4,096 bytes       false "磁盘已满", old file kept
//   1,669 B    4 KiB   true, whole (it fits one page)                   true, whole
//   40 KiB     0       false, old file kept (the write itself fails)    false "磁盘已满", old file kept
//   40 KiB     4 KiB   false, old file kept                             false "磁盘已满", old file kept
//
// A write under the device buffer (16 KiB) reaches the disk only at commit()'s flush, whose failure commit()
// does not heed: it renames the empty or cut temporary file over the old one.
TEST_F(FullDiskTest, TheWholeFileWriterKeepsTheOldFileUnlessTheNewOneIsWhole)
{
    SmallDisk disk(dir->path() + QStringLiteral("/small"), kDisk);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QString file = disk.folder() + QStringLiteral("/Config.ini");
    const QByteArray old = pattern(1826, 'o');
    struct Case {
        qint64 size, free;
        bool fits;
    };
    for (const Case& c : {Case{1669, 0, false}, Case{6000, 4 * kKiB, false}, Case{1669, 4 * kKiB, true},
                          Case{40 * kKiB, 0, false}, Case{40 * kKiB, 4 * kKiB, false}}) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes with " << c.free << " free");
        disk.empty();
        writeFile(file, old);
        ASSERT_EQ(disk.fillUpTo(c.free), c.free);
        const QByteArray next = pattern(c.size, 'n');
        QString error;
        EXPECT_EQ(WholeFile::write(file, next, &error), c.fits);
        if (c.fits) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(contentOf(file), next);
        } else {
            EXPECT_EQ(error, QStringLiteral("磁盘已满"));
            EXPECT_EQ(contentOf(file), old) << "the old file stays byte for byte";
        }
        EXPECT_EQ(filesIn(disk.folder()), QStringList{QStringLiteral("Config.ini")});
    }

    // Written piece by piece, as a copy is: the same.
    disk.empty();
    writeFile(file, old);
    disk.fillUpTo(0);
    WholeFile piecewise(file);
    ASSERT_TRUE(piecewise.open());
    bool written = true;
    for (int i = 0; i < 3 && written; ++i)
        written = piecewise.write(pattern(5000, char('0' + i)));
    EXPECT_FALSE(written && piecewise.commit());
    EXPECT_EQ(piecewise.error(), QStringLiteral("磁盘已满"));
    EXPECT_EQ(contentOf(file), old);

    // A copy names the file it could not write.
    const QString source = dir->path() + QStringLiteral("/source.bin");
    writeFile(source, pattern(3000, 's'));
    QString copyError;
    EXPECT_FALSE(WholeFile::copy(source, file, &copyError));
    EXPECT_EQ(copyError, file + QStringLiteral(": 磁盘已满"));
    EXPECT_EQ(contentOf(file), old);
    EXPECT_EQ(filesIn(disk.folder()), QStringList{QStringLiteral("Config.ini")});
}

TEST_F(FullDiskTest, AnErrorOtherThanAFullDiskIsGivenInTheSystemsWords)
{
    QString error;
    EXPECT_FALSE(WholeFile::write(dir->path() + QStringLiteral("/no/such/folder/x.ini"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, QStringLiteral("磁盘已满"));
    QString copyError;
    EXPECT_FALSE(WholeFile::copy(dir->path() + QStringLiteral("/missing"), dir->path() + QStringLiteral("/x"), &copyError));
    EXPECT_TRUE(copyError.startsWith(dir->path() + QStringLiteral("/missing: "))) << copyError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir->path() + QStringLiteral("/x")));
}

// Config.ini on a nearly full disk: the file stays as it was, the user is told once, naming it, and the program
// goes on with the settings in memory; they are written once the disk has room.
TEST_F(FullDiskTest, ASettingThatCannotBeSavedLeavesConfigIniWholeAndIsToldOnce)
{
    const QString shipped = contentOf(path(QStringLiteral("Config.ini")));
    ASSERT_GT(shipped.size(), 0);
    // A copy with many grids and presets holds more than the 16 KiB the device buffers.
    QByteArray large = shipped.toUtf8();
    for (int i = 0; large.size() < 40 * kKiB; ++i)
        large += "[GRID" + QByteArray::number(i) + "]\nDBGRID1.W0=120\nDBGRID1.W1=80\nDBGRID1.W2=-1\n";
    for (const QByteArray& before : {shipped.toUtf8(), large}) {
        for (const qint64 free : {qint64(0), 4 * kKiB}) {
            SCOPED_TRACE(testing::Message() << before.size() << " bytes of Config.ini with " << free << " free");
            AppCore::reset();
            prompts->records.clear();
            SmallDisk disk(runPath, kDisk);
            if (!disk.mounted())
                GTEST_SKIP() << disk.why();
            const QString file = path(QStringLiteral("Config.ini"));
            writeFile(file, before);
            ASSERT_EQ(disk.fillUpTo(free), free);

            AppCore& core = AppCore::instance();
            EXPECT_FALSE(core.setINIConfigByname(QStringLiteral("CDHPView_DBLOPEN"), QStringLiteral("1")));
            core.saveFormFace(QStringLiteral("fm_Main"), QSize(900, 700));
            EXPECT_FALSE(core.setINIConfigByname(QStringLiteral("LastFolder"), QStringLiteral("/home/出纳")));
            // Opening the file afresh, as a batch of grid widths does, keeps what could not be written.
            IniFile& reopened = core.OpenUserIniFile();
            reopened.writeInteger(QStringLiteral("FMCHECKCDHP"), QStringLiteral("DBGRID1.W0"), 77);
            EXPECT_FALSE(reopened.flush());

            EXPECT_EQ(contentOf(file), before) << "Config.ini stays byte for byte";
            EXPECT_EQ(filesIn(runPath), QStringList{QStringLiteral("Config.ini")});
            EXPECT_EQ(prompts->texts(),
                      QStringList{AppCore::settingsNotSavedText(file, QStringLiteral("磁盘已满"))});
            EXPECT_TRUE(prompts->texts().value(0).contains(QStringLiteral("Config.ini")));
            QString value;
            core.getINIConfigByname(QStringLiteral("CDHPView_DBLOPEN"), value);
            EXPECT_EQ(value, QStringLiteral("1"));
            EXPECT_EQ(core.loadFormFace(QStringLiteral("fm_Main"), QSize(10, 10)), QSize(900, 700));
            EXPECT_EQ(core.userIni().readInteger(QStringLiteral("FMCHECKCDHP"), QStringLiteral("DBGRID1.W0"), 0), 77);

            // Room again: the next save writes every setting kept meanwhile, without a word.
            disk.empty();
            EXPECT_TRUE(core.setINIConfigByname(QStringLiteral("Other"), QStringLiteral("x")));
            IniFile read(file);
            EXPECT_EQ(read.readString(QStringLiteral("Config"), QStringLiteral("CDHPView_DBLOPEN")), QStringLiteral("1"));
            EXPECT_EQ(read.readString(QStringLiteral("Config"), QStringLiteral("LastFolder")), QStringLiteral("/home/出纳"));
            EXPECT_EQ(read.readInteger(QStringLiteral("FM_MAIN"), QStringLiteral("FormWidth"), 0), 900);
            EXPECT_EQ(read.readInteger(QStringLiteral("FMCHECKCDHP"), QStringLiteral("DBGRID1.W0"), 0), 77);
            EXPECT_EQ(prompts->texts().size(), 1);
            AppCore::reset();
        }
    }
}

// The import log that cannot be written keeps its old contents and gives the words the import's result names.
TEST_F(FullDiskTest, AnImportLogThatCannotBeWrittenIsNamedWithItsCause)
{
    SmallDisk disk(dir->path() + QStringLiteral("/small"), kDisk);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const QString file = disk.folder() + QStringLiteral("/ImportLog.txt");
    for (const qint64 free : {qint64(0), 4 * kKiB}) {
        SCOPED_TRACE(free);
        disk.empty();
        {
            ImportLog earlier(file);
            ASSERT_TRUE(earlier.begin());
            earlier.info(QStringLiteral("File"), QStringLiteral("数据文件来源:/home/甲.xlsx"));
            ASSERT_TRUE(earlier.flush());
        }
        disk.fillUpTo(free);
        ImportLog log(file);
        // With a page free the run's start still fits (an empty log); without, the earlier log stays.
        EXPECT_EQ(log.begin(), free > 0);
        const QByteArray before = contentOf(file);
        EXPECT_EQ(before.isEmpty(), free > 0);
        for (int row = 2; row < 400; ++row)
            log.skipped(row, QStringLiteral("无效行，联系人、电话、全称均为空！"));
        EXPECT_FALSE(log.flush());
        EXPECT_EQ(log.failureText(), QStringLiteral("导入日志无法写入：") + file + QStringLiteral("：磁盘已满"));
        EXPECT_EQ(contentOf(file), before);
    }
}

} // namespace
