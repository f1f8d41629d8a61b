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

QString ImportLog::failureText() const
{
    return u"导入日志无法写入："_s + QDir::toNativeSeparators(path()) + u"："_s + m_ini.lastError();
}

QString ImportLog::oneLine(const QString& value)
{
    // An INI value ends at its line: each line break becomes a blank, so sentences stay apart and a text from
    // the sheet cannot start a key or a section of its own.
    QString out = value;
    out.replace(u"\r\n"_s, u" "_s);
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    // A text ending in a line break ends there.
    while (out.endsWith(u' ') && value.endsWith(u'\n'))
        out.chop(1);
    return out;
}

void ImportLog::info(const QString& key, const QString& value)
{
    m_ini.writeString(kInfo, key, oneLine(value));
}

void ImportLog::skipped(int sheetRow, const QString& why)
{
    m_ini.writeString(kLog, u"N"_s + QString::number(sheetRow), oneLine(why));
}

void ImportLog::cut(int sheetRow, const QString& note)
{
    const QString key = u"Cut"_s + QString::number(sheetRow);
    const QString before = m_ini.readString(kInfo, key, QString());
    m_ini.writeString(kInfo, key, oneLine(before.isEmpty() ? note : before + u"；"_s + note));
}

void ImportLog::failed(int sheetRow, const QString& what)
{
    m_ini.writeString(kErr, u"N"_s + QString::number(sheetRow), oneLine(what));
}

void ImportLog::cutCells(const std::vector<SheetReader::Place>& cells, int limit)
{
    for (const SheetReader::Place& p : cells)
        m_ini.writeString(kLog, u"N%1C%2"_s.arg(p.row).arg(p.column),
                          u"第%1行第%2列的内容超过%3个字符，只导入了前%3个字符"_s.arg(p.row).arg(p.column).arg(limit));
}
