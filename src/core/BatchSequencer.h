#pragma once
// One print job over the rows of a batch list, without a window: the form is prepared once; then, before the
// job starts, every row is copied into the form once and measured, and whatever the rows lose to their boxes
// or print outside them is approved once; only then does the document begin, each measured row is printed
// from what its measure kept, and pages break only between two printed rows. A row whose copy fails prints
// nothing, so no page shows an empty or the previous row; a batch without a row to print begins nothing.
// Every batch list prints through this.
#include <functional>

struct BatchResult {
    // A row was copied into the form: the form no longer shows what it showed.
    bool copied = false;
    bool begun = false;
    int printed = 0;
    int skipped = 0;
};

struct BatchSteps {
    // Preparation (the printer and its set-up); false when it failed or was cancelled: then no row is copied
    // and nothing prints. Unset goes on.
    std::function<bool()> prepare;
    // After the preparation, before any row is copied: false ends the batch there. Unset goes on.
    std::function<bool()> start;
    // Once a started batch ends however it ends, also by an exception, with what it did so far.
    std::function<void(const BatchResult&)> done;
    // The pass before the job: each row that copies is measured. Unset: no pass, and the job copies each row
    // itself before printing it.
    std::function<void(int row)> measure;
    // After the pass however it ends, also by an exception.
    std::function<void()> measured;
    // After a whole pass with a row measured (never without one): false drops the job before it begins. Unset
    // goes on.
    std::function<bool()> approve;
    // The start of the printer document; false when it failed or was cancelled: then nothing prints.
    std::function<bool()> begin;
    // Copies row k (0-based, list order) into the form; false when the row could not be copied.
    std::function<bool(int row)> copy;
    // Prints a row: after a pass, from what its measure kept; without one, the row just copied.
    std::function<void(int row)> print;
    std::function<void()> newPage;
    // Asked before every row after the first printed one: false ends the batch there (the printer has gone),
    // the rows printed so far counted. Unset goes on.
    std::function<bool()> going;
    // Ends the printer document; runs after a begun job however it ends.
    std::function<void()> end;
};

namespace BatchSequencer {

// Walks rows 0 … count-1. A failure that a step throws still ends the pass and the document, then reaches the
// caller.
BatchResult run(int count, const BatchSteps& steps);

} // namespace BatchSequencer
