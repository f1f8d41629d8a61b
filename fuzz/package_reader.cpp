// The template package reader: the file opened as a package, every template it lists read with its picture.
#include "FuzzSupport.h"

#include "core/TemplatePackage.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::start();
    try {
        const TemplatePackage package(FuzzSupport::writeInput(data, size, QStringLiteral(".bpk")));
        const QStringList names = package.templateNames();
        for (const QString& name : names) {
            (void)package.entry(name);
            (void)PackageFiles::checkPicture(package.pictureBytes(name));
        }
    } catch (const std::exception&) {
        // A refusal: what the package import shows.
    }
    return 0;
}
