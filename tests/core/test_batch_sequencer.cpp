// The batch sequencer: one document, rows that fail to copy print nothing, pages break between printed rows.
#include "core/BatchSequencer.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Runs a job over count rows and writes what happened as a word: B begin, P print, N new page, E end.
QString trace(int count, bool goAhead, const QSet<int>& failing, BatchResult* result = nullptr)
{
    QString out;
    BatchSteps steps;
    steps.begin = [&] {
        out += u'B';
        return goAhead;
    };
    steps.copy = [&](int row) { return !failing.contains(row); };
    steps.print = [&](int) { out += u'P'; };
    steps.newPage = [&] { out += u'N'; };
    steps.end = [&] { out += u'E'; };
    const BatchResult r = BatchSequencer::run(count, steps);
    if (result)
        *result = r;
    return out;
}

} // namespace

TEST(BatchSequencer, PagesBreakOnlyBetweenPrintedRows)
{
    struct Case {
        int count;
        QSet<int> failing;
        QString expected;
        int printed;
    };
    const Case cases[] = {
        {3, {}, u"BPNPNPE"_s, 3},
        {1, {}, u"BPE"_s, 1},
        {0, {}, u"BE"_s, 0},
        {3, {0}, u"BPNPE"_s, 2},   // the first row gone: no leading blank page
        {3, {2}, u"BPNPE"_s, 2},   // the last row gone: no trailing page
        {3, {1}, u"BPNPE"_s, 2},
        {3, {0, 1, 2}, u"BE"_s, 0},
    };
    for (const Case& c : cases) {
        BatchResult r;
        EXPECT_EQ(trace(c.count, true, c.failing, &r), c.expected) << c.count;
        EXPECT_EQ(r.printed, c.printed);
        EXPECT_EQ(r.skipped, c.count - c.printed);
        EXPECT_TRUE(r.begun);
    }
}

TEST(BatchSequencer, AFailedPreparationCopiesNothing)
{
    int copies = 0;
    BatchSteps steps;
    steps.begin = [] { return false; };
    steps.copy = [&](int) { return ++copies, true; };
    bool ended = false;
    steps.end = [&] { ended = true; };
    const BatchResult r = BatchSequencer::run(5, steps);
    EXPECT_FALSE(r.begun);
    EXPECT_EQ(copies, 0);
    EXPECT_FALSE(ended);
}

TEST(BatchSequencer, AThrowingStepStillEndsTheDocument)
{
    bool ended = false;
    BatchSteps steps;
    steps.begin = [] { return true; };
    steps.print = [](int) { throw std::runtime_error("printer gone"); };
    steps.end = [&] { ended = true; };
    EXPECT_THROW(BatchSequencer::run(2, steps), std::runtime_error);
    EXPECT_TRUE(ended);
}

// A printer that goes between two bills ends the batch there: no further row is copied, the rows printed
// so far are counted, and the document still ends.
TEST(BatchSequencer, AStopBetweenTwoRowsEndsTheBatchWithTheRowsSoFar)
{
    QString out;
    int asked = 0;
    BatchSteps steps;
    steps.begin = [&] { return out += u'B', true; };
    steps.copy = [&](int row) { return out += QString::number(row), true; };
    steps.print = [&](int) { out += u'P'; };
    steps.newPage = [&] { out += u'N'; };
    steps.end = [&] { out += u'E'; };
    steps.going = [&] { return ++asked < 2; };
    const BatchResult r = BatchSequencer::run(5, steps);
    EXPECT_EQ(out, u"B0P1NPE"_s);
    EXPECT_EQ(r.printed, 2);
    EXPECT_EQ(asked, 2) << "asked before every row after the first printed one";
}

