// A journal beside the database at start: the database and the journal are copied aside before SQLite reads
// them, and what the start says of the file is what it did to it.
#include "support/HotJournal.h"
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/StartupCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// An unreadable file gives an empty array, while a readable file of zero length still gives a
// 32-byte digest.
QByteArray sum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The names come back without their folder, so a caller puts the data folder in front again.
QStringList copies(const QString& dataFolder)
{
    return QDir(dataFolder).entryList({u"EPData.ini.before-recovery-*"_s}, QDir::Dirs);
}

// Damages the start of every page the journal holds, where its checksum does not look: the rollback writes
// the damaged pages into the database.
bool damagePages(const QString& journal)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.size() < 28)
        return false;
    // SQLite stores the numbers of the journal header big-endian; reading them in the machine's
    // own order would misplace each record.
    const quint32 sector = qFromBigEndian<quint32>(bytes.constData() + 20);
    const quint32 page = qFromBigEndian<quint32>(bytes.constData() + 24);
    if (sector == 0 || page < 512)
        return false;
    int damaged = 0;
    // A record is a 4-byte page number, the page and a 4-byte checksum. With a sector of 512 and
    // pages of 4096 the records begin at 512, 4616 and 8720; a last record that is cut short is
    // left alone.
    for (qsizetype at = sector; at + 4 + page + 4 <= bytes.size(); at += 4 + page + 4) {
        // The checksum samples each 200th byte counted back from the page's end. In a 4096-byte
        // page the lowest is at offset 96, so bytes 0 to 89 change without being noticed.
        for (int i = 0; i < 90; ++i)
            bytes[at + 4 + i] = char(0x5a);
        ++damaged;
    }
    // Reading left the position at the end; without the seek the bytes would be appended as a
    // second journal.
    f.seek(0);
    return damaged > 0 && f.write(bytes) == bytes.size();
}

class StartupCopyTest : public RunFolderTest {};

TEST_F(StartupCopyTest, ADamagedJournalIsCopiedAsideAndTheMessageSaysTheFileChanged)
{
    AppCore::reset();
    const QString db = runPath + u"Data/EPData.ini"_s;
    QString why;
    ASSERT_TRUE(HotJournal::leave(db, &why)) << why.toStdString();
    const QString journal = HotJournal::journalOf(db);
    ASSERT_TRUE(damagePages(journal));
    // Taken after the damage and before the check, because the rollback rewrites the database. The
    // copies must match this state.
    const QByteArray dbBefore = sum(db), journalBefore = sum(journal);

    const StartupProblem problem = StartupCheck::mainDatabase(db);
    ASSERT_FALSE(problem.ok());
    EXPECT_TRUE(problem.damaged) << problem.message().toStdString();
    EXPECT_FALSE(problem.unchanged);
    const QStringList made = copies(runPath + u"Data"_s);
    ASSERT_EQ(made.size(), 1);
    const QString copy = runPath + u"Data/"_s + made.first();
    EXPECT_EQ(problem.copy, QDir::toNativeSeparators(copy));
    EXPECT_EQ(sum(copy + u"/EPData.ini"_s), dbBefore);
    EXPECT_EQ(sum(copy + u"/EPData.ini-journal"_s), journalBefore);
    EXPECT_FALSE(problem.message().contains(u"程序没有改动"_s)) << problem.message().toStdString();
    EXPECT_TRUE(problem.message().contains(problem.copy)) << problem.message().toStdString();
}

TEST_F(StartupCopyTest, ASoundRollbackGoesOnAndKeepsNoCopy)
{
    AppCore::reset();
    const QString db = runPath + u"Data/EPData.ini"_s;
    QString why;
    ASSERT_TRUE(HotJournal::leave(db, &why)) << why.toStdString();
    EXPECT_TRUE(StartupCheck::mainDatabase(db).ok());
    // The end state is what counts: no recovery folder remains after a good start.
    EXPECT_TRUE(copies(runPath + u"Data"_s).isEmpty());
}

TEST_F(StartupCopyTest, ADamagedFileWithoutAJournalIsSaidToBeUnchanged)
{
    AppCore::reset();
    const QString db = runPath + u"Data/EPData.ini"_s;
    {
        // The inner block closes the file, so the text is on disk before it is summed and checked.
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(0);
        f.write("not a database at all, only text that took its place.");
    }
    const QByteArray before = sum(db);
    const StartupProblem problem = StartupCheck::mainDatabase(db);
    EXPECT_TRUE(problem.damaged);
    EXPECT_TRUE(problem.unchanged);
    EXPECT_TRUE(problem.copy.isEmpty());
    EXPECT_TRUE(problem.message().contains(u"程序没有改动这个文件"_s));
    EXPECT_EQ(sum(db), before);
}

} // namespace
