/*
 * The tests open the print offset form and the print preview through their static open functions,
 * act on their widgets from a callback while the form is on screen, and then check what reached
 * the database, the prompts or the print canvas. PrintOffsetTest holds the helpers for both forms,
 * and PrintPreviewTest adds ones that reduce template 5 to a single printed item. Most tests
 * prepare rows with SQL before opening, because a form takes its values from the tables when it
 * opens. Offsets and sizes are in tenths of a millimetre, and expected screen positions assume 96
 * dpi. The last test prints the bill templates to PDF and compares each word's position with its
 * preview label.
 */
#include "TemplateFormFixture.h"
#include "support/PdfBoxes.h"

#include "app/MainMDI.h"
#include "core/ItemLayout.h"
#include "core/MainCommands.h"
#include "core/PrintEngine.h"
#include "formgen/BlankForm.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "core/TemplateRepository.h"
#include "platform/RecordingCanvas.h"
#include "core/IniFile.h"
#include "templates/ImageShow.h"
#include "templates/PrintOffset.h"
#include "templates/PrintPreview.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QStandardPaths>
#include <QUrlQuery>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

class PrintOffsetTest : public TemplateFormTest {
protected:
    // The callback is registered before open, so it is in place when the form appears, and the
    // shownAll check afterwards keeps a form that never appeared from passing unnoticed. An ASSERT
    // inside the callback leaves the callback alone; the test goes on after this call.
    void withOffset(int id, const std::function<void(TfrmPrintOffset*)>& body)
    {
        whenShown<TfrmPrintOffset>(u"frmPrintOffset"_s, body);
        TfrmPrintOffset::open(id);
        EXPECT_TRUE(shownAll());
    }
    void withPreview(int id, const std::function<void(Tfm_PrintPreview*)>& body)
    {
        whenShown<Tfm_PrintPreview>(u"fm_PrintPreview"_s, body);
        Tfm_PrintPreview::open(id);
        EXPECT_TRUE(shownAll());
    }
    // Types a number into an editor and leaves it.
    static void typeAndLeave(QSpinBox* box, int value)
    {
        // Keys go to the spin box's inner line edit. The window is activated first because focus
        // needs an active window, and the old text is selected so that the digits replace it
        // instead of being inserted into it. Return ends the editing as leaving the box would.
        QLineEdit* line = box->findChild<QLineEdit*>();
        box->window()->activateWindow();
        box->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QString::number(value));
        // Leaving the editor.
        QTest::keyClick(line, Qt::Key_Return);
    }
    // A column name cannot be bound as a parameter, so it is joined into the statement; pass
    // literals here. The id is bound.
    QVariant column(int id, const char* name)
    {
        return value(u"select "_s + QString::fromLatin1(name) + u" from CKTypeTable where CheckTypeID = ?"_s, {id});
    }
};

TEST_F(PrintOffsetTest, TheTemplateListFollowsTheCursorKeys)
{
    int chosen = 0;
    withOffset(3, [&](TfrmPrintOffset* f) {
        const QString before = f->windowTitle();
        f->listCheckTypeName->setFocus();
        // From the last row Down would not move, so the key is chosen to change the row wherever
        // template 3 stands in the list.
        const bool last = f->listCheckTypeName->currentRow() == f->listCheckTypeName->count() - 1;
        QTest::keyClick(f->listCheckTypeName, last ? Qt::Key_Up : Qt::Key_Down);
        const QString now = f->listCheckTypeName->currentItem()->text();
        // The list shows full names, so the id is looked up from the text. A name that is not
        // found gives 0, which the next check refuses.
        chosen = TemplateRepository().idByFullName(now).value_or(0);
        ASSERT_GT(chosen, 0);
        ASSERT_NE(chosen, 3);
        EXPECT_NE(f->windowTitle(), before);
        EXPECT_EQ(f->lbTypeName->text(), u"当前调整："_s + now);
        // The value is set after the row has changed, so the save shows which template the form
        // now edits: the new one must get -7 and template 3 must not.
        f->XMove->setValue(-7);
        QTest::mouseClick(f->btSaveMove, Qt::LeftButton);
    });
    EXPECT_EQ(column(chosen, "XMove").toInt(), -7) << "the value goes to the template the keys chose";
    EXPECT_NE(column(3, "XMove").toInt(), -7);
}