// Before the job every row is copied once and measured and the whole is approved once: nothing begins before
// the answer, No begins nothing, the job prints what the pass measured without copying any row again, and a
// pass that measured no row asks nothing and begins no document.
TEST(BatchSequencer, ThePassBeforeTheJobMeasuresEveryRowAndIsApprovedOnce)
{
    struct Case {
        int count;
        QSet<int> failing;
        bool approved;
        QString expected;
        bool begun;
        int printed;
        bool copied;
    };
    const Case cases[] = {
        {3, {}, true, u"c0mc1mc2mDABP0NP1NP2E"_s, true, 3, true},
        {3, {1}, true, u"c0mc1c2mDABP0NP2E"_s, true, 2, true},
        {3, {0}, true, u"c0c1mc2mDABP1NP2E"_s, true, 2, true},
        {3, {}, false, u"c0mc1mc2mDA"_s, false, 0, true},
        {2, {0, 1}, true, u"c0c1D"_s, false, 0, false},
        {0, {}, true, u"D"_s, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QString out;
        BatchSteps steps;
        steps.prepare = [] { return true; };
        steps.measure = [&](int) { out += u'm'; };
        steps.measured = [&] { out += u'D'; };
        steps.approve = [&] { return out += u'A', c.approved; };
        steps.begin = [&] { return out += u'B', true; };
        steps.copy = [&](int row) { return out += u'c' + QString::number(row), !c.failing.contains(row); };
        steps.print = [&](int row) { out += u'P' + QString::number(row); };
        steps.newPage = [&] { out += u'N'; };
        steps.end = [&] { out += u'E'; };
        const BatchResult r = BatchSequencer::run(c.count, steps);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(r.begun, c.begun);
        EXPECT_EQ(r.printed, c.printed);
        EXPECT_EQ(r.copied, c.copied);
    }
}

TEST(BatchSequencer, AFailedPreparationMeasuresNothing)
{
    int copies = 0;
    bool asked = false;
    BatchSteps steps;
    steps.prepare = [] { return false; };
    steps.copy = [&](int) { return ++copies, true; };
    steps.measure = [](int) {};
    steps.approve = [&] { return asked = true; };
    const BatchResult r = BatchSequencer::run(3, steps);
    EXPECT_EQ(copies, 0);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(r.copied);
}

// A pass that fails on the way still closes, and nothing is asked or begun.
TEST(BatchSequencer, AThrowingPassStillClosesAndBeginsNothing)
{
    QString out;
    BatchSteps steps;
    steps.measure = [&](int row) {
        if (row == 1)
            throw std::runtime_error("bad row");
        out += u'm';
    };
    steps.measured = [&] { out += u'D'; };
    steps.approve = [&] { return out += u'A', true; };
    steps.begin = [&] { return out += u'B', true; };
    EXPECT_THROW(BatchSequencer::run(3, steps), std::runtime_error);
    EXPECT_EQ(out, u"mD"_s);
}

// The start step comes after the preparation and before any copy; the done step follows every started batch
// with what it did, also one that the start did not let go on or that threw.
TEST(BatchSequencer, StartComesBeforeTheFirstCopyAndDoneEndsEveryStartedBatch)
{
    struct Case {
        bool prepared;
        bool started;
        bool throws;
        QString expected;
    };
    const Case cases[] = {
        {true, true, false, u"pSc0mc1mABP0NP1Ed2"_s},
        {true, false, false, u"pS"_s},
        {false, true, false, u"p"_s},
        {true, true, true, u"pSc0mc1mABP0NEd1"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QString out;
        BatchSteps steps;
        steps.prepare = [&] { return out += u'p', c.prepared; };
        steps.start = [&] { return out += u'S', c.started; };
        steps.done = [&](const BatchResult& r) { out += u'd' + QString::number(r.printed); };
        steps.copy = [&](int row) { return out += u'c' + QString::number(row), true; };
        steps.measure = [&](int) { out += u'm'; };
        steps.approve = [&] { return out += u'A', true; };
        steps.begin = [&] { return out += u'B', true; };
        steps.print = [&](int row) {
            if (c.throws && row == 1)
                throw std::runtime_error("printer gone");
            out += u'P' + QString::number(row);
        };
        steps.newPage = [&] { out += u'N'; };
        steps.end = [&] { out += u'E'; };
        if (c.throws)
            EXPECT_THROW(BatchSequencer::run(2, steps), std::runtime_error);
        else
            BatchSequencer::run(2, steps);
        EXPECT_EQ(out, c.expected);
    }
}
