// The frame's keyboard: the tab chain of the bill's boxes, the boxes that open an editor laid over them, and
// the commit of the box being edited before any command runs.
#include "bankbills/BillControls.h"
#include "bankbills/BillForm.h"

#include "core/ReadingOrder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

void TBillForm::oneValue(const QList<QWidget*>& boxes)
{
    m_oneValue << boxes;
}

void TBillForm::arrangeTabOrder()
{
    if (!panelImgBg)
        return;
    QList<QWidget*> boxes;
    QList<QRect> places;
    for (QObject* child : panelImgBg->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == bgImage || w == shortbar || qobject_cast<TBillShape*>(w) || qobject_cast<QLabel*>(w))
            continue;
        // An editor laid over a box is hidden until the box is entered, and then follows it.
        if (w->isHidden())
            continue;
        // What the program writes (the digit cells, the counterfoil) is no box to fill.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) {
            e->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        boxes << w;
        places << w->geometry();
    }
    QList<QWidget*> chain;
    for (int i : ReadingOrder::of(places))
        chain << boxes[i];
    // Of the boxes showing one value (the amount in words and in figures) the first one read takes the tab key.
    for (const QList<QWidget*>& group : std::as_const(m_oneValue)) {
        bool taken = false;
        for (QWidget* box : chain) {
            if (!group.contains(box))
                continue;
            box->setFocusPolicy(taken ? Qt::ClickFocus : Qt::StrongFocus);
            taken = true;
        }
    }
    // Then the option bar, as it reads.
    if (shortbar && shortbar->layout())
        shortbar->layout()->activate();
    QList<QWidget*> options;
    QList<QRect> optionPlaces;
    for (QWidget* w : shortbar ? shortbar->findChildren<QWidget*>() : QList<QWidget*>()) {
        if (w->isHidden() || w->parentWidget() != shortbar || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QToolButton*>(w))
            continue;
        options << w;
        optionPlaces << w->geometry();
    }
    for (int i : ReadingOrder::of(optionPlaces))
        chain << options[i];
    // The bill reads on from the template chooser.
    if (cbFirstTypeName)
        chain.prepend(cbFirstTypeName);
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

bool TBillForm::editorKey(QWidget* editor, QKeyEvent* key)
{
    const bool back = key->key() == Qt::Key_Backtab
                      || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (qobject_cast<QComboBox*>(editor->parentWidget()))
        editor = editor->parentWidget();
    QWidget* box = m_editorOver.value(editor);
    if (!back || !box)
        return false;
    // Back from the editor passes by the box it stands over, which would open it again.
    const Qt::FocusPolicy policy = box->focusPolicy();
    box->setFocusPolicy(Qt::NoFocus);
    focusNextPrevChild(false);
    box->setFocusPolicy(policy);
    return true;
}

void TBillForm::boxEntered(QWidget* box)
{
    // Entering the box opened an editor over it (the amount, a list of names or places): the editor follows
    // the box in the tab chain, so that the tab key goes on from there.
    QWidget* editor = QApplication::focusWidget();
    if (editor && qobject_cast<QComboBox*>(editor->parentWidget()))
        editor = editor->parentWidget();
    if (!editor || editor == box || editor->parentWidget() != panelImgBg)
        return;
    QWidget::setTabOrder(box, editor);
    if (!m_editorOver.contains(editor)) {
        editor->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(editor); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
    m_editorOver.insert(editor, box);
}

bool TBillForm::commitEditing()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this || !isAncestorOf(focus) || qobject_cast<QAbstractButton*>(focus))
        return true;
    // An Alt letter or a menu key leaves the focus where it is; a click on the toolbar takes it to the form.
    // Leaving the box the same way runs every box's own commit (the amount, a date, a due date).
    setFocus(Qt::MouseFocusReason);
    QWidget* now = QApplication::focusWidget();
    return now == this || !now || !isAncestorOf(now);
}

bool TBillForm::commitFocusedForm()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* form = qobject_cast<TBillForm*>(w))
            return form->commitEditing();
    return true;
}

void TBillForm::onCommand(QAbstractButton* button, std::function<void()> command)
{
    connect(button, &QAbstractButton::clicked, this, [this, command = std::move(command)] {
        if (commitEditing())
            command();
    });
}
