// The last guard of a print job: laid-out text measured against its print box and the paper, the question
// that names what does not fit, and the engine starting every bill of a job from a fresh canvas.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/ItemLayout.h"
#include "core/PrintBoxCheck.h"
#include "core/PrintEngine.h"
#include "core/TemplateRepository.h"
#include "platform/MeasuringCanvas.h"
#include "platform/RecordingCanvas.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using namespace Qt::StringLiterals;

const QString kHan = u"棠鹭票据打印快递承兑汇票支票进账电汇缴款境外汇款定制"_s;

QString han(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += kHan.at(i % kHan.size());
    return s;
}

// An item at (20 mm, 30 mm) with a print box of w x h mm, 宋体 12.
TemplateItem boxItem(int wTenths, int hTenths)
{
    TemplateItem it;
    it.ctlName = u"ZDA"_s;
    it.ctlCName = u"收款人全称"_s;
    it.ctlX = TenthMm(200);
    it.ctlY = TenthMm(300);
    it.ctlW = TenthMm(wTenths);
    it.ctlH = TenthMm(hTenths);
    it.fontSize = 12;
    it.storedBreakFontSize = 9;
    it.storedLineStep = TenthMm(45);
    return it;
}

ItemLayout placed(const TemplateItem& it, const QString& text, int yOffset = 0)
{
    ItemLayoutOptions o = ItemLayoutOptions::printer(u"##"_s, QString(), TenthMm(0));
    o.fontBefore = PrintFont();
    o.termDpi = 600;
    return layoutItem(it, text, TenthMm(0), TenthMm(yOffset), o);
}

