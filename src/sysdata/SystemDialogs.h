#pragma once
// Small pieces the system-data forms share: a named push button and a plain message box.
#include "platform/PromptService.h"

#include <QString>

class QPushButton;
class QWidget;

// A button with the object name and caption, that Enter never presses.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption);
// A message with one OK button through the prompt service.
void showMessage(const QString& text, const QString& caption = QString(), PromptIcon icon = PromptIcon::Information);
