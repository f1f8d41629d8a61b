#pragma once
// The steps the bill-form benchmarks share: a form opened and shown, the opening timed, the messages checked.
#include "BillFolder.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

// Shows a form just opened in its window; nothing and a skipped benchmark when it did not open.
template <class Form>
Form* shownForm(benchmark::State& state, Form* form)
{
    if (!form) {
        state.SkipWithError("the form did not open");
        return nullptr;
    }
    form->parentWidget()->show();
    QApplication::processEvents();
    return form;
}

// Fails the benchmark when the forms spoke.
inline void skipOnMessages(benchmark::State& state, const BillFolder& folder)
{
    if (!folder.prompts->texts.isEmpty())
        state.SkipWithError((QStringLiteral("the form showed messages: ") + folder.prompts->texts.join(QLatin1Char('|')))
                                .toUtf8()
                                .constData());
}

// Times open() and the showing of its form; closing the window is left out.
template <class Open>
void timeOpening(benchmark::State& state, const BillFolder& folder, Open open)
{
    for (auto _ : state) {
        auto* form = shownForm(state, open());
        if (!form)
            break;
        state.PauseTiming();
        delete form->parentWidget();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    skipOnMessages(state, folder);
}
