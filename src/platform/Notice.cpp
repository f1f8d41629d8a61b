#include "platform/Notice.h"

#include "platform/PromptService.h"
#include "platform/Services.h"

bool showNotice(const Notice& notice)
{
    const PromptIcon icon = notice.icon == Notice::Icon::Critical      ? PromptIcon::Critical
                            : notice.icon == Notice::Icon::Information ? PromptIcon::Information
                                                                       : PromptIcon::None;
    if (!notice.question) {
        prompts().messageBox(notice.text, notice.caption, icon, QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    return prompts().messageBox(notice.text, notice.caption, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}
