#pragma once
// Drives real modal dialogs: the program runs its own modal loop, and each step runs, from a timer, once the
// next expected window is the active modal one. Steps may open further modal windows (a message box from a
// save); the timer keeps polling inside those nested loops.
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ModalDriver : public QObject {
public:
    explicit ModalDriver(int timeoutMs = 120000) : m_timeoutMs(timeoutMs) {}

    // The next step, run when a modal window of type T is active.
    template <class T>
    ModalDriver& on(std::function<void(T*)> step)
    {
        m_steps.append({[](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                        [step](QWidget* w) { step(qobject_cast<T*>(w)); }});
        return *this;
    }
    // Starts polling; call before the command that opens the first dialog.
    void start()
    {
        m_clock.start();
        schedule();
    }
    bool done() const { return m_next >= m_steps.size(); }

    // Replaces the prompt service with the real dialogs (the other services stay).
    static void useRealDialogs()
    {
        Services s = services();
        s.prompt = std::make_shared<QtPromptService>();
        installServices(s);
    }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> run;
    };
    void schedule() { QTimer::singleShot(15, this, [this] { poll(); }); }
    void poll()
    {
        if (done())
            return;
        // A fresh timer for each poll, so polling goes on inside a nested modal loop a step opens.
        schedule();
        if (m_clock.elapsed() > m_timeoutMs) {
            ADD_FAILURE() << "modal step " << m_next << " never came";
            m_next = int(m_steps.size());
            for (int tries = 0; tries < 20 && QApplication::activeModalWidget(); ++tries) {
                QWidget* w = QApplication::activeModalWidget();
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
                QCoreApplication::processEvents();
            }
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !m_steps[m_next].matches(w))
            return;
        const int index = m_next++;
        m_steps[index].run(w);
    }

    QList<Step> m_steps;
    int m_next = 0;
    int m_timeoutMs;
    QElapsedTimer m_clock;
};
