#include "app/Program.h"

#include "app/Boot.h"
#include "app/MainMDI.h"
#include "core/RunFolder.h"
#include "platform/PrintFonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

void prepareApplication(QApplication& app)
{
    // Standard buttons read 是/否/确定/取消.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    // Templates name Windows fonts.
    installFontSubstitutions();
}

int runProgram(QApplication& app)
{
    RunFolder::fill(RunFolder::resolve());

    auto* main = new Tfm_Main;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->showMaximized();
    QCoreApplication::processEvents();

    // Benchmarks measure the start-up without the splash wait.
    const bool quitWhenIdle = qEnvironmentVariableIsSet("SLIPWRIGHT_QUIT_WHEN_IDLE");
    if (!quitWhenIdle) {
        Tfm_Boot boot(main->core().runPath());
        boot.showUntilTimer();
    }
    QApplication::setApplicationDisplayName(QStringLiteral("棠鹭票据打印"));
    if (main->terminateRequested())
        return 0;
    if (quitWhenIdle)
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
