// Reading a 6,000-row, 18-column workbook (the largest one an import takes) into memory.
#include "core/SheetReader.h"
#include "support/CraftedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

static void BM_ReadXlsx6000Rows(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drafts.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* day = workbook_add_format(wb);
    format_set_num_format(day, "yyyy-mm-dd");
    for (int c = 0; c < 18; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), "标题", nullptr);
    for (int r = 1; r < 6000; ++r) {
        for (int c = 0; c < 14; ++c)
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), QByteArray("文本" + QByteArray::number(r % 97)).constData(), nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 14, 6222020200012.0 + r, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 15, 1234.56 + r, nullptr);
        lxw_datetime d{2026, 3, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(ws, lxw_row_t(r), 16, &d, day);
        worksheet_write_number(ws, lxw_row_t(r), 17, r, nullptr);
    }
    workbook_close(wb);
    for (auto _ : state) {
        SheetReader sheet;
        if (!sheet.open(path) || sheet.rowCount() != 6000) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(sheet.value(6000, 17));
    }
}
BENCHMARK(BM_ReadXlsx6000Rows)->Unit(benchmark::kMillisecond);

// A 2.5 MB workbook of 6,001 rows naming 900,000 shared strings (about 60 MB unzipped). The peak of the
// resident memory is reported as a counter.
static void BM_ReadXlsx900000SharedStrings(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strings.xlsx"));
    if (!CraftedFiles::writeSharedStringsXlsx(path, 6001, 150, 900000, "甲乙丙丁戊己庚辛壬癸子丑")) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    for (auto _ : state) {
        SheetReader sheet;
        const bool ok = sheet.open(path);
        benchmark::DoNotOptimize(ok);
        state.counters["rows"] = sheet.rowCount();
        state.counters["refused"] = sheet.overBudget() ? 1 : 0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["zip_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_ReadXlsx900000SharedStrings)->Unit(benchmark::kMillisecond)->Iterations(3);
