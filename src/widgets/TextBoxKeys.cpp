/*
 * Sorts the focused control by its class, and by its parent's class for a line edit, to tell
 * whether it has text that Ctrl+A could select.
 */
#include "widgets/TextBoxKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool selectAllStaysInBox(const QWidget* focus)
{
    if (!focus)
        return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(focus))
        return combo->isEditable() && !combo->currentText().isEmpty();
    if (const auto* line = qobject_cast<const QLineEdit*>(focus)) {
        // A spin box's or a combo box's own line edit answers for its owner.
        if (const auto* combo = qobject_cast<const QComboBox*>(line->parentWidget()))
            return selectAllStaysInBox(combo);
        // The editor inside a spin box is a QLineEdit too; without this test its text would claim
        // the key.
        if (qobject_cast<const QAbstractSpinBox*>(line->parentWidget()))
            return false;
        return !line->text().isEmpty();
    }
    // QPlainTextEdit does not derive from QTextEdit, so each needs its own cast.
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return !plain->toPlainText().isEmpty();
    if (const auto* rich = qobject_cast<const QTextEdit*>(focus))
        return !rich->toPlainText().isEmpty();
    return false;
}
