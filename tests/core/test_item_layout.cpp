// The one item layout: the engine's cases without a canvas, the surface options, and that the printer,
// the preview and the designer put the same item at the same place.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/ItemLayout.h"
#include "core/PrintEngine.h"
#include "core/TemplateRepository.h"
#include "platform/PrintFonts.h"
#include "platform/RecordingCanvas.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Lengths of different units never mix.
template <class A, class B>
concept Addable = requires(A a, B b) { a + b; };
static_assert(Addable<TenthMm, TenthMm>);
static_assert(!Addable<TenthMm, ScreenPx>);
static_assert(!Addable<ScreenPx, PagePx>);
static_assert(!Addable<TenthMm, DevicePx>);
static_assert(!Addable<TenthMm, int>);
static_assert(!std::is_convertible_v<int, TenthMm>);

TemplateItem itemAt(int x, int y)
{
    TemplateItem it;
    it.ctlName = QStringLiteral("ZDA");
    it.ctlX = TenthMm(x);
    it.ctlY = TenthMm(y);
    it.fontSize = 12;
    it.storedBreakFontSize = 4;
    return it;
}

struct Placed {
    int x, y;
    QString text;
    int line, cell;
    friend bool operator==(const Placed&, const Placed&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Placed& p)
    {
        return os << "(" << p.x << "," << p.y << " " << p.text.toStdString() << " L" << p.line << " C" << p.cell
                  << ")";
    }
};

std::vector<Placed> placed(const ItemLayout& layout)
{
    std::vector<Placed> out;
    for (const LayoutPiece& p : layout.pieces)
        out.push_back({p.x.value, p.y.value, p.text, p.line, p.cell});
    return out;
}

const QString kAddress = QString::fromUtf8("北京市海淀区中关村南大街甲十二号院三号楼六层六零八");

