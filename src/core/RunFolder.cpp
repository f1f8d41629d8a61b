#include "core/RunFolder.h"

#include "core/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace RunFolder {

static QString& shippedOverride()
{
    static QString folder;
    return folder;
}

static QString withSlash(QString path)
{
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString resolve()
{
    const QString home = qEnvironmentVariable("SLIPWRIGHT_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

QString shippedFolder()
{
    if (!shippedOverride().isEmpty())
        return withSlash(shippedOverride());
    return withSlash(QCoreApplication::applicationDirPath() + QStringLiteral("/shipped"));
}

void setShippedFolder(const QString& folder)
{
    shippedOverride() = folder;
}

static bool copyMissing(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to))
        return true;
    QDir().mkpath(QFileInfo(to).absolutePath());
    // Whole or not at all: a cut copy would be taken for the run folder's own file at every later start.
    if (!WholeFile::copy(from, to))
        return false;
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return true;
}

bool fill(const QString& runFolder)
{
    const QString shipped = shippedFolder();
    const QString run = withSlash(runFolder);
    const QString db = QStringLiteral("Data/EPData.ini");
    if (QDir::cleanPath(shipped) == QDir::cleanPath(run))
        return QFileInfo::exists(run + db);
    if (QFileInfo::exists(run + db)) {
        // The package base is needed for exports even in an older run folder.
        copyMissing(shipped + QStringLiteral("Data/Template.a01"), run + QStringLiteral("Data/Template.a01"));
        return true;
    }
    QDirIterator it(shipped, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        copyMissing(from, run + from.mid(shipped.size()));
    }
    QDir().mkpath(run + QStringLiteral("Temp/CheckIni"));
    return QFileInfo::exists(run + db);
}

} // namespace RunFolder
