/*
 * Turns a box's refused edits into a short word for the form and takes it away again. watch
 * connects the limit's signals to say, which stores the word and passes it to the Show callback,
 * and connects the box's text changes to clear.
 */
#include "widgets/LimitWord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

QString limitWord(const QString& caption, const BoxRoom& room, BoxLimit::Held held)
{
    // The line wording needs a line limit above 0; without one, the byte limit is named even when
    // the edit was held by lines.
    const QString holds = held == BoxLimit::Held::Lines && room.maxLines > 0
                              ? QStringLiteral("最多 %1 行").arg(room.maxLines)
                              : QStringLiteral("最多 %1 字节").arg(room.maxBytes);
    return caption.isEmpty() ? holds : caption + QStringLiteral("：") + holds;
}

LimitWord::LimitWord(Show show, QObject* owner) : QObject(owner), m_show(std::move(show)) {}

void LimitWord::watch(QWidget* box, const QString& caption)
{
    watch(box, [caption] { return caption; });
}

void LimitWord::watch(QWidget* box, std::function<QString()> caption)
{
    BoxLimit* limit = BoxLimit::of(box);
    if (!limit)
        return;
    const auto refused = [this, limit, caption = std::move(caption)] {
        // Caption, room and cause are read at the moment of refusal, so a limit changed since
        // watch is worded with its current figures.
        say(limitWord(caption(), limit->room(), limit->held()));
    };
    connect(limit, &BoxLimit::refused, this, refused);
    connect(limit, &BoxLimit::pasteCut, this, refused);
    // A refusal changes nothing in the box, or tells after what fits is in: any change is a new edit.
    if (auto* c = qobject_cast<QComboBox*>(box))
        box = c->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        connect(line, &QLineEdit::textChanged, this, [this] { clear(); });
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { clear(); });
}

void LimitWord::clear()
{
    // Runs on every text change, so Show is called only when there is a word to take away.
    if (!m_word.isEmpty())
        say(QString());
}

void LimitWord::say(const QString& word)
{
    m_word = word;
    if (m_show)
        m_show(word);
}
