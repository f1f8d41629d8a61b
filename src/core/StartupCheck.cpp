#include "core/StartupCheck.h"

#include "core/Database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

QString StartupProblem::message() const
{
    if (kind == Kind::InUse)
        return u"数据库文件正被另一个运行中的程序使用（已锁定）：\n"_s + where
               + u"\n\n请等另一个程序完成后按“重试”，或按“取消”退出。"_s;
    QString text = u"程序无法启动：\n"_s + where + u"\n\n原因："_s + reason;
    // What the start did to the file is said as it is: only a file byte for byte as it was is "not changed".
    const QString copied = copy.isEmpty()
        ? QString()
        : u"\n\n启动前，数据库文件和它的日志文件已原样复制到：\n"_s + copy;
    if (kind == Kind::Journal) {
        if (unchanged)
            text += u"\n\n程序没有改动数据库文件和这个日志文件。两个文件都不能删除：删除日志文件会损坏数据库。"
                    u"让程序可以写入数据库文件和它所在的文件夹后再启动，程序会自动把数据库恢复到最后一次保存时的状态。"_s;
        text += copied;
    } else if (damaged) {
        if (unchanged)
            text += u"\n\n程序没有改动这个文件。请从备份中恢复它，或把它交给技术支持处理。"_s;
        else
            text += u"\n\n程序启动时用日志文件改动了这个文件。请从备份中恢复它，或把它和下面的副本交给技术支持处理。"_s;
        text += copied;
    } else if (QFileInfo(where).isFile()) {
        if (unchanged)
            text += u"\n\n程序没有改动这个文件。"_s;
        text += copied;
    }
    return text;
}

namespace StartupCheck {

static StartupProblem checkDatabase(const QString& path);

static StartupProblem fatal(const QString& where, const QString& reason)
{
    return {StartupProblem::Kind::Fatal, QDir::toNativeSeparators(where), reason};
}

static StartupProblem damage(const QString& where, const QString& reason)
{
    return {StartupProblem::Kind::Fatal, QDir::toNativeSeparators(where), reason, true};
}

static StartupProblem inUse(const QString& where)
{
    return {StartupProblem::Kind::InUse, QDir::toNativeSeparators(where), {}};
}

static bool canWrite(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

StartupProblem runFolder(const QString& folder)
{
    const QString dir = QDir::cleanPath(folder);
    if (!QDir().mkpath(dir))
        return fatal(dir, u"无法建立运行文件夹。"_s);
    // A trial file tells a read-only medium too, where permission bits would not.
    QTemporaryFile probe(dir + u"/.write-probe-XXXXXX"_s);
    if (!canWrite(dir) || !probe.open())
        return fatal(dir, u"程序无权在这个运行文件夹中写入文件（只读或权限不足）。"_s);
    return {};
}

// The tables the program ships and never creates itself (MatchColumn is made by the schema upgrade).
static const char* const kShippedTables[] = {
    "configtable", "CKTypeTable", "ckControl", "NameDict", "DMTable", "DMTable2", "coins",
    "UserTable", "CKPersonalInfoTable", "ClassPerson", "DataZPTable", "DataJZDTable", "DataDHDTable",
    "DataJKDTable", "DataDIVATable", "DataJWHTable", "DataDEFTable", "MultiPrintDIVA", "DataKDDTable",
    "ReceiverList",
};

static bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

// A journal left by a writer that died: a read-only connection may not roll it back.
static bool isHotJournal(int code)
{
    return code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY;
}

static QString sqliteReason(int code, const QString& detail)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB: return u"这个文件不是本程序的数据库（文件已损坏、被加密或被其他文件替换）。"_s;
    case SQLITE_CORRUPT: return u"数据库文件已损坏。"_s;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return u"无法打开这个文件。"_s;
    case SQLITE_IOERR: return u"读取文件时出错（磁盘或文件系统故障）。"_s;
    default: return u"数据库无法使用："_s + detail;
    }
}

namespace {

// What a read-only look at the database saw.
struct Inspection {
    bool opened = false;
    int rc = SQLITE_OK;
    QString detail;
    QStringList tables;
    QString check;
    bool failed() const { return rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW; }
};

Inspection inspect(const QByteArray& file)
{
    Inspection seen;
    sqlite3* db = nullptr;
    seen.rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    seen.opened = seen.rc == SQLITE_OK;
    auto done = [&] {
        if (seen.failed())
            seen.detail = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return seen;
    };
    if (!seen.opened)
        return done();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 250);
    if (!Db::harden(db)) {
        sqlite3_close(db);
        seen.rc = SQLITE_ERROR;
        seen.detail = u"数据库连接无法设为安全模式。"_s;
        return seen;
    }
    sqlite3_stmt* st = nullptr;
    seen.rc = sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table'", -1, &st, nullptr);
    if (seen.rc == SQLITE_OK) {
        while ((seen.rc = sqlite3_step(st)) == SQLITE_ROW)
            seen.tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    }
    sqlite3_finalize(st);
    if (seen.failed())
        return done();
    // A damaged page may sit behind a readable schema.
    seen.rc = sqlite3_prepare_v2(db, "pragma quick_check(1)", -1, &st, nullptr);
    if (seen.rc == SQLITE_OK && (seen.rc = sqlite3_step(st)) == SQLITE_ROW)
        seen.check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return done();
}

