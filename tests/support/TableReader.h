#pragma once
// The rows of a written table as readers other than ours see them: openpyxl for .xlsx, Python's csv module for a
// GBK .csv (tests/support/read_table.py).
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace TableReader {

// The rows; empty with the reader's complaint when it could not read the file.
inline QList<QStringList> rows(const QString& file, QString* complaint = nullptr)
{
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral(SLIPWRIGHT_TEST_SOURCE_DIR) + QStringLiteral("/tests/support/read_table.py"), file});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        if (complaint)
            *complaint = QString::fromUtf8(p.readAllStandardError()) + p.errorString()
                         + QStringLiteral(" (scripts/install-deps installs python3-openpyxl)");
        return {};
    }
    QList<QStringList> out;
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        out << cells;
    }
    return out;
}

} // namespace TableReader
