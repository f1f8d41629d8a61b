#include "sysdata/SystemDialogs.h"

#include "platform/Services.h"

#include <QPushButton>

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void showMessage(const QString& text, const QString& caption, PromptIcon icon)
{
    prompts().messageBox(text, caption, icon, QMessageBox::Ok, QMessageBox::Ok);
}
