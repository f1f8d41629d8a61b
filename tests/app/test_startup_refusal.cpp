// A run folder or main database that cannot serve: one message naming the file and the reason, a non-zero
// exit, no main window, and the file left byte for byte as it was.
#include "support/FileFacts.h"
#include "support/HotJournal.h"
#include "support/RunFolderFixture.h"

#include "app/MainMDI.h"
#include "app/Program.h"
#include "core/AppCore.h"
#include "bankbills/CheckDIVA.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;
using FileFacts::checksum;

namespace {

// Startup is run against databases and folders that are spoiled, forbidden or locked, and the
// tests check the message, the result and the bytes left behind. A table of cases drives one
// parameterized test: spoil the folder, reset the core, run the program, compare. Cases that rely
// on permission bits are skipped for the superuser, and a separate test then runs the whole table
// in a child process under another user id. The remaining tests hold SQLite locks from a second
// connection, first during startup and then during a write by the running program.
void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// ASSERT_TRUE returns from the function it stands in, so a failure is recorded here and the caller
// goes on.
void setMode(const QString& path, QFile::Permissions mode)
{
    ASSERT_TRUE(QFile::setPermissions(path, mode));
}

// On a folder the execute bit is the right to enter it.
constexpr QFile::Permissions kDirOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// The folder can be listed and entered, but no entry can be created or removed, so SQLite could
// not create or delete a journal there.
constexpr QFile::Permissions kDirReadOnly = QFile::ReadOwner | QFile::ExeOwner;

// The cases are written by position, so the order of the fields matters. The two flags at the end
// may be left out and are then false.
struct RefusalCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Spoils the filled run folder (given with its trailing separator).
    std::function<void(const QString& run)> spoil;
    // The file or folder the message names, relative to the run folder ("" for the folder itself).
    QString named;
    // A part of the message is enough; the test looks for it with contains().
    QString reason;
    // Permission bits do not stop the superuser; these run as another user (see below).
    bool needsUnprivileged = false;
    // Only a damaged file is worth restoring from a backup.
    bool advisesBackup = false;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString kDb = u"Data/EPData.ini"_s;

// The number of rows is repeated in the expected output of UnprivilegedCasesRunAsAnotherUser, so a
// new case must change both.
const RefusalCase kCases[] = {
    {"RandomBytes",
     [](const QString& run) {
         // The fixed seed gives the same bytes in each run.
         QRandomGenerator gen(17);
         QByteArray bytes(8192, '\0');
         for (char& c : bytes)
             c = char(gen.bounded(256));
         writeFile(run + kDb, bytes);
     },
     kDb, u"不是本程序的数据库"_s, false, true},
    {"EmptyFile", [](const QString& run) { writeFile(run + kDb, {}); }, kDb, u"数据库文件是空的（0 字节）"_s, false,
     true},
    {"NoConfigTable",
     [](const QString& run) {
         // Dropping the table through SQLite leaves a well-formed database that lacks just this
         // table.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(QFile::encodeName(run + kDb).constData(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db, "drop table configtable", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
     },
     kDb, u"缺少程序自带的数据表：configtable。"_s, false, true},
    {"DamagedPages",
     [](const QString& run) {
         QFile f(run + kDb);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         // Keep the header and the schema page; spoil the pages behind them.
         ASSERT_TRUE(f.seek(8192));
         // ReadWrite does not truncate, so bytes 8192 to 24575 are overwritten in place and the
         // start of the file still identifies it as SQLite.
         f.write(QByteArray(16384, '\xab'));
     },
     kDb, u"损坏"_s, false, true},
    {"FolderInPlaceOfTheFile",
     [](const QString& run) {
         // A folder cannot be created where a file of that name exists.
         ASSERT_TRUE(QFile::remove(run + kDb));
         ASSERT_TRUE(QDir().mkpath(run + kDb));
     },
     kDb, u"文件夹"_s},
    {"UnreadableFile", [](const QString& run) { setMode(run + kDb, QFile::WriteOwner); }, kDb, u"无权读取"_s, true},
    {"ReadOnlyFile", [](const QString& run) { setMode(run + kDb, QFile::ReadOwner); }, kDb, u"无权写入"_s, true},
    {"ReadOnlyDataFolder", [](const QString& run) { setMode(run + u"Data"_s, kDirReadOnly); }, u"Data"_s,
     u"数据库所在的文件夹"_s, true},
    {"ReadOnlyRunFolder", [](const QString& run) { setMode(run, kDirReadOnly); }, QString(), u"运行文件夹"_s, true},
    {"RunFolderIsAFile",
     [](const QString& run) {
         ASSERT_TRUE(QDir(run).removeRecursively());
         // cleanPath drops the trailing separator, without which the path could not name a file.
         writeFile(QDir::cleanPath(run), "not a folder");
     },
     QString(), u"无法建立运行文件夹"_s},
    // A crash left a journal, and the program may not write the database (or its folder) to roll it back.
    {"JournalOfAReadOnlyFile",
     [](const QString& run) {
         // The journal is made while the file can still be written; the mode is changed
         // afterwards.
         QString why;
         ASSERT_TRUE(HotJournal::leave(run + kDb, &why)) << why.toStdString();
         setMode(run + kDb, QFile::ReadOwner);
     },
     kDb + u"-journal"_s, u"无权写入数据库文件或它所在的文件夹"_s, true},
    {"JournalInAReadOnlyFolder",
     [](const QString& run) {
         QString why;
         ASSERT_TRUE(HotJournal::leave(run + kDb, &why)) << why.toStdString();
         setMode(run + u"Data"_s, kDirReadOnly);
     },
     kDb + u"-journal"_s, u"无权写入数据库文件或它所在的文件夹"_s, true},
};

class StartupRefusalTest : public RunFolderTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void TearDown() override
    {
        // Let the temporary folder go again.
        QFile::setPermissions(runPath, kDirOpen);
        // Modes are restored from the outside in, because the inner paths are reached through the
        // folders. Results are not checked, since some cases have removed these paths.
        QFile::setPermissions(runPath + u"Data"_s, kDirOpen);
        QFile::setPermissions(runPath + kDb, QFile::ReadOwner | QFile::WriteOwner);
        RunFolderTest::TearDown();
    }
};