TEST(PrintBoxCheck, TextAgainstItsBoxAndThePaper)
{
    const QRectF a4(0, 0, 210, 297);
    struct Case {
        const char* what;
        TemplateItem item;
        QString text;
        QRectF paper;
        bool fits;
        double atLeast; // mm outside, when it does not fit
        int yOffset = 0;
    };
    TemplateItem wrapped = boxItem(600, 100);
    wrapped.breakNum = u"6"_s;
    TemplateItem cells = boxItem(300, 80);
    cells.fitParam = u"50"_s;
    TemplateItem nearEdge = boxItem(600, 80);
    nearEdge.ctlX = TenthMm(1800);
    const Case cases[] = {
        {"a short name inside its box", boxItem(600, 80), u"张三"_s, a4, true, 0},
        {"a name as long as the box holds", boxItem(600, 80), han(12), a4, true, 0},
        {"a name twice as long as the box", boxItem(600, 80), han(26), a4, false, 40},
        {"an account of Latin digits past the box", boxItem(300, 80), u"6222020200112233445566778899"_s, a4, false, 20},
        {"two wrapped lines stay in a box two lines high", wrapped, han(12), a4, true, 0},
        {"many short lines run below the box", wrapped, u"一##二##三##四##五##六"_s, a4, false, 15},
        {"wrapped lines of a long address run below the box", wrapped, han(60), a4, false, 30},
        {"cells at their pitch inside the box", cells, u"123456"_s, a4, true, 0},
        {"cells past the box", cells, u"1234567890"_s, a4, false, 15},
        {"a box of no size is held to the paper only", boxItem(0, 0), han(30), a4, true, 0},
        {"past the paper's right edge", nearEdge, han(12), a4, false, 10},
        {"no paper known: only the box", nearEdge, han(12), QRectF(), true, 0},
        {"moved above the paper's top", boxItem(600, 80), u"张三"_s, a4, false, 1, -320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintBoxCheck check(600, c.paper);
        const ItemLayout layout = placed(c.item, c.text, c.yOffset);
        ASSERT_FALSE(layout.isEmpty());
        EXPECT_EQ(check.fits(layout, c.item, TenthMm(c.yOffset)), c.fits) << check.outside(layout, c.item, TenthMm(c.yOffset));
        if (!c.fits)
            EXPECT_GE(check.outside(layout, c.item, TenthMm(c.yOffset)), c.atLeast);
    }
}

TEST(PrintBoxCheck, ACurrencyCodeSpreadsOverTheCellsBeforeTheAmount)
{
    // A digit cell of 3.6 mm: the code USD takes the cells before it, on the paper.
    TemplateItem cell = boxItem(36, 60);
    ItemLayoutOptions o = ItemLayoutOptions::printer(u"##"_s, u"USD"_s, TenthMm(36));
    o.fontBefore = PrintFont();
    const ItemLayout code = layoutItem(cell, u"USD"_s, TenthMm(0), TenthMm(0), o);
    const PrintBoxCheck check(600, QRectF(0, 0, 210, 99));
    EXPECT_FALSE(check.fits(code, cell, TenthMm(0)));
    EXPECT_TRUE(check.fits(code, cell, TenthMm(0), false));
    cell.ctlX = TenthMm(2090);
    EXPECT_FALSE(check.fits(layoutItem(cell, u"USD"_s, TenthMm(0), TenthMm(0), o), cell, TenthMm(0), false));
}

TEST(PrintBoxCheck, GlyphsAreMeasuredInTheFontTheyPrintIn)
{
    const PrintBoxCheck check(600);
    TemplateItem it = boxItem(600, 80);
    const ItemLayout layout = placed(it, u"张三"_s);
    const QRectF small = check.pieceRect(layout.pieces.first(), layout, it);
    it.fontSize = 24;
    const ItemLayout big = placed(it, u"张三"_s);
    const QRectF large = check.pieceRect(big.pieces.first(), big, it);
    // Two Chinese characters are two ems wide: 12 pt is 4.23 mm an em.
    EXPECT_NEAR(small.width(), 2 * 12 * 25.4 / 72, 0.3);
    EXPECT_NEAR(large.width(), 2 * small.width(), 0.3);
    EXPECT_GT(large.height(), small.height());
    // The box starts where the text starts, the printer's term included.
    EXPECT_DOUBLE_EQ(PrintBoxCheck::boxOf(layout, it, TenthMm(0)).left(), small.left());
    // Blanks around a line are no glyphs.
    const ItemLayout padded = placed(it, u"张##  三  "_s);
    const QRectF second = check.pieceRect(padded.pieces.at(1), padded, it);
    EXPECT_GT(second.left(), toMillimetres(padded.pieces.at(1).x));
}

TEST(PrintBoxCheck, TheQuestionNamesItemsOnceAndBillsInOrder)
{
    EXPECT_EQ(overflowQuestion({{QString(), u"收款人全称"_s}, {QString(), u"出票人账号"_s}, {QString(), u"收款人全称"_s}}),
              u"以下项目超出打印框：收款人全称、出票人账号\n\n仍要照此打印吗？（选“否”返回修改）"_s);
    const QString batch = overflowQuestion(
        {{u"ID 7"_s, u"收款人全称"_s}, {u"ID 3"_s, u"出票人账号"_s}, {u"ID 7"_s, u"付款行名称"_s}});
    EXPECT_TRUE(batch.startsWith(u"以下项目超出打印框：\nID 7：收款人全称、付款行名称\nID 3：出票人账号\n"_s))
        << batch.toStdString();
    QList<BoxOverflow> many;
    for (int i = 1; i <= 40; ++i)
        many.append({u"ID %1"_s.arg(i), u"备注"_s});
    const QString cut = overflowQuestion(many);
    EXPECT_TRUE(cut.contains(u"ID 12："_s));
    EXPECT_FALSE(cut.contains(u"ID 13："_s));
    EXPECT_TRUE(cut.contains(u"另有 28 张票据"_s)) << cut.toStdString();
}

// Items outside their boxes and a batch's cut rows share one question, each under its own header.
TEST(PrintBoxCheck, TheQuestionNamesCutRowsAfterTheItemsOutside)
{
    const QString end = u"\n\n仍要照此打印吗？（选“否”返回修改）"_s;
    EXPECT_EQ(overflowQuestion({}, {{u"ID 4"_s, u"收件方地址"_s}, {u"ID 9"_s, u"收件方地址"_s}, {u"ID 4"_s, u"备注"_s}}),
              u"以下项目的内容超出了打印框，已截断：\nID 4：收件方地址、备注\nID 9：收件方地址"_s + end);
    EXPECT_EQ(overflowQuestion({{u"ID 2"_s, u"收款人全称"_s}}, {{u"ID 4"_s, u"收件方地址"_s}}),
              u"以下项目超出打印框：\nID 2：收款人全称\n\n以下项目的内容超出了打印框，已截断：\nID 4：收件方地址"_s + end);
    // A row cut to the length its box holds is named as such, before the rows cut to their print boxes.
    EXPECT_EQ(overflowQuestion({}, {{u"ID 4"_s, u"收件方地址"_s}, {u"ID 5"_s, u"收款人全称"_s, true}}),
              u"以下项目的内容超过了可容纳的长度，已截断：\nID 5：收款人全称\n\n"
              "以下项目的内容超出了打印框，已截断：\nID 4：收件方地址"_s + end);
}

class PrintJobGuardTest : public RunFolderTest {
protected:
    static constexpr int kType = 900;

    void SetUp() override
    {
        RunFolderTest::SetUp();
        // A canvas whose x term follows the font left on it, as a printer's does.
        canvas.averageWidth = [](const PrintFont& f) { return f.pointSize * (f.bold ? 3 : 2); };
        canvas.setPaperSize(QSizeF(210, 99));
    }
    void addItem(const QString& name, int x, int y, int w, int h, int size, int bold, const QString& label)
    {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q,
                             u"insert into ckControl (CheckTypeID, CtlName, CtlCName, CtlX, CtlY, CtlW, CtlH, "
                             "CtlFontName, CtlFontSize, BreakFontSize, Bold, CtlLH, BreakNum, FitParam) "
                             "values (?, ?, ?, ?, ?, ?, ?, '宋体', ?, 9, ?, 40, '', '')"_s,
                             {kType, name, label, x, y, w, h, size, bold}))
            << q.lastError().text().toStdString();
    }
    // One bill: the name, then the remark that may end it in a large bold font.
    void printBill(const QString& bill, const QString& name, const QString& remark) { printBill(engine, bill, name, remark); }
    void printBill(PrintEngine& on, const QString& bill, const QString& name, const QString& remark)
    {
        on.beginBill(bill);
        on.printCheckItem(kType, TenthMm(0), TenthMm(0), u"ZDNAME"_s, name, u"##"_s);
        on.printCheckItem(kType, TenthMm(0), TenthMm(0), u"ZDREMARK"_s, remark, u"##"_s);
    }

    RecordingCanvas canvas;
    PrintEngine engine{&canvas};
};

