// The waybill's window-free rules: amount formats and the amount box, the handset merge, the address font.
#include "waybills/WaybillRules.h"

#include <gtest/gtest.h>

using namespace WaybillRules;

namespace {

// The tables below hold plain char literals so that a failing case can be streamed into the
// message; this decodes them as UTF-8, so the literals must be compiled as UTF-8.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(WaybillRules, DigitFormatsGiveTheirPlacesAndDecimals)
{
    struct Case {
        const char* format;
        int positions;
        const char* decimals;
    };
    const Case cases[] = {
        {"00000.00  限万位到分", 5, "0.00"}, {"00000.0   限万位到角", 5, "0.0"}, {"00000     限万位无小数", 5, "0"},
        {"0000.00   限千位到分", 4, "0.00"}, {"000.0     限百位到角", 3, "0.0"}, {"000       限百位无小数", 3, "0"},
        {"000000.00 限十万位到分", 6, "0.00"}, {"000000    限十万位无小数", 6, "0"},
    };
    for (const Case& c : cases) {
        // The whole list entry goes in, label included. The decimals keep one zero before the
        // point: "000.0" with its label gives 3 positions and "0.0".
        const DigitFormat d = digitFormat(u(c.format));
        EXPECT_EQ(d.positions, c.positions) << c.format;
        EXPECT_EQ(d.decimals, u(c.decimals)) << c.format;
    }
    EXPECT_EQ(amountFormats().size(), 14);
    // Positions count here: the figures and words formats are the last two of the 14, so an entry
    // added or moved before them fails these lines.
    EXPECT_EQ(amountFormats().at(12), kFiguresFormat);
    EXPECT_EQ(amountFormats().at(13), kWordsFormat);
}

TEST(WaybillRules, AmountRenderingsAndRefusals)
{
    struct Case {
        const char* figures;
        const char* format;
        const char* shown;
        // Set only when the text cannot be read as an amount; shown then repeats it as typed. Too
        // many digits is not a refusal: shown carries the limit message instead.
        bool refused;
    };
    // The digits are padded to the format's positions and the point is dropped: 116.5 with five
    // positions and two decimals is 00116.50, shown as 零零壹壹陆伍零. Without decimals it rounds to 117.
    // Zero is a single 零, without padding.
    const Case cases[] = {
        {"116.5", "00000.00  限万位到分", "零零壹壹陆伍零", false},
        {"116", "000000    限十万位无小数", "零零零壹壹陆", false},
        {"116.5", "000000    限十万位无小数", "零零零壹壹柒", false},
        {"1234567", "00000     限万位无小数", "超出位数限制", false},
        {"1234567", "00000.00  限万位到分", "超出位数限制", false},
        {"0", "00000.00  限万位到分", "零", false},
        {"116.5", "打印中国传统大写金额", "壹佰壹拾陆元伍角整", false},
        {" 116.5 ", "00000.0   限万位到角", "零零壹壹陆伍", false},
        // Under the figures format anything stays as typed.
        {"116,5", "打印小写金额", "116,5", false},
        {"116.5", "", "116.5", false},
        {"", "00000.00  限万位到分", "", false},
        // Not a number the conversion reads: refused, the text kept.
        {"116,5", "00000.00  限万位到分", "116,5", true},
        {"１１６", "00000.00  限万位到分", "１１６", true},
        {"1.2.3", "00000.00  限万位到分", "1.2.3", true},
        {".", "00000.00  限万位到分", ".", true},
        {"1.2.3", "打印中国传统大写金额", "1.2.3", true},
        {"-5", "00000.00  限万位到分", "-5", true},
    };
    for (const Case& c : cases) {
        const Rendering r = renderAmount(u(c.figures), u(c.format));
        EXPECT_EQ(r.shown, u(c.shown)) << c.figures << " / " << c.format;
        EXPECT_EQ(r.refused, c.refused) << c.figures << " / " << c.format;
    }
}

TEST(WaybillRules, HandsetMerge)
{
    struct Case {
        const char* phone;
        const char* handset;
        // True appends the handset after one backslash (written twice in the literals), false
        // takes out the handset together with that backslash. An empty phone gets no separator.
        bool merge;
        const char* result;
    };
    const Case cases[] = {
        {"0571-1234", "139", true, "0571-1234\\139"},
        {"0571-1234\\139", "139", true, "0571-1234\\139"}, // ticking again adds nothing
        {"0571-1234\\139", "139", false, "0571-1234"},
        {"", "139", true, "139"},
        {"0571-1234", "", true, "0571-1234"},
        {"0571-1234", "139", false, "0571-1234"},
        {"1\\139\\139", "139", false, "1\\139"}, // only the first occurrence goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(mergeHandset(u(c.phone), u(c.handset), c.merge), u(c.result)) << c.phone << " " << c.merge;
}

TEST(WaybillRules, AddressFontFollowsLinesAndHeight)
{
    EXPECT_EQ(addressFontSize(1, 10), 9);
    EXPECT_EQ(addressFontSize(2, 21), 7);
    // With two lines the size steps up between heights 21 and 22, with three lines between 23 and
    // 24; each pair holds both sides of its step.
    EXPECT_EQ(addressFontSize(2, 22), 8);
    EXPECT_EQ(addressFontSize(3, 23), 8);
    EXPECT_EQ(addressFontSize(3, 24), 9);
}

TEST(WaybillAmountBox, FiguresStayWithTheirRendering)
{
    const QString cents = u("00000.00  限万位到分");
    const QString whole = u("000000    限十万位无小数");
    // One box serves the whole test, and each call depends on the figures kept by the calls before
    // it, so the order matters.
    WaybillAmountBox box;
    EXPECT_EQ(box.leave(u("116.5"), cents).shown, u("零零壹壹陆伍零"));
    // Leaving an unchanged box changes nothing.
    EXPECT_EQ(box.leave(u("零零壹壹陆伍零"), cents).shown, u("零零壹壹陆伍零"));
    // A format change renders the figures again, the figures format shows them.
    EXPECT_EQ(box.leave(u("零零壹壹陆伍零"), whole).shown, u("零零零壹壹柒"));
    // The typed 116.5 comes back, not the rounded 117: renderings are made from the kept figures,
    // never from the previous rendering.
    const WaybillAmountBox::Left figures = box.leave(u("零零零壹壹柒"), kFiguresFormat);
    EXPECT_EQ(figures.shown, u("116.5"));
    EXPECT_FALSE(figures.refused);
    EXPECT_EQ(box.leave(u("116.5"), cents).shown, u("零零壹壹陆伍零"));
    // Entering gives the figures back only while the box shows their rendering.
    EXPECT_EQ(box.enter(u("零零壹壹陆伍零")), u("116.5"));
    // Text that differs from the rendering is returned as it is, and the kept figures survive, as
    // the next line checks.
    EXPECT_EQ(box.enter(u("其他")), u("其他"));
    EXPECT_EQ(box.figures(), u("116.5"));
}

TEST(WaybillAmountBox, AReopenedRenderingKeepsItsText)
{
    const QString cents = u("00000.00  限万位到分");
    WaybillAmountBox box;
    // Gives the box figures of its own first, so that loading has something to forget.
    box.leave(u("200"), cents);
    box.loaded(u("零零壹壹陆伍零"));
    // Not the figures of the earlier waybill, and no message for the rendering.
    EXPECT_EQ(box.enter(u("零零壹壹陆伍零")), u("零零壹壹陆伍零"));
    // The loaded text is no number and would be refused if typed; unchanged since loading, it
    // passes through even under another format.
    const WaybillAmountBox::Left left = box.leave(u("零零壹壹陆伍零"), u("000       限百位无小数"));
    EXPECT_EQ(left.shown, u("零零壹壹陆伍零"));
    EXPECT_FALSE(left.refused);
    EXPECT_TRUE(box.figures().isEmpty());
    // New figures typed over it are figures again.
    EXPECT_EQ(box.leave(u("7"), cents).shown, u("零零零零柒零零"));
}

TEST(WaybillAmountBox, RefusedTextIsKept)
{
    WaybillAmountBox box;
    const WaybillAmountBox::Left left = box.leave(u("1.2.3"), u("00000.00  限万位到分"));
    EXPECT_TRUE(left.refused);
    EXPECT_EQ(left.shown, u("1.2.3"));
    // The figures format accepts any text, so the refused entry passes through it unchanged.
    EXPECT_EQ(box.leave(u("1.2.3"), kFiguresFormat).shown, u("1.2.3"));
}

} // namespace
