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

} // namespace

BatchResult BatchSequencer::run(int count, const BatchSteps& steps)
{
    BatchResult result;
    if (steps.prepare && !steps.prepare())
        return result;
    std::vector<bool> refused(size_t(std::max(count, 0)), false);
    if (steps.measure) {
        Finally measured{steps.measured};
        for (int row = 0; row < count; ++row) {
            if (steps.copy && !steps.copy(row)) {
                refused[size_t(row)] = true;
                continue;
            }
            result.copied = true;
            steps.measure(row);
        }
    }
    if (steps.approve && !steps.approve())
        return result;
    if (steps.begin && !steps.begin())
        return result;
    result.begun = true;
    Finally end{steps.end};
    for (int row = 0; row < count; ++row) {
        if (result.printed > 0 && steps.going && !steps.going())
            break;
        if (refused[size_t(row)] || (steps.copy && !steps.copy(row))) {
            ++result.skipped;
            continue;
        }
        result.copied = true;
        if (result.printed > 0 && steps.newPage)
            steps.newPage();
        if (steps.print)
            steps.print(row);
        ++result.printed;
    }
    return result;
}
