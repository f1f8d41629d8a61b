#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/RunFolder.h"
#include "platform/Services.h"

#include <QDir>

void RunFolderTest::SetUp()
{
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    runPath = dir->path() + QLatin1Char('/') + folderName + QLatin1Char('/');
    QDir().mkpath(runPath);
    qputenv("SLIPWRIGHT_HOME", runPath.toUtf8());
    RunFolder::setShippedFolder(QStringLiteral(SLIPWRIGHT_TEST_SHIPPED_DIR));
    ASSERT_TRUE(RunFolder::fill(runPath));
    AppCore::reset();
    applyServices();
}

void RunFolderTest::TearDown()
{
    AppCore::reset();
    installServices(Services{});
    qunsetenv("SLIPWRIGHT_HOME");
}

void RunFolderTest::applyServices()
{
    Services s;
    s.prompt = prompts;
    s.launcher = launcher;
    const QSize sz = screen;
    s.screenSize = [sz] { return sz; };
    const QDateTime t = now;
    s.now = [t] { return t; };
    const QStringList p = printers;
    s.printerQueues = [p] { return p; };
    const QString d = defaultPrinter;
    s.defaultPrinterQueue = [d] { return d; };
    installServices(s);
}

QString RunFolderTest::path(const QString& relative) const
{
    return runPath + relative;
}
