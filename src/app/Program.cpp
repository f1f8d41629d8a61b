#include "app/Program.h"

#include "app/Boot.h"
#include "app/MainMDI.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "core/Notices.h"
#include "core/RunFolder.h"
#include "core/StartupCheck.h"
#include "core/TemplatePackage.h"
#include "platform/Notice.h"
#include "platform/PrintFonts.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemForms.h"
#include "templates/TemplateDesigner.h"
#include "widgets/ExportExcelForm.h"
#include "widgets/DateFormats.h"
#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

void prepareApplication(QApplication& app)
{
    // Standard buttons read 是/否/确定/取消.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    // Calendars read in Chinese and dates in one form, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    DateFormats::install();
    // Templates name Windows fonts.
    installFontSubstitutions();
    // What the core has to say is shown as a message box.
    Notices::setHandler(showNotice);
    installPositionDesigner();
    // Template pictures may be as large as packages carry them.
    PackageFiles::allowLargestPictures();
}

StartupForms& startupForms()
{
    // The acceptance draft is the program's first child window.
    static StartupForms forms{[](Tfm_Main&) { SystemForms::runLogin(); },
                              [](Tfm_Main& main) { main.openBillForm(QStringLiteral("m_new_diva")); }};
    return forms;
}

bool runFolderCanServe()
{
    const QString run = RunFolder::resolve();
    for (;;) {
        StartupProblem problem = StartupCheck::runFolder(run);
        if (problem.ok()) {
            // Only a missing database is filled in from the shipped copy; an existing one is never touched.
            RunFolder::fill(run);
            problem = StartupCheck::mainDatabase(run + QStringLiteral("Data/EPData.ini"));
        }
        if (problem.ok())
            return true;
        if (problem.kind == StartupProblem::Kind::InUse) {
            if (prompts().messageBox(problem.message(), QStringLiteral("数据库正在使用"), PromptIcon::Warning,
                                     QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry)
                == QMessageBox::Retry)
                continue;
            return false;
        }
        prompts().messageBox(problem.message(), QStringLiteral("棠鹭票据打印"), PromptIcon::Critical, QMessageBox::Ok,
                             QMessageBox::Ok);
        return false;
    }
}

Tfm_Main* startMainWindow()
{
    if (!runFolderCanServe())
        return nullptr;
    ScreenFit::install();
    auto* main = new Tfm_Main;
    main->setAttribute(Qt::WA_DeleteOnClose);
    StartupForms& forms = startupForms();
    bool loggedOut = false;
    if (main->action(QStringLiteral("mNeedLogin"))->isChecked() && forms.login) {
        forms.login(*main);
        // A cancelled or failed login, or an operator without a role, ends the program.
        loggedOut = main->core().CurrentRoleName.isEmpty();
        if (loggedOut)
            main->requestTerminate();
    }
    // A database older than this program, or one whose upgrade was stopped half-way, gets the upgrade
    // offered before any form reads it.
    if (!loggedOut)
        Lookups::offerUpgradeForOlderVersion(fileVersionText(2));
    // After the archive warning the rest of the start-up still runs; only a failed login keeps the bills shut.
    if (forms.firstBillForm && !loggedOut)
        forms.firstBillForm(*main);
    // The grid-export form waits hidden.
    frmExportExcel();
    return main;
}

int runProgram(QApplication& app)
{
    QPointer<Tfm_Main> main = startMainWindow();
    if (!main) {
        AppCore::reset();
        return kStartupFailed;
    }
    main->showMaximized();
    QCoreApplication::processEvents();

    // Benchmarks measure the start-up without the splash wait.
    const bool quitWhenIdle = qEnvironmentVariableIsSet("SLIPWRIGHT_QUIT_WHEN_IDLE");
    if (!quitWhenIdle) {
        Tfm_Boot boot(main->core().runPath());
        boot.showUntilTimer();
    }
    // The application title; not Qt's display name, which would be appended to the main window's caption.
    setApplicationTitle(QStringLiteral("棠鹭票据打印"));
    int rc = 0;
    if (!main->terminateRequested()) {
        if (quitWhenIdle)
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        rc = app.exec();
    }
    delete main.data();
    // The settings and the connection go before Qt's own globals do.
    AppCore::reset();
    return rc;
}
