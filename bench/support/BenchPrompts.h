#pragma once
// A prompt service for the benchmarks: answers every prompt with its default and the PDF file name, and
// keeps the message texts.
#include "platform/PromptService.h"

#include <QStringList>

#include <functional>

// Answers every prompt with its default and the PDF file name; counts the messages.
class BenchPrompts : public PromptService {
public:
    QMessageBox::StandardButton messageBox(const QString& text, const QString&, PromptIcon, QMessageBox::StandardButtons,
                                           QMessageBox::StandardButton d) override
    {
        // A question the benchmark answers itself is no message.
        if (answer)
            if (const QMessageBox::StandardButton a = answer(text); a != QMessageBox::NoButton)
                return a;
        texts << text;
        return d == QMessageBox::NoButton ? QMessageBox::Ok : d;
    }
    std::optional<QString> askValue(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return pdf; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
    bool printerSetup(QPrinter*) override { return true; }
    QStringList texts;
    // Answers a message box by its text; NoButton leaves it to the default.
    std::function<QMessageBox::StandardButton(const QString&)> answer;
    QString pdf;
};
