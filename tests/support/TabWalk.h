#pragma once
// The tab key walked through a bill form's boxes from the template chooser, as a user does it.
#include "bankbills/BillControls.h"
#include "bankbills/BillForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace tabwalk {

// The boxes a user fills that the form shows: the picture's and the option bar's.
inline QStringList entryBoxes(TBillForm* form)
{
    QStringList names;
    for (QWidget* area : {static_cast<QWidget*>(form->panelImgBg), static_cast<QWidget*>(form->shortbar)})
        for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible() || !w->isEnabled() || w == form->inputJEXX)
                continue;
            auto* line = qobject_cast<QLineEdit*>(w);
            if ((line && !line->isReadOnly()) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)
                || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w))
                names << w->objectName();
        }
    // The figures show the amount the words show; one of them is the amount's box.
    if (names.contains(QStringLiteral("zdJEDX")))
        names.removeAll(QStringLiteral("zdJEXX"));
    return names;
}

// The box of the picture or the option bar that holds the focus; an editor laid over a box (the amount, a
// list) stands for the box it covers.
inline QString focusedBox(TBillForm* form)
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != form->panelImgBg && w->parentWidget() != form->shortbar)
        w = w->parentWidget();
    if (!w)
        return QString();
    if (w->parentWidget() == form->panelImgBg)
        for (QWidget* box : form->panelImgBg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (box != w && box->isVisible() && box->geometry() == w->geometry())
                return box->objectName();
    return w->objectName();
}

struct Walk {
    QStringList visited; // in order
    QStringList missing;
    QStringList repeated;
    QString first;
};

// From the template chooser, Tab until the focus leaves the bill (a hundred keys at most beyond its boxes).
inline Walk walk(TBillForm* form)
{
    Walk result;
    form->cbFirstTypeName->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QStringList boxes = entryBoxes(form);
    for (int key = 0; key < boxes.size() + 100; ++key) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        QApplication::processEvents();
        const QString now = focusedBox(form);
        if (now.isEmpty()) {
            if (!result.visited.isEmpty())
                break;
            continue;
        }
        // A date box takes Tab from section to section: one visit.
        if (!result.visited.isEmpty() && result.visited.last() == now)
            continue;
        if (result.visited.contains(now) && !result.repeated.contains(now))
            result.repeated << now;
        result.visited << now;
    }
    result.first = result.visited.value(0);
    for (const QString& name : boxes)
        if (!result.visited.contains(name))
            result.missing << name;
    return result;
}

} // namespace tabwalk
