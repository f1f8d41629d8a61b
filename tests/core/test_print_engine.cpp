// The print engine on a recording canvas: conversion, wrapping, spacing, currency shifts, errors.
#include "support/RunFolderFixture.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/PrintEngine.h"
#include "platform/RecordingCanvas.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The result is rounded at four decimals, then at one, then to a whole number, a half going to the
// even neighbour each time. 12 tenths at 180 dpi are 8.5039, then 8.5, then 8; 19 tenths are
// 13.4646, then 13.5, then 14. Merging the steps would move printed items by a dot.
TEST(PrintConversion, ThreeRoundingsHalfToEven)
{
    struct Case {
        int tenths, dpi, device;
    } cases[] = {
        {12, 180, 8},      // one rounding of 8.504 would give 9
        {19, 180, 14},     // 13.46 rounded once is 13
        {1000, 180, 709},  // 7086614.17 -> 7086614 -> 7087 -> 709
        {0, 180, 0},
        {-12, 180, -8},
        {6, 360, 8},       // 8.50 -> 8
        {30, 360, 42},     // 42.52 once would be 43
        {73, 360, 104},    // 103.46 once would be 103
        {100, 360, 142},
        {50, 360, 71},
        {-30, 360, -42},
        {2300, 360, 3260},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tenthsToDevice(TenthMm(c.tenths), c.dpi).value, c.device) << c.tenths << " at " << c.dpi;
}

// Pixels come from a single rounding, so the same 12 tenths at 180 dpi give 9 here and 8 from
// tenthsToDevice. The two functions are not interchangeable.
TEST(PrintConversion, PreviewRoundsOnce)
{
    EXPECT_EQ(tenthMmToPixels(12, 180), 9);
    EXPECT_EQ(tenthMmToPixels(-12, 180), -9);
    EXPECT_EQ(tenthMmToPixels(1000, 96), 378);
    EXPECT_DOUBLE_EQ(mmToInch(25.4), 1.0);
}

// Stored positions may carry a fraction; a half goes to the even neighbour, so 100.5 goes down to
// 100 while 101.5 goes up to 102.
TEST(PrintConversion, StoredPositionsRoundHalfToEven)
{
    EXPECT_EQ(tenthsFromStored(100.5).value, 100);
    EXPECT_EQ(tenthsFromStored(101.5).value, 102);
    EXPECT_EQ(tenthsFromStored(-3.5).value, -4);
}

TEST(PrintConversion, DeviceXAddsTwiceTheAverageWidthDeviceYTakesOffTheTopOffset)
{
    RecordingCanvas canvas;
    // The two resolutions differ on purpose: 12 tenths are 8 dots at 180 dpi but 17 at 360, so a
    // mix-up of the axes would show.
    canvas.resolutionX = 180;
    canvas.resolutionY = 360;
    canvas.offsetY = 30;
    canvas.averageWidth = [](const PrintFont&) { return 5; };
    EXPECT_EQ(deviceX(canvas, TenthMm(12)).value, 8 + 10);
    EXPECT_EQ(deviceY(canvas, TenthMm(100)).value, 142 - 30);
    // deviceY itself lets the result go negative; the limit belongs to printTextAt.
    EXPECT_EQ(deviceY(canvas, TenthMm(0)).value, -30);
}

