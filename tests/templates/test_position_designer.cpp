// The print-position designer: the page at true scale, painting, single-item edits, drags and paper size.
#include "DesignerFixture.h"

#include "core/ItemLayout.h"
#include "core/PrintEngine.h"
#include "core/TemplateRepository.h"
#include "platform/PrintFonts.h"
#include "platform/RecordingCanvas.h"
#include "templates/DesignerPage.h"
#include "templates/PrintOffset.h"
#include "support/CraftedFiles.h"
#include "support/ResourceWatch.h"

#include <QCheckBox>
#include <QFile>
#include <QGraphicsScene>

#include <cmath>

namespace {

using Designer = DesignerTest;

// Checks the chain from stored tenths of a millimetre to page pixels that the later tests rely on,
// first for the page and its two size fields, then for one box. The fields show centimetres, so
// 225 mm reads 22.5 and 80 mm reads 8.
TEST_F(Designer, PageIsTheSurfaceOfThePaperWidthAtScreenDpi)
{
    open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "打印预览");
    EXPECT_EQ(control<QLabel>("LbTitle")->text(), "【支票（转账支票）】打印设置");
    EXPECT_EQ(form->pageView()->logicalDpiX(), 96);
    // 225 mm wide, 80 mm high at 96 dpi.
    EXPECT_EQ(form->surfaceSize(), QSize(850, 302));
    // The scale is millimetres per pixel, taken from the rounded page width: 225 / 850 = 0.26471,
    // not 25.4 / 96 = 0.26458. Expectations that convert must go through the form's own functions,
    // or they can be a pixel out.
    EXPECT_DOUBLE_EQ(form->scale(), 225.0 / 850);
    EXPECT_EQ(form->statusText(0), "支票[225,80]");
    EXPECT_EQ(control<QLineEdit>("edtPWidth")->text(), "22.5");
    EXPECT_EQ(control<QLineEdit>("edtPHeight")->text(), "8");
    // A box stands at px() of the stored position, named by the item and hinting its name.
    TDesignerBox* b = form->box("ZDYT");
    ASSERT_TRUE(b);
    // Positions come from the stored row rather than from literals, so a change in the fixture's
    // data does not break the comparison.
    const int x = number("CtlX", "ZDYT"), w = number("CtlW", "ZDYT"), h = number("CtlH", "ZDYT");
    EXPECT_EQ(b->itemName(), "ZDYT");
    // Where the printer puts it: its x term (the font the item before leaves) to the right.
    EXPECT_GT(b->xTerm(), TenthMm(0));
    EXPECT_EQ(b->left(), form->GetPixByMMCent(TenthMm(x) + b->xTerm()));
    EXPECT_EQ(b->top(), form->GetPixByMMCent(TenthMm(number("CtlY", "ZDYT"))));
    EXPECT_EQ(b->size(), QSize(form->GetPixByMMCent(TenthMm(w)).value, form->GetPixByMMCent(TenthMm(h)).value));
    EXPECT_EQ(b->text(), "货款");
    EXPECT_FALSE(b->isRed());
    // The item list: CtlCName=CtlName, highest dictionary order first.
    auto* list = control<QListWidget>("lstAllCtlNames");
    ASSERT_EQ(list->count(), 27);
    EXPECT_EQ(list->item(0)->text(), "存根用途=CGYT");
}

TEST_F(Designer, UnknownTemplateClosesWithAMessage)
{
    // No template has this number in the test data, so the designer has to give up while opening.
    open(999);
    QCoreApplication::processEvents();
    // Qt does not deliver deferred deletions from a plain processEvents(), so they are sent
    // explicitly; before that the form could still exist and the last check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prompts->saw("没有找到对应的单据信息~"));
    EXPECT_FALSE(form);
}

