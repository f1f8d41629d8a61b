#pragma once
// Entry-box limits counted in GBK bytes (a Chinese character counts two), as the stored columns were sized,
// and for a multi-line box also in the lines its printed item has room for. An edit that would take a box
// past its limit is refused before it is applied, so the box keeps its text, caret and undo history: a key
// or an input-method commit types only what fits, a paste keeps what fits (cut at the paste, and said), a
// drop that does not fit is taken back. Deleting is always allowed, also in a box that holds more than its
// limit; text the program puts into a box is left as it is.
#include "core/BoxFit.h"

#include <QObject>
#include <QString>

class QComboBox;
class QEvent;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class BoxLimit : public QObject {
    Q_OBJECT
public:
    // The limit of a line edit, an editable combo box or a multi-line box; nothing when it has none.
    static BoxLimit* of(const QWidget* box);

    int maxBytes() const { return m_room.maxBytes; }
    const BoxRoom& room() const { return m_room; }
    // The printed lines of a multi-line box (from its template item); 0 lines: none counted.
    void setLines(int maxLines, int wrap);

    bool fits(const QString& text) const { return !BoxFit::fit(text, m_room).cut; }
    // Whether an edit may turn `before` into `after`: it fits, or it grows neither the bytes nor the lines.
    bool allows(const QString& before, const QString& after) const;
    // The longest start of `inserted` that an edit may put in place of [start, start + length) of `before`.
    QString fitting(const QString& before, int start, int length, const QString& inserted) const;

    // Which room the last refused key, commit or paste met.
    enum class Held { Bytes, Lines };
    Held held() const { return m_held; }

signals:
    // A key or a commit typed less than it would have (nothing, for a full box).
    void refused();
    // A paste kept only the part of its text that fits (told once what fits is in the box).
    void pasteCut();
    // The box took a paste on the user's behalf.
    void pasted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BoxLimit(QWidget* box, QLineEdit* line, QPlainTextEdit* memo, int maxBytes);
    friend void setGbkLimit(QLineEdit*, int);
    friend void setGbkLimit(QComboBox*, int);
    friend void setGbkLimit(QPlainTextEdit*, int);

    QString text() const;
    // Where an insertion lands: the selection, or the cursor.
    void insertionPoint(int& start, int& length) const;
    bool keyPress(QObject* watched, QEvent* event);
    bool inputMethod(QObject* watched, QEvent* event);
    void paste();
    bool contextMenu(QEvent* event);
    // Notes which room an edit to `after` would pass.
    void noteHeld(const QString& after);

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    BoxRoom m_room;
    // A drop or a mouse paste is checked when the text it changed arrives.
    bool m_checkNext = false;
    QString m_before;
    Held m_held = Held::Bytes;
};

// The longest start of the text that fits in maxBytes GBK bytes; a character is never split.
QString gbkLeft(const QString& s, int maxBytes);

void setGbkLimit(QLineEdit* edit, int maxBytes);
// An editable combo box: the limit goes on its line edit, and watches the keys the box hands it.
void setGbkLimit(QComboBox* box, int maxBytes);
void setGbkLimit(QPlainTextEdit* edit, int maxBytes);
// The byte limit set on a line edit, an editable combo box or a multi-line box; 0 when it has none.
int gbkLimitOf(const QWidget* box);
// Puts text into a multi-line box as the program does: whole.
void setLimitedPlainText(QPlainTextEdit* edit, const QString& text);
