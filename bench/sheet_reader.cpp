// Reading a 6,000-row, 18-column workbook (the largest one an import takes) into memory, and the first rows
// of larger ones.
#include "core/SheetReader.h"
#include "support/CraftedFiles.h"
#include "support/LargeWorkbooks.h"
#include "support/ResourceWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <malloc.h>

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

// A 4.9 MB workbook of 6,001 rows naming 900,000 shared strings (about 60 MB unzipped), what an export of
// 60,000 rows of 15 columns makes. The peak of the resident memory of the process, and its growth while
// reading, are reported as counters. Goals: at most 2 s and 200 MiB.
static void BM_ReadXlsx900000SharedStrings(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strings.xlsx"));
    if (!CraftedFiles::writeSharedStringsXlsx(path, 6001, 150, 900000, "甲乙丙丁戊己庚辛壬癸子丑")) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    double growth = 0;
    for (auto _ : state) {
        malloc_trim(0);
        ResourceWatch watch;
        SheetReader sheet;
        const bool ok = sheet.open(path);
        watch.stop();
        benchmark::DoNotOptimize(ok);
        state.counters["rows"] = sheet.rowCount();
        state.counters["refused"] = sheet.overBudget() ? 1 : 0;
        growth = std::max(growth, double(watch.memoryGrowth()) / double(ResourceWatch::kMiB));
    }
    state.counters["peak_growth_MiB"] = growth;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["zip_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_ReadXlsx900000SharedStrings)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first 6,000 rows of large ordinary exports, the share an import reads: the time, the growth of the
// program's peak memory while reading, and the CPU time of the .xls reader process. Goals: at most 2 s and
// 200 MiB each, the reader's CPU time at most a quarter of its limit.
static void readFirstRows(benchmark::State& state, const QString& path)
{
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    double growth = 0, childCpu = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        malloc_trim(0); // what an earlier read freed is not counted as room for this one
        ResourceWatch watch;
        SheetReader sheet;
        const bool ok = sheet.open(path);
        watch.stop();
        getrusage(RUSAGE_CHILDREN, &after);
        if (!ok || sheet.rowCount() != SheetReader::kMaxRows) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(sheet.value(SheetReader::kMaxRows, 1));
        growth = std::max(growth, double(watch.memoryGrowth()) / double(ResourceWatch::kMiB));
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        childCpu = std::max(childCpu, seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime)
                                          - seconds(before.ru_stime));
    }
    state.counters["peak_growth_MiB"] = growth;
    state.counters["reader_cpu_s"] = childCpu;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

// 100,000 rows × 20 columns of texts of their own (libxlsxwriter), over 48 MB of shared strings.
static void BM_FirstRowsOf100000RowXlsx(benchmark::State& state)
{
    readFirstRows(state, LargeWorkbooks::xlsx(100000, 20));
}
BENCHMARK(BM_FirstRowsOf100000RowXlsx)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// 65,536 rows × 15 columns of texts of their own, written by LibreOffice (read by the reader process, whose
// CPU limit is 25 s).
static void BM_FirstRowsOf65536RowXls(benchmark::State& state)
{
    readFirstRows(state, LargeWorkbooks::xls(65536, 15));
}
BENCHMARK(BM_FirstRowsOf65536RowXls)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The crafted workbooks of the reader tests, the largest of each kind: the CPU time of the program and of
// the .xls reader process, and the growth of the peak memory, until the read ends (in a refusal, or in the
// rows). Goals: at most 2 s and 200 MiB each.
static void readCrafted(benchmark::State& state, const QString& path, bool refused)
{
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    const auto cpu = [] {
        rusage self{}, children{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return s(self.ru_utime) + s(self.ru_stime) + s(children.ru_utime) + s(children.ru_stime);
    };
    double growth = 0, spent = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = cpu();
        ResourceWatch watch;
        SheetReader sheet;
        const bool ok = sheet.open(path);
        watch.stop();
        spent = std::max(spent, cpu() - before);
        if (ok == refused) state.SkipWithError("read ended otherwise than expected");
        growth = std::max(growth, double(watch.memoryGrowth()) / double(ResourceWatch::kMiB));
    }
    state.counters["cpu_s"] = spent;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1e3;
}

static void BM_CraftedXlsx(benchmark::State& state)
{
    static QTemporaryDir dir;
    const CraftedFiles::InflatingXlsx c = CraftedFiles::inflatingXlsx().at(int(state.range(0)));
    state.SetLabel(c.name.toStdString());
    QString path = dir.filePath(c.name);
    if (!QFileInfo::exists(path) && !c.write(path)) path.clear();
    readCrafted(state, path, true);
}
BENCHMARK(BM_CraftedXlsx)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// An .xls of a few kilobytes whose DIMENSIONS record claims 65,536 × 256 places, and one of 1,024 sheets.
static void BM_CraftedXls(benchmark::State& state)
{
    static QTemporaryDir dir;
    const bool wide = state.range(0) == 0;
    state.SetLabel(wide ? "65536x256 declared" : "1024 sheets");
    const QString path = dir.filePath(wide ? QStringLiteral("wide.xls") : QStringLiteral("sheets.xls"));
    const QByteArray script = wide ? "my $ws = $wb->add_worksheet();\n$ws->write(0, 0, 'a');\n$ws->write(65535, 255, 'x');"
                                   : "$wb->add_worksheet()->write(0, 0, 'a') for 1..1024;";
    if (!QFileInfo::exists(path) && !CraftedFiles::writeXlsWithPerl(path, script)) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    readCrafted(state, path, wide);
}
BENCHMARK(BM_CraftedXls)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A CSV of 900 KB whose first cell opens a quote that never closes.
static void BM_UnterminatedQuoteCsv(benchmark::State& state)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quote.csv"));
    QByteArray csv = "\"联系人,地址\n";
    while (csv.size() < 900 * 1024) csv += "张三,北京市海淀区中关村大街1号,13800000000\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    f.close();
    readCrafted(state, path, false);
}
BENCHMARK(BM_UnterminatedQuoteCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
