#include "TemplateFormFixture.h"

#include "app/MainMDI.h"
#include "core/ItemLayout.h"
#include "core/MainCommands.h"
#include "core/PrintEngine.h"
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
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

class PrintOffsetTest : public TemplateFormTest {
protected:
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
        QLineEdit* line = box->findChild<QLineEdit*>();
        box->window()->activateWindow();
        box->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QString::number(value));
        // Leaving the editor.
        QTest::keyClick(line, Qt::Key_Return);
    }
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
        const bool last = f->listCheckTypeName->currentRow() == f->listCheckTypeName->count() - 1;
        QTest::keyClick(f->listCheckTypeName, last ? Qt::Key_Up : Qt::Key_Down);
        const QString now = f->listCheckTypeName->currentItem()->text();
        chosen = TemplateRepository().idByFullName(now).value_or(0);
        ASSERT_GT(chosen, 0);
        ASSERT_NE(chosen, 3);
        EXPECT_NE(f->windowTitle(), before);
        EXPECT_EQ(f->lbTypeName->text(), u"当前调整："_s + now);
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
        EXPECT_EQ(f->lbXMoveCm->text(), u"=0.15厘米"_s);
        QTest::mouseClick(f->btSaveMove, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts->saw(u"票据整体属性修改成功！"_s));
    EXPECT_EQ(column(3, "XMove").toInt(), -15);

    auto canvas = std::make_shared<RecordingCanvas>();
    AppCore::instance().setPrintCanvas(canvas);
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
    withOffset(5, [&](TfrmPrintOffset* f) {
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(f->UpDown2->first, Qt::LeftButton);
        EXPECT_EQ(f->YMove->value(), -30);
        QTest::mouseClick(f->UpDown1->second, Qt::LeftButton);
        EXPECT_EQ(f->windowTitle(), u"票据整体属性修改成功！"_s);
    });
    EXPECT_EQ(column(5, "YMove").toInt(), -30);
    EXPECT_EQ(column(5, "XMove").toInt(), 10);
    EXPECT_FALSE(prompts->saw(u"票据整体属性修改成功！"_s)) << "arrows save without a message box";
}

TEST_F(PrintOffsetTest, FeedDirectionLoadsAnyOtherValueAsLandscapeAndSavesZeroOrOne)
{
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

    withOffset(5, [&](TfrmPrintOffset* f) {
        f->edtTWidth->setValue(900);
        QTest::mouseClick(f->btSaveMove, Qt::LeftButton);
    });
    EXPECT_EQ(column(5, "TWidth").toInt(), 900) << "an edited value is the editor's";
}

TEST_F(PrintOffsetTest, ATemplateNotEnabledIsNamedAndTheFirstIsTaken)
{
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
        typeAndLeave(f->edtPWidth, 2500);
        EXPECT_EQ(f->lbPWidthCm->text(), u"=25厘米"_s);
        EXPECT_EQ(f->windowTitle(), u"票据整体属性修改成功！"_s);
        typeAndLeave(f->edtPWidth, 2500);
        EXPECT_EQ(f->windowTitle(), u"票据整体属性修改成功！"_s) << "an update of the same row still counts it";
    });
    EXPECT_EQ(column(3, "PWidth").toInt(), 2500);
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(PrintOffsetTest, HelpPicturesAndTheSiteLink)
{
    IniFile ini(path(u"Config.ini"_s));
    ini.writeString(u"Config"_s, u"SiteAddress"_s, u"http://example.com"_s);
    ini.flush();
    AppCore::instance().releaseUserIni();
    withOffset(3, [&](TfrmPrintOffset* f) {
        emit f->lbHaveALook2->linkActivated(u"#"_s);
        TfrmImageShow* viewer = TfrmImageShow::instance();
        ASSERT_TRUE(viewer);
        EXPECT_TRUE(viewer->isVisible()) << "shown without waiting";
        EXPECT_EQ(viewer->Image1->size(), QSize(400, 400));
        EXPECT_FALSE(viewer->Image1->pixmap().isNull());
        viewer->close();
        emit f->lbLink->linkActivated(u"#"_s);
    });
    ASSERT_EQ(launcher->urls.size(), 1);
    const QUrl url = launcher->urls.first();
    EXPECT_EQ(url.host(), u"example.com"_s);
    EXPECT_EQ(url.path(), u"/f_khzx.asp"_s);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(u"rail"_s), u"prtmatch.asp"_s);
    EXPECT_EQ(query.queryItemValue(u"type"_s, QUrl::FullyDecoded), u"支票（转账支票）"_s);
}