TEST_F(PrintOffsetTest, ANegativeOffsetShowsCentimetresAndPrintsToTheLeft)
{
    withOffset(3, [&](TfrmPrintOffset* f) {
        EXPECT_EQ(f->windowTitle(), u"支票（转账支票）-3"_s);
        EXPECT_EQ(f->lbTypeName->text(), u"当前调整：支票（转账支票）"_s);
        f->XMove->setValue(-15);
        // 15 tenths of a millimetre are 1.5 mm, or 0.15 cm. The label gives the size without the
        // sign.
        EXPECT_EQ(f->lbXMoveCm->text(), u"=0.15厘米"_s);
        QTest::mouseClick(f->btSaveMove, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts->saw(u"票据整体属性修改成功！"_s));
    EXPECT_EQ(column(3, "XMove").toInt(), -15);

    // The same item is printed twice, first with no offset and then with the offsets just saved,
    // so its own position cancels out and the difference between the two texts is the offset. A
    // move to the left makes the first x the larger one.
    auto canvas = std::make_shared<RecordingCanvas>();
    AppCore::instance().setPrintCanvas(canvas);
    // The record is loaded after the form has closed, so the offsets used for printing are those
    // in the table and not those in the editors.
    const std::optional<TemplateRecord> r = TemplateRepository().load(3);
    const TemplateItem item = TemplateRepository().items(3).first();
    ASSERT_TRUE(canvas->begin());
    PrintEngine& engine = AppCore::instance().printEngine();
    ASSERT_TRUE(engine.printCheckItem(3, TenthMm(0), TenthMm(0), item.ctlName, u"X"_s, QString()));
    ASSERT_TRUE(engine.printCheckItem(3, r->xMove, r->yMove, item.ctlName, u"X"_s, QString()));
    canvas->end();
    const QList<CanvasCall> texts = canvas->texts();
    ASSERT_EQ(texts.size(), 2);
    // 1.5 mm at 360 dpi.
    EXPECT_EQ(texts[0].x - texts[1].x, tenthsToDevice(TenthMm(15), 360).value);
    EXPECT_EQ(texts[0].y, texts[1].y);
}

TEST_F(PrintOffsetTest, ArrowsStepAMillimetreAndSaveAtOnce)
{
    // One click is 10 tenths, or 1 mm: three clicks on the first arrow take YMove from 0 to -30,
    // and one on the second takes XMove from 0 to 10. Both results depend on template 5 starting
    // with no offset.
    withOffset(5, [&](TfrmPrintOffset* f) {
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(f->UpDown2->first, Qt::LeftButton);
        EXPECT_EQ(f->YMove->value(), -30);
        QTest::mouseClick(f->UpDown1->second, Qt::LeftButton);
        // The title carries the success text that the save button gives in a prompt.
        EXPECT_EQ(f->windowTitle(), u"票据整体属性修改成功！"_s);
    });
    EXPECT_EQ(column(5, "YMove").toInt(), -30);
    EXPECT_EQ(column(5, "XMove").toInt(), 10);
    EXPECT_FALSE(prompts->saw(u"票据整体属性修改成功！"_s)) << "arrows save without a message box";
}

TEST_F(PrintOffsetTest, FeedDirectionLoadsAnyOtherValueAsLandscapeAndSavesZeroOrOne)
{
    // A stored '1' must select rdHX. Choosing rdZX and saving must then write '0', which is
    // compared as text.
    exec("update CKTypeTable set HVPrint = '1' where CheckTypeID = 5");
    withOffset(5, [&](TfrmPrintOffset* f) {
        EXPECT_TRUE(f->rdHX->isChecked());
        QTest::mouseClick(f->rdZX, Qt::LeftButton);
        QTest::mouseClick(f->btSaveMove, Qt::LeftButton);
    });
    EXPECT_EQ(column(5, "HVPrint").toString(), u"0"_s);
}

TEST_F(PrintOffsetTest, ValuesTheEditorsCannotShowAreWrittenBackUnlessEdited)
{
    // Three cases in one row: zero paper sizes are shown as 2300 by 1270 and saved that way, a
    // TWidth of 1300 is above the editor's limit of 1200, and a THeight of 50 must also survive a
    // save. The arrow click changes XMove but saves the whole row, so a clamped editor value
    // written back would show up here as 1200.
    exec("update CKTypeTable set PWidth = 0, PHeight = 0, TWidth = 1300, THeight = 50 where CheckTypeID = 5");
    withOffset(5, [&](TfrmPrintOffset* f) {
        EXPECT_EQ(f->edtPWidth->value(), 2300);
        EXPECT_EQ(f->edtPHeight->value(), 1270);
        EXPECT_EQ(f->edtTWidth->value(), 1200) << "the editor clamps";
        QTest::mouseClick(f->UpDown1->second, Qt::LeftButton);
    });
    EXPECT_EQ(column(5, "PWidth").toInt(), 2300);
    EXPECT_EQ(column(5, "PHeight").toInt(), 1270);
    EXPECT_EQ(column(5, "TWidth").toInt(), 1300);
    EXPECT_EQ(column(5, "THeight").toInt(), 50);
    EXPECT_EQ(column(5, "XMove").toInt(), 10);

    // The second opening starts from the stored 1300, shown as 1200. Once the editor is changed to
    // 900, its value replaces the stored one.
    withOffset(5, [&](TfrmPrintOffset* f) {
        f->edtTWidth->setValue(900);
        QTest::mouseClick(f->btSaveMove, Qt::LeftButton);
    });
    EXPECT_EQ(column(5, "TWidth").toInt(), 900) << "an edited value is the editor's";
}

TEST_F(PrintOffsetTest, ATemplateNotEnabledIsNamedAndTheFirstIsTaken)
{
    // This value in Visiable takes template 7 out of the list. Asking for it must then give the
    // prompt with its number and select row 0, and the loop checks that its name is not offered.
    exec("update CKTypeTable set Visiable = '停用隐藏' where CheckTypeID = 7");
    withOffset(7, [&](TfrmPrintOffset* f) {
        EXPECT_EQ(f->listCheckTypeName->currentRow(), 0);
        EXPECT_NE(f->FCheckTypeID, 7);
        for (int i = 0; i < f->listCheckTypeName->count(); ++i)
            EXPECT_NE(f->listCheckTypeName->item(i)->text(), u"缴款单（通用）"_s);
    });
    EXPECT_TRUE(prompts->saw(u"没有找到编号为7的票据，请查看是否存在或被隐藏。"_s));
}

TEST_F(PrintOffsetTest, LeavingAPaperEditorSavesWithoutAMessage)
{
    withOffset(3, [&](TfrmPrintOffset* f) {
        // 2500 tenths are 25 cm, shown without decimals. Return alone causes the save; no button
        // is clicked.
        typeAndLeave(f->edtPWidth, 2500);
        EXPECT_EQ(f->lbPWidthCm->text(), u"=25厘米"_s);
        EXPECT_EQ(f->windowTitle(), u"票据整体属性修改成功！"_s);
        // Typing the same number again runs the save with nothing changed in the row, and that
        // must not turn the success title into a failure.
        typeAndLeave(f->edtPWidth, 2500);
        EXPECT_EQ(f->windowTitle(), u"票据整体属性修改成功！"_s) << "an update of the same row still counts it";
    });
    EXPECT_EQ(column(3, "PWidth").toInt(), 2500);
    // The successful saves above reported through the title, so no prompt at all may have
    // appeared.
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(PrintOffsetTest, HelpPicturesAndTheSiteLink)
{
    IniFile ini(path(u"Config.ini"_s));
    ini.writeString(u"Config"_s, u"SiteAddress"_s, u"http://example.com"_s);
    // The address must be on disk before the application lets go of its own ini object, so that
    // its next read finds the new value.
    ini.flush();
    AppCore::instance().releaseUserIni();
    withOffset(3, [&](TfrmPrintOffset* f) {
        // The signal is emitted directly, which avoids having to hit the link text with the mouse.
        // The viewer does not block, so it can be examined on the next lines and must be closed
        // here.
        emit f->lbHaveALook2->linkActivated(u"#"_s);
        TfrmImageShow* viewer = TfrmImageShow::instance();
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(viewer->isVisible()) << "shown without waiting";
        EXPECT_EQ(viewer->Image1->size(), QSize(400, 400));
        EXPECT_FALSE(viewer->Image1->pixmap().isNull());
        viewer->close();
        EXPECT_TRUE(f->lbLink->isVisible());
        emit f->lbLink->linkActivated(u"#"_s);
    });
    ASSERT_EQ(launcher->urls.size(), 1);
    const QUrl url = launcher->urls.first();
    EXPECT_EQ(url.host(), u"example.com"_s);
    EXPECT_EQ(url.path(), u"/f_khzx.asp"_s);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(u"rail"_s), u"prtmatch.asp"_s);
    // The template name has Chinese characters and full-width brackets, which are percent-encoded
    // in a URL, so it is compared in decoded form.
    EXPECT_EQ(query.queryItemValue(u"type"_s, QUrl::FullyDecoded), u"支票（转账支票）"_s);
}

TEST_F(PrintOffsetTest, DoubleClickDisablesTheScreenSizeEditor)
{
    withOffset(3, [&](TfrmPrintOffset* f) {
        // The double click is sent to the inner line edit, which is the widget under the mouse
        // when a user clicks the number. THeight must stay enabled, since the click concerns one
        // editor.
        QTest::mouseDClick(f->edtTWidth->findChild<QLineEdit*>(), Qt::LeftButton);
        EXPECT_FALSE(f->edtTWidth->isEnabled());
        EXPECT_TRUE(f->edtTHeight->isEnabled());
    });
}

TEST_F(PrintOffsetTest, DesignModeOpensOnTheTemplateShownNotTheActiveBill)
{
    // A plain widget stands in for the browser, so the main window can be built without a real
    // one. The factory must be set before the window is constructed.
    Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
    auto main = std::make_unique<Tfm_Main>();
    auto* bill = new QWidget;
    // The tag marks this window as a bill of template 1. It is the active one, so the design
    // command has two candidates: 1 from the bill and 2 from the offset form.
    bill->setProperty("tag", 1);
    QMdiSubWindow* sub = main->mdiArea()->addSubWindow(bill);
    sub->show();
    main->mdiArea()->setActiveSubWindow(sub);
    QList<int> designed;
    main->registerTemplateForm(u"nDesign"_s, [&](int id) { designed << id; });
    main->reinitOpenBillForms = [] {};
    bool closed = false;
    withOffset(2, [&](TfrmPrintOffset* f) {
        QTest::mouseClick(f->btPrintItemSet, Qt::LeftButton);
        // Whether the form has closed is noted inside the callback, while the form pointer is
        // still known to be valid.
        closed = f->isHidden();
    });
    EXPECT_EQ(designed, QList<int>{2});
    EXPECT_TRUE(closed);
    EXPECT_EQ(AppCore::instance().currentTemplateId, 2);
    // Without a tag the active bill's template still wins.
    main->runCommand(u"nDesign"_s);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(designed, (QList<int>{2, 1}));
    sub->close();
    main.reset();
}

TEST_F(PrintOffsetTest, TheCommandOpensTheFormOnTheGivenTemplate)
{
    Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
    auto main = std::make_unique<Tfm_Main>();
    int shownFor = 0;
    withOffset(0, [&](TfrmPrintOffset* f) { shownFor = f->FCheckTypeID; });
    // The handler from the first opening is dropped, so that the command's opening is answered by
    // the new one alone. Id 8 must come from the command's argument, as no template is picked in
    // the form.
    handlers.clear();
    whenShown<TfrmPrintOffset>(u"frmPrintOffset"_s, [&](TfrmPrintOffset* f) { shownFor = f->FCheckTypeID; });
    MainCommands::run(u"mTemplateProperty"_s, 8);
    EXPECT_EQ(shownFor, 8);
    main.reset();
}

// ---- preview ----------------------------------------------------------------------------------------------

class PrintPreviewTest : public PrintOffsetTest {
protected:
    // The first printed item of template 5 and its dictionary row, given a position and text.
    QString setItem(int ctlX, int ctlY, const QString& data, const QString& breakNum = QString(),
                    const QString& fit = QString())
    {
        // The item must be marked for printing in both tables, and the lowest ID makes the choice
        // repeatable. Calling this again in one test finds the same item, because its own
        // NeedPrint stays 1.
        const QString name = value("select c.CtlName from ckControl c join NameDict d on d.CtlName = c.CtlName and "
                                   "d.CheckTypeName = '进账单' where c.CheckTypeID = 5 and c.NeedPrint = 1 and "
                                   "d.PrintItem = 1 order by c.ID limit 1")
                                 .toString();
        // With the other controls switched off, the preview has one item, so its labels start at
        // lb1. The fixed CtlLH of 50 sets the step between wrapped lines.
        exec("update ckControl set NeedPrint = 0 where CheckTypeID = 5 and CtlName <> ?", {name});
        exec("update ckControl set CtlX = ?, CtlY = ?, BreakNum = ?, FitParam = ?, CtlLH = 50 where CheckTypeID = 5 and "
             "CtlName = ?",
             {ctlX, ctlY, breakNum, fit, name});
        // The sample text belongs to the dictionary row of the bill kind, not to template 5, so it
        // is found by kind name.
        exec("update NameDict set CtlData = ? where CheckTypeName = '进账单' and CtlName = ?", {data, name});
        return name;
    }
    static QList<QLabel*> itemLabels(Tfm_PrintPreview* p)
    {
        QList<QLabel*> out;
        // The panel also holds ruler labels as direct children; the name prefix tells the item
        // labels from those. Children come in the order they were added, which the tests use when
        // they index the list.
        for (QLabel* l : p->pnlItems->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->objectName().startsWith(u"lb"_s))
                out << l;
        }
        return out;
    }
};

TEST_F(PrintPreviewTest, LabelsStandAtOneRoundingOfTheirPosition)
{
    setItem(12, 100, u"甲"_s);
    withPreview(5, [&](Tfm_PrintPreview* p) {
        // The pixel numbers below hold for 96 dpi alone, so another resolution stops the test
        // here.
        ASSERT_EQ(p->dpi(), 96);
        EXPECT_EQ(p->lbTitle->text(), u"【进账单（通用）】打印预览"_s);
        const QList<QLabel*> labels = itemLabels(p);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->objectName(), u"lb1"_s);
        EXPECT_EQ(labels[0]->toolTip(), u"lb1"_s);
        // After the term of a fresh canvas's 宋体 9: 2 x 38 px at 600 dpi, 3.2 mm.
        EXPECT_EQ(labels[0]->x(), 29) << "round((12 + 32) / 254 * 96) + 12";
        // 100 tenths at 96 dpi are about 37.8 pixels. The 12 pixel margin is added as for x, but y
        // has no font term.
        EXPECT_EQ(labels[0]->y(), tenthsToScreen(TenthMm(100), 96).value + 12);
        EXPECT_EQ(labels[0]->text(), u"甲"_s);
    });
}