TEST(ItemLayout, PrinterCases)
{
    struct Case {
        const char* what;
        QString text, separator, breakNum, fitParam, currency;
        int lineStep, cellsWidth, xOffset, yOffset;
        std::vector<Placed> pieces;
        int fontSize;
    };
    const QString yuan = QString::fromUtf8("￥");
    const Case cases[] = {
        {"one line, offsets added", QStringLiteral(" abc "), {}, {}, {}, {}, 0, 0, 30, -10,
         {{130, 40, QStringLiteral("abc"), 0, -1}}, 12},
        {"BreakNum 10 wraps, unset line step is 5 mm, break size at least 6", kAddress, {}, QStringLiteral("10"), {},
         {}, 0, 0, 0, 0,
         {{100, 50, kAddress.left(10), 0, -1}, {100, 100, kAddress.mid(10, 10), 1, -1}, {100, 150, kAddress.mid(20), 2, -1}},
         6},
        {"BreakNum with a leading blank does not wrap", kAddress, {}, QStringLiteral(" 10"), {}, {}, 0, 0, 0, 0,
         {{100, 50, kAddress, 0, -1}}, 12},
        {"two words joined by ## print two lines a line step apart", QStringLiteral("ab##cd"), QStringLiteral("##"), {},
         {}, {}, 45, 0, 0, 0, {{100, 50, QStringLiteral("ab"), 0, -1}, {100, 95, QStringLiteral("cd"), 1, -1}}, 6},
        {"a leading ## leaves one line at the single-line size", QStringLiteral("##ab"), QStringLiteral("##"), {}, {},
         {}, 0, 0, 0, 0, {{100, 50, QStringLiteral("ab"), 0, -1}}, 12},
        {"a blank line keeps its place and prints nothing", QStringLiteral("a##  ##b"), QStringLiteral("##"), {}, {},
         {}, 0, 0, 0, 0, {{100, 50, QStringLiteral("a"), 0, -1}, {100, 150, QStringLiteral("b"), 2, -1}}, 6},
        {"without a separator ## is text", QStringLiteral("ab##cd"), {}, {}, {}, {}, 0, 0, 0, 0,
         {{100, 50, QStringLiteral("ab##cd"), 0, -1}}, 12},
        {"FitParam 25 puts one digit per cell", QStringLiteral("123"), {}, {}, QStringLiteral("25"), {}, 0, 0, 0, 0,
         {{100, 50, QStringLiteral("1"), 0, 0}, {125, 50, QStringLiteral("2"), 0, 1}, {150, 50, QStringLiteral("3"), 0, 2}},
         12},
        {"cells keep inner blanks", QStringLiteral("1 2"), {}, {}, QStringLiteral("10"), {}, 0, 0, 0, 0,
         {{100, 50, QStringLiteral("1"), 0, 0}, {110, 50, QStringLiteral(" "), 0, 1}, {120, 50, QStringLiteral("2"), 0, 2}},
         12},
        {"the full-width currency sign moves 1 mm left", yuan, {}, {}, {}, yuan, 0, 36, 0, 0, {{90, 50, yuan, 0, -1}}, 12},
        {"USD with cells of 3.6 mm moves 3.2 mm left", QStringLiteral("USD"), {}, {}, {}, QStringLiteral("USD"), 0, 36,
         0, 0, {{68, 50, QStringLiteral("USD"), 0, -1}}, 12},
        {"$ stays", QStringLiteral("$"), {}, {}, {}, QStringLiteral("$"), 0, 36, 0, 0, {{100, 50, QStringLiteral("$"), 0, -1}},
         12},
        {"a text that only contains the code does not move", QStringLiteral("USD 5"), {}, {}, {}, QStringLiteral("USD"),
         0, 36, 0, 0, {{100, 50, QStringLiteral("USD 5"), 0, -1}}, 12},
        {"the code on one of several lines does not move", QStringLiteral("USD##x"), QStringLiteral("##"), {}, {},
         QStringLiteral("USD"), 0, 36, 0, 0,
         {{100, 50, QStringLiteral("USD"), 0, -1}, {100, 100, QStringLiteral("x"), 1, -1}}, 6},
        {"a blank text prints nothing", QStringLiteral("   "), {}, {}, QStringLiteral("x"), {}, 0, 0, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        TemplateItem it = itemAt(100, 50);
        it.breakNum = c.breakNum;
        it.fitParam = c.fitParam;
        it.storedLineStep = TenthMm(c.lineStep);
        const ItemLayout layout = layoutItem(it, c.text, TenthMm(c.xOffset), TenthMm(c.yOffset),
                                             ItemLayoutOptions::printer(c.separator, c.currency, TenthMm(c.cellsWidth)));
        EXPECT_FALSE(layout.badPitch) << c.what;
        EXPECT_EQ(placed(layout), c.pieces) << c.what;
        if (!c.pieces.empty())
            EXPECT_EQ(layout.fontSize, c.fontSize) << c.what;

        // The print job lays out once with the printer's term for its check and hands the pieces on without it.
        ItemLayoutOptions withTerm = ItemLayoutOptions::printer(c.separator, c.currency, TenthMm(c.cellsWidth));
        withTerm.fontBefore = PrintFont{QStringLiteral("黑体"), 22};
        ItemLayout shifted = layoutItem(it, c.text, TenthMm(c.xOffset), TenthMm(c.yOffset), withTerm);
        for (const LayoutPiece& p : shifted.pieces)
            EXPECT_GT(p.term.value, 0) << c.what;
        removeTerm(shifted);
        EXPECT_EQ(placed(shifted), c.pieces) << c.what;
        EXPECT_EQ(shifted.fontSize, layout.fontSize) << c.what;
    }
}

TEST(ItemLayout, APitchThatIsNoNumberFailsOnlyWhenSomethingPrints)
{
    TemplateItem it = itemAt(0, 0);
    it.fitParam = QStringLiteral("a");
    const ItemLayoutOptions printer = ItemLayoutOptions::printer(QStringLiteral("##"), {}, TenthMm(0));
    const ItemLayout bad = layoutItem(it, QStringLiteral("12345"), TenthMm(0), TenthMm(0), printer);
    EXPECT_TRUE(bad.badPitch);
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_FALSE(layoutItem(it, QStringLiteral("## ##"), TenthMm(0), TenthMm(0), printer).badPitch);
    // The preview and the designer draw such an item as one text.
    EXPECT_EQ(layoutItem(it, QStringLiteral("12"), TenthMm(0), TenthMm(0), ItemLayoutOptions::preview(96)).pieces.size(), 1);
    EXPECT_EQ(layoutItem(it, QStringLiteral("12"), TenthMm(0), TenthMm(0), ItemLayoutOptions::designer(true)).pieces.size(), 1);
}

// BreakNum of digits too many for a number: the printer fails the item (the form reports it); the other
// surfaces read it as no wrapping, as TemplateItem::wrapWidth does.
TEST(ItemLayout, AnOverflowingBreakNumFailsOnlyThePrinter)
{
    TemplateItem it = itemAt(100, 50);
    it.breakNum = QStringLiteral("99999999999");
    EXPECT_EQ(it.wrapWidth(), 0);
    const ItemLayout printed =
        layoutItem(it, kAddress, TenthMm(0), TenthMm(0), ItemLayoutOptions::printer({}, {}, TenthMm(0)));
    EXPECT_TRUE(printed.badWrap);
    EXPECT_TRUE(printed.isEmpty());
    for (const ItemLayoutOptions& o : {ItemLayoutOptions::preview(96), ItemLayoutOptions::designer(true)}) {
        const ItemLayout shown = layoutItem(it, kAddress, TenthMm(0), TenthMm(0), o);
        EXPECT_FALSE(shown.badWrap);
        EXPECT_EQ(placed(shown), (std::vector<Placed>{{100, 50, kAddress, 0, -1}}));
    }
}

TEST(ItemLayout, PreviewOptions)
{
    // Wrapped lines keep the item's font size and draw no cells.
    TemplateItem it = itemAt(100, 50);
    it.breakNum = QStringLiteral("2");
    it.fitParam = QStringLiteral("40");
    const ItemLayout wrapped =
        layoutItem(it, QString::fromUtf8("甲乙丙丁戊"), TenthMm(0), TenthMm(0), ItemLayoutOptions::preview(96));
    EXPECT_EQ(placed(wrapped), (std::vector<Placed>{{100, 50, QString::fromUtf8("甲乙"), 0, -1},
                                                   {100, 100, QString::fromUtf8("丙丁"), 1, -1},
                                                   {100, 150, QString::fromUtf8("戊"), 2, -1}}));
    EXPECT_EQ(wrapped.fontSize, 12);

    // Cells only when a cell is wider than one screen pixel: at 96 dpi 0.3 mm is one pixel, 0.4 mm two.
    it.breakNum.clear();
    for (const auto& [pitch, cells] : {std::pair{"3", false}, std::pair{"4", true}, std::pair{"26", true}}) {
        it.fitParam = QString::fromLatin1(pitch);
        EXPECT_EQ(layoutItem(it, QStringLiteral("12"), TenthMm(0), TenthMm(0), ItemLayoutOptions::preview(96)).cells,
                  cells)
            << pitch;
    }
}

TEST(ItemLayout, DesignerOptionsAndBoxes)
{
    TemplateItem it = itemAt(100, 50);
    it.srcW = ScreenPx(80);
    it.srcH = ScreenPx(20);
    // A pitch of 2.5 mm or less is one box; 2.6 mm one box per character.
    it.fitParam = QStringLiteral("25");
    QList<DesignerBox> boxes =
        designerBoxes(layoutItem(it, QStringLiteral("12"), TenthMm(0), TenthMm(0), ItemLayoutOptions::designer(true)), it, 0.5);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].name, "ZDA");
    EXPECT_EQ(boxes[0].x.value, 20);
    EXPECT_EQ(boxes[0].y.value, 10);
    EXPECT_EQ(boxes[0].width.value, 80); // the entry box when no print box is stored
    it.fitParam = QStringLiteral("26");
    boxes = designerBoxes(layoutItem(it, QStringLiteral("12"), TenthMm(0), TenthMm(0), ItemLayoutOptions::designer(true)), it, 0.5);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].name, "ZDAR1");
    EXPECT_EQ(boxes[1].name, "ZDAR2");
    EXPECT_EQ(boxes[1].x.value, 25); // 2.6 mm further on paper is 5.2 page pixels
    EXPECT_EQ(boxes[1].width.value, 5);

    // Wrapped lines: 4.5 mm apart on the first painting when CtlLH is unset, 5 mm after an edit; the break
    // size as stored; blank lines are drawn.
    it.fitParam.clear();
    it.breakNum = QStringLiteral("1");
    it.ctlW = TenthMm(300);
    for (const auto& [first, step] : {std::pair{true, 45}, std::pair{false, 50}}) {
        const ItemLayout layout = layoutItem(it, QStringLiteral("ab c"), TenthMm(0), TenthMm(0), ItemLayoutOptions::designer(first));
        EXPECT_EQ(placed(layout), (std::vector<Placed>{{100, 50, QStringLiteral("ab"), 0, -1},
                                                      {100, 50 + step, QStringLiteral(" c"), 1, -1}}));
        EXPECT_EQ(layout.fontSize, 4);
        boxes = designerBoxes(layout, it, 1.0);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[1].name, "ZDAL1");
        EXPECT_EQ(boxes[1].width.value, 30);
        EXPECT_EQ(boxes[1].height.value, step == 45 ? 4 : 5); // 4.5 rounds half to even
    }
    // At zoom 50 the page has half the pixels per millimetre.
    const ItemLayout one = layoutItem(itemAt(400, 200), QStringLiteral("x"), TenthMm(0), TenthMm(0), ItemLayoutOptions::designer(true));
    EXPECT_EQ(designerBoxes(one, it, 0.5)[0].x.value, 80);
    EXPECT_EQ(designerBoxes(one, it, 1.0)[0].x.value, 40);
}

