#include "core/ReadingOrder.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QList<QRect> boxes;
    QList<int> order;
};

TEST(ReadingOrderTest, ReadsLineByLineFromTheLeft)
{
    const std::vector<Case> cases = {
        {"empty", {}, {}},
        {"one line given right to left", {QRect(300, 10, 80, 20), QRect(10, 10, 80, 20), QRect(150, 10, 80, 20)}, {1, 2, 0}},
        // A tall memo beside two short boxes: the memo's line is the first short box's; the second is below.
        {"boxes of unequal heights", {QRect(10, 10, 100, 20), QRect(200, 5, 100, 60), QRect(10, 45, 100, 20)}, {1, 0, 2}},
        // A box a few pixels lower still reads in the same line.
        {"a line a little uneven", {QRect(200, 14, 80, 20), QRect(10, 10, 80, 20), QRect(10, 40, 80, 20)}, {1, 0, 2}},
        // Two columns of parties read across, line by line.
        {"two columns", {QRect(10, 10, 200, 20), QRect(10, 40, 200, 20), QRect(400, 10, 200, 20), QRect(400, 40, 200, 20)},
         {0, 2, 1, 3}},
        {"equal places keep their order", {QRect(10, 10, 50, 20), QRect(10, 10, 50, 20)}, {0, 1}},
        // A box of no height or width (an older template's) still takes its place, once.
        {"boxes of no size", {QRect(10, 40, 50, 0), QRect(10, 10, 0, 20), QRect(100, 10, 50, 20), QRect(0, 0, 0, 0)},
         {3, 1, 2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadingOrder::of(c.boxes), c.order) << c.name;
}

} // namespace