TEST_F(PrintPreviewTest, ABlankSampleShowsTheLabelAndAWrapTakesAtMostTwiceItsBytes)
{
    // Three spaces count as no sample, so the dictionary label is shown in their place.
    const QString name = setItem(0, 0, u"   "_s);
    const QString label = value("select CtlLabel from NameDict where CheckTypeName = '进账单' and CtlName = ?", {name}).toString();
    withPreview(5, [&](Tfm_PrintPreview* p) {
        ASSERT_EQ(itemLabels(p).size(), 1);
        EXPECT_EQ(itemLabels(p)[0]->text(), label);
    });
    // Five Chinese characters at two per line: three lines one step apart; "a甲乙" at 2 wraps after "a".
    setItem(0, 0, u"一二三四五"_s, u"2"_s);
    withPreview(5, [&](Tfm_PrintPreview* p) {
        const QList<QLabel*> labels = itemLabels(p);
        ASSERT_EQ(labels.size(), 3);
        EXPECT_EQ(labels[2]->objectName(), u"lb1_2"_s);
        EXPECT_EQ(labels[2]->text(), u"五"_s);
        // The step is the CtlLH of 50 tenths, about 18.9 pixels at 96 dpi.
        EXPECT_EQ(labels[1]->y() - labels[0]->y(), tenthsToScreen(TenthMm(50), 96).value);
    });
    // A break number of 1 allows two bytes per line. "a" takes one and 甲 two, which would make
    // three, so "a" stands alone and each Chinese character then fills a line.
    setItem(0, 0, u"a甲乙"_s, u"1"_s);
    withPreview(5, [&](Tfm_PrintPreview* p) {
        QStringList texts;
        for (QLabel* l : itemLabels(p))
            texts << l->text();
        EXPECT_EQ(texts, (QStringList{u"a"_s, u"甲"_s, u"乙"_s}));
    });
}

