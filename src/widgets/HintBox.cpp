#include "widgets/HintBox.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <utility>

HintBox::HintBox(QComboBox* box, QString hint) : QObject(box), m_edit(box->lineEdit()), m_hint(std::move(hint))
{
    // Keys and the focus reach the combo box, which hands them to its line edit; a paste may land on either.
    box->installEventFilter(this);
    m_edit->installEventFilter(this);
}

bool HintBox::showsHint() const
{
    return m_edit->text() == m_hint;
}

QString HintBox::edited(const QString& now)
{
    if (m_before != m_hint || now == m_hint) {
        m_before = now;
        return now;
    }
    qsizetype head = 0;
    while (head < now.size() && head < m_before.size() && now.at(head) == m_before.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < now.size() - head && tail < m_before.size() - head
           && now.at(now.size() - 1 - tail) == m_before.at(m_before.size() - 1 - tail))
        ++tail;
    const QString typed = now.mid(head, now.size() - head - tail);
    m_before = typed;
    m_edit->setText(typed);
    return typed;
}

void HintBox::selectHintLater()
{
    // After the box's own handling: a click places the caret, and entering a box may refill its list.
    QTimer::singleShot(0, this, [this] {
        auto* box = static_cast<QWidget*>(parent());
        if (showsHint() && (m_edit->hasFocus() || box->hasFocus()))
            m_edit->selectAll();
    });
}

bool HintBox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        selectHintLater();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_edit)
            selectHintLater();
        [[fallthrough]];
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        // The text before each input event, so an edit can be told apart from the hint it landed in.
        m_before = m_edit->text();
        break;
    default:
        break;
    }
    return false;
}
