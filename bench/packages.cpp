// Template packages: every shipped template exported into one package, and that package imported back over
// the templates it came from.
#include "core/AppCore.h"
#include "core/Database.h"
#include "core/RunFolder.h"
#include "core/TemplatePackage.h"
#include "platform/Services.h"
#include "support/BenchPrompts.h"
#include "support/FreshRunFolder.h"

#include "support/CraftedFiles.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

namespace {

// Measures exporting templates to a package file and importing them again, in a temporary run
// folder that each benchmark creates for itself. The folder object supplies the paths and runs
// whole exports and imports, returning how many templates succeeded, which the first two
// benchmarks compare with the number expected. The last benchmark exports first, enlarges the
// package through SQL, closes that connection and then imports twice, reading the process's
// resource counters around each import. AppCore and the services are shared by the process, so the
// folder resets them when it goes.
class Folder {
public:
    Folder()
    {
        run = useFreshRunFolder(dir);
        Services s;
        s.prompt = std::make_shared<BenchPrompts>();
        installServices(s);
    }
    ~Folder()
    {
        AppCore::reset();
        installServices(Services{});
        qunsetenv("SLIPWRIGHT_HOME");
    }
    // The name is appended directly, so run has to end with a separator.
    QString emptyPackage() const { return run + QStringLiteral("Data/Template.a01"); }
    QString package() const { return run + QStringLiteral("all.bpk"); }

    int exportAll()
    {
        // A new exporter for each call, destroyed on return, so its setup and teardown are part of
        // the measured time. From the second iteration on, the target file is already there.
        PackageExporter exporter(emptyPackage(), package(), QStringLiteral("9.28"));
        int exported = 0;
        for (const QString& name : TemplateRepository().allFullNames())
            exported += exporter.exportTemplate(name).status == PackageExporter::Status::Exported;
        return exported;
    }
    int importAll()
    {
        // Declared before the importer, so it is destroyed after it.
        TemplatePackage pkg(package());
        PackageImporter importer(pkg);
        int imported = 0;
        // The names come from the package itself, so the whole package is requested. Each outcome
        // adds 1 or 0: with 40 names and one failure the result is 39.
        for (const PackageImporter::Outcome& out : importer.importTemplates(pkg.templateNames()))
            imported += out.status == PackageImporter::Status::Imported;
        return imported;
    }

