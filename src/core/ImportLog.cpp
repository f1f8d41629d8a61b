#include "core/ImportLog.h"

#include "core/AppCore.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

ImportLog::ImportLog() : ImportLog(defaultPath()) {}

ImportLog::ImportLog(const QString& path) : m_ini(path) {}

QString ImportLog::defaultPath()
{
    return QDir(AppCore::instance().runPath()).filePath(u"ImportLog.txt"_s);
}

bool ImportLog::begin()
{
    for (const QString& section : {kLog, kErr, kInfo})
        m_ini.eraseSection(section);
    if (!m_ini.flush())
        return false;
    // A first run finds no sections to erase; the log is there to be viewed all the same.
    QFile f(path());
    return f.exists() || f.open(QIODevice::WriteOnly);
}

void ImportLog::info(const QString& key, const QString& value)
{
    m_ini.writeString(kInfo, key, value);
}

void ImportLog::skipped(int sheetRow, const QString& why)
{
    m_ini.writeString(kLog, u"N"_s + QString::number(sheetRow), why);
}

void ImportLog::failed(int sheetRow, const QString& what)
{
    m_ini.writeString(kErr, u"N"_s + QString::number(sheetRow), what);
}