// A piece is closed as soon as it holds at least 2 * n GBK bytes, so it may run one byte over. For
// n = 2, "a中文字" counts 1, 3, 5 and closes after 文, leaving 字. Text that ends exactly on a full
// piece adds no empty one, and empty text gives no pieces at all.
TEST(PrintText, SplitByWidthCountsGbkBytes)
{
    const QString address = QString::fromUtf8("北京市海淀区中关村南大街甲十二号院三号楼六层六零八");
    // The slices expected at 10 and 20 rest on 25 characters of two GBK bytes each, giving pieces
    // of 10, 10 and 5.
    ASSERT_EQ(address.size(), 25);
    struct Case {
        QString text;
        int n;
        QStringList pieces;
    } cases[] = {
        {QString::fromUtf8("a中文字"), 2, {QString::fromUtf8("a中文"), QString::fromUtf8("字")}},
        {QString(), 2, {}},
        {QStringLiteral("abcd"), 2, {QStringLiteral("abcd")}},
        {QStringLiteral("abcdefghij"), 2, {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij")}},
        {QString::fromUtf8("中a中文"), 1, {QString::fromUtf8("中"), QString::fromUtf8("a中"), QString::fromUtf8("文")}},
        {address, 10, {address.left(10), address.mid(10, 10), address.mid(20)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitByWidth(c.text, c.n), c.pieces) << c.text.toStdString();
}

TEST(PrintText, GbkConverterStartsCleanEveryTime)
{
    // One converter is kept per thread; a character GBK lacks must not spoil the next conversion.
    EXPECT_EQ(toGbk(QString::fromUtf8("a😀")), QByteArray("a?"));
    EXPECT_EQ(toGbk(QString::fromUtf8("中")), QByteArray("\xd6\xd0"));
    // A lone lead byte decodes to nothing and is not carried into the next text.
    EXPECT_EQ(fromGbk(QByteArray("\xd6")), QString());
    // Had the lone lead byte D6 been kept, these bytes would be read as D6 D0, which is 中, with D6
    // left over.
    EXPECT_EQ(fromGbk(QByteArray("\xd0\xd6")), QString::fromUtf8("兄"));
    // One byte for the Latin letter and two for each of the three Chinese characters.
    EXPECT_EQ(gbkLength(QString::fromUtf8("a中文字")), 7);
}

// splitText reports each empty piece and leaves it to the caller to drop it. The engine does so:
// "##丙方" prints as a single line in SeparatorSplitsLinesOneLineStepApart.
TEST(PrintText, SplitTextKeepsEmptyPieces)
{
    const QString sep = QStringLiteral("##");
    EXPECT_EQ(splitText("a##b", sep), QStringList({"a", "b"}));
    EXPECT_EQ(splitText("##a", sep), QStringList({"", "a"}));
    EXPECT_EQ(splitText("a##", sep), QStringList({"a", ""}));
    EXPECT_EQ(splitText("a####b", sep), QStringList({"a", "", "b"}));
    EXPECT_EQ(splitText("ab", sep), QStringList({"ab"}));
}

// isDigitsText is the stricter of the two: ASCII digits only, with no blank anywhere. textToInt
// also takes leading blanks, a minus sign and hexadecimal after $, but refuses a trailing blank.
TEST(PrintText, DigitsTextAndWholeNumbers)
{
    EXPECT_TRUE(isDigitsText("10"));
    EXPECT_FALSE(isDigitsText(" 10"));
    EXPECT_FALSE(isDigitsText("1 0"));
    EXPECT_FALSE(isDigitsText(""));
    EXPECT_FALSE(isDigitsText("   "));
    EXPECT_FALSE(isDigitsText(QString::fromUtf8("１０")));

    EXPECT_EQ(textToInt("25"), 25);
    EXPECT_EQ(textToInt("  -7"), -7);
    EXPECT_EQ(textToInt("-2147483640"), -2147483640);
    EXPECT_EQ(textToInt("$FF"), 255);
    // Hexadecimal may fill all 32 bits and then reads as a signed number, whereas the decimal
    // 2147483648 is one past the largest int and is refused.
    EXPECT_EQ(textToInt("$FFFFFFFF"), -1);
    EXPECT_EQ(textToInt("a"), std::nullopt);
    EXPECT_EQ(textToInt("25 "), std::nullopt);
    EXPECT_EQ(textToInt(""), std::nullopt);
    EXPECT_EQ(textToInt("-"), std::nullopt);
    EXPECT_EQ(textToInt("2147483648"), std::nullopt);
}

// The lowest byte is red and the third is blue, the reverse of qRgb's order: 16711680 is 0xFF0000
// and so blue. Negative numbers have the top bit set and name a system colour by their low byte.
// Text that is no number gives black.
TEST(PrintText, ColoursAreWindowsColourNumbers)
{
    EXPECT_EQ(printColor("0"), qRgb(0, 0, 0));
    EXPECT_EQ(printColor("255"), qRgb(255, 0, 0));
    EXPECT_EQ(printColor("16711680"), qRgb(0, 0, 255));
    EXPECT_EQ(printColor("32768"), qRgb(0, 128, 0));
    EXPECT_EQ(printColor("-2147483640"), qRgb(0, 0, 0));      // window text
    EXPECT_EQ(printColor("-2147483643"), qRgb(255, 255, 255)); // window
    EXPECT_EQ(printColor("red"), qRgb(0, 0, 0));
    EXPECT_EQ(printColor(""), qRgb(0, 0, 0));
}

// With y = 0 the device position is minus the offset. -2 is kept, while anything lower becomes -3,
// so an offset of 100 gives the same -3 as an offset of 3.
TEST(PrintText, PrintTextAtClampsOnlyBelowMinusTwo)
{
    struct Case {
        int offset, y;
    } cases[] = {{0, 0}, {2, -2}, {3, -3}, {100, -3}};
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        canvas.offsetY = c.offset;
        canvas.begin();
        printTextAt(canvas, TenthMm(0), TenthMm(0), "A", "", "", 10, 0, 0, 0);
        ASSERT_EQ(canvas.texts().size(), 1);
        EXPECT_EQ(canvas.texts()[0].y, c.y) << "offset " << c.offset;
    }
    // The spaced path has no such limit and passes the position on as it is.
    RecordingCanvas spaced;
    spaced.offsetY = 100;
    spaced.begin();
    printTextSpaced(spaced, TenthMm(0), TenthMm(0), "AB", "", "", 10, "10", 0, 0, 0);
    ASSERT_EQ(spaced.texts().size(), 2);
    EXPECT_EQ(spaced.texts()[0].y, -100);
}

// printTextAt works out x before it sets its own font, so its x term is twice the average width of
// whatever font was there before. Swapping those two steps would shift printed text whenever the
// font changes.
TEST(PrintText, AverageWidthOfTheFontLeftByThePreviousOutput)
{
    RecordingCanvas canvas;
    // Making the width equal to the point size lets each x tell which font was measured.
    canvas.averageWidth = [](const PrintFont& f) { return f.pointSize; };
    canvas.begin();
    printTextAt(canvas, TenthMm(0), TenthMm(0), "A", "黑体", "", 20, 1, 0, 0);
    printTextAt(canvas, TenthMm(0), TenthMm(0), "B", "", "", 12, 0, 1, 1);
    // Spaced text measures the font it has just set.
    printTextSpaced(canvas, TenthMm(0), TenthMm(0), "C", "", "", 30, "5", 0, 0, 0);
    const QList<CanvasCall> t = canvas.texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].x, 2 * 9); // the canvas starts with 宋体 9
    EXPECT_EQ(t[1].x, 2 * 20);
    EXPECT_EQ(t[2].x, 2 * 30);
    EXPECT_EQ(t[0].font.name, QString::fromUtf8("黑体"));
    EXPECT_TRUE(t[0].font.bold);
    EXPECT_EQ(t[1].font.name, QString::fromUtf8("宋体"));
    EXPECT_TRUE(t[1].font.italic && t[1].font.underline && !t[1].font.bold);
}

// The canvas has not begun a job, so the blank calls pass only because blank text returns before
// anything is drawn. Real text raises PrintError in the same state.
TEST(PrintText, BlankTextPrintsNothingEvenOutsideAJob)
{
    RecordingCanvas canvas;
    EXPECT_NO_THROW(printTextAt(canvas, TenthMm(0), TenthMm(0), "  ", "", "", 10, 0, 0, 0));
    EXPECT_NO_THROW(printTextSpaced(canvas, TenthMm(0), TenthMm(0), " ", "", "", 10, "5", 0, 0, 0));
    EXPECT_THROW(printTextAt(canvas, TenthMm(0), TenthMm(0), "A", "", "", 10, 0, 0, 0), PrintError);
}

// With no spacing the text goes through GBK and back, which keeps € but turns the emoji into a
// question mark. With spacing each character is drawn without that trip.
TEST(PrintText, WholeTextGoesOutInGbkButSpacedCharactersStayAsTheyAre)
{
    RecordingCanvas canvas;
    canvas.begin();
    const QString text = QString::fromUtf8("a€😀");
    printTextSpaced(canvas, TenthMm(0), TenthMm(0), text, "", "", 10, "", 0, 0, 0);
    printTextSpaced(canvas, TenthMm(0), TenthMm(0), text, "", "", 10, "20", 0, 0, 0);
    const QList<CanvasCall> t = canvas.texts();
    // One call for the whole text and three for the spaced one: the emoji takes two QChars but
    // must be drawn as one character.
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].text, QString::fromUtf8("a€?"));
    EXPECT_EQ(t[3].text, QString::fromUtf8("😀"));
}

