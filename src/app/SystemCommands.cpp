// The main window's commands of the system data: dictionaries, currencies, regions, operators, upgrade.
#include "app/MainMDI.h"

#include "core/Lookups.h"
#include "sysdata/SystemForms.h"

#include <QCoreApplication>

void Tfm_Main::buildSystemCommands()
{
    registerTemplateForm(QStringLiteral("BaseSet"), [](int id) { SystemForms::openDictManager(id); });
    Lookups::openDictManager = [](int id, const QString& name) { SystemForms::openDictManager(id, name); };
    setCommand(QStringLiteral("N21"), [] { SystemForms::openCurrencies(); });
    setCommand(QStringLiteral("MenuSsSet"), [] { SystemForms::openRegions(); });
    setCommand(QStringLiteral("N23"), [] { SystemForms::openUserManage(); });
    setCommand(QStringLiteral("N9281"),
               [] { SystemForms::openUpgrade(QCoreApplication::applicationFilePath()); });
    // A template query that finds an older database runs the hidden upgrade command.
    Lookups::runSchemaUpgrade = [] {
        if (Tfm_Main* main = Tfm_Main::instance())
            main->runCommand(QStringLiteral("N9281"));
    };
    const auto previous = closeSecondaryForms;
    closeSecondaryForms = [previous] {
        if (previous)
            previous();
        SystemForms::closeSecondaryForms();
    };
}
