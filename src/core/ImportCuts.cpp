/*
 * Collects the values an import shortened and reports them in two ways, a summary by column for
 * the user and one log note per cut. Both read the same list, so cuts must be added before either
 * is asked for.
 */
#include "core/ImportCuts.h"

#include "core/BoxFit.h"
#include "core/ImportLog.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

void ImportCuts::add(int sheetRow, const QString& column, int maxBytes)
{
    m_cuts.append({sheetRow, column, maxBytes});
}

int ImportCuts::rows() const
{
    // A set, because a row with three cut columns still counts as one row.
    QSet<int> rows;
    for (const ImportCut& c : m_cuts)
        rows.insert(c.sheetRow);
    return int(rows.size());
}

QStringList ImportCuts::summary(int rowsRead, const QString& logPath) const
{
    if (m_cuts.isEmpty())
        return {};
    // Columns in the order they were first cut; a column cut to two limits (two targets) counts each.
    struct Column {
        QString name;
        int maxBytes;
        int cells;
    };
    QList<Column> columns;
    for (const ImportCut& c : m_cuts) {
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const Column& k) { return k.name == c.column && k.maxBytes == c.maxBytes; });
        if (it == columns.end())
            columns.append({c.column, c.maxBytes, 1});
        else
            ++it->cells;
    }
    QStringList out{u"读取的 %1 行中有 %2 行的内容超过了可容纳的长度，已截断："_s.arg(rowsRead).arg(rows())};
    // With 14 entries, twelve get a line of their own and the line after them reports the other 2.
    for (qsizetype i = 0; i < columns.size() && i < kColumnsNamed; ++i)
        out << u"【%1】%2 个，截为 %3 字节"_s.arg(columns[i].name).arg(columns[i].cells).arg(columns[i].maxBytes);
    if (columns.size() > kColumnsNamed)
        out << u"……另有 %1 列"_s.arg(columns.size() - kColumnsNamed);
    out << u"每一处截断见导入日志：%1"_s.arg(logPath);
    return out;
}

void ImportCuts::writeTo(ImportLog& log) const
{
    // Repeated rows are passed on as they are; the log joins their notes under one key.
    for (const ImportCut& c : m_cuts)
        log.cut(c.sheetRow, BoxFit::importCutNote(c.sheetRow, c.column, c.maxBytes));
}
