// A copy of the program that saves acceptance drafts through the bill form, one after the other, until it is
// killed; after each finished save it prints "saved <n>". The crash tests kill it in the middle of a save.
#include "support/ScriptedPrompts.h"

#include "app/MainMDI.h"
#include "app/Program.h"
#include "bankbills/CheckDIVA.h"
#include "platform/Services.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    prepareApplication(app);
    Services services;
    services.prompt = std::make_shared<ScriptedPrompts>();
    installServices(services);
    Tfm_Main* main = startMainWindow();
    if (!main || !fmCheckDIVA)
        return 3;
    for (int n = 1;; ++n) {
        fmCheckDIVA->btNewClick();
        fmCheckDIVA->setFieldText(QStringLiteral("zdCDXYBH"), QStringLiteral("KILL-%1").arg(n));
        if (!fmCheckDIVA->save())
            return 4;
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}