// The first painting writes only the column that is 0: a stored height must not go through the pixel round
// trip (47 would come back as 48 at this scale).
TEST_F(Designer, FirstPaintingWritesOnlyTheMissingPrintBoxColumn)
{
    // Each item lacks a different column: ZDYT its width, ZDPJBH its height. The other column
    // already holds a value that must come through unchanged.
    setItem("ZDYT", "CtlW = 0, CtlH = 47, SrcW = 248, SrcH = 25");
    setItem("ZDPJBH", "CtlW = 401, CtlH = 0, SrcH = 20");
    open();
    // A missing width is filled from SrcW, which is in pixels: 248 * 0.26471 mm is about 65.6 mm,
    // stored as 656 tenths.
    EXPECT_EQ(number("CtlW", "ZDYT"), form->GetMMCentByPix(PagePx(248)).value);
    EXPECT_EQ(number("CtlH", "ZDYT"), 47);
    // Guards the test itself: 4.7 mm is 17.76 pixels, drawn as 18, and 18 pixels are 4.76 mm, or
    // 48 tenths. If 47 survived the round trip, the check on CtlH above would prove nothing.
    EXPECT_NE(form->GetMMCentByPix(form->GetPixByMMCent(TenthMm(47))).value, 47);
    EXPECT_EQ(number("CtlW", "ZDPJBH"), 401);
    EXPECT_EQ(number("CtlH", "ZDPJBH"), form->GetMMCentByPix(PagePx(20)).value);
    // The box took the entry box's pixels unchanged.
    EXPECT_EQ(form->box("ZDYT")->size().width(), 248);
}

TEST_F(Designer, ZoomHalvesThePixelsAndKeepsTheRows)
{
    open();
    const int storedX = number("CtlX", "ZDYT"), storedY = number("CtlY", "ZDYT"), storedW = number("CtlW", "ZDYT");
    const PagePx x100 = form->box("ZDYT")->left();
    const PagePx y100 = form->box("ZDYT")->top();
    auto* zoom = control<QComboBox>("cbZoom");
    zoom->setCurrentText("50");
    // Setting the text from code does not emit textActivated, which Qt reserves for a user's
    // choice, so the test emits it to make the form apply the zoom.
    emit zoom->textActivated("50");
    EXPECT_EQ(form->surfaceSize().width(), 425);
    EXPECT_EQ(form->box("ZDYT")->left(), form->GetPixByMMCent(TenthMm(storedX) + form->box("ZDYT")->xTerm()));
    // Each zoom rounds the stored position on its own, so doubling the half-size pixel may miss by
    // one: 81 pixels halve to 40.5, and either neighbour doubles to 80 or 82.
    EXPECT_LE(std::abs(form->box("ZDYT")->left().value * 2 - x100.value), 1);
    EXPECT_LE(std::abs(form->box("ZDYT")->top().value * 2 - y100.value), 1);
    // Zoom is a matter of display only. Writing positions back from the coarser pixels would shift
    // the items a little with each change of zoom.
    EXPECT_EQ(number("CtlX", "ZDYT"), storedX);
    EXPECT_EQ(number("CtlY", "ZDYT"), storedY);
    EXPECT_EQ(number("CtlW", "ZDYT"), storedW);
}

