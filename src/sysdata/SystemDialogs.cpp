#include "sysdata/SystemDialogs.h"

#include "platform/Services.h"
#include "widgets/FormControls.h"

#include <QPushButton>

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    return FormControls::namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
}

void showMessage(const QString& text, const QString& caption, PromptIcon icon)
{
    prompts().messageBox(text, caption, icon, QMessageBox::Ok, QMessageBox::Ok);
}
