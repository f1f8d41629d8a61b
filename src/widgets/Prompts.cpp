/*
 * Puts the program's message boxes, its one-value prompt and its link opening behind plain
 * functions. Boxes and the modal run go through prompts(), so callers never deal with the service
 * themselves.
 */
#include "widgets/Prompts.h"

#include "core/WebLinks.h"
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
    // Yes is the default button, so a plain Enter confirms.
    return prompts().messageBox(text, caption, PromptIcon::Information, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes)
           == QMessageBox::Yes;
}

void giveMeAnValue(const QString& title, const QString& defaultValue, const QString& type, QString& value)
{
    TfrmInputValue form;
    form.setPrompt(title, defaultValue, type);
    const int result = prompts().execModal(&form);
    // The dialog's result decides, not its text: Escape rejects without btCancelClick, leaving
    // what was typed in the box.
    value = result == QDialog::Accepted ? form.value() : QString();
}

void inform(const QString& text, const QString& caption)
{
    prompts().messageBox(text, caption, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
}

void browseLink(const QString& address)
{
    // The box below appears only when browseUrl reports failure.
    if (address.isEmpty() || WebLinks::browseUrl(address))
        return;
    prompts().messageBox(QStringLiteral("系统不能打开这个地址，请复制到浏览器中打开：\n") + address, QStringLiteral("提示"),
                         PromptIcon::Warning, QMessageBox::Ok, QMessageBox::Ok);
}

void browseLink(const QUrl& url)
{
    // Fully encoded, a space in the address becomes %20.
    if (!url.isEmpty())
        browseLink(url.toString(QUrl::FullyEncoded));
}
