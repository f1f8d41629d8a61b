// From process start to the main window shown and idle, without the splash wait, on a fresh run folder; in the
// same run the bare Qt MDI anchor (bench/anchor) on the same database, for the ratio. Peak memory is each
// child's maximum resident set as the kernel reports it.
#include <QDir>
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
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_Startup(benchmark::State& state)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"SLIPWRIGHT_HOME"_s, home.path());
    // The program records where it runs in the user's settings; keep the user's own out of it.
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"SLIPWRIGHT_QUIT_WHEN_IDLE"_s, u"1"_s);
    if (!env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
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

BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);
