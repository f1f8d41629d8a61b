// The main window's commands of the templates: design mode, management, whole-print settings, the fixed bill printer.
#include "app/MainMDI.h"

#include "templates/CheckDesign.h"
#include "templates/CheckTypeMng.h"
#include "templates/LockPrinter.h"
#include "templates/PrintOffset.h"

void Tfm_Main::buildTemplateCommands()
{
    registerTemplateForm(QStringLiteral("nDesign"), [](int id) { TfmCheckDesign::open(id); });
    registerTemplateForm(QStringLiteral("nTempManage"), [](int id) { TfrmCheckTypeMng::open(id); });
    registerTemplateForm(QStringLiteral("mTemplateProperty"), [](int id) { TfrmPrintOffset::open(id); });
    setCommand(QStringLiteral("mLockPrinter"), [] { TfmLockPrinter::openModal(); });
    const auto previous = closeSecondaryForms;
    closeSecondaryForms = [previous] {
        if (previous)
            previous();
        TfmLockPrinter::closeOpen();
    };
}
