// A value fitted to its box: bytes never split a character, lines are counted as the printer breaks and
// wraps them, and a cut is always reported.
#include "core/BoxFit.h"
#include "core/ItemLayout.h"
#include "core/PrintBoxCheck.h"
#include "core/TemplateRepository.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TemplateItem wrapping(int wrap)
{
    TemplateItem it;
    it.breakNum = wrap > 0 ? QString::number(wrap) : QString();
    return it;
}

TEST(BoxFit, BytesCutBeforeAWholeCharacter)
{
    struct Case {
        QString text;
        int maxBytes;
        QString fitted;
        bool cut;
    } cases[] = {
        {u"甲乙丙"_s, 6, u"甲乙丙"_s, false},
        {u"甲乙丙"_s, 5, u"甲乙"_s, true},
        {u"AB甲"_s, 3, u"AB"_s, true},
        {u"AB甲"_s, 0, u"AB甲"_s, false},
        {u"a甲b"_s, 2, u"a"_s, true},
        {QString(), 4, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.maxBytes));
        const BoxFitResult r = BoxFit::fit(c.text, BoxRoom{c.maxBytes});
        EXPECT_EQ(r.text, c.fitted);
        EXPECT_EQ(r.cut, c.cut);
    }
}

TEST(BoxFit, LinesAsThePrinterMakesThem)
{
    struct Case {
        QString text;
        int wrap;
        int lines;
    } cases[] = {
        {u"甲乙丙丁"_s, 0, 1},
        {u"甲乙丙丁"_s, 2, 2},
        {u"甲乙丙丁戊"_s, 2, 3},
        {u"a\nb\nc"_s, 0, 3},
        {u"a##b"_s, 0, 2},
        {u"a\n\n\nb\n"_s, 0, 2},     // blank lines print nothing
        {u"\n  \n"_s, 5, 1},        // a line of blanks keeps its place
        {u"\n\n"_s, 5, 0},
        {u"ABCDE甲"_s, 3, 1},        // a character straddling the wrap stays on its line
        {u"甲乙丙\r\n丁"_s, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(BoxFit::printedLines(c.text, c.wrap), c.lines);
        // The engine lays the same text out on as many lines.
        if (c.lines > 0 && !c.text.contains(u'\r')) {
            TemplateItem it = wrapping(c.wrap);
            QString value = c.text;
            value.replace(u'\n', u"##"_s);
            EXPECT_EQ(layoutItem(it, value, TenthMm(0), TenthMm(0), ItemLayoutOptions::printer(u"##"_s, {}, TenthMm(0)))
                          .lineCount,
                      c.lines);
        }
    }
}

TEST(BoxFit, RoomIsTheLinesOfTheLongestText)
{
    // Without a print box: a wrapping item has the lines of its longest text, one that does not none.
    const TemplateItem twentyFive = wrapping(25);
    EXPECT_EQ(BoxFit::roomOf(100, &twentyFive, true).maxLines, 2);
    EXPECT_EQ(BoxFit::roomOf(101, &twentyFive, true).maxLines, 3);
    TemplateItem none = wrapping(0);
    EXPECT_EQ(BoxFit::roomOf(160, &none, true).maxLines, 0);
    // A one-line box has its bytes only.
    EXPECT_EQ(BoxFit::roomOf(160, &twentyFive, false).maxLines, 0);
}

// Lines of one character each, as the print loop hands a memo to the engine.
QString linesOf(int n)
{
    QStringList lines(n, u"国"_s);
    return lines.join(u"##"_s);
}

TEST(BoxFit, AMemoHasTheLinesItsPrintBoxHoldsFromItsTop)
{
    // A 10-point item at a 4 mm step: its lines start at the top of the box, so a box of 13 mm holds three
    // (the third ends near 12.6 mm), one of 6 mm one.
    TemplateItem it = wrapping(0);
    it.fontSize = 10;
    it.storedBreakFontSize = 10;
    it.storedLineStep = TenthMm(40);
    it.ctlY = TenthMm(200);
    it.ctlW = TenthMm(400);
    const PrintBoxCheck guard;
    const auto guardTakes = [&](int lines) {
        const ItemLayout layout = layoutItem(it, linesOf(lines), TenthMm(0), TenthMm(0),
                                             ItemLayoutOptions::printer(u"##"_s, {}, TenthMm(0)));
        return guard.fits(layout, it, TenthMm(0));
    };
    struct Case {
        int ctlH;
        int lines;
    };
    for (const Case& c : {Case{130, 3}, Case{60, 1}, Case{170, 4}}) {
        SCOPED_TRACE(c.ctlH);
        it.ctlH = TenthMm(c.ctlH);
        const BoxRoom room = BoxFit::roomOf(160, &it, true);
        EXPECT_EQ(room.maxLines, c.lines);
        // The print guard takes just as many.
        EXPECT_TRUE(guardTakes(c.lines));
        EXPECT_FALSE(guardTakes(c.lines + 1));
    }
    // A wrapping item is held to its box too (its wrap makes the lines), and to the lines of its longest text.
    it.breakNum = u"4"_s;
    it.ctlH = TenthMm(130);
    BoxRoom room = BoxFit::roomOf(160, &it, true);
    EXPECT_EQ(room.maxLines, 3);
    EXPECT_EQ(room.wrap, 4);
    EXPECT_EQ(BoxFit::fit(u"甲乙丙丁戊己庚辛壬癸"_s, room).text, u"甲乙丙丁戊己庚辛壬癸"_s);
    EXPECT_TRUE(BoxFit::fit(u"甲乙丙丁戊己庚辛壬癸子丑丙"_s, room).cut);
    room = BoxFit::roomOf(16, &it, true);
    EXPECT_EQ(room.maxLines, 2);
}

TEST(BoxFit, ManyShortLinesKeepTheFirstOnes)
{
    const TemplateItem it = wrapping(4);
    const BoxRoom room = BoxFit::roomOf(16, &it, true); // two lines of 8 bytes
    ASSERT_EQ(room.maxLines, 2);
    BoxFitResult r = BoxFit::fit(u"a\nb\nc\nd"_s, room);
    EXPECT_TRUE(r.cut);
    EXPECT_EQ(r.text, u"a\nb"_s);
    // The last line that has room keeps what fits on it.
    r = BoxFit::fit(u"甲\n乙丙丁戊己庚"_s, room);
    EXPECT_TRUE(r.cut);
    EXPECT_EQ(r.text, u"甲\n乙丙丁戊"_s);
    EXPECT_EQ(BoxFit::printedLines(r.text, 4), 2);
    // Within the room nothing changes.
    r = BoxFit::fit(u"甲乙\n\n丙"_s, room);
    EXPECT_FALSE(r.cut);
    EXPECT_EQ(r.text, u"甲乙\n\n丙"_s);
}

// A notice words a cut by what cut it: the bytes the box holds, or the lines of its print box.
TEST(BoxFit, ACutSaysWhetherThePrintBoxsLinesMadeIt)
{
    const TemplateItem it = wrapping(4);
    const BoxRoom room = BoxFit::roomOf(16, &it, true); // two lines of 8 bytes
    struct Case {
        QString text;
        BoxRoom room;
        bool cut;
        bool toLines;
    } cases[] = {
        {u"甲乙丙"_s, BoxRoom{4}, true, false},
        {u"a\nb\nc"_s, room, true, true},
        {u"甲乙丙丁戊己庚辛壬"_s, room, true, false},
        {u"甲\n乙"_s, room, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const BoxFitResult r = BoxFit::fit(c.text, c.room);
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.toLines, c.toLines);
    }
}

TEST(BoxFit, ImportNoteNamesRowColumnAndLimit)
{
    const QString note = BoxFit::importCutNote(7, u"票据编号"_s, 20);
    EXPECT_TRUE(note.contains(u"7"_s));
    EXPECT_TRUE(note.contains(u"票据编号"_s));
    EXPECT_TRUE(note.contains(u"20"_s));
}

} // namespace