TEST_F(PrintPreviewTest, AnEmptyDigitCellDrawsNothing)
{
    const QString name = setItem(0, 0, QString());
    // With this label an empty sample must not fall back to the label text, as an ordinary item
    // does. A digit in the sample brings the label back.
    exec("update NameDict set CtlLabel = '大写亿位' where CheckTypeName = '进账单' and CtlName = ?", {name});
    withPreview(5, [&](Tfm_PrintPreview* p) { EXPECT_TRUE(itemLabels(p).isEmpty()); });
    exec("update NameDict set CtlData = '9' where CheckTypeName = '进账单' and CtlName = ?", {name});
    withPreview(5, [&](Tfm_PrintPreview* p) {
        ASSERT_EQ(itemLabels(p).size(), 1);
        EXPECT_EQ(itemLabels(p)[0]->text(), u"9"_s);
    });
}

TEST_F(PrintPreviewTest, RulerLabelsNeverLieOnEachOtherAndStayInsideTheirPanel)
{
    setItem(0, 0, u"甲"_s);
    // Checks the rulers in the form's present state and returns the visible label texts. A
    // positive zeros demands exactly that many "0cm" labels; 0 leaves their number unchecked,
    // because a moved panel can hide some.
    const auto check = [](Tfm_PrintPreview* p, const std::string& when, int zeros) -> QStringList {
        const QRect stage = p->pnlStage->geometry();
        QList<std::pair<QRect, QString>> shown;
        for (QWidget* panel : {p->pnlPreview, p->pnlItems}) {
            const bool inner = panel == p->pnlItems;
            const QSize room = inner ? p->pnlItems->size() : p->pnlPreview->minimumSize();
            for (QLabel* l : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (!l->property("rulerLabel").toBool() || l->isHidden())
                    continue;
                EXPECT_GE(l->x(), 0) << when << " " << l->text().toStdString();
                // QRect's right edge is x + width - 1, so a label may end at the panel's width.
                EXPECT_LE(l->geometry().right(), room.width()) << when << " " << l->text().toStdString();
                EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
                // Labels of both panels are brought into the preview's coordinates; without this,
                // positions from a shifted item panel could not be compared with the fixed ones.
                const QRect at(panel->mapTo(p->pnlPreview, l->pos()), l->size());
                // Shown whole: no edge of the preview cuts it.
                EXPECT_TRUE((inner ? stage : p->pnlPreview->rect()).contains(at)) << when << ": " << l->text().toStdString() << " cut";
                for (const auto& [other, text] : shown)
                    EXPECT_FALSE(at.intersects(other)) << when << ": " << l->text().toStdString() << " on " << text.toStdString();
                shown << std::pair{at, l->text()};
            }
        }
        // The item panel's rulers, as far as the stage shows them, lie beside the fixed ones.
        QList<QRect> fixed, moving;
        for (TRuler* r : p->pnlPreview->findChildren<TRuler*>(Qt::FindDirectChildrenOnly))
            fixed << r->geometry();
        // The moving rulers are cut to the stage first, as the parts outside it are not seen and
        // may lie under the fixed rulers.
        for (TRuler* r : p->pnlItems->findChildren<TRuler*>(Qt::FindDirectChildrenOnly))
            moving << (QRect(p->pnlItems->mapTo(p->pnlPreview, r->pos()), r->size()) & stage);
        // Two rulers in each list are required, because the overlap loops would pass on empty
        // lists.
        EXPECT_EQ(fixed.size(), 2);
        EXPECT_EQ(moving.size(), 2);
        for (const QRect& f : fixed)
            for (const QRect& m : moving)
                EXPECT_FALSE(f.intersects(m)) << when << ": rulers overlap";
        QStringList texts;
        for (const auto& s : shown)
            texts << s.second;
        if (zeros > 0)
            EXPECT_EQ(texts.count(u"0cm"_s), zeros) << when;
        EXPECT_TRUE(texts.contains(u"15cm(整体偏移)"_s)) << when;
        return texts;
    };
    // The item panel's left ruler's label of a number.
    const auto leftLabel = [](Tfm_PrintPreview* p, const QString& text) {
        // The x position of 14 tells the left ruler's labels from the top ruler's, which can carry
        // the same number. If none matches, the failure is recorded and the title label is
        // returned, so the caller still has a valid pointer.
        for (QLabel* l : p->pnlItems->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->property("rulerLabel").toBool() && l->text() == text && l->x() == 14)
                return l;
        ADD_FAILURE() << "no label " << text.toStdString();
        return p->lbTitle;
    };
    withPreview(5, [&](Tfm_PrintPreview* p) {
        p->XMove->setValue(0);
        p->YMove->setValue(0);
        // Unmoved, each ruler's "0cm" shows beside the other's.
        check(p, "at no offset", 2);
        // The states cover a small move to the left, about 5.7 pixels, and a large one right and
        // down, about 151 and 113 pixels.
        p->XMove->setValue(-15);
        check(p, "moved left", 0);
        p->XMove->setValue(400);
        p->YMove->setValue(300);
        check(p, "moved right and down", 0);
        p->YMove->setValue(0);
        // Short, the preview leaves out the inner left ruler's last labels rather than show part of them.
        p->resize(p->width(), 500);
        // The resize takes effect through the layout's events, so they are processed before sizes
        // are read.
        QCoreApplication::processEvents();
        ASSERT_LT(p->pnlStage->height(), p->pnlItems->height());
        check(p, "short", 0);
        EXPECT_FALSE(leftLabel(p, u"20"_s)->isVisible());
        p->resize(p->width(), 1100);
        QCoreApplication::processEvents();
        // The label must return when the stage really is tall enough for the item panel; a window
        // that could not grow that far skips this check.
        if (p->pnlStage->height() >= p->pnlItems->height())
            EXPECT_TRUE(check(p, "tall", 0).contains(u"20"_s) && leftLabel(p, u"20"_s)->isVisible());
    });
}