TEST_F(Designer, CellsOnlyAbove25Tenths)
{
    // The two values sit on either side of the limit: a pitch of 25 tenths still gives one box for
    // the whole text, 26 gives a box for each character.
    for (const auto& [fit, boxes] : {std::pair{"25", 1}, std::pair{"26", 2}}) {
        SCOPED_TRACE(fit);
        setItem("ZDYT", "FitParam = ?", {QString::fromLatin1(fit)});
        open();
        if (boxes == 1) {
            EXPECT_TRUE(form->box("ZDYT"));
            EXPECT_EQ(form->boxesOf("ZDYT").size(), 1);
        } else {
            // Cell boxes carry the item name with R and a number counted from 1, whereas wrapped
            // lines use L counted from 0.
            TDesignerBox* first = form->box("ZDYTR1");
            TDesignerBox* second = form->box("ZDYTR2");
            ASSERT_TRUE(first && second);
            EXPECT_EQ(form->boxesOf("ZDYT").size(), 2);
            EXPECT_EQ(second->text(), "款");
            // Each cell 2.6 mm further on paper, one pitch wide.
            EXPECT_EQ(second->left(), form->GetPixByMMCent(TenthMm(number("CtlX", "ZDYT") + 26) + second->xTerm()));
            // 2.6 mm is 9.8 pixels, so a cell is 10 pixels wide whatever CtlW holds.
            EXPECT_EQ(second->size().width(), form->GetPixByMMCent(TenthMm(26)).value);
        }
        form->close();
        // The closed form must be gone before the next round, which opens a new one on the changed
        // FitParam.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Designer, WrappedLinesStep45OnTheFirstPaintingAnd50AfterAnEdit)
{
    // A CtlLH of 0 leaves the line pitch to the designer's default. BreakNum 3 cuts the eight
    // characters into lines of three, three and two.
    setItem("ZDYT", "CtlLH = 0, BreakNum = '3', BreakFontSize = 9, InitValue = ?", {QStringLiteral("第一行字第二行字")});
    const int y = number("CtlY", "ZDYT");
    open();
    ASSERT_TRUE(form->box("ZDYTL1"));
    // A wrapped item has no box under its plain name; code that looks for one must go through the
    // line names or boxesOf().
    EXPECT_FALSE(form->box("ZDYT"));
    EXPECT_EQ(form->box("ZDYTL0")->text(), "第一行");
    EXPECT_EQ(form->box("ZDYTL1")->top(), form->GetPixByMMCent(TenthMm(y + 45)));
    EXPECT_EQ(form->box("ZDYTL1")->size().height(), form->GetPixByMMCent(TenthMm(45)).value);
    // Pressing one line selects the whole item, which is why the second line is expected to be red
    // after the repaint too.
    press("ZDYTL0");
    EXPECT_TRUE(form->box("ZDYTL0")->isRed());
    control<QSpinBox>("edtFontSize")->setValue(14);
    EXPECT_EQ(number("CtlFontSize", "ZDYT"), 14);
    // The edit repaints the item with the other default pitch, 50 tenths instead of 45, so the
    // second line moves down by half a millimetre.
    EXPECT_EQ(form->box("ZDYTL1")->top(), form->GetPixByMMCent(TenthMm(y + 50)));
    EXPECT_TRUE(form->box("ZDYTL1")->isRed());
    // Neither default is written back: the 0 has to stay, as it is what marks the pitch as unset.
    EXPECT_EQ(number("CtlLH", "ZDYT"), 0);
}

TEST_F(Designer, PaperSizeLimits)
{
    // Widths and heights are typed in centimetres and stored in tenths of a millimetre, so 22
    // becomes 2200. Both limits are inclusive: 32.0 and 30.0 are saved, one tenth of a centimetre
    // more is refused, and then neither column changes.
    struct Case {
        const char* width;
        const char* height;
        const char* message;
        int pWidth, pHeight;
    } cases[] = {
        {"22", "32.0", "底图实际长和宽保存成功！", 2200, 3200},
        {"22", "32.1", "失败，票据最高不能大于32厘米。", 2250, 800},
        {"30.0", "9", "底图实际长和宽保存成功！", 3000, 900},
        {"30.1", "9", "失败，票据最宽不能大于30厘米。", 2250, 800},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width + std::string(" x ") + c.height);
        // Puts the row back before each case, so that a refused size is seen as 2250 by 800 and
        // not as what the case before saved.
        sql("update CKTypeTable set PWidth = 2250, PHeight = 800 where CheckTypeID = 3");
        prompts->records.clear();
        control<QLineEdit>("edtPWidth")->setText(QString::fromLatin1(c.width));
        control<QLineEdit>("edtPHeight")->setText(QString::fromLatin1(c.height));
        click("btSaveXY");
        // Comparing the whole list also proves that one click gives exactly one message.
        EXPECT_EQ(prompts->texts(), QStringList{QString::fromUtf8(c.message)});
        QSqlQuery q(AppCore::instance().database());
        Db::exec(q, "select PWidth, PHeight from CKTypeTable where CheckTypeID = 3");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.pWidth);
        EXPECT_EQ(q.value(1).toInt(), c.pHeight);
    }
    // The page follows the last saved size: 300 mm wide.
    EXPECT_EQ(form->surfaceSize().width(), int(std::nearbyint(300 / 25.4 * 96)));
}

// The width field stays valid here; one unreadable field is enough to stop the save before any
// success message.
TEST_F(Designer, APaperSizeThatIsNoNumberSavesNothing)
{
    open();
    control<QLineEdit>("edtPHeight")->setText("abc");
    click("btSaveXY");
    EXPECT_TRUE(prompts->saw("'abc' is not a valid floating point value"));
    EXPECT_FALSE(prompts->saw("保存成功"));
}