TEST_P(StartupRefusalTest, TellsWhyEndsAndLeavesTheFileAlone)
{
    const RefusalCase& c = GetParam();
    if (c.needsUnprivileged && geteuid() == 0)
        GTEST_SKIP() << "run as another user by UnprivilegedCasesRunAsAnotherUser";
    // Taken before the folder is spoiled, as an unreadable file cannot be hashed later.
    const QByteArray pristine = checksum(path(kDb));
    c.spoil(runPath);
    AppCore::reset();
    // The permission cases change no byte (and may not be read now).
    const QFileInfo spoiled(path(kDb));
    // An existing file that cannot be read is compared with its hash from before; otherwise the
    // spoiled content is the reference.
    const QByteArray before = spoiled.exists() && !spoiled.isReadable() ? pristine : checksum(path(kDb));
    // Hidden entries are included, so any file the refused start adds to or removes from the
    // folder is noticed.
    const QStringList filesBefore = QDir(path(u"Data"_s)).entryList(QDir::AllEntries | QDir::Hidden);

    EXPECT_EQ(runProgram(*qApp), kStartupFailed);

    EXPECT_EQ(Tfm_Main::instance(), nullptr);
    // Must be an ASSERT, because first() needs a record.
    ASSERT_EQ(prompts->records.size(), 1) << prompts->texts().join(u"|"_s).toStdString();
    const PromptRecord& shown = prompts->records.first();
    // For an empty name, cleanPath removes the trailing separator: "/tmp/run/" becomes "/tmp/run".
    const QString named = QDir::toNativeSeparators(QDir::cleanPath(runPath + c.named));
    EXPECT_TRUE(shown.text.contains(named)) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(c.reason)) << shown.text.toStdString();
    EXPECT_FALSE(shown.text.contains(u"系统已就绪"_s));
    // Comparing with the flag checks both directions: the advice must appear for damaged files and
    // be absent for the others.
    EXPECT_EQ(shown.text.contains(u"请从备份中恢复"_s), c.advisesBackup) << shown.text.toStdString();
    if (c.named.endsWith(u"-journal"_s)) {
        EXPECT_TRUE(shown.text.contains(u"程序没有改动数据库文件和这个日志文件"_s)) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(u"两个文件都不能删除"_s));
    }
    // The file has to be readable again before it is hashed. The existence checks are needed
    // because setMode() fails on a missing path.
    if (QFileInfo::exists(path(kDb)))
        setMode(path(kDb), QFile::ReadOwner | QFile::WriteOwner);
    if (QFileInfo::exists(path(u"Data"_s)))
        setMode(path(u"Data"_s), kDirOpen);
    EXPECT_EQ(checksum(path(kDb)), before);
    EXPECT_EQ(QDir(path(u"Data"_s)).entryList(QDir::AllEntries | QDir::Hidden), filesBefore);
}

