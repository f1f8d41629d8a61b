#pragma once
// Typing as a user does: the box's text selected with the cursor keys (Ctrl+A belongs to a main-window
// command), then Chinese committed by an input method, which key clicks cannot type.
#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

inline void selectAllByKeys(QWidget* target)
{
    if (qobject_cast<QPlainTextEdit*>(target)) {
        QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        QTest::keyClick(target, Qt::Key_Home);
        QTest::keyClick(target, Qt::Key_End, Qt::ShiftModifier);
    }
}

inline void commitText(QWidget* target, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(target, &e);
}
