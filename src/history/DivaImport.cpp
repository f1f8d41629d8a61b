/*
 * Copies the rows of a sheet into MultiPrintDIVA and reports how the run ended. Each row passes
 * through the same stages: read the mapped cells, skip it if blank, settle the currency, cut
 * values to their box sizes, then insert it through BatchedWrites. The field list from
 * divaImportFields() fixes the order of the cells, the insert columns and the bound values alike.
 * A stop for the row cap or an unknown currency goes into stopMessage directly, while a database
 * error is gathered in failure and replaces it at the end.
 */
#include "history/DivaImport.h"

#include "core/BoxFit.h"
#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/Functions.h"
#include "core/ImportLog.h"
#include "core/Lookups.h"
#include "core/SheetReader.h"
#include "history/DivaImportFields.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kCurrency = u"币种"_s;

} // namespace

QString DivaImport::unknownCurrencyMessage(int row, const QString& currency)
{
    // The sheet's own text is filled in last, so a percent sign in it cannot be mistaken for a
    // place marker.
    return u"导入中止，第 %1 行币种(%2)不能识别，请填写正确的币种(比如：人民币，欧元等)."_s.arg(row).arg(SheetReader::quoted(currency));
}

QString DivaImport::resultText(const QString& stopMessage, int successes, int skipped, const QStringList& cutSummary)
{
    QString text = stopMessage.isEmpty() ? u"导入完成，"_s : stopMessage + u"\r\n"_s;
    text += u"共有 "_s + QString::number(successes) + u" 条导入成功！\r\n"_s;
    if (skipped > 0)
        text += u" 其中跳过了"_s + QString::number(skipped) + u" 条重复的或无效(单位、联系人、电话都为空)的记录！"_s;
    for (const QString& line : cutSummary)
        text += u"\r\n"_s + line;
    return text;
}

DivaImport::Result DivaImport::run(const SheetReader& sheet, const QList<int>& fieldColumns, const QSqlDatabase& db)
{
    Result result;
    const QList<DivaImportField>& fields = divaImportFields();
    // A sheet holding only titles passes this test: hadRows is set, the loop from row 2 has
    // nothing to do, and the result reports 0 imported rows.
    if (sheet.rowCount() < 1) {
        result.text = kNoData;
        return result;
    }
    result.hadRows = true;

    QStringList columns;
    QStringList marks;
    int currencyField = -1;
    // Columns and marks are built in field order because the values are later bound by field
    // index. 票据状态 is a literal '0' in the statement and takes no bound value.
    for (int f = 0; f < fields.size(); ++f) {
        columns << Db::quoteIdent(fields[f].column);
        marks << u"?"_s;
        if (fields[f].column == kCurrency)
            currencyField = f;
    }
    const QString insert = u"insert into MultiPrintDIVA ("_s + columns.join(u", "_s) + u", [票据状态]) values ("_s
                           + marks.join(u", "_s) + u", '0')"_s;

    QSqlDatabase conn = db;
    // Each batch of rows takes the write lock first, so another copy's write is waited for; a database error
    // ends the run and is named, and the rows of the batches committed before it stay.
    BatchedWrites writes(conn);
    QString failure;
    // Runs a step and turns a DbError into the failure text. It returns true whenever failure is
    // set, also by an earlier step.
    const auto failed = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            failure = u"导入中止，"_s + failureReason(e);
        }
        return !failure.isEmpty();
    };
    QSqlQuery q(conn);
    if (!q.prepare(insert))
        failure = u"导入中止，"_s + failureReason(dbErrorOf(q.lastError()));
    Lookups lookups(conn);
    QHash<QString, bool> known;
    QString currencyDefault;

    for (int r = 2; failure.isEmpty() && r <= sheet.rowCount(); ++r) {
        // The cap is noticed only when row 6001 exists. A sheet of exactly 6000 rows, which is
        // 5999 rows below the titles, runs to its end without the message.
        if (r > kLastRow) {
            result.stopMessage = kRowCapMessage;
            break;
        }
        QStringList values;
        bool blank = true;
        for (int f = 0; f < fields.size(); ++f) {
            // A mapping shorter than the field list counts as "not imported" for the remaining
            // fields, whose values stay empty.
            const int slot = f < fieldColumns.size() ? fieldColumns[f] : -1;
            QString v;
            if (slot >= 1)
                v = trimText(fields[f].displayed ? sheet.displayed(r, slot) : sheet.value(r, slot));
            blank = blank && v.isEmpty();
            values << v;
        }
        // Tested before the currency is looked at, so an empty row never triggers the question
        // about a default currency.
        if (blank) {
            ++result.blank;
            if (progress)
                progress(r - 1);
            continue;
        }
        if (currencyField >= 0) {
            QString& currency = values[currencyField];
            // "人民币元" is shortened to "人民币" before the lookup: the 4 characters found are replaced
            // by 3.
            const qsizetype at = currency.indexOf(u"人民币元"_s);
            if (at >= 0)
                currency.replace(at, 4, u"人民币"_s);
            if (!currency.isEmpty()) {
                // Unknown names are cached as well as known ones, but an unknown one ends the run
                // on the spot.
                auto it = known.find(currency);
                if (it == known.end()) {
                    QString code;
                    lookups.getMoneyCodeByName(currency, code);
                    it = known.insert(currency, !code.isEmpty());
                }
                if (!it.value()) {
                    result.stopMessage = unknownCurrencyMessage(r, currency);
                    break;
                }
            } else {
                // Nothing waits for another copy while the user answers.
                if (currencyDefault.isEmpty() && askDefaultCurrency && !failed([&] { writes.commit(); })
                    && askDefaultCurrency())
                    currencyDefault = u"人民币"_s;
                // If the user declined, the default is still empty: the row keeps an empty
                // currency and the question returns at the next such row.
                currency = currencyDefault;
            }
        }
        // Apostrophes are removed from the fields read as displayed before the fitting below, so
        // that they do not use up room in the box.
        for (int f = 0; f < fields.size(); ++f)
            if (fields[f].displayed)
                values[f].remove(u'\'');
        // A value goes into the list as its box on the form takes it, never longer.
        for (int f = 0; f < fields.size(); ++f) {
            const BoxFitResult fitted = BoxFit::fit(values[f], BoxRoom{fields[f].maxBytes});
            if (fitted.cut) {
                values[f] = fitted.text;
                result.cuts.add(r, fields[f].column, fields[f].maxBytes);
            }
        }
        const bool written = !failed([&] {
            // beginRow() has to come before the insert and rowWritten() after it has succeeded, so
            // a row that fails is not reported as written.
            writes.beginRow();
            for (int f = 0; f < values.size(); ++f)
                q.bindValue(f, Db::bound(values[f]));
            if (!q.exec())
                throw dbErrorOf(q.lastError());
            writes.rowWritten();
        });
        if (!written)
            break;
        if (progress)
            progress(r - 1);
    }
    q.finish();
    // The rows written stay imported however the run ended.
    if (failure.isEmpty())
        failed([&] { writes.commit(); });
    else
        writes.commitWhatIsWritten();
    // This also covers a failure of the closing commit, which then takes precedence over a row cap
    // or currency message.
    if (!failure.isEmpty())
        result.stopMessage = failure;
    // Counts the rows committed, not the inserts executed, so rows lost with a failed batch are
    // not reported as imported.
    result.successes = writes.committed();
    result.text = resultText(result.stopMessage, result.successes, result.blank,
                             result.cuts.summary(result.successes + result.blank, ImportLog::defaultPath()));
    return result;
}