    // Removed after the destructor's body, when AppCore has already been reset.
    QTemporaryDir dir;
    QString run;
};

void BM_ExportEveryShippedTemplate(benchmark::State& state)
{
    Folder folder;
    const int templates = int(TemplateRepository().allFullNames().size());
    for (auto _ : state) {
        if (folder.exportAll() != templates)
            state.SkipWithError("a template was not exported");
    }
    state.counters["templates"] = templates;
}
BENCHMARK(BM_ExportEveryShippedTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportThePackageBack(benchmark::State& state)
{
    Folder folder;
    // The package holds just what this export managed to write, so its count is what each import
    // has to reach.
    const int templates = folder.exportAll();
    for (auto _ : state) {
        if (folder.importAll() != templates)
            state.SkipWithError("a template was not imported");
    }
    state.counters["templates"] = templates;
}
BENCHMARK(BM_ImportThePackageBack)->Unit(benchmark::kMillisecond)->UseRealTime();

double cpuSeconds()
{
    // RUSAGE_SELF takes in all threads of the process but no child processes.
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    // User and system time together: 2 s and 500,000 µs of user time plus 250,000 µs of system
    // time give 2.75.
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double systemSeconds()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double peakMiB()
{
    // On Linux ru_maxrss is in KiB, so 204,800 becomes 200. It is a high-water mark that never
    // falls, so building the package and any benchmark run earlier in the process count as well.
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The largest package the import takes: 1,000 templates (the shipped ones and copies of them with their
// items), one with an 8,000 × 8,000 JPEG, one with texts of 300,000 characters and 100,000 commas. CPU time
// of one whole import (the first and the last) and the process's peak resident memory.
void BM_ImportTheLargestPackage(benchmark::State& state)
{
    Folder folder;
    const int shipped = folder.exportAll();
    {
        QSqlDatabase db = Db::open(QStringLiteral("bench_package"), folder.package());
        QSqlQuery q(db);
        // Fills the package exactly to the limit: with 40 shipped templates and a limit of 1,000,
        // 960 copies get the ids 1001 to 1960. The shipped ids must stay at or below 1000, since
        // the second insert recognises copies by a higher id.
        const int copies = PackageFiles::kMaxTemplates - shipped;
        // The recursive query numbers the copies, and the number in the name keeps them apart, as
        // in 快递单（副本1）. The second insert pairs every copy with every item of the source template,
        // so 960 copies of 20 items would make 19,200 rows. The chain stops at the first statement
        // that fails.
        bool made = q.exec(QStringLiteral("begin"))
            && q.exec(QStringLiteral("insert into _CKTypeTable (CheckTypeID, TypeName, TypeFirstName, TypeDescribe, "
                                     "XMove, YMove, THeight, TWidth, HVPrint, ImgFile, Visiable, CheckBoxs, IsCommon, "
                                     "ShowOrd, IsDefault, Img_Bytes, Ini_Text) with recursive n(i) as (select 1 union "
                                     "all select i + 1 from n where i < %1) select 1000 + i, TypeFirstName || '（副本' "
                                     "|| i || '）', TypeFirstName, '副本' || i, XMove, YMove, THeight, TWidth, HVPrint, "
                                     "ImgFile, Visiable, CheckBoxs, IsCommon, ShowOrd, '0', Img_Bytes, Ini_Text from n, "
                                     "(select * from _CKTypeTable where TypeFirstName = '快递单' limit 1)")
                          .arg(copies))
            && q.exec(QStringLiteral("insert into _ckControl (CheckTypeID, CtlName, CtlCName, CtlType, CtlX, CtlY, "
                                     "CtlW, CtlH, CtlLH, SrcX, SrcY, SrcH, SrcW, NeedPrint, NeedShow, CtlFontName, "
                                     "CtlFontSize, BreakFontSize, Bold, Italic, UnderLine, FitParam, BreakNum, "
                                     "InitValue, ShowOrd) select t.CheckTypeID, CtlName, CtlCName, CtlType, CtlX, CtlY, "
                                     "CtlW, CtlH, CtlLH, SrcX, SrcY, SrcH, SrcW, NeedPrint, NeedShow, CtlFontName, "
                                     "CtlFontSize, BreakFontSize, Bold, Italic, UnderLine, FitParam, BreakNum, "
                                     "InitValue, c.ShowOrd from _CKTypeTable t, _ckControl c where t.CheckTypeID > 1000 "
                                     "and c.CheckTypeID = (select CheckTypeID from _CKTypeTable where TypeFirstName = "
                                     "'快递单' order by CheckTypeID limit 1)"));
        // Ids 1001 and 1002 are the first two copies, so the large picture and the long texts
        // burden different templates.
        q.prepare(QStringLiteral("update _CKTypeTable set Img_Bytes = ? where CheckTypeID = 1001"));
        q.addBindValue(CraftedFiles::jpeg(8000, 8000, 3, 20));
        made = made && q.exec();
        q.prepare(QStringLiteral("update _CKTypeTable set TypeDescribe = ?, CheckBoxs = ? where CheckTypeID = 1002"));
        q.addBindValue(QString(300000, u'长'));
        q.addBindValue(QString(100000, u','));
        // The commit runs only if everything before it succeeded.
        made = made && q.exec() && q.exec(QStringLiteral("commit"));
        if (!made) {
            state.SkipWithError(q.lastError().text().toUtf8().constData());
            return;
        }
    }
    // The block above has ended by now, so no query or database handle still uses the connection
    // when it is closed.
    Db::close(QStringLiteral("bench_package"));
    // The first import adds most templates (their pictures written), the second replaces every one.
    // Of the CPU time, what the system spent (most of it creating the picture files: on a file system where many
    // files were deleted in the last minutes, finding a free inode costs far more).
    QList<double> cpu, system;
    int imported = 0;
    for (auto _ : state) {
        // Both counters run for the whole process, so only the difference across the import means
        // anything.
        const double before = cpuSeconds(), systemBefore = systemSeconds();
        imported = folder.importAll();
        cpu << cpuSeconds() - before;
        system << systemSeconds() - systemBefore;
    }
    state.counters["templates"] = imported;
    // Index 0 is the import that adds, the last index the one that replaces. value() returns 0 for
    // an index outside the list.
    state.counters["first_cpu_s"] = cpu.value(0);
    state.counters["first_system_s"] = system.value(0);
    state.counters["cpu_s"] = cpu.value(cpu.size() - 1);
    state.counters["system_s"] = system.value(system.size() - 1);
    state.counters["peak_MiB"] = peakMiB();
}
// Two iterations are what the first and last counters rest on; with one, both pairs would show the
// same import.
BENCHMARK(BM_ImportTheLargestPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