// Gives each test a recording canvas with a job already open and an engine that draws on it.
// Template rows are written straight into ckControl, and what was drawn is read back through
// canvas.texts().
class PrintEngineTest : public RunFolderTest {
protected:
    // Tests use kType + 1 for a template that has no rows.
    static constexpr int kType = 900;

    void SetUp() override
    {
        RunFolderTest::SetUp();
        canvas.resolutionX = 360;
        canvas.resolutionY = 360;
        // Without a top offset, y is the plain conversion that y360 computes.
        canvas.offsetY = 0;
        canvas.begin();
        // Empties the record but leaves the job open, so tests can print at once.
        canvas.clear();
    }

    // One ckControl row of the test template; fields override the defaults.
    void addItem(const QString& name, const QVariantMap& fields)
    {
        QVariantMap row{{"CheckTypeID", kType}, {"CtlName", name},      {"CtlX", 100},          {"CtlY", 50},
                        {"CtlFontName", "宋体"}, {"CtlFontSize", 12},    {"BreakFontSize", 9},   {"CtlFontColor", ""},
                        {"Bold", 0},            {"Italic", 0},          {"UnderLine", 0},       {"CtlLH", 40},
                        {"BreakNum", ""},       {"FitParam", ""}};
        // The map's keys are case-sensitive, so an override must spell the column as the defaults
        // do; "ctlx" would be added beside "CtlX" and name the column twice in the insert.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            row.insert(it.key(), it.value());
        QStringList cols, marks;
        QVariantList values;
        // Columns, marks and values are filled in one pass, which keeps each value in step with
        // its column.
        for (auto it = row.begin(); it != row.end(); ++it) {
            cols << Db::quoteIdent(it.key());
            marks << "?";
            values << it.value();
        }
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, "insert into ckControl (" + cols.join(',') + ") values (" + marks.join(',') + ")", values))
            << q.lastError().text().toStdString();
    }

    bool print(const QString& name, const QString& text, const QString& sep = "##", int dx = 0, int dy = 0)
    {
        return engine.printCheckItem(kType, TenthMm(dx), TenthMm(dy), name, text, sep);
    }

    // The 14 is the x term, twice the average width this canvas reports unless a test replaces
    // averageWidth. An item at 100 tenths thus lands at 142 + 14 = 156.
    int x360(int tenths) const { return tenthsToDevice(TenthMm(tenths), 360).value + 14; }
    int y360(int tenths) const { return tenthsToDevice(TenthMm(tenths), 360).value; }

    RecordingCanvas canvas;
    // Declared after canvas because it holds a pointer to it: the canvas is built first and
    // destroyed last.
    PrintEngine engine{&canvas};
};

