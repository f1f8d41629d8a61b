#include "widgets/GbkLimit.h"

#include "core/Functions.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <memory>

namespace {

QString spliced(const QString& text, int start, int length, const QString& inserted)
{
    return text.left(start) + inserted + text.mid(start + length);
}

// The text a key types, if it types any: a printable character without a shortcut modifier, and in a
// multi-line box Enter's line break.
QString typedBy(const QKeyEvent* e, bool memo)
{
    if (memo && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
        return QStringLiteral("\n");
    const QString text = e->text();
    if (text.isEmpty())
        return {};
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier))
        return {};
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    return text;
}

// Ends the line box's current undo step, as its own paste does before and after the text it puts in: a box
// marks a new step when its cursor moves, and clearing an empty box only marks one. A selection needs
// nothing: taking it out starts a step of its own.
void endUndoStep(QLineEdit* line)
{
    if (line->hasSelectedText())
        return;
    if (line->text().isEmpty()) {
        line->clear();
        return;
    }
    const int at = line->cursorPosition();
    line->setCursorPosition(at > 0 ? at - 1 : at + 1);
    line->setCursorPosition(at);
}

} // namespace

BoxLimit::BoxLimit(QWidget* box, QLineEdit* line, QPlainTextEdit* memo, int maxBytes)
    : QObject(line ? static_cast<QWidget*>(line) : memo), m_line(line), m_memo(memo)
{
    setObjectName(QStringLiteral("gbkLimit"));
    m_room.maxBytes = maxBytes;
    box->installEventFilter(this);
    if (line && line != box)
        line->installEventFilter(this);
    // Mouse, drops and the context menu of a multi-line box arrive at its viewport.
    if (memo)
        memo->viewport()->installEventFilter(this);
    const auto check = [this] {
        if (!m_checkNext)
            return;
        m_checkNext = false;
        if (allows(m_before, text()))
            return;
        noteHeld(text());
        // Taken back once the box has finished the edit, as its own undo does it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_line)
                    m_line->undo();
                else if (m_memo)
                    m_memo->undo();
                emit refused();
            },
            Qt::QueuedConnection);
    };
    if (line)
        connect(line, &QLineEdit::textChanged, this, check);
    else
        connect(memo, &QPlainTextEdit::textChanged, this, check);
}

BoxLimit* BoxLimit::of(const QWidget* box)
{
    if (const auto* c = qobject_cast<const QComboBox*>(box))
        box = c->lineEdit();
    if (!box)
        return nullptr;
    return box->findChild<BoxLimit*>(QString(), Qt::FindDirectChildrenOnly);
}

void BoxLimit::setLines(int maxLines, int wrap)
{
    m_room.maxLines = qMax(0, maxLines);
    m_room.wrap = m_room.maxLines > 0 ? wrap : 0;
}

bool BoxLimit::allows(const QString& before, const QString& after) const
{
    if (fits(after))
        return true;
    // A box over its room already (a stored value): what makes it no longer is an edit it takes.
    if (gbkLength(after) > gbkLength(before))
        return false;
    return m_room.maxLines < 1 || BoxFit::printedLines(after, m_room.wrap) <= BoxFit::printedLines(before, m_room.wrap);
}

QString BoxLimit::fitting(const QString& before, int start, int length, const QString& inserted) const
{
    if (allows(before, spliced(before, start, length, inserted)))
        return inserted;
    // The longest start that is allowed; a longer start never takes less room.
    qsizetype low = 0, high = inserted.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (allows(before, spliced(before, start, length, inserted.left(mid))))
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && inserted.at(low - 1).isHighSurrogate())
        --low;
    return inserted.left(low);
}

QString BoxLimit::text() const
{
    return m_line ? m_line->text() : m_memo->toPlainText();
}

void BoxLimit::insertionPoint(int& start, int& length) const
{
    if (m_line) {
        start = m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
        length = m_line->hasSelectedText() ? m_line->selectionLength() : 0;
        return;
    }
    const QTextCursor c = m_memo->textCursor();
    start = c.selectionStart();
    length = c.selectionEnd() - c.selectionStart();
}

