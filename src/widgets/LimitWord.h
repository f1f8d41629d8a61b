#pragma once
// The short word a box's limit leaves in its form's status line when it refuses an edit (a key, an
// input-method commit, a line, the rest of a paste): the box's caption and what it holds, "物品内容：最多 2 行",
// "单位全称：最多 80 字节". The word goes at the form's next edit, so it never stands beside a box it no
// longer speaks of.
#include "widgets/GbkLimit.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The word for a box of that caption and room, by the room the edit met.
QString limitWord(const QString& caption, const BoxRoom& room, BoxLimit::Held held);

class LimitWord : public QObject {
public:
    // Shows the word in the form's status line; an empty word takes it away.
    using Show = std::function<void(const QString& word)>;
    LimitWord(Show show, QObject* owner);

    // Every refusal of the box's limit is worded under the caption; every edit of the box takes a word away.
    // A box without a limit is left alone.
    void watch(QWidget* box, const QString& caption);
    // The same, with a caption that may change with the box's template: asked at each refusal.
    void watch(QWidget* box, std::function<QString()> caption);
    const QString& word() const { return m_word; }
    // Takes the word away (an edit the form makes itself, a new bill).
    void clear();

private:
    void say(const QString& word);

    Show m_show;
    QString m_word;
};
