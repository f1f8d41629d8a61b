/*
 * Checks that placeRulerLabels keeps the labels of a ruler inside its panel and flags those that
 * would overlap as not shown, leaving them in the list.
 */
#include "core/RulerLabels.h"

#include <gtest/gtest.h>

namespace {

QList<bool> shown(const QList<RulerLabel>& labels)
{
    QList<bool> out;
    for (const RulerLabel& l : labels)
        out << l.shown;
    return out;
}

TEST(RulerLabels, LabelsThatFitAllShowAtTheirMarks)
{
    const QList<RulerLabel> placed = placeRulerLabels({{7, 20}, {45, 8}, {83, 8}}, 200);
    EXPECT_EQ(shown(placed), (QList<bool>{true, true, true}));
    EXPECT_EQ(placed[1].at, 45);
}

TEST(RulerLabels, ALabelThatWouldMeetTheOneBeforeIsLeftOut)
{
    // Marks 10 px apart, labels 14 px wide: every other one shows.
    QList<RulerLabel> labels;
    for (int n = 0; n < 7; ++n)
        labels << RulerLabel{n * 10, 14};
    // Each label is held against the last one shown: 0 to 14 covers mark 10 but not 20.
    EXPECT_EQ(shown(placeRulerLabels(labels, 1000)), (QList<bool>{true, false, true, false, true, false, true}));
}

TEST(RulerLabels, TheLastLabelStaysInsideThePanelAndTakesItsNeighboursPlace)
{
    // "14" at 530, then "15cm(整体偏移)" 90 wide at 567 in a panel 607 wide.
    const QList<RulerLabel> placed = placeRulerLabels({{492, 12}, {530, 12}, {567, 90}}, 607);
    // 607 - 90 = 517. The label at 530 now collides and is hidden; the one ending at 504 stays.
    EXPECT_EQ(placed[2].at, 517);
    EXPECT_LE(placed[2].at + placed[2].length, 607);
    EXPECT_EQ(shown(placed), (QList<bool>{true, false, true}));
}

} // namespace