TEST_F(PrintEngineTest, WholeItemLandsAtExactDevicePoints)
{
    addItem("zdSKR", {{"CtlFontName", "黑体"}, {"Bold", 1}, {"CtlFontColor", "255"}});
    // The name differs in case from the stored one and still matches; the blanks around the text
    // are cut off before it is drawn.
    ASSERT_TRUE(print("zdskr", QString::fromUtf8("  张三  ")));
    ASSERT_TRUE(print("zdSKR", "AB", "##", 20, -10));
    const QList<CanvasCall> t = canvas.texts();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].x, 156);
    EXPECT_EQ(t[0].y, 71);
    EXPECT_EQ(t[0].text, QString::fromUtf8("张三"));
    EXPECT_EQ(t[0].font.name, QString::fromUtf8("黑体"));
    EXPECT_EQ(t[0].font.pointSize, 12);
    EXPECT_TRUE(t[0].font.bold);
    EXPECT_EQ(t[0].color, qRgb(255, 0, 0));
    // 12 mm and 4 mm: 170 + 14 and 57.
    EXPECT_EQ(t[1].x, 184);
    EXPECT_EQ(t[1].y, 57);
}

// Having nothing to print is no failure: the call returns true and no message appears. "##" splits
// into two empty lines, which are both dropped.
TEST_F(PrintEngineTest, EmptyTextOrUnknownItemPrintsNothingAndSucceeds)
{
    addItem("zdA", {});
    EXPECT_TRUE(print("zdA", "   "));
    EXPECT_TRUE(print("zdA", "##", "##"));
    EXPECT_TRUE(print("zdNone", "text"));
    EXPECT_TRUE(engine.printCheckItem(kType + 1, TenthMm(0), TenthMm(0), "zdA", "text", "##"));
    EXPECT_TRUE(canvas.texts().isEmpty());
    EXPECT_TRUE(prompts->records.isEmpty());
}

