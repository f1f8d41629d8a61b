// The test programs' entry: an offscreen application, then GoogleTest. The core's tests run without the
// program's window layer, so they set up only what the core needs.
#ifndef SLIPWRIGHT_TEST_CORE_ONLY
#include "app/Program.h"
#endif
#include "core/AppCore.h"
#include "core/Notices.h"
#include "platform/Notice.h"
#include "platform/PrintFonts.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings store of the run information never touches the user's own.
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
#ifdef SLIPWRIGHT_TEST_CORE_ONLY
    installFontSubstitutions();
    Notices::setHandler(showNotice);
#else
    prepareApplication(app);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    AppCore::reset();
    return rc;
}