TEST_F(PrintPreviewTest, OffsetsMoveThePanelAndAreNeverSaved)
{
    setItem(0, 0, u"甲"_s);
    exec("update CKTypeTable set XMove = 2000, YMove = 100 where CheckTypeID = 5");
    withPreview(5, [&](Tfm_PrintPreview* p) {
        EXPECT_EQ(p->XMove->value(), 1500) << "the editor's range";
        // The editor stops at 1500, but the panel uses the stored 2000, about 756 pixels. Using
        // the editor's value would put it near 567.
        EXPECT_EQ(p->pnlItems->x(), tenthsToScreen(TenthMm(2000), 96).value);
        EXPECT_EQ(p->pnlItems->y(), tenthsToScreen(TenthMm(100), 96).value);
        p->XMove->setValue(-15);
        EXPECT_EQ(p->pnlItems->x(), tenthsToScreen(TenthMm(-15), 96).value);
        // This field keeps the minus sign, unlike the centimetre label of the offset form.
        EXPECT_EQ(p->edtXCm->text(), u"-0.15"_s);
        QTest::mouseClick(p->cbIgnoreOffset, Qt::LeftButton);
        EXPECT_EQ(p->pnlItems->pos(), QPoint(0, 0));
        // Ignoring the offset moves the panel to the origin without losing the edit: a second
        // click brings back -15, not the stored 2000.
        QTest::mouseClick(p->cbIgnoreOffset, Qt::LeftButton);
        EXPECT_EQ(p->pnlItems->x(), tenthsToScreen(TenthMm(-15), 96).value);
    });
    EXPECT_EQ(column(5, "XMove").toInt(), 2000);
    EXPECT_EQ(column(5, "YMove").toInt(), 100);
}

