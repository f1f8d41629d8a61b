// A value fitted to its box: bytes never split a character, lines are counted as the printer breaks and
// wraps them, and a cut is always reported.
#include "core/BoxFit.h"
#include "core/ItemLayout.h"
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
    const TemplateItem twentyFive = wrapping(25);
    EXPECT_EQ(BoxFit::roomOf(100, &twentyFive, true).maxLines, 2);
    EXPECT_EQ(BoxFit::roomOf(101, &twentyFive, true).maxLines, 3);
    // Without a wrap, the lines that fit below the one centred in the print box; no box, no line limit.
    TemplateItem none = wrapping(0);
    EXPECT_EQ(BoxFit::roomOf(160, &none, true).maxLines, 0);
    none.fontSize = 10;
    none.storedLineStep = TenthMm(40);
    none.ctlH = TenthMm(60);
    EXPECT_EQ(BoxFit::roomOf(160, &none, true).maxLines, 1);
    none.ctlH = TenthMm(150);
    EXPECT_EQ(BoxFit::roomOf(160, &none, true).maxLines, 2);
    // A one-line box has its bytes only.
    EXPECT_EQ(BoxFit::roomOf(160, &twentyFive, false).maxLines, 0);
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

TEST(BoxFit, ImportNoteNamesRowColumnAndLimit)
{
    const QString note = BoxFit::importCutNote(7, u"票据编号"_s, 20);
    EXPECT_TRUE(note.contains(u"7"_s));
    EXPECT_TRUE(note.contains(u"票据编号"_s));
    EXPECT_TRUE(note.contains(u"20"_s));
}

} // namespace