TEST(ItemLayout, ItemTexts)
{
    TemplateItem it;
    DictItem d;
    d.ctlLabel = QStringLiteral(" label ");
    EXPECT_EQ(previewText(d), "label");
    d.ctlData = QStringLiteral(" data ");
    EXPECT_EQ(previewText(d), "data");
    EXPECT_EQ(designerText(it, d), "data");
    it.initValue = QStringLiteral(" init");
    EXPECT_EQ(designerText(it, d), "init");
}

TEST(ItemLayout, AnEmptyDigitCellShowsNothing)
{
    const std::pair<const char*, bool> labels[] = {
        {"亿位", true}, {"千万位", true}, {"分位", true}, {"大写万位", true}, {"存根元位", true},
        {"收件单位", false}, {"金额小写", false}, {"位", false}, {"出票日期", false},
    };
    for (const auto& [label, cell] : labels) {
        DictItem d;
        d.ctlLabel = QString::fromUtf8(label);
        EXPECT_EQ(isDigitCell(d.ctlLabel), cell) << label;
        EXPECT_EQ(previewText(d), cell ? QString() : d.ctlLabel) << label;
        d.ctlData = QStringLiteral("5");
        EXPECT_EQ(previewText(d), "5") << "a cell with sample data shows it: " << label;
    }
    // Laid out, an empty cell has no piece to draw.
    TemplateItem it;
    it.fitParam = QStringLiteral("40");
    DictItem d;
    d.ctlLabel = QStringLiteral("亿位");
    EXPECT_TRUE(layoutItem(it, previewText(d), TenthMm(0), TenthMm(0), ItemLayoutOptions::preview(96)).isEmpty());
}

