#include "support/ScriptedPrompts.h"

QMessageBox::StandardButton ScriptedPrompts::messageBox(const QString& text, const QString& caption, PromptIcon,
                                                        QMessageBox::StandardButtons b,
                                                        QMessageBox::StandardButton defaultButton)
{
    records.append({QStringLiteral("message"), caption, text, b});
    if (onMessage)
        onMessage(text);
    if (!buttons.isEmpty())
        return buttons.dequeue();
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    return QMessageBox::Ok;
}

std::optional<QString> ScriptedPrompts::askValue(const QString& caption, const QString& label, const QString& initial)
{
    records.append({QStringLiteral("value"), caption, label, {}});
    if (!values.isEmpty())
        return values.dequeue();
    return std::nullopt;
}

QString ScriptedPrompts::openFileName(const QString& caption, const QString& dir, const QString&)
{
    // The folder the dialog starts in.
    records.append({QStringLiteral("open"), caption, dir, {}});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedPrompts::saveFileName(const QString& caption, const QString& dir, const QString&)
{
    // The proposed name is what the user sees in the dialog.
    records.append({QStringLiteral("save"), caption, dir, {}});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedPrompts::existingDirectory(const QString& caption, const QString&)
{
    records.append({QStringLiteral("dir"), caption, QString(), {}});
    return files.isEmpty() ? QString() : files.dequeue();
}

int ScriptedPrompts::execModal(QDialog* dialog)
{
    records.append({QStringLiteral("modal"), dialog->windowTitle(), dialog->objectName(), {}});
    if (onModal)
        return onModal(dialog);
    return QDialog::Rejected;
}

bool ScriptedPrompts::printerSetup(QPrinter* printer)
{
    records.append({QStringLiteral("printer"), QString(), QString(), {}});
    if (onPrinterSetup)
        onPrinterSetup(printer);
    return printerSetups.isEmpty() ? false : printerSetups.dequeue();
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const PromptRecord& r : records) {
        if (r.kind == QLatin1String("message"))
            out << r.text;
    }
    return out;
}

bool ScriptedPrompts::saw(const QString& fragment) const
{
    for (const QString& t : texts()) {
        if (t.contains(fragment))
            return true;
    }
    return false;
}
