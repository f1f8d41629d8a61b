#pragma once
// The values an import cut to what their place takes. The log names every one (row, column, limit); the
// result the user reads counts them, one line a column, so that it fits a screen however many rows were cut.
#include <QList>
#include <QString>
#include <QStringList>

class ImportLog;

struct ImportCut {
    int sheetRow = 0;
    QString column;
    int maxBytes = 0;
};

class ImportCuts {
public:
    void add(int sheetRow, const QString& column, int maxBytes);
    bool isEmpty() const { return m_cuts.isEmpty(); }
    const QList<ImportCut>& all() const { return m_cuts; }
    // Rows with at least one cut value.
    int rows() const;
    // "读取的 N 行中有 M 行的内容超过了可容纳的长度，已截断：" and a line a column ("【收款人全称】3 个，截为
    // 80 字节"), at most kColumnsNamed of them, then where the log is. Empty without cuts.
    QStringList summary(int rowsRead, const QString& logPath) const;
    // Every cut into the log, the notes of a row joined.
    void writeTo(ImportLog& log) const;

    static constexpr int kColumnsNamed = 12;

private:
    QList<ImportCut> m_cuts;
};