// The prefix Refusal is part of the filter given to the child process below and must match it.
INSTANTIATE_TEST_SUITE_P(Refusal, StartupRefusalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(StartupRefusalAsUser, UnprivilegedCasesRunAsAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the permission cases ran directly";
    if (QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
        GTEST_SKIP() << "setpriv is missing";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A temporary folder is open to its owner alone, but the child runs under another user id and
    // needs to write in its home.
    QFile::setPermissions(home.path(), QFile::Permissions(0x7777));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"TMPDIR"_s, u"/tmp"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // This folder belongs to the user who started the tests, so the child must not be pointed to
    // it.
    env.remove(u"XDG_RUNTIME_DIR"_s);
    env.remove(u"SLIPWRIGHT_HOME"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The supplementary groups are cleared too, as they could still grant access. The filter
    // selects just the table's cases, so the child does not start a further child.
    child.start(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                               QCoreApplication::applicationFilePath(), u"--gtest_filter=Refusal/StartupRefusalTest.*"_s});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // Skipped tests still give exit code 0, so the output is searched as well.
    EXPECT_FALSE(out.contains(u"SKIPPED"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 12 tests"_s)) << out.toStdString();
}

// Holds the main database the way a second copy of the program does in the middle of a write.
class Holder {
public:
    // "begin exclusive" takes the lock at once, while a plain "begin" would wait for the first
    // access.
    explicit Holder(const QString& file)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &m_db);
        m_locked = sqlite3_exec(m_db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Holder() { release(); }
    // Tells whether the constructor got the lock; release() does not change the answer.
    bool locked() const { return m_locked; }
    // May be called repeatedly: the prompts, the test and the destructor all do so. The
    // transaction wrote nothing, so the rollback leaves the content as it was.
    void release()
    {
        if (m_db) {
            sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }

private:
    sqlite3* m_db = nullptr;
    bool m_locked = false;
};

// Answers the first "in use" question after the other program let go.
class ReleasingPrompts : public ScriptedPrompts {
public:
    // Not owned; the holder must outlive the prompts' use of it. Null means there is nothing to
    // release.
    Holder* holder = nullptr;
    QMessageBox::StandardButton messageBox(const QString& text, const QString& caption, PromptIcon icon,
                                           QMessageBox::StandardButtons b,
                                           QMessageBox::StandardButton defaultButton) override
    {
        // The lock goes before the scripted answer is returned, so the attempt that follows Retry
        // finds the database free.
        if (holder)
            holder->release();
        return ScriptedPrompts::messageBox(text, caption, icon, b, defaultButton);
    }
};

using LockedStartupTest = RunFolderTest;

TEST_F(LockedStartupTest, InUseOffersToTryAgainAndCancelEnds)
{
    // Hash before locking: on POSIX systems, closing any descriptor of a file drops the process's
    // locks on it, including those of the holder.
    const QByteArray before = checksum(path(kDb));
    Holder other(path(kDb));
    ASSERT_TRUE(other.locked());
    // Retry leads to a second attempt, which meets the same lock and asks again; Cancel then ends
    // the start. That makes two prompts.
    prompts->buttons << QMessageBox::Retry << QMessageBox::Cancel;
    AppCore::reset();
    EXPECT_EQ(runProgram(*qApp), kStartupFailed);
    ASSERT_EQ(prompts->records.size(), 2);
    for (const PromptRecord& r : prompts->records) {
        EXPECT_TRUE(r.text.contains(u"正被另一个运行中的程序使用"_s)) << r.text.toStdString();
        EXPECT_TRUE(r.text.contains(QDir::toNativeSeparators(QDir::cleanPath(path(kDb)))));
        EXPECT_EQ(r.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    }
    other.release();
    EXPECT_EQ(checksum(path(kDb)), before);
}

TEST_F(LockedStartupTest, TryingAgainAfterTheOtherLetGoStarts)
{
    auto releasing = std::make_shared<ReleasingPrompts>();
    Holder other(path(kDb));
    ASSERT_TRUE(other.locked());
    releasing->holder = &other;
    releasing->buttons << QMessageBox::Retry;
    // The services are applied again after the swap and before the start, so that the new prompts
    // are the ones asked.
    prompts = releasing;
    applyServices();
    AppCore::reset();
    std::unique_ptr<Tfm_Main> main(startMainWindow());
    ASSERT_NE(main, nullptr);
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(releasing->records.size(), 1);
    EXPECT_EQ(main->statusPanel(0)->text(), u"系统已就绪"_s);
    // Same order as a normal close: first the window, then the draft it opened, then the pending
    // events.
    main.reset();
    delete fmCheckDIVA.data();
    QApplication::processEvents();
}

} // namespace

namespace {

// During work: a statement that waits for another program's lock shows that it waits, and a write that gives
// up reports the failure.
class LockedWorkTest : public RunFolderTest {
protected:
    void TearDown() override
    {
        // The limit is shared by the process, so it is put back here, where a test that ended
        // early also passes.
        Db::setBusyLimit(limit);
        RunFolderTest::TearDown();
    }
    // Read when the fixture is built, before the test body changes the limit.
    int limit = Db::busyLimit();
};

TEST_F(LockedWorkTest, AWaitingWriteShowsItAndFailsLoudly)
{
    Tfm_Main main;
    QCoreApplication::processEvents();
    // Read after the pending events, as the settled text that must come back later.
    const QString ready = main.statusPanel(0)->text();
    Db::setBusyLimit(700);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path(kDb)).constData(), &other), SQLITE_OK);
    // A write of the other program in progress: readers still read, writers wait.
    ASSERT_EQ(sqlite3_exec(other, "begin immediate; update configtable set cvalue = cvalue", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // The other connection keeps its lock, so waiting cannot succeed and the write has to end in
    // an exception.
    EXPECT_THROW(AppCore::instance().setConfigByname(u"DefaultPrinter"_s, u"mine"_s), DbError);
    // No events are processed between the failed write and these checks, because the waiting text
    // and cursor are taken back during event processing.
    EXPECT_EQ(main.statusPanel(0)->text(), u"数据库正被其他用户使用，正在等待…"_s);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.statusPanel(0)->text(), ready);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed write must not show up as the current value.
    EXPECT_NE(AppCore::instance().configValue(u"DefaultPrinter"_s), u"mine"_s);
    // The same call succeeds once the lock is gone, so the earlier failure has not left the
    // connection unusable.
    AppCore::instance().setConfigByname(u"DefaultPrinter"_s, u"mine"_s);
    EXPECT_EQ(AppCore::instance().configValue(u"DefaultPrinter"_s), u"mine"_s);
}

} // namespace
