// A copy of the program that imports every template of a package into the run folder named by
// SLIPWRIGHT_HOME, round after round, until it is killed; after each round it prints "round <n>". The kill
// tests stop it at any moment of an import.
#include "core/AppCore.h"
#include "core/TemplatePackage.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (int n = 1;; ++n) {
        TemplatePackage package(path);
        PackageImporter importer(package);
        const QStringList names = package.templateNames();
        const QList<PackageImporter::Outcome> outcomes = importer.importTemplates(names);
        if (outcomes.size() != names.size())
            return 3;
        for (const PackageImporter::Outcome& out : outcomes) {
            if (out.status != PackageImporter::Status::Imported)
                return 3;
        }
        std::printf("round %d\n", n);
        std::fflush(stdout);
    }
}