TEST_F(Designer, PaperSizeSavedReloadsTheOpenWholePrintSettings)
{
    // Starts at 0, so the test fails if the hook never reaches the print settings.
    int shownWidth = 0;
    // The hook runs for each modal dialog and is entered twice, one call inside the other: the
    // print settings come first, and showDesigner() called from there brings in the designer. The
    // inner call saves and closes before the outer one goes on.
    prompts->onModal = [&](QDialog* d) -> int {
        if (auto* offset = qobject_cast<TfrmPrintOffset*>(d)) {
            offset->show();
            QCoreApplication::processEvents();
            TfmTemplateDesigner::showDesigner(kCheque);
            // Read while the settings dialog is still open and after the designer has returned,
            // since the point is that the open dialog picks up the new width by itself.
            shownWidth = offset->edtPWidth->value();
            offset->close();
        } else if ((form = qobject_cast<TfmTemplateDesigner*>(d))) {
            form->show();
            QCoreApplication::processEvents();
            control<QLineEdit>("edtPWidth")->setText("22");
            click("btSaveXY");
            form->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    };
    TfrmPrintOffset::open(kCheque);
    EXPECT_EQ(shownWidth, 2200);
}

TEST_F(Designer, DropAtZoom50StoresTheBoxPixelsInTenths)
{
    // Taken before the drop, to show that moving a box at a coarse zoom does not rewrite its size
    // through pixels.
    const int w = number("CtlW", "ZDYT"), h = number("CtlH", "ZDYT");
    open();
    auto* zoom = control<QComboBox>("cbZoom");
    zoom->setCurrentText("50");
    emit zoom->textActivated("50");
    press("ZDYT");
    // At this zoom a pixel is 225 / 425 = 0.529 mm, so the drop at 120 stands for about 63.5 mm,
    // or 635 tenths, less the x term.
    drag("ZDYT", QPoint(120, 80));
    EXPECT_EQ(form->statusText(3).isEmpty(), false);
    // The box stands where the printer prints: the item stands its x term to the left of it.
    EXPECT_EQ(number("CtlX", "ZDYT"), (form->GetMMCentByPix(PagePx(120)) - form->box("ZDYT")->xTerm()).value);
    EXPECT_EQ(number("CtlY", "ZDYT"), form->GetMMCentByPix(PagePx(80)).value);
    EXPECT_EQ(number("CtlW", "ZDYT"), w);
    EXPECT_EQ(number("CtlH", "ZDYT"), h);
    ASSERT_TRUE(form->box("ZDYT"));
    // After the repaint from the stored row the box must be back on the very pixel where it was
    // dropped; leaving the x term out on either way would make it jump.
    EXPECT_EQ(form->box("ZDYT")->left(), PagePx(120));
    EXPECT_TRUE(form->box("ZDYT")->isRed());
}

TEST_F(Designer, OutOfRangeStoredValuesSurviveTheSavesOfSeveralBoxes)
{
    // CtlW 3500 is beyond the box's 3000; CtlLH 20 below its 25.
    setItem("ZDYT", "CtlW = 3500, CtlLH = 20, BreakNum = NULL");
    open();
    press("ZDYT");
    // The spin box clamps 3500 to its maximum. What it shows is therefore not what is stored, and
    // a save must not take the shown value for a change by the user.
    EXPECT_EQ(control<QSpinBox>("edtCtlW")->value(), 3000);
    drag("ZDYT", QPoint(300, 150));
    EXPECT_EQ(number("CtlW", "ZDYT"), 3500);
    EXPECT_EQ(number("CtlX", "ZDYT"), (form->GetMMCentByPix(PagePx(300)) - form->box("ZDYT")->xTerm()).value);
    control<QCheckBox>("ckMutiLineOn")->click();
    // Switching on several lines replaces the NULL with 50, while the line height next to it, too
    // small for its own box, keeps its 20.
    EXPECT_EQ(value("BreakNum", "ZDYT").toString(), "50");
    EXPECT_EQ(number("CtlLH", "ZDYT"), 20);
    // A box the user changes saves what it shows.
    control<QSpinBox>("edtCtlW")->setValue(2000);
    click("btSaveXYWH");
    EXPECT_EQ(number("CtlW", "ZDYT"), 2000);
}

TEST_F(Designer, StoredFontOutsideTheListIsKept)
{
    // The name stands for a face that the font list does not offer.
    setItem("ZDYT", "CtlFontName = 'Some Old Face'");
    open();
    press("ZDYT");
    // The stored name is shown even though it is not a regular entry, and the regular ones stay
    // available; falling back to another entry would let the next save change the item's font.
    EXPECT_EQ(control<QComboBox>("cbFontName")->currentText(), "Some Old Face");
    EXPECT_GE(control<QComboBox>("cbFontName")->findText("宋体"), 0);
    click("btSaveXYWH");
    EXPECT_EQ(value("CtlFontName", "ZDYT").toString(), "Some Old Face");
}

TEST_F(Designer, SingleEditsSaveTheirColumnAndReportIt)
{
    open();
    press("ZDYT");
    // Changing the value saves at once, with no button pressed, and then repaints the box from the
    // new position.
    control<QSpinBox>("edtCtlX")->setValue(800);
    EXPECT_EQ(number("CtlX", "ZDYT"), 800);
    EXPECT_EQ(form->statusText(3), "ZDYT:CtlX=800属性保存成功~");
    EXPECT_EQ(form->box("ZDYT")->left(), form->GetPixByMMCent(TenthMm(800) + form->box("ZDYT")->xTerm()));
    control<QCheckBox>("ckBold")->click();
    EXPECT_EQ(number("Bold", "ZDYT"), 1);
    EXPECT_TRUE(form->box("ZDYT")->font().bold());
    // Nothing is saved for the current item while several are chosen.
    severalMode();
    press("ZDYT");
    press("ZDPJBH");
    // ZDPJBH is the last one pressed and still has 0, so a stray save would show there; ZDYT is
    // already bold and could not tell.
    control<QCheckBox>("ckBold")->click();
    EXPECT_EQ(number("Bold", "ZDPJBH"), 0);
}

TEST_F(Designer, TestDataUpdatesTheDictionary)
{
    open();
    press("ZDYT");
    // The blanks around the text are to be trimmed before it is stored and shown.
    control<QComboBox>("cbTestData")->setCurrentText(" 房租 ");
    click("btUpdateTest");
    EXPECT_TRUE(prompts->saw("更新成功！"));
    QSqlQuery q(AppCore::instance().database());
    // Sample data belongs to the type name and item in the dictionary, not to one template's row,
    // hence the query without a CheckTypeID.
    Db::exec(q, "select CtlData from NameDict where CheckTypeName = '支票' and CtlName = 'ZDYT'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "房租");
    EXPECT_EQ(form->box("ZDYT")->text(), "房租");
}

TEST_F(Designer, StepMoveOfTwentyItems)
{
    open();
    QStringList items;
    QList<int> before;
    auto* list = control<QListWidget>("lstAllCtlNames");
    for (int i = 0; i < 20; ++i) {
        // List entries read caption=name, as in 存根用途=CGYT, so the part after the sign is the item
        // name.
        items << list->item(i)->text().section('=', 1);
        before << number("CtlY", items.last());
    }
    choose(items);
    ASSERT_EQ(form->selection().size(), 20);
    click("btDown");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(number("CtlY", items.at(i)), before.at(i) + 5) << items.at(i).toStdString();
    EXPECT_EQ(form->boxesOf(items.first()).first()->top(), form->GetPixByMMCent(TenthMm(before.first() + 5)));
    EXPECT_TRUE(form->boxesOf(items.first()).first()->isRed());
}

TEST_F(Designer, StepBarSetsTheStepOfMovesAndBoxes)
{
    open();
    press("ZDYT");
    auto* bar = form->findChild<QSlider*>("StepLenth");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(control<QLabel>("lbStep")->text(), "0.5mm");
    // The bar counts in tenths of a millimetre: 20 reads 2mm, and the same number becomes the step
    // of the position box.
    bar->setValue(20);
    EXPECT_EQ(control<QLabel>("lbStep")->text(), "2mm");
    EXPECT_EQ(control<QSpinBox>("edtCtlX")->singleStep(), 20);
    click("btLeft");
    // The item starts at 715, so one step of 20 to the left gives 695, both in the row and in the
    // box on screen.
    EXPECT_EQ(number("CtlX", "ZDYT"), 695);
    EXPECT_EQ(control<QSpinBox>("edtCtlX")->value(), 695);
}

// Every box stands where the printer puts its text: the items printed in the print loop's order with the
// texts the designer paints, each one's first output within one page pixel of its first box.
TEST_F(Designer, EveryBoxStandsWhereThePrinterPutsItsText)
{
    open();
    ASSERT_TRUE(form);
    constexpr int kDpi = 600;
    auto canvas = std::make_shared<RecordingCanvas>();
    canvas->resolutionX = canvas->resolutionY = kDpi;
    // The recording canvas has no real font metrics, so it is given the printer's average widths
    // at the same resolution; the x term depends on them.
    canvas->averageWidth = [](const PrintFont& f) { return printerAverageCharWidth(f, kDpi); };
    AppCore::instance().setPrintCanvas(canvas);
    PrintEngine& engine = AppCore::instance().printEngine();
    TemplateRepository repo;
    QList<TemplateRepository::DesignerRow> rows = repo.designerRows(kCheque, QStringLiteral("支票"), true);
    // The rows are put in ascending showOrd, and reversing them first fixes the order of ties,
    // which the stable sort then keeps. The order matters because an item's x term depends on the
    // font left by the item before it.
    std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.dict.showOrd < b.dict.showOrd; });
    ASSERT_TRUE(canvas->begin());
    int compared = 0;
    for (const TemplateRepository::DesignerRow& row : rows) {
        const QString text = designerText(row.item, row.dict);
        // Emptied for each item, so that the first recorded text belongs to this item.
        canvas->clear();
        ASSERT_TRUE(engine.printCheckItem(kCheque, TenthMm(0), TenthMm(0), row.item.ctlName, text, QString()));
        const QList<CanvasCall> out = canvas->texts();
        if (out.isEmpty())
            continue;
        const QList<TDesignerBox*> boxes = form->boxesOf(row.item.ctlName);
        ASSERT_FALSE(boxes.isEmpty()) << row.item.ctlName.toStdString();
        // An item may have several boxes, so the leftmost one is compared.
        int left = boxes.first()->left().value;
        for (TDesignerBox* b : boxes)
            left = std::min(left, b->left().value);
        // Printer dots to millimetres: 1200 dots at 600 dpi are 50.8 mm. The box's pixel goes to
        // millimetres through the scale, and one pixel, about 0.26 mm, is the tolerance.
        const double printed = out.first().x * 25.4 / kDpi;
        EXPECT_LE(std::abs(left * form->scale() - printed), form->scale()) << row.item.ctlName.toStdString();
        ++compared;
    }
    canvas->end();
    // Items without output are skipped, so this keeps the test from passing on an almost empty
    // comparison.
    EXPECT_GT(compared, 15);
}

