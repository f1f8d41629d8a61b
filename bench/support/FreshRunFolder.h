#pragma once
// Points the program at a fresh copy of the shipped run folder in dir and starts its core afresh; gives the
// run folder's path with its trailing slash.
#include "core/AppCore.h"
#include "core/RunFolder.h"

#include <QString>
#include <QTemporaryDir>

inline QString useFreshRunFolder(const QTemporaryDir& dir)
{
    const QString runPath = dir.path() + QLatin1Char('/');
    qputenv("SLIPWRIGHT_HOME", runPath.toUtf8());
    RunFolder::setShippedFolder(QStringLiteral(SLIPWRIGHT_TEST_SHIPPED_DIR));
    RunFolder::fill(runPath);
    AppCore::reset();
    return runPath;
}
