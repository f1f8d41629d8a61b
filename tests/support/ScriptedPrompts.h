#pragma once
// A prompt service that records every prompt and answers from a script.
#include "platform/PromptService.h"

#include <QDialog>
#include <QList>
#include <QQueue>

#include <functional>

class ScriptedPrompts : public PromptService {
public:
    QList<PromptRecord> records;
    // Answers to message boxes in order; when empty the default button is pressed.
    QQueue<QMessageBox::StandardButton> buttons;
    QQueue<std::optional<QString>> values;
    QQueue<QString> files;
    // Drives a modal form; when unset the form is rejected at once.
    std::function<int(QDialog*)> onModal;
    // Sees each message box as it shows, before it is answered.
    std::function<void(const QString& text)> onMessage;
    QQueue<bool> printerSetups;
    // What the user picks in the printer set-up dialog, before it is answered from printerSetups.
    std::function<void(QPrinter*)> onPrinterSetup;

    QMessageBox::StandardButton messageBox(const QString& text, const QString& caption, PromptIcon icon,
                                           QMessageBox::StandardButtons b,
                                           QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> askValue(const QString& caption, const QString& label, const QString& initial) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    int execModal(QDialog* dialog) override;
    bool printerSetup(QPrinter* printer) override;

    // The texts of every message shown, in order.
    QStringList texts() const;
    bool saw(const QString& fragment) const;
};
