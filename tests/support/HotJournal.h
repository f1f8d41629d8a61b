#pragma once
// A writer that dies in the middle of a transaction: a child process begins one on the main database, writes
// enough rows that pages reach the file itself, and is killed. The file then holds half a transaction, and
// its journal the pages that put it back.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace HotJournal {

inline QString journalOf(const QString& database)
{
    return database + QStringLiteral("-journal");
}

inline bool leave(const QString& database, QString* why = nullptr)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    static const char* const kWriter = R"(import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("pragma cache_size = 1")
c.execute("begin")
c.execute("insert into DataDIVATable ([模板种类], [金额]) with recursive n(i) as "
          "(select 1 union all select i + 1 from n where i < 20000) select 'unfinished', i from n")
c.execute("update configtable set cvalue = 'unfinished'")
print("ready", flush=True)
time.sleep(120)
)";
    QProcess child;
    child.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kWriter), database});
    if (!child.waitForStarted(120000))
        return fail(QStringLiteral("python3 does not start"));
    QByteArray out;
    while (!out.contains("ready")) {
        if (!child.waitForReadyRead(120000))
            return fail(QStringLiteral("the writer stopped: ") + QString::fromUtf8(child.readAllStandardError()));
        out += child.readAllStandardOutput();
    }
    child.kill();
    child.waitForFinished(120000);
    if (QFileInfo(journalOf(database)).size() <= 0)
        return fail(QStringLiteral("no journal was left"));
    return true;
}

} // namespace HotJournal