TEST_F(PrintPreviewTest, GridEditsGoToTheDictionaryAndARepeatedLabelIsRefused)
{
    const QString name = setItem(0, 0, u"甲"_s);
    withPreview(5, [&](Tfm_PrintPreview* p) {
        int row = -1;
        for (int r = 0; r < p->gridDict->rowCount(); ++r) {
            // Column 1 holds the item name, column 2 its label and column 3 the sample text.
            if (p->gridDict->item(r, 1)->text() == name)
                row = r;
        }
        ASSERT_GE(row, 0);
        // Setting the cell's text acts as an edit: the preview label must change at once, and the
        // new text must be in the dictionary after closing.
        p->gridDict->item(row, 3)->setText(u"乙丙"_s);
        EXPECT_EQ(itemLabels(p)[0]->text(), u"乙丙"_s);
        // A label from another row is needed, so row 1 is used when the item itself stands in row
        // 0. The database refuses the repeat, and its message must reach the prompt.
        const QString other = p->gridDict->item(row == 0 ? 1 : 0, 2)->text();
        p->gridDict->item(row, 2)->setText(other);
        EXPECT_NE(p->gridDict->item(row, 2)->text(), other) << "the grid shows the table again";
    });
    EXPECT_EQ(value("select CtlData from NameDict where CheckTypeName = '进账单' and CtlName = ?", {name}).toString(),
              u"乙丙"_s);
    EXPECT_TRUE(prompts->saw(u"UNIQUE"_s)) << prompts->texts().join('|').toStdString();
}

