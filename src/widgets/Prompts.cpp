#include "widgets/Prompts.h"

#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/InputValue.h"

bool alert(const QString& text, const QString& caption, bool ask)
{
    if (caption.isEmpty())
        return false;
    if (!ask) {
        prompts().messageBox(text, caption, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    return prompts().messageBox(text, caption, PromptIcon::Information, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes)
           == QMessageBox::Yes;
}

void giveMeAnValue(const QString& title, const QString& defaultValue, const QString& type, QString& value)
{
    TfrmInputValue form;
    form.setPrompt(title, defaultValue, type);
    const int result = prompts().execModal(&form);
    value = result == QDialog::Accepted ? form.value() : QString();
}

void inform(const QString& text, const QString& caption)
{
    prompts().messageBox(text, caption, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
}