// Opens the database for writing once and reads it: SQLite rolls a hot journal back on the first read, so
// the file is again as the last finished save left it. The result code of that read.
int rollBack(const QByteArray& file, QString* detail)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 250);
        if (!Db::harden(db)) {
            sqlite3_close(db);
            *detail = u"数据库连接无法设为安全模式。"_s;
            return SQLITE_ERROR;
        }
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        *detail = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc;
}

} // namespace

QString copyFolder(const QString& path)
{
    return path + u".before-recovery-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
}

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

// Copies the file into the folder and reads the copy back: a copy is trusted only when it is the same bytes.
bool copyChecked(const QString& file, const QString& folder)
{
    const QString target = folder + u"/"_s + QFileInfo(file).fileName();
    if (!QFile::copy(file, target))
        return false;
    const QByteArray want = digest(file);
    return !want.isEmpty() && digest(target) == want;
}

} // namespace

StartupProblem mainDatabase(const QString& path)
{
    const QString journal = path + u"-journal"_s;
    QString copy;
    // Without the right to write, SQLite leaves the journal where it is and the database as it is.
    const bool mayWrite = canWrite(path) && canWrite(QFileInfo(path).absolutePath());
    if (mayWrite && QFileInfo(journal).isFile() && QFileInfo(journal).size() > 0 && QFileInfo(path).isFile()) {
        copy = copyFolder(path);
        if (!QDir().mkpath(copy) || !copyChecked(path, copy) || !copyChecked(journal, copy)) {
            QDir(copy).removeRecursively();
            return fatal(path, u"程序上次没有正常结束，留下了日志文件；启动前无法把数据库文件和日志文件原样复制到"_s
                                   + QDir::toNativeSeparators(copy) + u"（磁盘已满或无权写入），所以没有用日志恢复数据库。"_s);
        }
    }
    StartupProblem problem = checkDatabase(path);
    if (copy.isEmpty())
        return problem;
    if (problem.ok()) {
        // The rollback gave a sound database: the copy is not needed.
        QDir(copy).removeRecursively();
        return problem;
    }
    const QString name = QFileInfo(path).fileName();
    problem.copy = QDir::toNativeSeparators(copy);
    problem.unchanged = digest(path) == digest(copy + u"/"_s + name)
                        && (!QFileInfo::exists(journal) || digest(journal) == digest(copy + u"/"_s + name + u"-journal"_s));
    return problem;
}

static StartupProblem checkDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fatal(path, u"找不到数据库文件，也无法从安装目录中补齐。"_s);
    if (info.isDir())
        return fatal(path, u"这里是一个文件夹，不是数据库文件。"_s);
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fatal(path, u"程序无权读取这个文件。"_s);
    }
    // SQLite keeps its journal beside the database.
    const bool mayWrite = canWrite(path) && canWrite(info.absolutePath());
    const QByteArray file = QFile::encodeName(path);
    Inspection seen = inspect(file);

    // A writer that died mid-save left a journal: roll it back before anything else looks at the file.
    if (isHotJournal(seen.rc)) {
        QString detail;
        if (mayWrite) {
            const int rc = rollBack(file, &detail);
            if (Db::isLockCode(rc))
                return inUse(path);
            seen = inspect(file);
        }
        if (isHotJournal(seen.rc)) {
            const QString reason = mayWrite
                ? u"程序上次没有正常结束，留下了这个日志文件，但无法用它恢复数据库："_s + detail
                : u"程序上次没有正常结束，留下了这个日志文件；程序无权写入数据库文件或它所在的文件夹，"
                  u"无法用它把数据库恢复到最后一次保存时的状态。"_s;
            return {StartupProblem::Kind::Journal, QDir::toNativeSeparators(path + u"-journal"_s),
                    reason + u"\n数据库文件："_s + QDir::toNativeSeparators(path)};
        }
    }

    if (QFileInfo(path).size() == 0)
        return damage(path, u"数据库文件是空的（0 字节）。"_s);
    if (!canWrite(path))
        return fatal(path, u"程序无权写入这个文件（文件只读或权限不足）。"_s);
    if (!canWrite(info.absolutePath()))
        return fatal(info.absolutePath(), u"程序无权在数据库所在的文件夹中写入文件（只读或权限不足）。"_s);

    if (Db::isLockCode(seen.rc))
        return inUse(path);
    if (seen.failed()) {
        const QString reason = sqliteReason(seen.rc, seen.detail);
        return isDamage(seen.rc) ? damage(path, reason) : fatal(path, reason);
    }
    if (seen.check != u"ok"_s)
        return damage(path, u"数据库文件已损坏（"_s + seen.check + u"）。"_s);

    QStringList missing;
    for (const char* t : kShippedTables) {
        if (!seen.tables.contains(QString::fromLatin1(t).toLower()))
            missing << QString::fromLatin1(t);
    }
    if (!missing.isEmpty())
        return damage(path, u"数据库中缺少程序自带的数据表："_s + missing.join(u"、"_s) + u"。"_s);
    return {};
}

} // namespace StartupCheck