TEST_F(PrintPreviewTest, ATemplateWithoutKindShowsNoPreview)
{
    // Opened directly, because withPreview expects the form to appear and here the prompt takes
    // its place.
    Tfm_PrintPreview::open(99);
    EXPECT_TRUE(prompts->saw(u"没有找到对应的单据信息~"_s));
}

} // namespace

namespace {

// The top-left corner of each line of a page, in millimetres: words within 0.5 mm of one height are a line.
std::vector<std::pair<double, double>> linesOf(const PdfPage& page)
{
    std::map<int, std::pair<double, double>> lines;
    for (const PdfWord& w : page.words) {
        // The key counts half millimetres, and keys one apart are joined because rounding can
        // split a line: 10.2 mm gives 20 and 10.3 mm gives 21. The first key found stays, the
        // corner takes the smallest x and y, and the map's order returns the lines from top to
        // bottom.
        const int key = int(std::lround(w.y * 2));
        auto it = lines.find(key);
        if (it == lines.end() && lines.count(key - 1))
            it = lines.find(key - 1);
        else if (it == lines.end() && lines.count(key + 1))
            it = lines.find(key + 1);
        if (it == lines.end())
            lines.emplace(key, std::make_pair(w.x, w.y));
        else
            it->second = {std::min(it->second.first, w.x), std::min(it->second.second, w.y)};
    }
    std::vector<std::pair<double, double>> out;
    for (const auto& [key, corner] : lines)
        out.push_back(corner);
    return out;
}

} // namespace

