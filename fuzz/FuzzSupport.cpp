#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace FuzzSupport {

namespace {

QTemporaryDir* folder()
{
    static QTemporaryDir* dir = new QTemporaryDir;
    return dir;
}

} // namespace

void start()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

QString writeInput(const uint8_t* data, size_t size, const QString& suffix)
{
    const QString path = folder()->filePath(QStringLiteral("input") + suffix);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace FuzzSupport