bool BoxLimit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_checkNext = false;
        return keyPress(watched, event);
    case QEvent::InputMethod:
        m_checkNext = false;
        return inputMethod(watched, event);
    case QEvent::ContextMenu:
        m_checkNext = false;
        return contextMenu(event);
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection on X11.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton)
            return false;
        [[fallthrough]];
    case QEvent::Drop:
        m_checkNext = true;
        m_before = text();
        // Only the change this event makes is checked.
        QMetaObject::invokeMethod(this, [this] { m_checkNext = false; }, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

bool BoxLimit::keyPress(QObject*, QEvent* event)
{
    auto* e = static_cast<QKeyEvent*>(event);
    const bool readOnly = m_line ? m_line->isReadOnly() : m_memo->isReadOnly();
    if (readOnly)
        return false;
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        paste();
        return true;
    }
    const QString typed = typedBy(e, m_memo != nullptr);
    if (typed.isEmpty())
        return false;
    int start = 0, length = 0;
    insertionPoint(start, length);
    const QString before = text();
    if (fitting(before, start, length, typed) == typed)
        return false;
    // A key that does not fit types nothing, as a full box always did.
    e->accept();
    noteHeld(spliced(before, start, length, typed));
    emit refused();
    return true;
}

bool BoxLimit::inputMethod(QObject* watched, QEvent* event)
{
    auto* e = static_cast<QInputMethodEvent*>(event);
    const QString commit = e->commitString();
    if (commit.isEmpty())
        return false;
    // The box takes the selection out first, then replaces the given span next to the cursor.
    int start = 0, length = 0;
    insertionPoint(start, length);
    const QString before = spliced(text(), start, length, QString());
    const int from = qBound(0, start + e->replacementStart(), int(before.size()));
    const int span = qBound(0, e->replacementLength(), int(before.size()) - from);
    const QString kept = fitting(before, from, span, commit);
    if (kept == commit)
        return false;
    // What fits of the commit is typed; the rest, as a key that does not fit, not.
    QInputMethodEvent fitted(e->preeditString(), e->attributes());
    fitted.setCommitString(kept, e->replacementStart(), e->replacementLength());
    QCoreApplication::sendEvent(watched, &fitted);
    e->accept();
    noteHeld(spliced(before, from, span, commit));
    emit refused();
    return true;
}

void BoxLimit::paste()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    int start = 0, length = 0;
    insertionPoint(start, length);
    const QString before = text();
    const QString kept = fitting(before, start, length, clip);
    const bool cut = kept.size() < clip.size();
    if (cut)
        noteHeld(spliced(before, start, length, clip));
    if (!kept.isEmpty()) {
        // One undo step of its own, as the box's own paste is.
        if (m_line) {
            endUndoStep(m_line);
            m_line->insert(kept);
            endUndoStep(m_line);
        } else {
            QTextCursor c = m_memo->textCursor();
            c.beginEditBlock();
            c.insertText(kept);
            c.endEditBlock();
            m_memo->setTextCursor(c);
            m_memo->ensureCursorVisible();
        }
    }
    if (cut)
        emit pasteCut();
    if (!kept.isEmpty())
        emit pasted();
}

void BoxLimit::noteHeld(const QString& after)
{
    m_held = m_room.maxBytes > 0 && gbkLength(after) > m_room.maxBytes ? Held::Bytes : Held::Lines;
}

bool BoxLimit::contextMenu(QEvent* event)
{
    auto* e = static_cast<QContextMenuEvent*>(event);
    // The menu's paste goes through the same fit as Ctrl+V.
    std::unique_ptr<QMenu> menu(m_line ? m_line->createStandardContextMenu()
                                       : m_memo->createStandardContextMenu(e->pos()));
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste")) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [this] { paste(); });
        }
    }
    menu->exec(e->globalPos());
    e->accept();
    return true;
}

QString gbkLeft(const QString& s, int maxBytes)
{
    return BoxFit::leftBytes(s, maxBytes);
}

void setGbkLimit(QLineEdit* edit, int maxBytes)
{
    if (edit && !BoxLimit::of(edit))
        new BoxLimit(edit, edit, nullptr, maxBytes);
}

void setGbkLimit(QComboBox* box, int maxBytes)
{
    // Keys reach the combo box, which hands them to its line edit past the edit's own filters.
    if (box && box->lineEdit() && !BoxLimit::of(box))
        new BoxLimit(box, box->lineEdit(), nullptr, maxBytes);
}

void setGbkLimit(QPlainTextEdit* edit, int maxBytes)
{
    if (edit && !BoxLimit::of(edit))
        new BoxLimit(edit, nullptr, edit, maxBytes);
}

void setLimitedPlainText(QPlainTextEdit* edit, const QString& text)
{
    if (edit)
        edit->setPlainText(text);
}

int gbkLimitOf(const QWidget* box)
{
    const BoxLimit* limit = BoxLimit::of(box);
    return limit ? limit->maxBytes() : 0;
}
