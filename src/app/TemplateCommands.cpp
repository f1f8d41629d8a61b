// The main window's commands of the templates: design mode, management, whole-print settings, the fixed bill
// printer, template packages.
#include "app/MainMDI.h"

#include "core/Lookups.h"
#include "templates/BillImportExport.h"
#include "templates/CheckDesign.h"
#include "templates/CheckTypeMng.h"
#include "templates/LockPrinter.h"
#include "templates/PrintOffset.h"
#include "waybills/CheckKDD.h"

// Templates may have come in: the open waybill form lists them and keeps the template it shows.
static void packagesClick()
{
    TfrmBillImportExport::open(TfrmBillImportExport::Pages::Both);
    if (!fmCheckKDD)
        return;
    const int shown = fmCheckKDD->FCheckTypeID;
    fmCheckKDD->reloadTypeNameList();
    if (shown > 0) {
        QString variant;
        Lookups().loadCheckTypeLastNameByID(QString::number(shown), variant);
        fmCheckKDD->setCurrentCheckType(variant);
    }
}

void Tfm_Main::buildTemplateCommands()
{
    registerTemplateForm(QStringLiteral("nDesign"), [](int id) { TfmCheckDesign::open(id); });
    registerTemplateForm(QStringLiteral("nTempManage"), [](int id) { TfrmCheckTypeMng::open(id); });
    registerTemplateForm(QStringLiteral("mTemplateProperty"), [](int id) { TfrmPrintOffset::open(id); });
    setCommand(QStringLiteral("mLockPrinter"), [] { TfmLockPrinter::openModal(); });
    setCommand(QStringLiteral("nImpExp"), [] { packagesClick(); });
    setCommand(QStringLiteral("ToolButton15"), [] { packagesClick(); });
    TfrmCheckTypeMng::openPackages = [](bool importPage) {
        TfrmBillImportExport::open(importPage ? TfrmBillImportExport::Pages::ImportOnly
                                              : TfrmBillImportExport::Pages::ExportOnly);
    };
    // Management opened without this window finds no package form.
    connect(this, &QObject::destroyed, [] { TfrmCheckTypeMng::openPackages = nullptr; });
    const auto previous = closeSecondaryForms;
    closeSecondaryForms = [previous] {
        if (previous)
            previous();
        TfmLockPrinter::closeOpen();
    };
}
