#pragma once
// Entry controls of a bill picture that Qt lacks: a memo that tells typing from code, the amount input box
// with its key filter, and the transparent picker shapes.
#include "bankbills/BillAmount.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <optional>

// What the amount input box lets through: Enter, Backspace, Escape and "." always; never the space, "-" or a
// character from "A" (65) up, which covers every letter and every double-byte character.
bool amountKeyAllowed(QChar c);
// The characters of an input-method text that the key filter would let through.
QString filterAmountText(const QString& text);
// An amount that arrives whole (pasted, or committed by an input method): digits (full-width ones read as
// digits), at most one decimal point, commas (ASCII or full-width), blanks (U+3000 too), one leading currency
// sign and one "元" or "圆" after the last digit. Gives the digits and the point the box takes; nothing for any
// other text ("12元3", "5万", "-5"), which is refused whole.
std::optional<QString> arrivedAmountText(const QString& text);
// True when such a text is an amount with a minus sign ("-5", "￥-12.5元"): refused for its range, not as no number.
bool arrivedAmountIsNegative(const QString& text);

// A memo whose userEdited tells an edit by the user (keys, input method, paste, drop) from text set by code.
class TBillMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TBillMemo(QWidget* parent = nullptr);

signals:
    void userEdited();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    template <class F>
    void byUser(F&& f);
};

// The amount input box laid over the amount fields.
class TAmountInput : public QLineEdit {
    Q_OBJECT
public:
    explicit TAmountInput(QWidget* parent = nullptr);

signals:
    void enterPressed();
    void left();
    // A key the amount filter kept out of the box.
    void keyRefused();
    // A pasted or committed text that is no amount, or a negative one; the box kept it out whole.
    void textRefused(BillAmount::Error why);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    static BillAmount::Error refusalOf(const QString& text);
    // Pastes the clipboard's text through arrivedAmountText.
    void pasteAmount();
};

// A transparent shape over the picture that opens a picker when the mouse is released over it. It is
// filled with a red diagonal hatch while the pointer is more than 5 pixels inside its top and bottom edges.
class TBillShape : public QWidget {
    Q_OBJECT
public:
    enum class Outline { Dot, DashDot };
    explicit TBillShape(Outline outline, QWidget* parent = nullptr);
    bool isHatched() const { return m_hatched; }

signals:
    void released();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    Outline m_outline;
    bool m_hatched = false;
};

// A double click in the box (a line edit, or the line edit of a combo box) takes its whole text, not the one
// word under the mouse.
void selectAllOnDoubleClick(QWidget* box);
