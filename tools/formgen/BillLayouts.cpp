// The shipped templates, one table each: paper size and screen scale, the printed boxes of the blank form,
// and every item's box and print font. All lengths are millimetres from the paper's top-left corner.
#include "BlankForm.h"

#include "core/EntryLimits.h"

#include <cmath>

namespace formgen {

// Adds the eleven one-character amount cells of a row, starting at x and going right in steps of
// cellW. The caller has to pass the x and cellW it gave to digits() or cells() for the printed
// grid, or the characters drift off the ruled cells. On the acceptance draft the last cell starts
// at 116.1 + 10 x 4.9 = 165.1 and ends at 170, the right edge of the frame.
void addDigitItems(std::vector<Item>& items, const char* prefix, double x, double y, double cellW, double h, int pt,
                   bool bold)
{
    // The order is the order of the cells from left to right. longestValue() holds the same eleven
    // codes in a string; a code changed here but not there would leave its cell without a sample.
    static const char* const places[] = {"YY", "QW", "BW", "SW", "WY", "QY", "BY", "SY", "Y", "J", "F"};
    for (int i = 0; i < 11; ++i) {
        // The item is made without a name because the name depends on the cell: prefix ZD and
        // place QW give ZDQW.
        Item it = text("", x + i * cellW, y, cellW, h, pt, bold);
        it.name = QString::fromUtf8(prefix) + QString::fromUtf8(places[i]);
        it.centre = true;
        items.push_back(it);
    }
}

// Rounds to the nearest pixel instead of cutting off: 212 mm at 3.8 is 805.6 and gives 806.
int Template::screenWidth() const { return int(std::lround(paperW * scale)); }
int Template::screenHeight() const { return int(std::lround(paperH * scale)); }

// Fills in what identifies a template and how its paper looks. The marks, the items and, on forms
// that have them, the checkBoxes are left for the caller to set; limits and samples come later
// still, in billTemplates().
static Template base(int id, const char* kind, const char* variant, const char* picture, double w, double h,
                     double scale, bool isDefault, QColor ink, QColor paper)
{
    Template t;
    t.id = id;
    t.kind = QString::fromUtf8(kind);
    t.variant = QString::fromUtf8(variant);
    t.picture = QString::fromUtf8(picture);
    t.paperW = w;
    t.paperH = h;
    t.scale = scale;
    t.isDefault = isDefault;
    // Not a parameter, because each template built in this file is a common one; a template that
    // is not would have to clear it after the call.
    t.isCommon = true;
    t.ink = ink;
    t.paper = paper;
    return t;
}

// 承兑汇票, 175 x 95 mm. The bank and the commercial draft share the grid; the commercial one names the
// drawer side 付款人 and asks for the contract number where the bank draft has the agreement number.
static Template acceptanceDraft(int id, const char* variant, const char* picture, bool commercial, bool isDefault,
                                QColor ink, QColor paper)
{
    Template t = base(id, "承兑汇票", variant, picture, 175, 95, 4.6, isDefault, ink, paper);
    // The flag changes captions but not the items under them: the drawer's name is ZDOUTCOMP
    // whether the form says 出票人 or 付款人. The one item that changes with the flag is the agreement
    // or contract number.
    const char* side = commercial ? "付款人" : "出票人";
    const char* bankRow = commercial ? "开户银行" : "付款行全称";
    const char* bankBlock = commercial ? "付款人开户行" : "付款行";
    const char* agreement = commercial ? "交易合同号码" : "承兑协议编号";
    // The grid closes only if starts and lengths add up. The frame runs from 5 to 170 across and
    // from 19 to 89 down; hline(11, 27, 75) starts at 11 and reaches 86, where the next vertical
    // line stands, and vline(11, 19, 24) ends at 43, on the line above the amount row. Moving one
    // line therefore means changing the lengths of those that meet it, and the item boxes below as
    // well.
    t.marks = {
        wave(0, 0, 175, 95),
        title(50, 2.5, 75, 9, variant, 6.5),
        label(128, 3.5, 8, 6, "No.", 2.8),
        label(40, 11.5, 30, 7, "出票日期（大写）"),
        label(90, 11.5, 4, 7, "年"), label(109, 11.5, 4, 7, "月"), label(128, 11.5, 4, 7, "日"),
        frame(5, 19, 165, 70),
        // drawer and payee
        vlabel(5.5, 19, 5, 24, side), vline(11, 19, 24),
        label(11.5, 19, 15.5, 8, "全  称"), label(11.5, 27, 15.5, 8, "账  号"), label(11.5, 35, 15.5, 8, bankRow, 2.9),
        vline(27, 19, 24), hline(11, 27, 75), hline(11, 35, 75), vline(86, 19, 24),
        vlabel(86.5, 19, 5, 24, "收款人"), vline(92, 19, 24),
        label(92.5, 19, 15.5, 8, "全  称"), label(92.5, 27, 15.5, 8, "账  号"), label(92.5, 35, 15.5, 8, "开户银行"),
        vline(108, 19, 24), hline(92, 27, 78), hline(92, 35, 78),
        hline(5, 43, 165),
        // amount
        label(6, 43, 15, 12, "出票金额"), vline(21, 43, 12),
        label(22, 44, 18, 5, "人民币"), label(22, 49.5, 18, 5, "（大写）", 3.0), vline(40, 43, 12),
        digits(116.1, 43, 4.9, 12, 4.5),
        hline(5, 55, 165),
        // due date, agreement and the paying bank
        label(6, 55, 29, 8, "汇票到期日（大写）", 2.9), vline(35, 55, 16),
        label(6, 63, 29, 8, agreement, 3.0), hline(5, 63, 81),
        vline(86, 55, 16), vlabel(86.5, 55, 5, 16, bankBlock, 2.4), vline(92, 55, 16),
        label(92.5, 55, 11, 8, "行号"), label(92.5, 63, 11, 8, "地址"), vline(104, 55, 16), hline(92, 63, 78),
        hline(5, 71, 165),
        // signatures
        vline(62, 71, 18), vline(116, 71, 18),
        label(6, 72, 55, 5, commercial ? "本汇票请予以承兑，于到期日付款。" : "本汇票请你行承兑，到期无条件付款。", 2.6),
        label(30, 83, 30, 5, "出票人签章", 2.8),
        label(63, 72, 52, 5, commercial ? "本汇票已经承兑，到期无条件支付票款。" : "本汇票已经承兑，到期日由本行付款。", 2.6),
        label(63, 78, 52, 5, commercial ? "承兑人签章" : "承兑行签章", 2.8, 2),
        label(63, 84, 52, 5, "承兑日期        年    月    日", 2.6),
        label(117, 72, 52, 5, "密押", 2.8),
        label(117, 83, 52, 5, "复核            记账", 2.8),
        centred(5, 90, 165, 4, "此联收款人开户行随托收凭证寄付款行作借方凭证附件", 2.4),
    };
    // A box lies half a millimetre inside its ruled cell: the name cell spans 27 to 86 and 19 to
    // 27, and ZDOUTCOMP takes 27.5 to 85.5 and 19.5 to 26.5. The date boxes fill the gaps between
    // the printed 年, 月 and 日. ZDTIMEOUTDATE is 10 points because its longest date has 13
    // characters: about 45.9 mm at 10 points, but about 50.4 at 11, more than the 50 mm it has.
    // The two SHP controls lie over the party captions.
    t.items = {
        text("ZDPJBH", 136, 3.5, 34, 6, 10),
        control("SELDATE", 134, 11.5, 36, 7),
        // capitals of a month or day take three characters: 壹拾贰, 贰拾陆
        text("ZDNIAN", 70, 11.5, 20, 7, 12), text("ZDYUE", 94, 11.5, 15, 7, 12), text("ZDRI", 113, 11.5, 15, 7, 12),
        text("ZDOUTCOMP", 27.5, 19.5, 58, 7, 11),
        text("ZDOUTBANKACCT", 27.5, 27.5, 58, 7, 11),
        text("ZDOUTBANK", 27.5, 35.5, 58, 7, 11),
        text("ZDINCOMP", 108.5, 19.5, 61, 7, 11),
        text("ZDINBANKACCT", 108.5, 27.5, 61, 7, 11),
        text("ZDINBANK", 108.5, 35.5, 61, 7, 11),
        bolded(memo("ZDJEDX", 40.5, 43.5, 75, 11, 10, 2)),
        text("ZDTIMEOUTDATE", 35.5, 55.5, 50, 7, 10),
        // The commercial draft has no acceptance agreement; its contract number is a custom item.
        text(commercial ? "ZDDEF1" : "ZDCDXYBH", 35.5, 63.5, 50, 7, 11),
        text("ZDOUTBANKNO", 104.5, 55.5, 65, 7, 11),
        text("ZDOUTBANKADDR", 104.5, 63.5, 65, 7, 10),
        control("SHPHKR", 5.5, 19.5, 21, 23),
        control("SHPSKR", 86.5, 19.5, 21, 23),
    };
    // The grid above starts at 43 with a 4.5 mm heading strip, so the cells start at 47.5; 7.5 mm
    // more brings them to 55, the line that closes the amount row.
    addDigitItems(t.items, "ZD", 116.1, 47.5, 4.9, 7.5, 11);
    return t;
}

// 支票, 225 x 80 mm: the counterfoil (存根, 53 mm) left of the perforation, the cheque face right of it.
static Template cheque(int id, const char* variant, const char* faceTitle, const char* stubTitle, const char* picture,
                       bool isDefault, QColor ink, QColor paper)
{
    // Both cheques come from this one function and have the same marks and items. They differ in
    // titles, picture, colours, id and the default flag, so a change to a box here moves it on
    // both.
    Template t = base(id, "支票", variant, picture, 225, 80, 3.6, isDefault, ink, paper);
    // The wave pattern starts at 53, so it covers the face and leaves the counterfoil plain. The
    // counterfoil's frame ends at 51.5, just short of the dashed line at 53; nothing that belongs
    // to one part should reach across that line, since the paper is parted there.
    t.marks = {
        wave(53, 0, 172, 80),
        // counterfoil
        frame(1.5, 1.5, 50, 77),
        title(2, 2.5, 49, 7, stubTitle, 4.0),
        label(4, 10.5, 6, 5.5, "No.", 2.6),
        label(4, 16, 45, 4, "附加信息", 2.8),
        hline(4, 24, 45), hline(4, 30, 45), hline(4, 36, 45),
        hline(1.5, 38, 50),
        label(3, 39, 14, 7, "出票日期", 2.8),
        label(28, 39, 3, 7, "年", 2.8), label(37, 39, 3, 7, "月", 2.8), label(46, 39, 3, 7, "日", 2.8),
        hline(1.5, 47, 50), label(3, 47, 13, 8, "收款人：", 2.8),
        hline(1.5, 60, 50), label(3, 60, 13, 7, "金  额：", 2.8),
        hline(1.5, 67, 50), label(3, 67, 13, 7, "用  途：", 2.8),
        hline(1.5, 74, 50), label(3, 74, 47, 4.5, "单位主管          会计", 2.6),
        dashed(53, 0, 80),
        // face
        vlabel(54.5, 14, 4.5, 62, "付款期限自出票之日起十天", 2.6),
        title(95, 2.5, 80, 9, faceTitle, 6.5),
        label(185, 4, 8, 7, "No.", 2.8),
        frame(60, 13, 163, 64),
        label(61, 13, 21, 8, "出票日期（大写）", 2.7),
        label(102, 13, 4, 8, "年"), label(121.5, 13, 4, 8, "月"), label(141, 13, 4, 8, "日"),
        vline(145.5, 13, 16),
        label(146, 13, 19, 8, "付款行名称：", 2.9),
        hline(60, 21, 163),
        label(61, 21, 13, 8, "收款人："),
        label(146, 21, 19, 8, "出票人账号：", 2.9),
        hline(60, 29, 163),
        label(61, 30, 16, 6, "人民币"), label(61, 36, 16, 6, "（大写）", 3.0),
        vline(77.5, 29, 14),
        digits(151.6, 29, 6.4, 14, 5),
        hline(60, 43, 163),
        label(61, 43, 13, 8, "用途"),
        vline(143.5, 43, 34),
        label(145, 43, 12, 8, "密码"),
        hline(143.5, 51, 79.5),
        label(145, 51, 12, 8, "行号"),
        label(61, 51, 40, 8, "上列款项请从"),
        label(61, 59, 40, 8, "我账户内支付"),
        label(61, 68, 40, 8, "出票人签章"),
        label(160, 68, 60, 8, "复核            记账", 3.0),
    };
    // The counterfoil repeats parts of the face under the prefix CG, and heldBytes() gives such a
    // pair one limit by dropping the first two letters: CGINCOMP and ZDINCOMP both become INCOMP.
    // Its month and day boxes are only 6 mm wide, enough for the two digits of 12 or 26 but not
    // for capitals, so longestValue() gives plain digits for the CG dates of a cheque. On the face
    // the month and day have 15.5 mm for three capitals.
    t.items = {
        // counterfoil
        text("ZDPJBH", 10, 10.5, 40, 5.5, 10),
        text("CGNIAN", 17, 39.5, 11, 7, 10), text("CGYUE", 31, 39.5, 6, 7, 10), text("CGRI", 40, 39.5, 6, 7, 10),
        text("CGINCOMP", 16, 47.5, 35, 12, 9),
        text("CGJEXX", 16, 60.5, 35, 6, 10),
        text("CGYT", 16, 67.5, 35, 6, 10),
        // face
        control("SELDATE", 61, 4, 30, 7),
        text("ZDNIAN", 82, 13.5, 20, 7, 12), text("ZDYUE", 106, 13.5, 15.5, 7, 12),
        text("ZDRI", 125.5, 13.5, 15.5, 7, 12),
        text("ZDOUTBANK", 165, 13.5, 57, 7, 11),
        text("ZDINCOMP", 74, 21.5, 69, 7, 12),
        text("ZDOUTBANKACCT", 165, 21.5, 57, 7, 11),
        bolded(memo("ZDJEDX", 78, 29.5, 73, 13, 12, 2)),
        text("ZDYT", 74, 43.5, 69, 7, 12),
        text("ZDZFMM", 157, 43.5, 65, 7, 12),
        control("SHPSKR", 61, 21.5, 13, 7),
        control("SHPHKR", 145, 21.5, 20, 7),
    };
    // Same x and cell width as the digits() grid above; its heading strip of 5 mm puts the cells
    // at 29 + 5 = 34, and a height of 9 ends them on the line at 43.
    addDigitItems(t.items, "ZD", 151.6, 34, 6.4, 9, 12);
    return t;
}

// 进账单, 212 x 102 mm.
static Template depositSlip()
{
    // The only template of its kind, so it is also the default one.
    Template t = base(5, "进账单", "通用", "jzd5.jpg", 212, 102, 3.8, true, QColor(0x23, 0x50, 0x8a),
                      QColor(0xf0, 0xf4, 0xfa));
    // The rows above the amount use the full width of 200, while from 56 down the sheet is split
    // at 104: hline(6, 64, 98) stops there, and vline(104, 56, 40) runs to 96, the bottom of the
    // frame. The right part stays free of lines for the bank's seal. The closing caption at 97 is
    // outside the frame.
    t.marks = {
        wave(0, 0, 212, 102),
        title(76, 2.5, 60, 9, "进  账  单", 6.5),
        label(136, 4, 20, 7, "（回 单）", 3.4),
        label(158, 4, 8, 6, "No.", 2.8),
        label(90, 12, 4, 6.5, "年"), label(109.5, 12, 4, 6.5, "月"), label(129, 12, 4, 6.5, "日"),
        frame(6, 19, 200, 77),
        vlabel(6.5, 19, 5.5, 24, "出票人"), vline(12, 19, 24),
        label(12.5, 19, 15, 8, "全  称"), label(12.5, 27, 15, 8, "账  号"), label(12.5, 35, 15, 8, "开户银行"),
        vline(28, 19, 24), hline(12, 27, 92), hline(12, 35, 92), vline(104, 19, 24),
        vlabel(104.5, 19, 5.5, 24, "收款人"), vline(110, 19, 24),
        label(110.5, 19, 15, 8, "全  称"), label(110.5, 27, 15, 8, "账  号"), label(110.5, 35, 15, 8, "开户银行"),
        vline(126, 19, 24), hline(110, 27, 96), hline(110, 35, 96),
        hline(6, 43, 200),
        vlabel(6.5, 43, 6, 13, "金额"), vline(13, 43, 13),
        label(13.5, 44, 20, 5.5, "人民币"), label(13.5, 49.5, 20, 5.5, "（大写）", 3.0), vline(34, 43, 13),
        digits(140, 43, 6.0, 13, 5),
        hline(6, 56, 200),
        label(7, 56, 17, 8, "票据种类"), vline(24, 56, 16), vline(60, 56, 8),
        label(61, 56, 17, 8, "票据张数"), vline(78, 56, 8),
        vline(104, 56, 40),
        hline(6, 64, 98),
        label(7, 64, 17, 8, "票据号码"),
        hline(6, 72, 98),
        label(10, 86, 90, 8, "复核            记账"),
        centred(105, 86, 100, 8, "收款人开户银行签章", 3.0),
        centred(6, 97, 200, 4.5, "此联是开户银行交给持（出）票人的回单", 2.5),
    };
    // The amount in capitals is a memo because its longest value, 25 characters, takes about 105.8
    // mm at 12 points and the box is 105 mm wide, so it needs a second line. ZDPJZL, ZDPJZS and
    // ZDPJHM fill the cells for the kind, count and numbers of the bills handed in.
    t.items = {
        text("ZDPJBH", 166, 4, 40, 6, 10),
        control("SELDATE", 150, 12, 36, 6.5),
        text("ZDNIAN", 70, 12, 20, 6.5, 12), text("ZDYUE", 94, 12, 15.5, 6.5, 12),
        text("ZDRI", 113.5, 12, 15.5, 6.5, 12),
        text("ZDOUTCOMP", 28.5, 19.5, 75, 7, 11),
        text("ZDOUTBANKACCT", 28.5, 27.5, 75, 7, 11),
        text("ZDOUTBANK", 28.5, 35.5, 75, 7, 11),
        text("ZDINCOMP", 126.5, 19.5, 79, 7, 11),
        text("ZDINBANKACCT", 126.5, 27.5, 79, 7, 11),
        text("ZDINBANK", 126.5, 35.5, 79, 7, 11),
        bolded(memo("ZDJEDX", 34.5, 43.5, 105, 12, 12, 2)),
        text("ZDPJZL", 24.5, 56.5, 35, 7, 11),
        text("ZDPJZS", 78.5, 56.5, 25, 7, 11),
        text("ZDPJHM", 24.5, 64.5, 79, 7, 11),
        control("SHPHKR", 6.5, 19.5, 21, 23),
        control("SHPSKR", 104.5, 19.5, 21, 23),
    };
    // 43 + 5 = 48 is the lower edge of the heading strip, and 48 + 8 = 56 is the line under the
    // amount row.
    addDigitItems(t.items, "ZD", 140, 48, 6.0, 8, 12);
    return t;
}

// 电汇单, 210 x 127 mm. Its picture is the one every template without a picture of its own shows.
static Template wireTransfer()
{
    Template t = base(6, "电汇单", "通用", "dhd_default.jpg", 210, 127, 3.8, true, QColor(0x9c, 0x2f, 0x2f),
                      QColor(0xfb, 0xf1, 0xef));
    // The order counts: the first caption belongs to DEFCHECK0 and the second to DEFCHECK1. The
    // same captions are printed by the tick marks below, so a change of text or order has to be
    // made in both places.
    t.checkBoxes = QStringLiteral("普通,加急");
    // The payee side repeats the payer side 99 mm further right: the label 省 stands at 53 and at
    // 152, 市/县 at 92 and at 191. The party columns at 30 and 129 run 36 mm down, past the line at
    // 47, so that they also divide the row with the two bank names.
    t.marks = {
        wave(0, 0, 210, 127),
        title(70, 2.5, 70, 9, "电  汇  凭  证", 6.5),
        label(150, 4, 8, 6, "No.", 2.8),
        tick(8, 14.4, "普通"), tick(24, 14.4, "加急"),
        label(44, 12.5, 16, 7, "委托日期"),
        label(80, 12.5, 4, 7, "年"), label(99.5, 12.5, 4, 7, "月"), label(119, 12.5, 4, 7, "日"),
        frame(6, 20, 198, 98),
        vlabel(6.5, 20, 6, 27, "汇款人"), vline(13, 20, 27),
        label(13.5, 20, 16, 9, "全  称"), label(13.5, 29, 16, 9, "账  号"), label(13.5, 38, 16, 9, "汇出地点"),
        vline(30, 20, 36), hline(13, 29, 92), hline(13, 38, 92),
        label(53, 38, 5, 9, "省"), label(92, 38, 12, 9, "市/县", 3.0),
        vline(105, 20, 36),
        vlabel(105.5, 20, 6, 27, "收款人"), vline(112, 20, 27),
        label(112.5, 20, 16, 9, "全  称"), label(112.5, 29, 16, 9, "账  号"), label(112.5, 38, 16, 9, "汇入地点"),
        vline(129, 20, 36), hline(112, 29, 92), hline(112, 38, 92),
        label(152, 38, 5, 9, "省"), label(191, 38, 12, 9, "市/县", 3.0),
        hline(6, 47, 198),
        label(7, 47, 23, 9, "汇出行名称"), label(106, 47, 23, 9, "汇入行名称"),
        hline(6, 56, 198),
        vlabel(6.5, 56, 6, 14, "金额"), vline(13, 56, 14),
        label(13.5, 57, 20, 6, "人民币"), label(13.5, 63, 20, 6, "（大写）", 3.0), vline(34, 56, 14),
        digits(135.8, 56, 6.2, 14, 5),
        hline(6, 70, 198),
        label(7, 70, 23, 9, "支付密码"), vline(30, 70, 9),
        vline(105, 70, 48),
        hline(6, 79, 99),
        label(7, 80, 60, 6, "附加信息及用途："),
        label(7, 109, 95, 8, "复核            记账"),
        centred(106, 108, 97, 8, "汇出行签章", 3.0),
        centred(6, 119, 198, 5, "此联汇出行给汇款人的回单", 2.5),
    };
    // The payee's boxes are the payer's moved 99 mm to the right, for example ZDOUTCITY at 58 and
    // ZDINCITY at 157. A tick item has the same x and y as its printed tick, so that the sign
    // lands in the printed square. ZDYT and ZDREMARK share the space under one heading: the
    // heading ends at 86, ZDYT runs from there to 94, and ZDREMARK from 95 to 108, just above the
    // line for the clerks' names.
    t.items = {
        text("ZDPJBH", 158, 4, 46, 6, 10),
        tickItem("DEFCHECK0", 8, 14.4, 14), tickItem("DEFCHECK1", 24, 14.4, 14),
        control("SELDATE", 150, 12.5, 36, 7),
        text("ZDNIAN", 60, 12.5, 20, 7, 12), text("ZDYUE", 84, 12.5, 15.5, 7, 12),
        text("ZDRI", 103.5, 12.5, 15.5, 7, 12),
        text("ZDOUTCOMP", 30.5, 20.5, 74, 8, 11),
        text("ZDOUTBANKACCT", 30.5, 29.5, 74, 8, 11),
        text("ZDOUTPROV", 30.5, 38.5, 22, 8, 11), text("ZDOUTCITY", 58, 38.5, 34, 8, 11),
        text("ZDINCOMP", 129.5, 20.5, 74, 8, 11),
        text("ZDINBANKACCT", 129.5, 29.5, 74, 8, 11),
        text("ZDINPROV", 129.5, 38.5, 22, 8, 11), text("ZDINCITY", 157, 38.5, 34, 8, 11),
        text("ZDOUTBANK", 30.5, 47.5, 74, 8, 11),
        text("ZDINBANK", 129.5, 47.5, 74, 8, 11),
        bolded(memo("ZDJEDX", 34.5, 56.5, 101, 13, 12, 2)),
        text("ZDZFMM", 30.5, 70.5, 74, 8, 12),
        text("ZDYT", 8, 86, 96, 8, 11),
        memo("ZDREMARK", 8, 95, 96, 13, 10, 2),
        control("SHPHKR", 6.5, 20.5, 23, 26),
        control("SHPSKR", 105.5, 20.5, 23, 26),
    };
    // The amount row starts at 56, so the cells begin at 61 below the 5 mm strip and end at 70.
    // Eleven cells of 6.2 mm from 135.8 reach 204, the right edge of the frame.
    addDigitItems(t.items, "ZD", 135.8, 61, 6.2, 9, 12);
    return t;
}

// 缴款单 (cash payment slip), 210 x 102 mm; the payee is the only party.
static Template cashSlip()
{
    // The kind given here is also the key that heldBytes() and longestValue() compare; this one
    // matches none of their special cases and so follows the rules of the bank bills.
    Template t = base(7, "缴款单", "通用", "jkd7.jpg", 210, 102, 3.8, true, QColor(0x2e, 0x6b, 0x3a),
                      QColor(0xf0, 0xf7, 0xf0));
    // With no payer block, the payee's cells run from 30 to 125, and the right block from 125 to
    // 204 takes three short rows instead of a second party. Below the amount row the line at 125
    // goes on down to 96 and keeps the lower right corner for the bank's seal.
    t.marks = {
        wave(0, 0, 210, 102),
        title(70, 2.5, 70, 9, "现 金 缴 款 单", 6.5),
        label(150, 4, 8, 6, "No.", 2.8),
        label(90, 12, 4, 6.5, "年"), label(109.5, 12, 4, 6.5, "月"), label(129, 12, 4, 6.5, "日"),
        frame(6, 19, 198, 77),
        vlabel(6.5, 19, 6, 24, "收款单位", 3.0), vline(13, 19, 24),
        label(13.5, 19, 16, 8, "全  称"), label(13.5, 27, 16, 8, "账  号"), label(13.5, 35, 16, 8, "开户银行"),
        vline(30, 19, 24), hline(13, 27, 112), hline(13, 35, 112),
        vline(125, 19, 24),
        label(126, 19, 16, 8, "缴款人"), label(126, 27, 16, 8, "款项来源"), label(126, 35, 16, 8, "币  种"),
        vline(142, 19, 24), hline(125, 27, 79), hline(125, 35, 79),
        hline(6, 43, 198),
        vlabel(6.5, 43, 6, 14, "金额"), vline(13, 43, 14),
        label(13.5, 44, 20, 12, "（大写）", 3.0), vline(34, 43, 14),
        digits(138, 43, 6.0, 14, 5),
        hline(6, 57, 198),
        label(7, 57, 16, 8, "备  注"), vline(23, 57, 16),
        vline(125, 57, 39),
        hline(6, 73, 119),
        label(7, 86, 110, 8, "复核            记账            出纳"),
        centred(126, 86, 78, 8, "收款银行签章", 3.0),
        centred(6, 97, 198, 4.5, "此联由银行盖章后退缴款人", 2.5),
    };
    // Some boxes hold something other than on the other forms: ZDINCONTACTOR is the person paying
    // in, ZDYT the source of the money and ZDMONEY the currency, each beside its caption in the
    // right block. There is one party control, SHPSKR, because the form has no payer block to
    // choose for.
    t.items = {
        text("ZDPJBH", 158, 4, 46, 6, 10),
        control("SELDATE", 150, 12, 36, 6.5),
        text("ZDNIAN", 70, 12, 20, 6.5, 12), text("ZDYUE", 94, 12, 15.5, 6.5, 12),
        text("ZDRI", 113.5, 12, 15.5, 6.5, 12),
        text("ZDINCOMP", 30.5, 19.5, 94, 7, 11),
        text("ZDINBANKACCT", 30.5, 27.5, 94, 7, 11),
        text("ZDINBANK", 30.5, 35.5, 94, 7, 11),
        text("ZDINCONTACTOR", 142.5, 19.5, 61, 7, 11),
        text("ZDYT", 142.5, 27.5, 61, 7, 11),
        text("ZDMONEY", 142.5, 35.5, 61, 7, 11),
        bolded(memo("ZDJEDX", 34.5, 43.5, 103, 13, 12, 2)),
        memo("ZDREMARK", 23.5, 57.5, 101, 15, 10, 2),
        control("SHPSKR", 6.5, 19.5, 23, 23),
    };
    // Eleven cells of 6 mm from 138 end at 204, on the frame; from 48 they reach down to 57, the
    // line under the amount row.
    addDigitItems(t.items, "ZD", 138, 48, 6.0, 9, 12);
    return t;
}

// 境外汇款申请书, A4 portrait (210 x 297 mm), drawn at 3 pixels a millimetre so it fits a 900-pixel form.
static Template remittance()
{
    // At this scale the sheet is 630 x 891 pixels.
    Template t = base(8, "境外汇款申请书", "通用", "jwh8.jpg", 210, 297, 3.0, true, QColor(0x1e, 0x3f, 0x6f),
                      QColor(0xf6, 0xf8, 0xfc));
    // The main frame runs from 8 to 202 across and from 33 to 280 down, and the line at 48 parts
    // captions from values as far as 175. Below that the rows have columns of their own, so each
    // carries its own vertical lines; vline(120, 183, 8), for example, belongs to one row only.
    // Captions with \n are broken by hand to stay within their narrow cells. This form has no wave
    // pattern and no digit grid.
    t.marks = {
        title(45, 8, 120, 10, "境外汇款申请书", 7),
        centred(30, 18, 150, 5, "APPLICATION FOR FUNDS TRANSFERS (OVERSEAS)", 3.0),
        label(150, 2, 8, 6, "No.", 2.6),
        label(8, 25, 10, 6, "致："), hline(18, 31, 60),
        label(140, 25, 14, 6, "日期"), hline(154, 31, 48),
        frame(8, 33, 194, 247),
        vline(48, 33, 142),
        // amounts
        label(9, 33, 38, 8, "汇款币种及金额", 3.0), vline(70, 33, 8), vline(115, 33, 32), vline(135, 33, 32),
        label(116, 33, 19, 8, "金额大写", 3.0),
        hline(8, 41, 194), label(9, 41, 38, 8, "现汇金额", 3.0), label(116, 41, 19, 8, "账号", 3.0),
        hline(8, 49, 194), label(9, 49, 38, 8, "购汇金额", 3.0), label(116, 49, 19, 8, "账号", 3.0),
        hline(8, 57, 194), label(9, 57, 38, 8, "其他金额", 3.0), label(116, 57, 19, 8, "账号", 3.0),
        hline(8, 65, 194),
        // remitter
        label(9, 65, 38, 14, "汇款人名称及地址", 3.0), hline(48, 72, 154),
        hline(8, 79, 194),
        label(9, 79, 38, 22, "汇款人类型", 3.0),
        tick(50, 81.4, "对公"), label(75, 79, 30, 8, "组织机构代码", 2.8), vline(105, 79, 16),
        hline(48, 87, 154),
        tick(50, 89.4, "对私"), label(75, 87, 30, 8, "个人身份证件号码", 2.8),
        hline(48, 95, 154),
        tick(75, 96.4, "中国居民个人"), tick(120, 96.4, "非中国居民个人"),
        hline(8, 101, 194),
        // banks and payee
        label(9, 101, 38, 14, "收款银行之代理行\n名称及地址", 2.9), hline(48, 108, 92), vline(140, 101, 14),
        label(141, 101, 14, 14, "账号", 3.0), vline(155, 101, 14),
        hline(8, 115, 194),
        label(9, 115, 38, 14, "收款人开户银行\n名称及地址", 2.9), hline(48, 122, 154),
        hline(8, 129, 194),
        label(9, 129, 38, 8, "收款人账号", 3.0),
        hline(8, 137, 194),
        label(9, 137, 38, 14, "收款人名称及地址", 3.0), hline(48, 144, 154),
        hline(8, 151, 194),
        label(9, 151, 38, 24, "汇款附言", 3.0), vline(140, 151, 24),
        label(141, 151, 60, 6, "国内外费用承担", 3.0),
        tick(142, 158.4, "汇款人 OUR"), tick(142, 164.4, "收款人 BEN"), tick(142, 170.4, "共同 SHA"),
        hline(8, 175, 194),
        label(9, 175, 70, 8, "收款人常驻国家（地区）名称及代码", 3.0), vline(80, 175, 8), vline(150, 175, 8),
        label(151, 175, 14, 8, "代码", 3.0), vline(165, 175, 8),
        hline(8, 183, 194),
        // transaction
        label(9, 183, 12, 8, "请选择", 3.0),
        tick(22, 185.4, "预付货款"), tick(50, 185.4, "货到付款"), tick(78, 185.4, "退款"), tick(96, 185.4, "其他"),
        vline(120, 183, 8), label(121, 183, 29, 8, "最迟装运日期", 3.0), vline(150, 183, 8),
        hline(8, 191, 194),
        label(9, 191, 22, 16, "交易编码", 3.0), vline(31, 191, 16), hline(31, 199, 171),
        vline(60, 191, 16), label(61, 191, 24, 16, "相应币种\n及金额", 2.9), vline(85, 191, 16),
        vline(120, 191, 16), label(121, 191, 19, 16, "交易附言", 3.0), vline(140, 191, 16),
        hline(8, 207, 194),
        label(9, 207, 70, 8, "是否为进口核销项下付款", 3.0), tick(82, 209.4, "是"), tick(100, 209.4, "否"),
        vline(120, 207, 8), label(121, 207, 14, 8, "合同号", 3.0), vline(135, 207, 8),
        hline(8, 215, 194),
        label(9, 215, 22, 8, "发票号", 3.0), vline(31, 215, 8), vline(100, 215, 8),
        label(101, 215, 44, 8, "外汇局批件/备案表号", 2.8), vline(145, 215, 8),
        hline(8, 223, 194),
        label(9, 223, 22, 16, "报关单号", 3.0), vline(31, 223, 16), vline(85, 223, 16),
        label(86, 223, 29, 16, "报关单币种\n及总金额", 2.9), vline(115, 223, 16), vline(150, 223, 16),
        label(151, 223, 21, 16, "本次核注\n金额", 2.9), vline(172, 223, 16),
        hline(8, 239, 194),
        label(9, 239, 45, 8, "报关单经营单位代码", 3.0), vline(54, 239, 8), vline(120, 239, 8),
        label(121, 239, 24, 8, "申请人姓名", 3.0), vline(145, 239, 8),
        hline(8, 247, 194),
        label(9, 247, 25, 8, "电话", 3.0), vline(34, 247, 8), vline(120, 247, 8),
        label(121, 247, 80, 8, "申请人签章", 3.0),
        hline(8, 255, 194),
        label(9, 256, 100, 6, "银行专用栏", 3.0),
        label(9, 264, 90, 6, "购汇汇率            等值人民币", 2.8),
        label(110, 264, 90, 6, "银行签章", 2.8),
        label(9, 272, 190, 6, "核准人签字                                  日期", 2.8),
        centred(8, 282, 194, 5, "请按照背面填写说明填写", 2.5),
    };
    // Most names here lack the ZD prefix, so heldBytes() looks them up whole in a table for this
    // kind; a new typed item needs a row there, or it gets no limit. Tick items repeat the x and y
    // of the printed ticks above, such as CK_DUIG and 对公 at 50, 81.4. The date is one box,
    // ZDNIANYUERI, instead of three. SELOUTCOMP and SELINCOMP lie over the captions of the two
    // parties.
    t.items = {
        text("ZDPJBH", 158, 2, 43, 6, 10),
        control("SELDATE", 100, 25, 38, 6),
        text("ZDNIANYUERI", 154.5, 25, 47, 6, 10),
        text("ZDMONEY", 48.5, 33.5, 21, 7, 10),
        text("TOTALJEXX", 70.5, 33.5, 44, 7, 10),
        text("TOTALJEDX", 135.5, 33.5, 66, 7, 10),
        text("XIANHJE", 48.5, 41.5, 66, 7, 10), text("XIANHACCT", 135.5, 41.5, 66, 7, 10),
        text("GOUHJE", 48.5, 49.5, 66, 7, 10), text("GOUHACCT", 135.5, 49.5, 66, 7, 10),
        text("QITAJE", 48.5, 57.5, 66, 7, 10), text("QITAACCT", 135.5, 57.5, 66, 7, 10),
        text("OUTERCOMP", 48.5, 65.5, 153, 6.5, 10),
        text("OUTERCOMPADDR", 48.5, 72.5, 153, 6.5, 10),
        tickItem("CK_DUIG", 50, 81.4, 14), text("DUIGIDENTITY", 105.5, 79.5, 96, 7, 10),
        tickItem("CK_DUIS", 50, 89.4, 14), text("DUISIDENTITY", 105.5, 87.5, 96, 7, 10),
        tickItem("CK_DUIS_CHINESE", 75, 96.4, 30), tickItem("CK_DUIS_NOCHINESE", 120, 96.4, 32),
        text("INNERAGENTBANK", 48.5, 101.5, 91, 6.5, 10),
        text("INNERAGENTBANKADDR", 48.5, 108.5, 91, 6.5, 10),
        text("INNERAGENTBANKACCT", 155.5, 101.5, 46, 13, 10),
        text("INNERBANK", 48.5, 115.5, 153, 6.5, 10),
        text("INNERBANKADDR", 48.5, 122.5, 153, 6.5, 10),
        text("INNERBANKACCT", 48.5, 129.5, 153, 7, 10),
        text("INNERCOMP", 48.5, 137.5, 153, 6.5, 10),
        text("INNERADDR", 48.5, 144.5, 153, 6.5, 10),
        memo("HUIKRREMARK", 48.5, 151.5, 91, 23, 10, 3),
        tickItem("CK_FEE_OUR", 142, 158.4, 40), tickItem("CK_FEE_BEN", 142, 164.4, 40),
        tickItem("CK_FEE_SHA", 142, 170.4, 40),
        text("INNERCOUNTRY", 80.5, 175.5, 69, 7, 10),
        text("INNERCOUNTRYCODE", 165.5, 175.5, 36, 7, 10),
        tickItem("CK_PAY_AP", 22, 185.4, 26), tickItem("CK_PAY_PAD", 50, 185.4, 26),
        tickItem("CK_PAY_R", 78, 185.4, 16), tickItem("CK_PAY_O", 96, 185.4, 16),
        text("ZUICZYDATE", 150.5, 183.5, 51, 7, 10),
        text("JIAOYCODE1", 31.5, 191.5, 28, 7, 10), text("JIAOYCODE2", 31.5, 199.5, 28, 7, 10),
        text("JIAOYJE1", 85.5, 191.5, 34, 7, 10), text("JIAOYJE2", 85.5, 199.5, 34, 7, 10),
        text("JIAOYREMARK1", 140.5, 191.5, 61, 7, 10), text("JIAOYREMARK2", 140.5, 199.5, 61, 7, 10),
        tickItem("CK_HEXIAO_YES", 82, 209.4, 12), tickItem("CK_HEXIAO_NO", 100, 209.4, 12),
        text("HETNO", 135.5, 207.5, 66, 7, 10),
        text("FAPNO", 31.5, 215.5, 68, 7, 10),
        text("WAIHJPJBANO", 145.5, 215.5, 56, 7, 10),
        memo("BGDNO", 31.5, 223.5, 53, 15, 10, 2),
        memo("BGDJE", 115.5, 223.5, 34, 15, 10, 2),
        memo("BGDHZJE", 172.5, 223.5, 29, 15, 10, 2),
        text("BGDJYDWDM", 54.5, 239.5, 65, 7, 10),
        text("SHENQRNAME", 145.5, 239.5, 56, 7, 10),
        text("OUTERPHONE", 34.5, 247.5, 85, 7, 10),
        control("SELOUTCOMP", 8.5, 65.5, 39, 13),
        control("SELINCOMP", 8.5, 137.5, 39, 13),
    };
    return t;
}

// 定制单, 210 x 127 mm: the wire-transfer items with the capital digit cells and a third party.
static Template customForm()
{
    // Same paper and scale as the wire transfer, but this form has no tick boxes, so checkBoxes is
    // left as it is.
    Template t = base(9, "定制单", "通用", "def9.jpg", 210, 127, 3.8, true, QColor(0x3a, 0x4a, 0x5c),
                      QColor(0xf7, 0xf7, 0xf5));
    // The amount block is 20 mm high because it holds two grids: digits() from 52 to 65 and, right
    // under it, the plain cells from 65 to 72. Both start at 135.8 with cells of 6.2 mm, so their
    // columns stand in line. The third party takes the two rows between 80 and 96, where the line
    // at 129 also ends.
    t.marks = {
        wave(0, 0, 210, 127),
        title(70, 2.5, 70, 9, "定  制  单", 6.5),
        label(150, 4, 8, 6, "No.", 2.8),
        label(44, 12.5, 16, 7, "日  期"),
        label(80, 12.5, 4, 7, "年"), label(99.5, 12.5, 4, 7, "月"), label(119, 12.5, 4, 7, "日"),
        frame(6, 20, 198, 100),
        vlabel(6.5, 20, 6, 32, "付款人"), vline(13, 20, 32),
        label(13.5, 20, 16, 8, "全  称"), label(13.5, 28, 16, 8, "账  号"), label(13.5, 36, 16, 8, "开户银行"),
        label(13.5, 44, 16, 8, "省 / 市县", 3.0),
        vline(30, 20, 32), hline(13, 28, 92), hline(13, 36, 92), hline(13, 44, 92),
        label(55.5, 44, 5, 8, "省"), label(92, 44, 12, 8, "市/县", 3.0),
        vline(105, 20, 32),
        vlabel(105.5, 20, 6, 32, "收款人"), vline(112, 20, 32),
        label(112.5, 20, 16, 8, "全  称"), label(112.5, 28, 16, 8, "账  号"), label(112.5, 36, 16, 8, "开户银行"),
        label(112.5, 44, 16, 8, "省 / 市县", 3.0),
        vline(129, 20, 32), hline(112, 28, 92), hline(112, 36, 92), hline(112, 44, 92),
        label(154.5, 44, 5, 8, "省"), label(191, 44, 12, 8, "市/县", 3.0),
        hline(6, 52, 198),
        vlabel(6.5, 52, 6, 20, "金额"), vline(13, 52, 20),
        label(13.5, 53, 20, 6, "人民币"), label(13.5, 59, 20, 6, "（大写）", 3.0), vline(34, 52, 20),
        digits(135.8, 52, 6.2, 13, 5),
        cells(135.8, 65, 6.2, 7, 11),
        label(110, 65, 25, 7, "大写金额格", 2.8, 2),
        hline(6, 72, 198),
        vline(30, 72, 48),
        label(7, 72, 23, 8, "用  途"), vline(105, 72, 24), label(106, 72, 23, 8, "支付密码"), vline(129, 72, 24),
        hline(6, 80, 198),
        label(7, 80, 23, 8, "第三方全称", 3.0), label(106, 80, 23, 8, "第三方账号", 3.0),
        hline(6, 88, 198),
        label(7, 88, 23, 8, "第三方开户行", 2.9), label(106, 88, 23, 8, "省 / 市县", 3.0),
        hline(6, 96, 198),
        label(7, 96, 23, 16, "备  注"),
        hline(6, 112, 198),
        label(7, 112, 23, 8, "自定义1"), vline(105, 112, 8), label(106, 112, 23, 8, "自定义2"), vline(129, 112, 8),
        centred(6, 121, 198, 5, "本单格式可在设计模式中按实际票据调整", 2.5),
    };
    // Payer and payee boxes are again 99 mm apart, with a fourth row for province and city. The
    // third party's names follow the same pattern, so ZDTHIRDBANK gets the limit of ZDOUTBANK and
    // ZDINBANK. ZDDEF1 and ZDDEF2 are in no table and get the limit of a free field by their
    // prefix. The capital amount stops at 135.5, just left of the digit cells.
    t.items = {
        text("ZDPJBH", 158, 4, 46, 6, 10),
        control("SELDATE", 150, 12.5, 36, 7),
        text("ZDNIAN", 60, 12.5, 20, 7, 12), text("ZDYUE", 84, 12.5, 15.5, 7, 12),
        text("ZDRI", 103.5, 12.5, 15.5, 7, 12),
        text("ZDOUTCOMP", 30.5, 20.5, 74, 7, 11),
        text("ZDOUTBANKACCT", 30.5, 28.5, 74, 7, 11),
        text("ZDOUTBANK", 30.5, 36.5, 74, 7, 11),
        text("ZDOUTPROV", 30.5, 44.5, 24.5, 7, 11), text("ZDOUTCITY", 61, 44.5, 30.5, 7, 11),
        text("ZDINCOMP", 129.5, 20.5, 74, 7, 11),
        text("ZDINBANKACCT", 129.5, 28.5, 74, 7, 11),
        text("ZDINBANK", 129.5, 36.5, 74, 7, 11),
        text("ZDINPROV", 129.5, 44.5, 24.5, 7, 11), text("ZDINCITY", 160, 44.5, 30.5, 7, 11),
        bolded(memo("ZDJEDX", 34.5, 52.5, 101, 12, 12, 2)),
        text("ZDYT", 30.5, 72.5, 74, 7, 11),
        text("ZDZFMM", 129.5, 72.5, 74, 7, 12),
        text("ZDTHIRDCOMP", 30.5, 80.5, 74, 7, 11),
        text("ZDTHIRDBANKACCT", 129.5, 80.5, 74, 7, 11),
        text("ZDTHIRDBANK", 30.5, 88.5, 74, 7, 11),
        text("ZDTHIRDPROV", 129.5, 88.5, 30, 7, 11), text("ZDTHIRDCITY", 162.5, 88.5, 41, 7, 11),
        memo("ZDREMARK", 30.5, 96.5, 173, 15, 10, 2),
        text("ZDDEF1", 30.5, 112.5, 74, 7, 11),
        text("ZDDEF2", 129.5, 112.5, 74, 7, 11),
        control("SHPHKR", 6.5, 20.5, 23, 31),
        control("SHPSKR", 105.5, 20.5, 23, 31),
    };
    // Upper row, the figures: 5 mm below the top of the grid at 52, and down to 65.
    addDigitItems(t.items, "ZD", 135.8, 57, 6.2, 8, 12);
    // Lower row, the capitals, with names such as ZDDXQW that longestValue() tells apart from ZDQW
    // by the longer prefix. The cells are 7 mm high, so the type is smaller, and it is not bold.
    addDigitItems(t.items, "ZDDX", 135.8, 65, 6.2, 7, 10, false);
    return t;
}

// 快递单, 230 x 127 mm, the size of the common courier forms; the layout follows no courier in particular.
static Template waybill()
{
    Template t = base(10, "快递单", "通用", "kdd10.jpg", 230, 127, 3.5, true, QColor(0x8a, 0x4b, 0x12),
                      QColor(0xff, 0xf8, 0xec));
    // Four captions for DEFCHECK0 to DEFCHECK3 in this order: two for the kind of goods, then two
    // for who pays. The tick marks and tick items below keep the same order from left to right.
    t.checkBoxes = QStringLiteral("文件,物品,寄付,到付");
    // The receiver's half is the sender's half moved 111 mm to the right: the columns at 18, 55
    // and 65 come back at 129, 166 and 176. The fill covers exactly the sender's half, from 4 to
    // 115 and from 13 to 69. Each post code has six cells of 6 mm, 36 mm in all, which the spaced
    // items have to match. In the fee rows the columns are uneven, so a line moved there also
    // changes the width of the box beside it.
    t.marks = {
        fill(4, 13, 111, 56),
        title(4, 2, 40, 10, "快 递 运 单", 6.5),
        label(150, 3, 20, 8, "运单号码"),
        frame(4, 13, 222, 110),
        vline(115, 13, 56),
        // sender
        label(5, 13, 13, 8, "寄件人"), vline(18, 13, 56), vline(55, 13, 8), label(55.5, 13, 9.5, 8, "电话"),
        vline(65, 13, 8),
        hline(4, 21, 111), label(5, 21, 13, 8, "单位名称", 3.0),
        hline(4, 29, 111), label(5, 29, 13, 8, "所在地区", 3.0),
        label(44, 29, 5, 8, "省"), label(75, 29, 5, 8, "市"), label(105, 29, 9, 8, "区/镇", 2.6),
        hline(4, 37, 111), label(5, 37, 13, 16, "详细地址", 3.0),
        hline(4, 53, 111), label(5, 53, 13, 8, "手机"), vline(60, 53, 16), label(61, 53, 11, 8, "邮编"),
        cells(73, 54, 6, 6, 6),
        hline(4, 61, 111), label(5, 61, 13, 8, "寄方编码", 3.0), label(61, 61, 14, 8, "始发站"), vline(75, 61, 8),
        // receiver
        label(116, 13, 13, 8, "收件人"), vline(129, 13, 56), vline(166, 13, 8), label(166.5, 13, 9.5, 8, "电话"),
        vline(176, 13, 8),
        hline(115, 21, 111), label(116, 21, 13, 8, "单位名称", 3.0),
        hline(115, 29, 111), label(116, 29, 13, 8, "所在地区", 3.0),
        label(155, 29, 5, 8, "省"), label(186, 29, 5, 8, "市"), label(216, 29, 9, 8, "区/镇", 2.6),
        hline(115, 37, 111), label(116, 37, 13, 16, "详细地址", 3.0),
        hline(115, 53, 111), label(116, 53, 13, 8, "手机"), vline(171, 53, 16), label(172, 53, 11, 8, "邮编"),
        cells(184, 54, 6, 6, 6),
        hline(115, 61, 111), label(116, 61, 13, 8, "收方编码", 3.0), label(172, 61, 14, 8, "目的站"),
        vline(186, 61, 8),
        hline(4, 69, 222),
        // goods and fees
        label(5, 69, 13, 16, "物品内容", 3.0), vline(18, 69, 40), vline(115, 69, 54),
        label(116, 69, 13, 16, "备  注"), vline(129, 69, 40),
        hline(4, 85, 222),
        label(5, 85, 13, 8, "件数"), vline(32, 85, 16), label(33, 85, 13, 8, "重量kg", 2.8), vline(46, 85, 16),
        vline(60, 85, 24), label(61, 85, 10, 8, "体积", 2.8), vline(71, 85, 16), vline(85, 85, 16),
        label(86, 85, 14, 8, "保价金额", 2.8), vline(100, 85, 16),
        label(116, 85, 13, 8, "运费"), vline(143, 85, 8), label(144, 85, 13, 8, "保价费", 2.9), vline(157, 85, 16),
        vline(171, 85, 8), label(172, 85, 13, 8, "包装费", 2.9), vline(185, 85, 8), vline(199, 85, 8),
        label(200, 85, 12, 8, "其他费", 2.8), vline(212, 85, 8),
        hline(4, 93, 222),
        label(5, 93, 13, 8, "代收金额", 2.8), label(33, 93, 13, 8, "手续费", 2.9), label(61, 93, 10, 8, "加急费", 2.5),
        label(86, 93, 14, 8, "送货费", 2.9),
        label(116, 93, 13, 8, "总费用"), label(158, 93, 20, 8, "金额大写", 3.0), vline(178, 93, 8),
        hline(4, 101, 222),
        label(5, 101, 13, 8, "物品类型", 2.8), tick(20, 103.4, "文件"), tick(38, 103.4, "物品"),
        label(61, 101, 13, 8, "付款方式", 2.8), tick(76, 103.4, "寄付"), tick(94, 103.4, "到付"),
        label(116, 101, 13, 8, "月结账号", 2.8),
        hline(4, 109, 222),
        label(5, 109, 18, 14, "寄件人签名", 3.0), vline(23, 109, 14), vline(64, 109, 14),
        label(65, 109, 20, 7, "寄出日期", 2.8),
        label(76, 116, 3.5, 7, "年", 2.8), label(85.5, 116, 3.5, 7, "月", 2.8), label(95, 116, 3.5, 7, "日", 2.8),
        label(104.5, 116, 3.5, 7, "时", 2.8),
        label(116, 109, 40, 7, "收件人签名：", 3.0),
        label(116, 116, 109, 7, "快件已收到，外包装完好。                年      月      日", 2.8),
    };
    // Receiver boxes stand 111 mm to the right of their sender twins, for example ZDHKRDH at 65.5
    // and ZDSKRDH at 176.5. The post codes are spaced over 36 mm for six characters, one for each
    // printed cell. Two items start with a text: EDTAMOUNT with one piece, and ZDSKR with a hint
    // on how to choose a receiver. The date boxes end where the printed 年, 月, 日 and 时 begin:
    // ZDNIAN runs from 65.5 to 76. The form has no amount grid, so no digit items are added.
    t.items = {
        control("SELDATE", 46, 3, 34, 8),
        text("ZDPJBH", 170, 3, 56, 8, 12, true),
        // sender
        text("ZDHKRLXR", 18.5, 13.5, 36, 7, 11, true),
        text("ZDHKRDH", 65.5, 13.5, 49, 7, 11),
        text("ZDHKR", 18.5, 21.5, 96, 7, 11),
        text("ZDHKRS", 18.5, 29.5, 25, 7, 11), text("ZDHKRXS", 49.5, 29.5, 25, 7, 11),
        text("EDTFJRTOWN", 80.5, 29.5, 24, 7, 11),
        memo("ZDHKRDZ", 18.5, 37.5, 96, 15, 11, 2),
        text("HKRHANDSET", 18.5, 53.5, 41, 7, 11),
        spaced("ZDHKRYB", 73, 54, 36, 6, 11, 6),
        text("ZDJFKHBM", 18.5, 61.5, 41, 7, 11),
        text("CBFROMSITE", 75.5, 61.5, 39, 7, 11),
        // receiver
        text("ZDSKRLXR", 129.5, 13.5, 36, 7, 11, true),
        text("ZDSKRDH", 176.5, 13.5, 49, 7, 11),
        withInit(text("ZDSKR", 129.5, 21.5, 96, 7, 11), "单击我或红圈选择收件人...:)"),
        text("ZDSKRS", 129.5, 29.5, 25, 7, 11), text("ZDSKRXS", 160.5, 29.5, 25, 7, 11),
        text("EDTSJRTOWN", 191.5, 29.5, 24, 7, 11),
        memo("ZDSKRDZ", 129.5, 37.5, 96, 15, 11, 2),
        text("SKRHANDSET", 129.5, 53.5, 41, 7, 11),
        spaced("ZDSKRYB", 184, 54, 36, 6, 11, 6),
        text("ZDSFKHBM", 129.5, 61.5, 41, 7, 11),
        text("CBDESTSITE", 186.5, 61.5, 39, 7, 11),
        // goods and fees
        memo("ZDWPNR", 18.5, 69.5, 96, 15, 11, 2),
        memo("ZDBZ", 129.5, 69.5, 96, 15, 11, 2),
        withInit(text("EDTAMOUNT", 18.5, 85.5, 13, 7, 10), "1"),
        text("EDTWEIGHT", 46.5, 85.5, 13, 7, 8),
        text("ZDTIJI", 71.5, 85.5, 13, 7, 8),
        text("ZDBJJE", 100.5, 85.5, 14, 7, 8),
        text("ZDYUNFEE", 129.5, 85.5, 13, 7, 8),
        text("ZDBJFEE", 157.5, 85.5, 13, 7, 8),
        text("ZDBAOZFEE", 185.5, 85.5, 13, 7, 8),
        text("ZDQITAFEE", 212.5, 85.5, 13, 7, 8),
        text("ZDDAISJE", 18.5, 93.5, 13, 7, 8),
        text("ZDSHOUXUFEE", 46.5, 93.5, 13, 7, 8),
        text("ZDJIAJIFEE", 71.5, 93.5, 13, 7, 8),
        text("ZDSONGHFEE", 100.5, 93.5, 14, 7, 8),
        text("EDTMONEY", 129.5, 93.5, 28, 7, 11),
        text("ZDJEDX1", 178.5, 93.5, 47, 7, 11),
        tickItem("DEFCHECK0", 20, 103.4, 16), tickItem("DEFCHECK1", 38, 103.4, 16),
        tickItem("DEFCHECK2", 76, 103.4, 16), tickItem("DEFCHECK3", 94, 103.4, 16),
        text("ZDUSERCODE", 129.5, 101.5, 96, 7, 11),
        text("ZDSIGN", 23.5, 109.5, 40, 13, 12),
        text("ZDNIAN", 65.5, 116, 10.5, 6.5, 10), text("ZDYUE", 79.5, 116, 6, 6.5, 10),
        text("ZDRI", 89, 116, 6, 6.5, 10), text("ZDTIME", 98.5, 116, 6, 6.5, 10),
        control("SHPHKR", 4.5, 13.5, 13, 7),
        control("SHPSKR", 115.5, 13.5, 13, 7),
    };
    return t;
}

// Text of n GBK bytes made of Chinese characters (two bytes each), as long names and addresses are.
static QString han(int bytes)
{
    // Thirty different characters, so a long sample looks like a real name and its end can be told
    // from its start; beyond 60 bytes the text starts over.
    static const QString pool = QString::fromUtf8("华东国际贸易发展股份有限公司示范科技集团城南支行营业部建设路");
    QString s;
    // Two bytes make one character, and an odd byte is dropped by the division: 5 gives two
    // characters. hanBytes() makes up for it.
    for (int i = 0; i < bytes / 2; ++i)
        s += pool.at(i % pool.size());
    return s;
}

// Chinese text of n GBK bytes, ending in a Latin capital when n is odd.
static QString hanBytes(int bytes)
{
    // Fills the limit to the last byte: 5 gives 华东W, 2 x 2 bytes and one for the capital, while 4
    // gives just 华东. Without the capital an odd limit would be tested one byte short.
    return han(bytes) + (bytes % 2 ? QStringLiteral("W") : QString());
}

// The bytes of typed text an item must hold: its entry box's limit, or for a party field what the address
// book puts into it when that is more. 0 for the items the program writes (dates, amounts, cells, ticks).
static int heldBytes(const QString& kind, const QString& name)
{
    using namespace EntryLimits;
    // The two kinds with item names of their own are told apart by their Chinese kind; any other
    // kind is treated as a bank bill.
    const bool waybill = kind == QStringLiteral("快递单");
    const bool remittance = kind == QStringLiteral("境外汇款申请书");
    struct Held {
        const char* name;
        int bytes;
    };
    // Keys are full item names here, since names with and without ZD are mixed on this form. The
    // sender's and receiver's phones differ on purpose, as only the receiver's may have a handset
    // joined to it.
    static const Held waybillItems[] = {
        {"ZDHKR", kWaybillName}, {"ZDSKR", kWaybillName}, {"ZDHKRLXR", kPartyContact}, {"ZDSKRLXR", kPartyContact},
        {"ZDHKRS", kPartyRegion}, {"ZDSKRS", kPartyRegion}, {"ZDHKRXS", kPartyRegion}, {"ZDSKRXS", kPartyRegion},
        {"EDTFJRTOWN", kPartyRegion}, {"EDTSJRTOWN", kPartyRegion}, {"ZDHKRDZ", kPartyAddress},
        {"ZDSKRDZ", kPartyAddress}, {"ZDHKRDH", kPartyPhone},
        // 合并手机到电话 joins the handset to the receiver's phone: phone, "\", handset.
        {"ZDSKRDH", kMergedPhone}, {"HKRHANDSET", kPartyPhone}, {"SKRHANDSET", kPartyPhone},
        {"ZDHKRYB", kPostCode}, {"ZDSKRYB", kPostCode}, {"EDTCOUNTRYFROM", kPartyCountry}, {"EDTCOUNTRYDEST", kPartyCountry}, {"ZDSIGN", kSignature},
        {"CBFROMSITE", kStation}, {"CBDESTSITE", kStation}, {"ZDJFKHBM", kCustomerCode}, {"ZDSFKHBM", kCustomerCode},
        {"ZDTIME", kHour}, {"ZDPJBH", kBillNumber}, {"ZDUSERCODE", kCourierAccount}, {"ZDWPNR", kGoods}, {"ZDBZ", kWaybillRemark},
        {"EDTAMOUNT", kPieces}, {"EDTWEIGHT", kFee}, {"EDTMONEY", kTotalFee}, {"ZDDAISJE", kFee}, {"ZDTIJI", kFee},
        {"ZDSHOUXUFEE", kFee}, {"ZDBJJE", kFee}, {"ZDBJFEE", kFee}, {"ZDYUNFEE", kFee}, {"ZDJIAJIFEE", kFee},
        {"ZDBAOZFEE", kFee}, {"ZDSONGHFEE", kFee}, {"ZDQITAFEE", kFee}, {"ZDTXT1", kFixedText}, {"ZDTXT2", kFixedText},
    };
    // Full names again. The agent bank's three items take the limit of custom party fields, not
    // those of a bank name, address or account.
    static const Held remittanceItems[] = {
        {"OUTERCOMP", kPartyName}, {"OUTERCOMPADDR", kPartyAddress}, {"INNERCOMP", kPartyName},
        {"INNERADDR", kPartyAddress}, {"INNERBANK", kPartyBank}, {"INNERBANKACCT", kPartyAccount},
        {"INNERBANKADDR", kPartyBankAddress}, {"INNERCOUNTRY", kPartyCountry}, {"INNERCOUNTRYCODE", kRegionCode},
        {"INNERAGENTBANK", kPartyCustom}, {"INNERAGENTBANKADDR", kPartyCustom}, {"INNERAGENTBANKACCT", kPartyCustom},
        {"DUIGIDENTITY", kPartyIdentity}, {"DUISIDENTITY", kPartyIdentity}, {"HUIKRREMARK", kRemittanceMessage},
        {"XIANHACCT", kPartyAccount}, {"GOUHACCT", kPartyAccount}, {"QITAACCT", kPartyAccount},
        {"ZDMONEY", kCurrencyName}, {"ZUICZYDATE", kShipmentDate}, {"JIAOYCODE1", kTradeCode},
        {"JIAOYCODE2", kTradeCode}, {"JIAOYJE1", kTradeAmount}, {"JIAOYJE2", kTradeAmount},
        {"JIAOYREMARK1", kTradeRemark}, {"JIAOYREMARK2", kTradeRemark}, {"BGDNO", kDeclarationNumbers},
        {"BGDJE", kDeclarationAmounts}, {"BGDHZJE", kDeclarationAmounts}, {"HETNO", kContractNumber},
        {"FAPNO", kInvoiceNumber}, {"WAIHJPJBANO", kApprovalNumber}, {"BGDJYDWDM", kUnitCode},
        {"SHENQRNAME", kApplicant}, {"OUTERPHONE", kPartyPhone}, {"ZDPJBH", kBillNumber},
    };
    // The bank bills; a counterfoil twin (CG…) holds what its face box holds.
    static const Held bankItems[] = {
        {"OUTCOMP", kPartyName}, {"INCOMP", kPartyName}, {"THIRDCOMP", kPartyName},
        {"OUTBANK", kPartyBank}, {"INBANK", kPartyBank}, {"THIRDBANK", kPartyBank},
        {"OUTBANKACCT", kPartyAccount}, {"INBANKACCT", kPartyAccount}, {"THIRDBANKACCT", kPartyAccount},
        {"OUTPROV", kPartyRegion}, {"INPROV", kPartyRegion}, {"THIRDPROV", kPartyRegion},
        {"OUTCITY", kPartyRegion}, {"INCITY", kPartyRegion}, {"THIRDCITY", kPartyRegion},
        {"OUTBANKNO", kDraftBankNumber}, {"OUTBANKADDR", kDraftBankAddress},
        {"YT", kUse}, {"ZFMM", kPaymentCode}, {"PJBH", kBillNumber}, {"REMARK", kRemark},
        {"CDXYBH", kAgreementNumber}, {"PJZL", kBillKind}, {"PJZS", kBillCount}, {"PJHM", kBillNumbers},
        {"INCONTACTOR", kPayer}, {"MONEY", kCurrencyName},
    };
    // Searches a table from its start and returns the limit of the first equal name, or 0 if there
    // is none; a row with limit 0 would therefore count as missing. The table parameter is generic
    // because the three arrays have different lengths. Names are compared whole, so INBANK does
    // not match INBANKACCT.
    const auto find = [&](const auto& table, const QString& key) {
        for (const Held& h : table) {
            if (key == QString::fromLatin1(h.name))
                return h.bytes;
        }
        return 0;
    };
    // The kind decides the table before the name is looked at, because one name can mean different
    // things: ZDPJBH is found under its full name on a waybill, but as PJBH on a bank bill. A name
    // that is not found does not return here; it goes on to the free field test below.
    if (waybill) {
        if (const int n = find(waybillItems, name))
            return n;
    } else if (remittance) {
        if (const int n = find(remittanceItems, name))
            return n;
    } else if (name.startsWith(QStringLiteral("ZD")) || name.startsWith(QStringLiteral("CG"))) {
        // Drops the two-letter prefix, so that ZDYT and CGYT share the row YT. A program-written
        // item such as ZDJEDX becomes JEDX, which has no row, and goes on.
        if (const int n = find(bankItems, name.mid(2)))
            return n;
    }
    // Reached by names no table knows. ZDDEF1 and ZDDEF2 count as typed fields on any kind of
    // form, while names beginning with ZDDEFCHECK are kept out because a tick holds no typed text.
    if (name.startsWith(QStringLiteral("ZDDEF")) && !name.startsWith(QStringLiteral("ZDDEFCHECK")))
        return kFreeField;
    // Zero has a meaning for billTemplates(): the sample then comes from longestValue() and not
    // from filler text.
    return 0;
}

// The longest value the program writes into an item: dates are capitals of 2026-12-26 where the form
// writes capitals, amounts the largest the forms take.
static QString longestValue(const QString& kind, const QString& name)
{
    // The kind matters for dates only: a waybill writes its date in digits, and a cheque does so
    // on its counterfoil.
    const bool waybill = kind == QStringLiteral("快递单");
    const bool cheque = kind == QStringLiteral("支票");
    // Must hold the same codes as the places array in addDigitItems(); the order does not matter
    // here, as the list is only searched.
    static const QString cells = QStringLiteral("YY,QW,BW,SW,WY,QY,BY,SY,Y,J,F");
    const QStringList places = cells.split(QLatin1Char(','));
    // An amount cell is a prefix followed by exactly one of the codes. ZDDXQW leaves QW after ZDDX
    // and is a capital cell; ZDQW leaves QW after ZD and is a figure cell. ZDYUE leaves YUE, which
    // is no code although it starts with Y, so the month is not taken for a cell and is found in
    // the entries further down.
    for (const char* prefix : {"ZDDX", "ZD", "CG"}) {
        const QString p = QString::fromLatin1(prefix);
        if (name.startsWith(p) && places.contains(name.mid(p.size()))) {
            // A cell in the row of capitals gets one capital numeral whatever its place, the
            // leftmost included.
            if (p == QStringLiteral("ZDDX"))
                return QStringLiteral("玖");
            // The symbol stands left of the highest digit; every other cell holds a digit.
            return name.mid(p.size()) == QStringLiteral("YY") ? QStringLiteral("￥") : QStringLiteral("8");
        }
    }
    // Covers both naming styles of ticks, DEFCHECK0 on the wire transfer and waybill and
    // CK_FEE_OUR on the remittance form.
    if (name.startsWith(QStringLiteral("DEFCHECK")) || name.startsWith(QStringLiteral("CK_")))
        return QStringLiteral("√");
    // The value is a QString and not a plain pointer because several entries are chosen at run
    // time.
    struct Entry {
        const char* name;
        QString value;
    };
    // Stands for 999,999,999.99 with the currency in front, 25 characters in all. It is what the
    // two-line ZDJEDX boxes have to hold.
    const QString capitalAmount = QStringLiteral("人民币玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    // Built anew on each call because the date entries depend on the kind. Made static, the table
    // would keep the choice of the first call, and a waybill asked for after a draft would get
    // 贰零贰陆 instead of 2026. The month and day are 12 and 26, whose capitals take three characters
    // each. CGJEXX carries the currency sign and TOTALJEXX does not, so their samples differ by
    // that sign.
    const Entry entries[] = {
        {"ZDNIAN", waybill ? QStringLiteral("2026") : QStringLiteral("贰零贰陆")},
        {"ZDYUE", waybill ? QStringLiteral("12") : QStringLiteral("壹拾贰")},
        {"ZDRI", waybill ? QStringLiteral("26") : QStringLiteral("贰拾陆")},
        {"ZDTIME", QStringLiteral("23")},
        {"CGNIAN", cheque ? QStringLiteral("2026") : QStringLiteral("贰零贰陆")},
        {"CGYUE", cheque ? QStringLiteral("12") : QStringLiteral("壹拾贰")},
        {"CGRI", cheque ? QStringLiteral("26") : QStringLiteral("贰拾陆")},
        {"ZDNIANYUERI", QStringLiteral("2026年12月26日")},
        {"ZDTIMEOUTDATE", QStringLiteral("贰零贰柒年壹拾贰月贰拾陆日")},
        {"ZDJEDX", capitalAmount},
        {"TOTALJEDX", QStringLiteral("美元玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分")},
        {"ZDJEDX1", QStringLiteral("玖万玖仟玖佰玖拾玖元玖角玖分")},
        {"CGJEXX", QStringLiteral("￥999,999,999.99")},
        {"TOTALJEXX", QStringLiteral("999,999,999.99")},
        {"XIANHJE", QStringLiteral("999,999,999.99")},
        {"GOUHJE", QStringLiteral("999,999,999.99")},
        {"QITAJE", QStringLiteral("999,999,999.99")},
    };
    for (const Entry& e : entries) {
        // An entry without a value counts as not found.
        if (name == QString::fromLatin1(e.name) && !e.value.isEmpty())
            return e.value;
    }
    // Controls such as SELDATE and SHPSKR end here, since they are in no table: their limit is 0
    // and their sample empty. A misspelt item name ends here too, without any message.
    return QString();
}

// Builds the ten templates and then gives each item its limit and sample. The second step works on
// the finished list, so the layout functions need only names and boxes, and the rules for lengths
// stay in heldBytes() and longestValue(). The result is returned by value, so a caller may change
// its copy freely.
std::vector<Template> billTemplates()
{
    // The ids run from 1 to 10 without a repeat. Two kinds have two templates each, the drafts and
    // the cheques, and there the first is the default; each other kind has one template, which is
    // the default. A further variant of a kind should keep to one default.
    std::vector<Template> templates = {
        acceptanceDraft(1, "银行承兑汇票", "diva1.jpg", false, true, QColor(0x8b, 0x2e, 0x2e), QColor(0xfb, 0xf0, 0xee)),
        acceptanceDraft(2, "商业承兑汇票", "diva2.jpg", true, false, QColor(0x2b, 0x4c, 0x8c), QColor(0xef, 0xf2, 0xfa)),
        cheque(3, "转账支票", "转 账 支 票", "转账支票存根", "zp3.jpg", true, QColor(0x1f, 0x5e, 0x6e),
               QColor(0xee, 0xf5, 0xf2)),
        cheque(4, "现金支票", "现 金 支 票", "现金支票存根", "zp4.jpg", false, QColor(0x7a, 0x3b, 0x2e),
               QColor(0xf8, 0xf1, 0xea)),
        depositSlip(),
        wireTransfer(),
        cashSlip(),
        remittance(),
        customForm(),
        waybill(),
    };
    // The loops take references; with copies the limits and samples would be lost at the end of
    // each round.
    for (Template& t : templates) {
        for (Item& it : t.items) {
            it.limit = heldBytes(t.kind, it.name);
            // A typed item is filled to its last byte and a program-written one gets its longest
            // value. On a bank draft ZDOUTCOMP gets filler text of kPartyName bytes, while ZDNIAN
            // has limit 0 and gets 贰零贰陆. The limit has to be set first, as it decides between the
            // two.
            it.sample = it.limit > 0 ? hanBytes(it.limit) : longestValue(t.kind, it.name);
        }
    }
    return templates;
}

} // namespace formgen