// The number of lines left after splitting picks the font: two lines use BreakFontSize, a single
// one CtlFontSize. Each further line lies CtlLH tenths lower, here at 50 and 90.
TEST_F(PrintEngineTest, SeparatorSplitsLinesOneLineStepApart)
{
    addItem("zdBZ", {{"CtlLH", 40}, {"BreakFontSize", 9}});
    addItem("zdLH0", {{"CtlLH", 0}});
    ASSERT_TRUE(print("zdBZ", QString::fromUtf8("甲方##乙方")));
    ASSERT_TRUE(print("zdBZ", QString::fromUtf8("##丙方")));
    ASSERT_TRUE(print("zdBZ", QString::fromUtf8("甲方##乙方"), ""));
    ASSERT_TRUE(print("zdLH0", "A##B"));
    const QList<CanvasCall> t = canvas.texts();
    // Two lines, one, one and two again.
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[0].text, QString::fromUtf8("甲方"));
    EXPECT_EQ(t[1].text, QString::fromUtf8("乙方"));
    EXPECT_EQ(t[0].y, y360(50));
    EXPECT_EQ(t[1].y, y360(90));
    EXPECT_EQ(t[0].font.pointSize, 9);
    // The empty first line is dropped: one line at the single-line size.
    EXPECT_EQ(t[2].text, QString::fromUtf8("丙方"));
    EXPECT_EQ(t[2].font.pointSize, 12);
    // Without a separator the text prints as it is.
    EXPECT_EQ(t[3].text, QString::fromUtf8("甲方##乙方"));
    // Line step 0 means 5 mm.
    EXPECT_EQ(t[5].y, y360(100));
}

// Wrapping needs a BreakNum of pure digits above zero. " 10" fails isDigitsText and "0" gives no
// width, so both items print whole in their normal font. A break font below 6 is raised to 6.
TEST_F(PrintEngineTest, BreakNumWrapsAtTheBreakFontSize)
{
    const QString address = QString::fromUtf8("北京市海淀区中关村南大街甲十二号院三号楼六层六零八");
    addItem("zdDZ", {{"BreakNum", "10"}, {"BreakFontSize", 4}, {"CtlLH", 45}});
    addItem("zdDZ2", {{"BreakNum", " 10"}});
    addItem("zdDZ3", {{"BreakNum", "0"}});
    ASSERT_TRUE(print("zdDZ", address));
    ASSERT_TRUE(print("zdDZ2", address));
    ASSERT_TRUE(print("zdDZ3", address));
    const QList<CanvasCall> t = canvas.texts();
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t[0].text, address.left(10));
    EXPECT_EQ(t[1].text, address.mid(10, 10));
    EXPECT_EQ(t[2].text, address.mid(20));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t[k].font.pointSize, 6) << k; // raised from 4
        // The lines lie at 50, 95 and 140 tenths; each is converted from its own sum.
        EXPECT_EQ(t[k].y, y360(50 + 45 * k)) << k;
    }
    EXPECT_EQ(t[3].text, address);
    EXPECT_EQ(t[3].font.pointSize, 12);
    EXPECT_EQ(t[4].text, address);
}