TEST(Lengths, NamedConversions)
{
    EXPECT_EQ(tenthsToScreen(TenthMm(1000), 96).value, tenthMmToPixels(1000, 96));
    EXPECT_EQ(tenthsToScreen(TenthMm(-12), 180).value, -9);
    EXPECT_EQ(tenthsToPage(TenthMm(45), 1.0).value, 4);
    EXPECT_EQ(tenthsToPage(TenthMm(55), 1.0).value, 6);
    EXPECT_EQ(pageToTenths(PagePx(80), 0.25).value, 200);
    EXPECT_EQ(tenthsToPage(TenthMm(100), 0).value, 0);
}


// The screen surfaces add the printer's x term themselves: laid out as one job, every piece stands where
// the printer puts it after the font of the output before (a fresh canvas's for the first item, the break
// size after a wrapped item, its own font for a line of cells), within a tenth of a millimetre.
TEST(ItemLayout, AJobCarriesThePrintersTermFromItemToItem)
{
    constexpr int kDpi = 600;
    TemplateItem plain = itemAt(100, 50);
    TemplateItem wrapped = itemAt(300, 120);
    wrapped.breakNum = QStringLiteral("5");
    wrapped.storedBreakFontSize = 7;
    wrapped.storedLineStep = TenthMm(40);
    TemplateItem big = itemAt(500, 300);
    big.storedFontName = QStringLiteral("黑体");
    big.fontSize = 22;
    TemplateItem cells = itemAt(700, 400);
    cells.fitParam = QStringLiteral("40");
    TemplateItem after = itemAt(900, 500);
    after.fontSize = 10;
    const QList<JobItem> job = {{&plain, QStringLiteral("NO001")}, {&wrapped, kAddress}, {&big, QStringLiteral("甲")},
                                {&cells, QStringLiteral("1234")},  {&after, QStringLiteral("乙")}, {&plain, QStringLiteral("丙")}};

    RecordingCanvas canvas;
    canvas.resolutionX = canvas.resolutionY = kDpi;
    canvas.averageWidth = [](const PrintFont& f) { return printerAverageCharWidth(f, kDpi); };
    ASSERT_TRUE(canvas.begin());
    QList<int> printedX;
    for (const JobItem& j : job) {
        const ItemLayout printed =
            layoutItem(*j.item, j.text, TenthMm(0), TenthMm(0), ItemLayoutOptions::printer(QString(), QString(), TenthMm(0)));
        EXPECT_TRUE(printed.pieces.front().x == j.item->ctlX) << "the printer's own layout carries no term";
        canvas.clear();
        printLayout(canvas, printed, *j.item);
        for (const CanvasCall& c : canvas.texts())
            printedX << c.x;
    }
    ItemLayoutOptions options = ItemLayoutOptions::printer(QString(), QString(), TenthMm(0));
    options.termDpi = kDpi;
    QList<int> laidX;
    for (const ItemLayout& l : layoutJob(job, TenthMm(0), TenthMm(0), options)) {
        for (const LayoutPiece& p : l.pieces)
            laidX << p.x.value;
    }
    ASSERT_EQ(laidX.size(), printedX.size());
    for (qsizetype i = 0; i < laidX.size(); ++i)
        EXPECT_NEAR(laidX[i], printedX[i] * 254.0 / kDpi, 1.0) << "piece " << i;
    // The first item follows 宋体 9 (2 x 38 px at 600 dpi), the last one the 10 pt item before it.
    EXPECT_EQ(laidX.first(), 100 + 32);
    EXPECT_EQ(laidX.last(), 100 + qRound(2.0 * 42 * 254 / kDpi));
}

} // namespace
