#include "core/StartupCheck.h"

#include "core/Database.h"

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
    if (QFileInfo(where).isFile())
        text += u"\n\n程序没有改动这个文件。请从备份中恢复它，或把它交给技术支持处理。"_s;
    return text;
}

namespace StartupCheck {

static StartupProblem fatal(const QString& where, const QString& reason)
{
    return {StartupProblem::Kind::Fatal, QDir::toNativeSeparators(where), reason};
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

StartupProblem mainDatabase(const QString& path)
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
    if (!canWrite(path))
        return fatal(path, u"程序无权写入这个文件（文件只读或权限不足）。"_s);
    // SQLite keeps its journal beside the database.
    if (!canWrite(info.absolutePath()))
        return fatal(info.absolutePath(), u"程序无权在数据库所在的文件夹中写入文件（只读或权限不足）。"_s);

    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto done = [&db](StartupProblem p) {
        sqlite3_close(db);
        return p;
    };
    if (rc != SQLITE_OK)
        return done(fatal(path, sqliteReason(rc, QString::fromUtf8(sqlite3_errmsg(db)))));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 250);
    if (!Db::harden(db))
        return done(fatal(path, u"数据库连接无法设为安全模式。"_s));

    QStringList tables;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table'", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    }
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return done({StartupProblem::Kind::InUse, QDir::toNativeSeparators(path), {}});
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        return done(fatal(path, sqliteReason(rc, QString::fromUtf8(sqlite3_errmsg(db)))));

    // A damaged page may sit behind a readable schema.
    QString check;
    rc = sqlite3_prepare_v2(db, "pragma quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return done({StartupProblem::Kind::InUse, QDir::toNativeSeparators(path), {}});
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return done(fatal(path, sqliteReason(rc, QString::fromUtf8(sqlite3_errmsg(db)))));
    if (check != u"ok"_s)
        return done(fatal(path, u"数据库文件已损坏（"_s + check + u"）。"_s));

    QStringList missing;
    for (const char* t : kShippedTables) {
        if (!tables.contains(QString::fromLatin1(t).toLower()))
            missing << QString::fromLatin1(t);
    }
    if (!missing.isEmpty())
        return done(fatal(path, u"数据库中缺少程序自带的数据表："_s + missing.join(u"、"_s) + u"。"_s));
    return done({});
}

} // namespace StartupCheck
