// Template packages: every shipped template exported into one package, and that package imported back over
// the templates it came from.
#include "core/AppCore.h"
#include "core/RunFolder.h"
#include "core/TemplatePackage.h"
#include "platform/Services.h"
#include "support/BenchPrompts.h"
#include "support/FreshRunFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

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
    QString emptyPackage() const { return run + QStringLiteral("Data/Template.a01"); }
    QString package() const { return run + QStringLiteral("all.bpk"); }

    int exportAll()
    {
        PackageExporter exporter(emptyPackage(), package(), QStringLiteral("9.28"));
        int exported = 0;
        for (const QString& name : TemplateRepository().allFullNames())
            exported += exporter.exportTemplate(name).status == PackageExporter::Status::Exported;
        return exported;
    }
    int importAll()
    {
        TemplatePackage pkg(package());
        PackageImporter importer(pkg);
        int imported = 0;
        for (const QString& name : pkg.templateNames())
            imported += importer.importTemplate(name).status == PackageImporter::Status::Imported;
        return imported;
    }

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
    const int templates = folder.exportAll();
    for (auto _ : state) {
        if (folder.importAll() != templates)
            state.SkipWithError("a template was not imported");
    }
    state.counters["templates"] = templates;
}
BENCHMARK(BM_ImportThePackageBack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
