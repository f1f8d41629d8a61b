/*
 * Drives one batch job through optional callbacks, walking the rows twice when a measure step is
 * set and once when it is not. One flag per row carries the outcome of the first walk into the
 * second. Closing steps hang on scope guards, so early returns and exceptions reach them too.
 */
#include "core/BatchSequencer.h"

#include <algorithm>
#include <vector>

namespace {

// Runs a closing step when its scope is left, also by an exception.
struct Finally {
    const std::function<void()>& step;
    ~Finally()
    {
        if (step)
            step();
    }
};

struct Done {
    const std::function<void(const BatchResult&)>& step;
    // A reference, so the step sees the counts as they stand when run is left.
    const BatchResult& result;
    ~Done()
    {
        if (step)
            step(result);
    }
};

} // namespace

BatchResult BatchSequencer::run(int count, const BatchSteps& steps)
{
    BatchResult result;
    if (steps.prepare && !steps.prepare())
        return result;
    if (steps.start && !steps.start())
        return result;
    Done done{steps.done, result};
    std::vector<bool> measured(size_t(std::max(count, 0)), false);
    const bool pass = bool(steps.measure);
    if (pass) {
        // This guard's scope ends with the pass, so measured runs before approve is asked.
        Finally closed{steps.measured};
        for (int row = 0; row < count; ++row) {
            if (steps.copy && !steps.copy(row))
                continue;
            result.copied = true;
            steps.measure(row);
            measured[size_t(row)] = true;
        }
        // Nothing to print: no question, no document.
        if (std::find(measured.begin(), measured.end(), true) == measured.end()) {
            result.skipped = std::max(count, 0);
            return result;
        }
    }
    if (steps.approve && !steps.approve())
        return result;
    if (steps.begin && !steps.begin())
        return result;
    result.begun = true;
    // Declared after the Done guard and so destroyed before it: the document is closed when done
    // gets the result.
    Finally end{steps.end};
    for (int row = 0; row < count; ++row) {
        if (result.printed > 0 && steps.going && !steps.going())
            break;
        if (pass ? !measured[size_t(row)] : (steps.copy && !steps.copy(row))) {
            ++result.skipped;
            continue;
        }
        result.copied = true;
        // Tests rows printed, not the index: if rows 0 and 1 are skipped, row 2 starts the first
        // page without a break.
        if (result.printed > 0 && steps.newPage)
            steps.newPage();
        if (steps.print)
            steps.print(row);
        ++result.printed;
    }
    return result;
}