// FitParam is the distance between characters in tenths of a millimetre; an item without it prints
// in a single call.
TEST_F(PrintEngineTest, FitParamSpacesTheCharacters)
{
    addItem("zdYB", {{"FitParam", "25"}});
    addItem("zdYB2", {});
    ASSERT_TRUE(print("zdYB", "12345"));
    ASSERT_TRUE(print("zdYB2", "12345"));
    const QList<CanvasCall> t = canvas.texts();
    ASSERT_EQ(t.size(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[i].text, QString::number(i + 1));
        // Each position is converted from the full sum, so rounding errors do not pile up. The
        // fifth character is at 200 tenths, which is 284 dots; adding four steps of 35 dots to 142
        // would give 282.
        EXPECT_EQ(t[i].x, x360(100 + 25 * i)) << i;
        EXPECT_EQ(t[i].y, y360(50));
    }
    EXPECT_EQ(t[5].text, "12345");
}

// The item reports one message, returns false and draws nothing. The engine stays usable, so the
// next item prints normally.
TEST_F(PrintEngineTest, BadFitParamIsAnErrorOfTheItemAndTheJobGoesOn)
{
    addItem("ZDJEXX", {{"FitParam", "a"}});
    addItem("zdNext", {});
    EXPECT_FALSE(print("ZDJEXX", "12345"));
    ASSERT_EQ(prompts->records.size(), 1);
    EXPECT_EQ(prompts->records[0].text, QString::fromUtf8("打印ZDJEXX出现错误！"));
    EXPECT_EQ(prompts->records[0].caption, QString::fromUtf8("错误"));
    EXPECT_TRUE(print("zdNext", "go on"));
    ASSERT_EQ(canvas.texts().size(), 1);
    EXPECT_EQ(canvas.texts()[0].text, "go on");
}

// The shift applies only when the trimmed text equals the currency code. ￥ moves 10 tenths left; a
// three-letter code moves one cell left less 4 tenths, and HKD$ two cells less 4. A lone $, a cell
// width of 0 or any other text stays put. USD with cells of 36 therefore starts at 100 + 4 - 36 =
// 68 tenths.
TEST_F(PrintEngineTest, CurrencyCodeShifts)
{
    struct Case {
        QString code;
        int pitch;
        QString text;
        int dx;
    } cases[] = {
        {QString::fromUtf8("￥"), 36, QString::fromUtf8("￥"), -10},
        {"USD", 36, "USD", 4 - 36},
        {"USD", 0, "USD", 0},
        {"HKD$", 36, "HKD$", 4 - 2 * 36},
        {"$", 36, "$", 0},
        {QString::fromUtf8("￥"), 36, QString::fromUtf8("￥1"), 0},
        {"USD", 36, " USD ", 4 - 36},
    };
    addItem("zdHB", {});
    for (const Case& c : cases) {
        canvas.clear();
        // The code and the cell width are state of the engine and stay in force for later items,
        // so both are set anew for each case.
        engine.printCurrencyCode = c.code;
        engine.printCellsWidth = TenthMm(c.pitch);
        ASSERT_TRUE(print("zdHB", c.text));
        ASSERT_EQ(canvas.texts().size(), 1);
        EXPECT_EQ(canvas.texts()[0].x, x360(100 + c.dx)) << c.code.toStdString() << " " << c.pitch;
    }
}