// The guide picture chosen for the page, 8,000 x 8,000 pixels in a small file (a JPEG, an SVG under a .jpg name),
// is read at the page's size at each zoom, never at its own; one declaring more than it may shows nothing, and
// the status line names the file.
TEST_F(Designer, AGuidePictureIsReadAtThePagesSizeAtEachZoom)
{
    open();
    ASSERT_TRUE(form);
    // Graphics items are not QObjects, so the page is found by casting the scene's items; looking
    // again at each call avoids holding a pointer across repaints.
    const auto page = [&]() -> TDesignerPage* {
        for (QGraphicsItem* item : form->pageView()->scene()->items())
            if (auto* p = dynamic_cast<TDesignerPage*>(item))
                return p;
        return nullptr;
    };
    ASSERT_TRUE(page());
    const QString guide = runPath + QStringLiteral("guide.jpg");
    // Writes the bytes under the same .jpg name each time and queues that path as the answer to
    // the file dialog. An ASSERT in here leaves only the lambda, not the test.
    const auto choose = [&](const QByteArray& bytes) {
        QFile f(guide);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        prompts->files << guide;
        click("btBrowse");
    };
    for (const auto& [what, bytes] : {std::pair{"jpeg", CraftedFiles::jpeg(8000, 8000, 3, 20)},
                                      std::pair{"svg", CraftedFiles::svgDeclaring(8000, 8000)}}) {
        SCOPED_TRACE(what);
        auto* zoom = control<QComboBox>("cbZoom");
        // The round before ended at 150, so the zoom goes back to 100 before the memory watch
        // starts.
        zoom->setCurrentText("100");
        emit zoom->textActivated("100");
        ResourceWatch watch;
        choose(bytes);
        EXPECT_EQ(page()->picture().size(), form->surfaceSize());
        zoom->setCurrentText("150");
        emit zoom->textActivated("150");
        watch.stop();
        EXPECT_GT(form->surfaceSize().width(), 1200);
        EXPECT_EQ(page()->picture().size(), form->surfaceSize());
        // Decoded in full at four bytes a pixel, 8,000 x 8,000 would take about 244 MiB, well over
        // the 100 MiB the bound is built from.
        EXPECT_LT(watch.memoryGrowth(), ResourceWatch::allowance(100 * ResourceWatch::kMiB));
        EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    }

    // This picture declares fewer pixels than the two accepted above, so acceptance does not rest
    // on the declared size alone. The picture shown before must go as well, with the reason in the
    // status line and no message box.
    choose(CraftedFiles::pngDeclaring(5000, 5000));
    EXPECT_TRUE(page()->picture().isNull());
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    EXPECT_TRUE(form->statusText(3).contains(QStringLiteral("5000×5000"))) << form->statusText(3).toStdString();
    EXPECT_TRUE(form->statusText(3).contains(guide)) << form->statusText(3).toStdString();
}

} // namespace