TEST_F(PrintJobGuardTest, EveryBillStartsFromAFreshCanvasAndOverflowsAreNamedByBill)
{
    addItem(u"ZDNAME"_s, 100, 100, 600, 80, 12, 0, u"收款人全称"_s);
    addItem(u"ZDREMARK"_s, 100, 300, 600, 100, 16, 1, u"备注"_s);
    ASSERT_TRUE(canvas.begin());
    engine.beginJob();
    printBill(u"ID 1"_s, u"甲公司"_s, u"大字备注"_s);
    canvas.newPage();
    // Inside one bill the x term still reads the font the output before left.
    printBill(u"ID 2"_s, u"乙公司"_s, u"备注"_s + han(40));
    canvas.newPage();
    printBill(u"ID 3"_s, han(40), QString());
    engine.endJob();
    const QList<CanvasCall> t = canvas.texts();
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t[0].x, t[2].x) << "the second bill's first item after a bold 16 pt remark";
    EXPECT_EQ(t[0].x, t[4].x);
    EXPECT_EQ(t[1].x - t[0].x, t[3].x - t[2].x);
    EXPECT_NE(t[1].x, tenthsToDevice(TenthMm(100), 360).value + 2 * 9 * 2) << "the remark follows the name's font";
    EXPECT_EQ(t[4].color, qRgb(0, 0, 0));
    const QList<BoxOverflow> want{{u"ID 2"_s, u"备注"_s}, {u"ID 3"_s, u"收款人全称"_s}};
    EXPECT_EQ(engine.overflows(), want);
    // A new job starts with none.
    engine.beginJob();
    EXPECT_TRUE(engine.overflows().isEmpty());
    engine.endJob();
}

TEST_F(PrintJobGuardTest, TextPastThePaperIsAnOverflowToo)
{
    // A box that itself runs past the paper of 210 mm.
    addItem(u"ZDNAME"_s, 1800, 100, 900, 80, 12, 0, QString());
    ASSERT_TRUE(canvas.begin());
    engine.beginJob();
    printBill(QString(), u"甲乙"_s, QString());
    EXPECT_TRUE(engine.overflows().isEmpty());
    printBill(QString(), han(14), QString());
    engine.endJob();
    // An item without a caption goes by its name.
    EXPECT_EQ(engine.overflows(), (QList<BoxOverflow>{{QString(), u"ZDNAME"_s}}));
}

// Laid out on a measuring canvas before the printer's document begins, a job finds what the printer's own
// job finds outside the boxes and off the paper (the x term from the printer's width of each font left on
// the way), and the printer gets nothing: no call, its font as it was.
TEST_F(PrintJobGuardTest, AJobMeasuredBeforeItBeginsFindsWhatThePrinterWouldAndDrawsNothing)
{
    addItem(u"ZDNAME"_s, 100, 100, 600, 80, 12, 0, u"收款人全称"_s);
    addItem(u"ZDREMARK"_s, 100, 300, 600, 100, 16, 1, u"备注"_s);
    addItem(u"ZDFAR"_s, 1800, 500, 900, 80, 12, 0, u"远处"_s);
    const PrintFont printerFont{u"黑体"_s, 20, true};
    canvas.setFont(printerFont);
    const auto job = [this](PrintEngine& on) {
        on.beginJob();
        printBill(on, u"ID 1"_s, u"甲公司"_s, u"大字备注"_s);
        printBill(on, u"ID 2"_s, u"乙公司"_s, u"备注"_s + han(40));
        printBill(on, u"ID 3"_s, han(40), QString());
        on.printCheckItem(kType, TenthMm(0), TenthMm(0), u"ZDFAR"_s, han(14), u"##"_s);
        on.endJob();
        return on.overflows();
    };
    MeasuringCanvas measuring(canvas);
    PrintEngine measure(&measuring);
    measure.setQuiet(true);
    ASSERT_TRUE(measuring.begin());
    const QList<BoxOverflow> found = job(measure);
    EXPECT_TRUE(measuring.end());
    EXPECT_TRUE(canvas.calls.isEmpty());
    EXPECT_FALSE(canvas.isPrinting());
    EXPECT_EQ(canvas.font(), printerFont);
    EXPECT_EQ(found, (QList<BoxOverflow>{{u"ID 2"_s, u"备注"_s}, {u"ID 3"_s, u"收款人全称"_s}, {u"ID 3"_s, u"远处"_s}}));
    ASSERT_TRUE(canvas.begin());
    EXPECT_EQ(job(engine), found);
}

} // namespace