// A bill printed to PDF and the preview showing the same texts as its sample data: every item's label
// stands where its word prints, within one screen pixel, on every shipped template. The printer moves each
// output by twice the average width of the font before it; the preview follows the same order of fonts.
TEST_F(PrintPreviewTest, EveryLabelStandsWhereThePrinterPutsItsWord)
{
    // Word positions are read back with this tool, so without it the test is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    constexpr double kPixel = 25.4 / 96;
    TemplateRepository repo;
    int compared = 0;
    for (const formgen::Template& t : formgen::billTemplates()) {
        SCOPED_TRACE(t.kind.toStdString() + " " + t.variant.toStdString());
        const std::optional<TemplateRecord> record = repo.load(t.id);
        ASSERT_TRUE(record);
        // Names are put in upper case because the dictionary, the items and the form definitions
        // are matched without regard to case.
        QHash<QString, QString> samples;
        for (const formgen::Item& it : t.items)
            samples.insert(it.name.toUpper(), it.sample);
        // The items in print order, each with a value of its own; the preview shows the same as its samples.
        struct Printed {
            QString name, text, separator;
        };
        QList<Printed> job;
        const QList<TemplateItem> items = repo.items(t.id);
        // The dictionary's order decides the job's order, and the k-th entry must match page k and
        // label lb(k+1). An item filtered differently here than in the preview would shift all
        // later pairs.
        for (const DictItem& d : repo.dictItems(t.kind)) {
            const QString type = d.type();
            const bool tick = type == u"CHECKBOX"_s;
            if (!d.isPrinted() || (type != u"TEXT"_s && !tick))
                continue;
            const bool placed = std::any_of(items.cbegin(), items.cend(), [&](const TemplateItem& i) {
                return i.isPrintable() && i.ctlName.compare(d.ctlName, Qt::CaseInsensitive) == 0;
            });
            const QString text = samples.value(d.ctlName.toUpper());
            if (!placed || text.trimmed().isEmpty())
                continue;
            job.append({d.ctlName, text, tick ? QString() : u"##"_s});
            // The preview reads its samples from this table, so the printed text is stored there.
            // Templates of one kind share these rows, which is why they are written again for each
            // template before its preview opens.
            exec("update NameDict set CtlData = ? where CheckTypeName = ? and CtlName = ?", {text, t.kind, d.ctlName});
        }
        ASSERT_GT(job.size(), 10);

        // One job, each item on a page of its own so that every word read back is the item's; the canvas
        // keeps its font from page to page as from item to item.
        QPrinterCanvas canvas(kPdfPrinterName);
        PrintEngine engine(&canvas);
        canvas.setPaperSize(QSizeF(toMillimetres(record->paperWidth()), toMillimetres(record->paperHeight())));
        const QString file = dir->path() + u"/preview%1.pdf"_s.arg(t.id);
        // The file name is queued before begin, as the answer to the PDF printer's request for
        // one.
        prompts->files.enqueue(file);
        ASSERT_TRUE(canvas.begin());
        // The first item uses the page that begin opened; a new page before it would put every
        // later item one page off.
        for (qsizetype k = 0; k < job.size(); ++k) {
            if (k > 0)
                canvas.newPage();
            ASSERT_TRUE(engine.printCheckItem(t.id, record->xMove, record->yMove, job[k].name, job[k].text,
                                              job[k].separator));
        }
        ASSERT_TRUE(canvas.end());
        const QList<PdfPage> pages = readPdfBoxes(file);
        ASSERT_EQ(pages.size(), job.size());

        withPreview(t.id, [&](Tfm_PrintPreview* p) {
            ASSERT_EQ(p->dpi(), 96);
            const QPoint panel = p->pnlItems->pos();
            for (qsizetype k = 0; k < job.size(); ++k) {
                const QString prefix = u"lb"_s + QString::number(k + 1);
                // The top-left corner of each line of labels, in millimetres on the paper.
                std::map<int, double> rows;
                for (QLabel* l : itemLabels(p)) {
                    // The underscore is part of the test so that lb1 takes its own wrapped lines,
                    // such as lb1_2, but not lb10.
                    if (l->objectName() != prefix && !l->objectName().startsWith(prefix + u'_'))
                        continue;
                    // The 12 pixel margin is taken off and the panel's shift, which is the
                    // template's offset, is added. The result is a position on the paper that can
                    // be compared with the PDF.
                    const int y = l->y() - 12 + panel.y();
                    const double x = (l->x() - 12 + panel.x()) * kPixel;
                    rows[y] = rows.count(y) ? std::min(rows[y], x) : x;
                }
                const std::vector<std::pair<double, double>> words = linesOf(pages[k]);
                const std::string what = job[k].name.toStdString() + " " + wordsOf(pages[k]);
                // Both sides run from top to bottom and are paired by index, so equal counts are
                // required before words is indexed.
                ASSERT_EQ(rows.size(), words.size()) << what;
                size_t line = 0;
                for (const auto& [y, x] : rows) {
                    // One pixel is about 0.26 mm, the tolerance in both directions.
                    EXPECT_LE(std::abs(x - words[line].first), kPixel) << what << " line " << line;
                    EXPECT_LE(std::abs(y * kPixel - words[line].second), kPixel) << what << " line " << line;
                    ++line;
                    ++compared;
                }
            }
        });
    }
    // A minimum number of compared lines keeps the test from passing when few labels were matched.
    EXPECT_GT(compared, 200);
}