TEST_F(Designer, DigitCellItemsShownByTheirLabelsKeepToTheirOwnCell)
{
    QSqlQuery q(AppCore::instance().database());
    // Picks a second item that is printed according to both tables and has a label; the ordering
    // makes the choice repeatable. Names are compared in upper case because the tables may spell
    // them differently.
    ASSERT_TRUE(Db::exec(q, QStringLiteral("select c.CtlName from ckControl c join NameDict d on upper(d.CtlName) = upper(c.CtlName) "
                                           "where c.CheckTypeID = ? and c.NeedPrint = 1 and d.PrintItem = 1 and upper(c.CtlName) <> 'ZDYT' "
                                           "and trim(coalesce(d.CtlLabel, '')) <> '' order by c.CtlName limit 1"),
                         {kCheque}));
    ASSERT_TRUE(q.next());
    const QString other = q.value(0).toString();
    // Two digit cells side by side, one pitch apart, with neither value nor sample data.
    int x = 1000;
    for (const QString& item : {QStringLiteral("ZDYT"), other}) {
        // The cells start at 1000 and 1026 tenths. With no value and no sample data, the label is
        // all that is left to show.
        setItem(item, "FitParam = '26', InitValue = '', CtlX = ?, CtlY = 500, BreakNum = 0", {x});
        sql("update NameDict set CtlData = '' where upper(CtlName) = upper(?)", {item});
        x += 26;
    }
    open();
    ASSERT_TRUE(form);
    QList<std::pair<QRectF, QString>> drawn;
    for (const QString& item : {QStringLiteral("ZDYT"), other}) {
        const QList<TDesignerBox*> boxes = form->boxesOf(item);
        ASSERT_EQ(boxes.size(), 1) << item.toStdString();
        EXPECT_GT(boxes[0]->text().size(), 1) << "the whole label names the box";
        // A label is not spread over cells: it stays in one box of one pitch, 10 pixels, since a
        // cell for each character would run over the neighbour.
        EXPECT_EQ(boxes[0]->size().width(), form->GetPixByMMCent(TenthMm(26)).value);
        // Half a pixel is taken off each side, so that boxes which merely touch or share an
        // outline do not count as overlapping.
        const QRectF at = boxes[0]->sceneBoundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
        for (const auto& [r, name] : drawn)
            EXPECT_FALSE(at.intersects(r)) << item.toStdString() << " on " << name.toStdString();
        drawn << std::pair{at, item};
    }
    // With sample data the cells spread again, one character each.
    sql("update NameDict set CtlData = '12' where upper(CtlName) = 'ZDYT'");
    // The sample data was changed directly in the table, so the designer is closed, deleted and
    // opened again to read it.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->boxesOf("ZDYT").size(), 2);
    EXPECT_EQ(form->box("ZDYTR2")->text(), "2");
}