TEST_F(PrintOffsetTest, DoubleClickDisablesTheScreenSizeEditor)
{
    withOffset(3, [&](TfrmPrintOffset* f) {
        QTest::mouseDClick(f->edtTWidth->findChild<QLineEdit*>(), Qt::LeftButton);
        EXPECT_FALSE(f->edtTWidth->isEnabled());
        EXPECT_TRUE(f->edtTHeight->isEnabled());
    });
}

TEST_F(PrintOffsetTest, DesignModeOpensOnTheTemplateShownNotTheActiveBill)
{
    Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
    auto main = std::make_unique<Tfm_Main>();
    auto* bill = new QWidget;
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
        closed = f->isHidden();
    });
    EXPECT_EQ(designed, QList<int>{2});
    EXPECT_TRUE(closed);
    EXPECT_EQ(AppCore::instance().currentTemplateId, 2);
    // Without a tag the active bill's template still wins.
    main->runCommand(u"nDesign"_s);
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
        const QString name = value("select c.CtlName from ckControl c join NameDict d on d.CtlName = c.CtlName and "
                                   "d.CheckTypeName = '进账单' where c.CheckTypeID = 5 and c.NeedPrint = 1 and "
                                   "d.PrintItem = 1 order by c.ID limit 1")
                                 .toString();
        exec("update ckControl set NeedPrint = 0 where CheckTypeID = 5 and CtlName <> ?", {name});
        exec("update ckControl set CtlX = ?, CtlY = ?, BreakNum = ?, FitParam = ?, CtlLH = 50 where CheckTypeID = 5 and "
             "CtlName = ?",
             {ctlX, ctlY, breakNum, fit, name});
        exec("update NameDict set CtlData = ? where CheckTypeName = '进账单' and CtlName = ?", {data, name});
        return name;
    }
    static QList<QLabel*> itemLabels(Tfm_PrintPreview* p)
    {
        QList<QLabel*> out;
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
        ASSERT_EQ(p->dpi(), 96);
        EXPECT_EQ(p->lbTitle->text(), u"【进账单（通用）】打印预览"_s);
        const QList<QLabel*> labels = itemLabels(p);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->objectName(), u"lb1"_s);
        EXPECT_EQ(labels[0]->toolTip(), u"lb1"_s);
        EXPECT_EQ(labels[0]->x(), 17) << "round(12 / 254 * 96) + 12";
        EXPECT_EQ(labels[0]->y(), tenthsToScreen(TenthMm(100), 96).value + 12);
        EXPECT_EQ(labels[0]->text(), u"甲"_s);
    });
}

TEST_F(PrintPreviewTest, ABlankSampleShowsTheLabelAndAWrapTakesAtMostTwiceItsBytes)
{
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
        EXPECT_EQ(labels[1]->y() - labels[0]->y(), tenthsToScreen(TenthMm(50), 96).value);
    });
    setItem(0, 0, u"a甲乙"_s, u"1"_s);
    withPreview(5, [&](Tfm_PrintPreview* p) {
        QStringList texts;
        for (QLabel* l : itemLabels(p))
            texts << l->text();
        EXPECT_EQ(texts, (QStringList{u"a"_s, u"甲"_s, u"乙"_s}));
    });
}

TEST_F(PrintPreviewTest, OffsetsMoveThePanelAndAreNeverSaved)
{
    setItem(0, 0, u"甲"_s);
    exec("update CKTypeTable set XMove = 2000, YMove = 100 where CheckTypeID = 5");
    withPreview(5, [&](Tfm_PrintPreview* p) {
        EXPECT_EQ(p->XMove->value(), 1500) << "the editor's range";
        EXPECT_EQ(p->pnlItems->x(), tenthsToScreen(TenthMm(2000), 96).value);
        EXPECT_EQ(p->pnlItems->y(), tenthsToScreen(TenthMm(100), 96).value);
        p->XMove->setValue(-15);
        EXPECT_EQ(p->pnlItems->x(), tenthsToScreen(TenthMm(-15), 96).value);
        EXPECT_EQ(p->edtXCm->text(), u"-0.15"_s);
        QTest::mouseClick(p->cbIgnoreOffset, Qt::LeftButton);
        EXPECT_EQ(p->pnlItems->pos(), QPoint(0, 0));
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
            if (p->gridDict->item(r, 1)->text() == name)
                row = r;
        }
        ASSERT_GE(row, 0);
        p->gridDict->item(row, 3)->setText(u"乙丙"_s);
        EXPECT_EQ(itemLabels(p)[0]->text(), u"乙丙"_s);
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
    Tfm_PrintPreview::open(99);
    EXPECT_TRUE(prompts->saw(u"没有找到对应的单据信息~"_s));
}

} // namespace
