#include "platform/PromptService.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>

void PromptService::inform(const QString& text, const QString& caption, PromptIcon icon)
{
    messageBox(text, caption, icon, QMessageBox::Ok, QMessageBox::Ok);
}

bool PromptService::askYesNo(const QString& text, const QString& caption, PromptIcon icon,
                             QMessageBox::StandardButton defaultButton)
{
    return messageBox(text, caption, icon, QMessageBox::Yes | QMessageBox::No, defaultButton) == QMessageBox::Yes;
}

static QMessageBox::Icon toQtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton QtPromptService::messageBox(const QString& text, const QString& caption, PromptIcon icon,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(toQtIcon(icon), caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                    buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> QtPromptService::askValue(const QString& caption, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString value = QInputDialog::getText(QApplication::activeWindow(), caption, label, QLineEdit::Normal,
                                                initial, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString QtPromptService::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString QtPromptService::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString QtPromptService::existingDirectory(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

int QtPromptService::execModal(QDialog* dialog)
{
    return dialog->exec();
}

bool QtPromptService::printerSetup(QPrinter* printer)
{
    QPrintDialog dialog(printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
