#pragma once
// The batch list's import run as a user does: the file chosen in the import form, the import started and its
// result read.
#include "support/ScriptedPrompts.h"

#include "waybills/Import.h"
#include "waybills/MutiPrint.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace kddtest {

// The import form's result text; nothing when the list's import button opened no import form.
inline std::optional<QString> importReceivers(ScriptedPrompts& prompts, TfrmMutiPrint* list, const QString& file)
{
    prompts.files.enqueue(file);
    prompts.buttons.enqueue(QMessageBox::Yes);
    std::optional<QString> told;
    prompts.onModal = [&](QDialog* d) {
        if (auto* form = qobject_cast<TfrmImport*>(d)) {
            QTest::mouseClick(form->btBrowse, Qt::LeftButton);
            QTest::mouseClick(form->btStart, Qt::LeftButton);
            told = form->lblStatus->text();
        }
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(list->btFromExcel, Qt::LeftButton);
    QApplication::processEvents();
    prompts.onModal = nullptr;
    prompts.buttons.clear();
    return told;
}

} // namespace kddtest
