// From process start to the main window shown and idle, without the splash wait, on a fresh run folder; in the
// same run the bare Qt MDI anchor (bench/anchor) on the same database, for the ratio. Peak memory is each
// child's maximum resident set as the kernel reports it.
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

Run runChild(const QString& program, const QProcessEnvironment& env)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> envText;
    for (const QString& entry : env.toStringList())
        envText.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};

    Run run;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = t.nsecsElapsed() / 1e9;
    run.peakMiB = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                     + usage.ru_stime.tv_usec / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The program on its own run folder, quitting once idle.
QProcessEnvironment programEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"SLIPWRIGHT_HOME"_s, home.path());
    // The program records where it runs in the user's settings; keep the user's own out of it.
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"SLIPWRIGHT_QUIT_WHEN_IDLE"_s, u"1"_s);
    if (!env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

void BM_Startup(benchmark::State& state)
{
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    const QString program = QStringLiteral(SLIPWRIGHT_BENCH_BIN_DIR "/slipwright");
    const QString anchor = QStringLiteral(SLIPWRIGHT_BENCH_ANCHOR);
    // The first start fills the run folder from the shipped copy; neither program is timed on it.
    if (!runChild(program, env).ok || !runChild(anchor, env).ok) {
        state.SkipWithError("a program did not end cleanly");
        return;
    }
    std::vector<double> appTimes, anchorTimes;
    double appPeak = 0, anchorPeak = 0;
    bool anchorFirst = true;
    for (auto _ : state) {
        // The order turns each time: a machine's processors can differ in speed, and the processor a child
        // lands on depends on what ran just before it.
        Run a, p;
        if (anchorFirst) {
            a = runChild(anchor, env);
            p = runChild(program, env);
        } else {
            p = runChild(program, env);
            a = runChild(anchor, env);
        }
        anchorFirst = !anchorFirst;
        if (!a.ok || !p.ok) {
            state.SkipWithError("a program did not end cleanly");
            return;
        }
        state.SetIterationTime(p.seconds);
        appTimes.push_back(p.seconds);
        anchorTimes.push_back(a.seconds);
        appPeak = std::max(appPeak, p.peakMiB);
        anchorPeak = std::max(anchorPeak, a.peakMiB);
    }
    const double app = median(appTimes), base = median(anchorTimes);
    state.counters["app_ms"] = app * 1000;
    state.counters["anchor_ms"] = base * 1000;
    state.counters["ratio"] = base > 0 ? app / base : 0;
    state.counters["app_peak_MiB"] = appPeak;
    state.counters["anchor_peak_MiB"] = anchorPeak;
}

} // namespace

// The start with 1,000 templates more (copies of an acceptance-draft template, each with its items; that form opens at start): the start opens
// one of them, so its work must not grow with the rest. CPU time and peak memory of the program itself.
void BM_StartupWithAThousandTemplates(benchmark::State& state)
{
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    const QString program = QStringLiteral(SLIPWRIGHT_BENCH_BIN_DIR "/slipwright");
    if (!runChild(program, env).ok) {
        state.SkipWithError("the program did not end cleanly");
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_templates"_s);
        db.setDatabaseName(home.filePath(u"Data/EPData.ini"_s));
        if (!db.open()) {
            state.SkipWithError("the database does not open");
            return;
        }
        QSqlQuery q(db);
        const bool made = q.exec(u"begin"_s)
            && q.exec(u"insert into CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, XMove, YMove, "
                      "THeight, TWidth, HVPrint, CheckBoxs, ImgFile, Visiable, IsCommon, ShowOrd, IsDefault) "
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                      "select 1000 + i, TypeFirstName || '（副本' || i || '）', TypeFirstName, '副本' || i, XMove, "
                      "YMove, THeight, TWidth, HVPrint, CheckBoxs, ImgFile, Visiable, IsCommon, ShowOrd, '0' "
                      "from n, (select * from CKTypeTable where TypeFirstName = '承兑汇票' limit 1)"_s)
            && q.exec(u"insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlType, CtlX, CtlY, CtlW, CtlH, CtlLH, "
                      "SrcX, SrcY, SrcH, SrcW, NeedPrint, NeedShow, CtlFontName, CtlFontSize, BreakFontSize, Bold, "
                      "Italic, UnderLine, FitParam, BreakNum, InitValue, ShowOrd) "
                      "select t.CheckTypeID, CtlName, CtlCName, CtlType, CtlX, CtlY, CtlW, CtlH, CtlLH, SrcX, SrcY, "
                      "SrcH, SrcW, NeedPrint, NeedShow, CtlFontName, CtlFontSize, BreakFontSize, Bold, Italic, "
                      "UnderLine, FitParam, BreakNum, InitValue, c.ShowOrd from CKTypeTable t, ckControl c where "
                      "t.CheckTypeID > 1000 and c.CheckTypeID = (select CheckTypeID from CKTypeTable where "
                      "TypeFirstName = '承兑汇票' order by CheckTypeID limit 1)"_s)
            && q.exec(u"commit"_s);
        if (!made) {
            state.SkipWithError(q.lastError().text().toUtf8().constData());
            return;
        }
    }
    QSqlDatabase::removeDatabase(u"bench_templates"_s);
    std::vector<double> cpu;
    double peak = 0;
    for (auto _ : state) {
        const Run p = runChild(program, env);
        if (!p.ok) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        state.SetIterationTime(p.seconds);
        cpu.push_back(p.cpuSeconds);
        peak = std::max(peak, p.peakMiB);
    }
    state.counters["cpu_s"] = median(cpu);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_StartupWithAThousandTemplates)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);