TEST_F(PrintEngineTest, PrintingOutsideAJobOrWithoutTheTableIsReported)
{
    addItem("zdA", {});
    canvas.end();
    EXPECT_FALSE(print("zdA", "x"));
    EXPECT_TRUE(prompts->saw(QString::fromUtf8("打印zdA出现错误！")));
    // The job is opened again so that the second failure can come only from the dropped table.
    canvas.begin();
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(q.exec("drop table ckControl"));
    EXPECT_FALSE(print("zdA", "x"));
    EXPECT_EQ(prompts->texts().size(), 2);
}

// The result is the distance between the two CtlX values without its sign, 1336 - 1300 = 36 in
// either order. The default of 40 comes back when an item is missing or the distance is 0.
TEST_F(PrintEngineTest, CellsWidthIsTheDistanceOfTwoItems)
{
    addItem("zdQY", {{"CtlX", 1336}});
    addItem("zdBY", {{"CtlX", 1300}});
    addItem("zdSY", {{"CtlX", 1264}});
    EXPECT_EQ(engine.getCellsWidth(kType, "zdQY", 40, "zdBY"), 36);
    EXPECT_EQ(engine.getCellsWidth(kType, "zdBY", 40, "zdQY"), 36);
    EXPECT_EQ(engine.getCellsWidth(kType, "zdQY", 40, "zdNone"), 40);
    EXPECT_EQ(engine.getCellsWidth(kType, "zdQY", 40, "zdQY"), 40);
    EXPECT_EQ(engine.getCellsWidth(kType + 1, "zdQY", 40, "zdBY"), 40);
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(q.exec("drop table ckControl"));
    // A query that fails gives 0, not the default, so callers can meet a width of 0.
    EXPECT_EQ(engine.getCellsWidth(kType, "zdQY", 40, "zdBY"), 0);
}

// The answer is written into the argument in every case here. A null value, an unknown template
// and a missing table all give an empty string; "junk" shows that old content does not survive.
TEST_F(PrintEngineTest, FeedDirectionOfATemplate)
{
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(q.exec("insert into CKTypeTable (CheckTypeID, TypeName, HVPrint) values (900, 'a', 1), (901, 'b', 0), "
                       "(902, 'c', null)"));
    QString v = "junk";
    engine.getHXPaperIn(900, v);
    EXPECT_EQ(v, "1");
    engine.getHXPaperIn(901, v);
    EXPECT_EQ(v, "0");
    engine.getHXPaperIn(902, v);
    EXPECT_EQ(v, "");
    v = "junk";
    engine.getHXPaperIn(999, v);
    EXPECT_EQ(v, "");
    ASSERT_TRUE(q.exec("drop table CKTypeTable"));
    v = "junk";
    engine.getHXPaperIn(900, v);
    EXPECT_EQ(v, "");
}

// The shared engine draws on the canvas installed with setPrintCanvas, and the fixture's own
// canvas stays empty.
TEST_F(PrintEngineTest, SharedEnginePrintsOnTheCanvasInForce)
{
    addItem("zdA", {});
    auto installed = std::make_shared<RecordingCanvas>();
    installed->begin();
    AppCore::instance().setPrintCanvas(installed);
    EXPECT_TRUE(AppCore::instance().printEngine().printCheckItem(kType, TenthMm(0), TenthMm(0), "zdA", "x", "##"));
    ASSERT_EQ(installed->texts().size(), 1);
    EXPECT_EQ(installed->texts()[0].x, 156);
    EXPECT_TRUE(canvas.texts().isEmpty());
}

} // namespace

