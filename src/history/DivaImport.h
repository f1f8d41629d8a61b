#pragma once
// The import run of acceptance drafts from a sheet into MultiPrintDIVA, without a window: one row per sheet
// row from row 2, at most up to row 6000, in batches under the write lock; blank rows skipped; currencies checked
// against the currency list (each name looked up once per run).
#include "core/ImportCuts.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class SheetReader;

class DivaImport {
public:
    static constexpr int kLastRow = 6000;
    static inline const QString kRowCapMessage = QStringLiteral("导入中止，一次最大行数为6000");
    static inline const QString kNoData = QStringLiteral("导入完成，所选数据文件不存在有效数据！");
    static inline const QString kEmptyCurrencyQuestion = QStringLiteral("币种不能为空，是否默认置为人民币");

    // Asked at a row with an empty currency while no default was agreed; true makes 人民币 the default.
    std::function<bool()> askDefaultCurrency;
    // After each sheet row handled, with the number handled so far.
    std::function<void(int handled)> progress;

    struct Result {
        bool hadRows = false;  // the sheet had a row (titles at least)
        int successes = 0;
        int blank = 0;         // rows whose imported fields were all empty
        ImportCuts cuts;       // a value longer than its box takes, cut: row, column and limit of each
        QString stopMessage;   // why the run stopped early (a database error named); empty when it ran to the end
        QString text;          // the result text the form shows and logs
    };

    // fieldColumns: one sheet column (1-based) per field of divaImportFields(), below 1 for a field not imported.
    Result run(const SheetReader& sheet, const QList<int>& fieldColumns, const QSqlDatabase& db);

    // The result text: the stop message and CR LF when stopped, then "[导入完成，]共有 N 条导入成功！" CR LF and,
    // with rows skipped, the skipped sentence; then the lines of the cuts' summary.
    static QString resultText(const QString& stopMessage, int successes, int skipped,
                              const QStringList& cutSummary = {});
    static QString unknownCurrencyMessage(int row, const QString& currency);
};
