#include "core/BatchSequencer.h"

namespace {

// Ends the printer document when the loop leaves, also by an exception.
struct EndGuard {
    const std::function<void()>& end;
    ~EndGuard()
    {
        if (end)
            end();
    }
};

} // namespace

BatchResult BatchSequencer::run(int count, const BatchSteps& steps)
{
    BatchResult result;
    if (steps.begin && !steps.begin())
        return result;
    result.begun = true;
    EndGuard guard{steps.end};
    for (int row = 0; row < count; ++row) {
        if (result.printed > 0 && steps.going && !steps.going())
            break;
        if (steps.copy && !steps.copy(row)) {
            ++result.skipped;
            continue;
        }
        if (result.printed > 0 && steps.newPage)
            steps.newPage();
        if (steps.print)
            steps.print(row);
        ++result.printed;
    }
    return result;
}
