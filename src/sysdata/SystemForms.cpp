#include "sysdata/SystemForms.h"

#include "core/AppCore.h"
#include "core/Operators.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemDialogs.h"
#include "sysdata/ConfigForm.h"
#include "sysdata/CurrencyForm.h"
#include "sysdata/DMConfig.h"
#include "sysdata/RegionForm.h"
#include "sysdata/Up2NewVersion.h"
#include "sysdata/UserLogin.h"
#include "sysdata/UserManage.h"

#include <QPointer>

namespace {

// Shows a form that frees itself on close modally; a form the modal run left open is closed and freed.
void runOnce(QDialog* form)
{
    QPointer<QDialog> guard(form);
    prompts().execModal(form);
    if (guard) {
        guard->close();
        if (guard)
            guard->deleteLater();
    }
}

} // namespace

void SystemForms::openDictManager(int templateId, const QString& dictionaryName)
{
    auto* form = new Tfm_DMConfig;
    form->setTemplate(templateId, dictionaryName);
    runOnce(form);
}

void SystemForms::openCurrencies()
{
    prompts().execModal(TfrmCom::create());
}

void SystemForms::openRegions()
{
    prompts().execModal(TfrmSsSet::create());
}

void SystemForms::openUserManage()
{
    auto* form = new TfrmUserManage;
    prompts().execModal(form);
    delete form;
}

void SystemForms::openUpgrade(const QString& programFile)
{
    auto* form = new TfrmUp2NewVersion;
    form->setProgramFile(programFile);
    runOnce(form);
}

void SystemForms::openConfig()
{
    auto* form = new TfrmConfig;
    prompts().execModal(form);
    delete form;
}

void SystemForms::runLogin()
{
    runOnce(new TfrmUserLogin);
}

bool SystemForms::mayToggleLogin(bool currentlyOn)
{
    Operators ops;
    const QString why = ops.refusal(currentlyOn ? Operators::Action::SwitchLoginOff : Operators::Action::SwitchLoginOn,
                                    AppCore::instance().CurrentRoleName, currentlyOn);
    if (why.isEmpty())
        return true;
    showMessage(why, QStringLiteral("提示"), PromptIcon::Warning);
    return false;
}

void SystemForms::closeSecondaryForms()
{
    TfrmCom::freeForm();
    TfrmSsSet::freeForm();
    TfrmModifyPassword::freeForm();
}