namespace {

// Every job starts from a fresh canvas: the first item's x term reads the font a new canvas has, never the
// one the last job left, so one bill prints at the same device points however many jobs came before.
TEST_F(PrintEngineTest, EveryJobStartsFromTheFontOfAFreshCanvas)
{
    addItem("zdA", {{"CtlFontSize", 12}});
    addItem("zdBig", {{"CtlFontName", "黑体"}, {"CtlFontSize", 28}, {"Bold", 1}});
    // Bold 28 measures 31 and would add 62 dots, far from the 18 of the starting font, so a font
    // carried over from an earlier job cannot go unnoticed.
    canvas.averageWidth = [](const PrintFont& f) { return f.pointSize + (f.bold ? 3 : 0); };
    const auto job = [&](const QStringList& names) {
        // SetUp leaves a job open, which must end before a new one begins.
        if (canvas.isPrinting())
            canvas.end();
        canvas.clear();
        EXPECT_TRUE(canvas.begin());
        for (const QString& n : names)
            EXPECT_TRUE(print(n, "NO001 张三"));
        EXPECT_TRUE(canvas.end());
        return canvas.texts();
    };
    const QList<CanvasCall> first = job({"zdA", "zdA"});
    ASSERT_EQ(first.size(), 2);
    // The first item lands at 142 + 18 = 160 and the second, measured with the 12 point font of
    // the first, at 142 + 24 = 166.
    EXPECT_EQ(first[0].x, tenthsToDevice(TenthMm(100), 360).value + 2 * 9) << "a fresh canvas holds 宋体 9";
    EXPECT_EQ(first[1].x, tenthsToDevice(TenthMm(100), 360).value + 2 * 12) << "inside a job: the font before";
    // A job that ends on another font changes nothing for the next one.
    job({"zdBig"});
    for (int round = 0; round < 3; ++round) {
        const QList<CanvasCall> again = job({"zdA", "zdA"});
        ASSERT_EQ(again.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(again[i].x, first[i].x) << "round " << round;
            EXPECT_EQ(again[i].y, first[i].y);
        }
        // Ends each round on the bold 28 point font, so the next round begins after the worst
        // case.
        job({"zdA", "zdBig"});
    }
}

} // namespace

namespace {

// A job reads its template's rows once; the next job, and any print outside a job, sees an edit made
// between them.
TEST_F(PrintEngineTest, AJobReadsTheTemplateOnceAndTheNextJobSeesAnEdit)
{
    addItem("zdA", {{"CtlX", 100}});
    addItem("zdb", {{"CtlX", 300}});
    // Changes the row directly in the database, without telling the engine.
    const auto moveA = [](int x) {
        QSqlQuery q(AppCore::instance().database());
        ASSERT_TRUE(Db::exec(q, "update ckControl set CtlX = ? where CheckTypeID = ? and CtlName = 'zdA'", {x, kType}));
    };
    engine.beginJob();
    ASSERT_TRUE(print("ZDA", "X"));
    moveA(500);
    ASSERT_TRUE(print("zda", "X"));
    ASSERT_TRUE(print("ZDB", "X")) << "names compare without regard to case";
    // An unknown name inside a job draws nothing and still succeeds, which is why only five texts
    // are counted below.
    ASSERT_TRUE(print("zdMissing", "X"));
    engine.endJob();
    ASSERT_TRUE(print("zdA", "X"));
    engine.beginJob();
    // The edit comes after beginJob but before the first item. It is still seen, because the rows
    // are read when the first item prints and not when the job begins.
    moveA(700);
    ASSERT_TRUE(print("zdA", "X"));
    engine.endJob();
    const QList<CanvasCall> t = canvas.texts();
    ASSERT_EQ(t.size(), 5);
    // The x term is taken from the first print and removed from the later ones, which leaves the
    // bare positions of 300, 500 and 700 tenths to compare.
    const int term = t[0].x - tenthsToDevice(TenthMm(100), 360).value;
    EXPECT_EQ(t[1].x, t[0].x) << "inside the job the rows read at its first item serve";
    EXPECT_EQ(t[2].x - term, tenthsToDevice(TenthMm(300), 360).value);
    EXPECT_EQ(t[3].x - term, tenthsToDevice(TenthMm(500), 360).value);
    EXPECT_EQ(t[4].x - term, tenthsToDevice(TenthMm(700), 360).value);
}

} // namespace
