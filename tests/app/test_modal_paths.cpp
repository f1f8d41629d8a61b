// Each modal path through the real dialog service: the program runs its own modal loop and a timer plays
// the user. These show a dialog's lifetime, which the scripted prompts never see.
#include "support/ModalDriver.h"
#include "support/RunFolderFixture.h"

#include "app/About.h"
#include "app/MainMDI.h"
#include "core/AppCore.h"
#include "core/Database.h"
#include "platform/PrinterPage.h"
#include "platform/QPrinterCanvas.h"
#include "sysdata/PartyPickers.h"
#include "sysdata/PersonInfo.h"
#include "sysdata/PersonManage.h"
#include "widgets/DbGrid.h"
#include "widgets/GridConfig.h"
#include "widgets/GridHelpers.h"
#include "widgets/InputValue.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Runs the program's dialogs in their own modal loops while a ModalDriver acts as the user. A test
// registers one handler per expected dialog, in order of appearance, calls start(), and then makes
// the call that blocks until the dialog closes. Handlers run inside that call, so they copy what
// they see into the test's locals, which are checked afterwards. done() tells whether the whole
// script was played. The fixture puts a plain widget in place of the browser and switches from
// scripted prompts to real dialogs for each test.
class ModalPathTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        Tfm_Main::browserFactory() = [](QWidget* parent) { return new QWidget(parent); };
        ModalDriver::useRealDialogs();
    }
    // The picker forms live outside the main window, so they are freed by hand, before the window
    // and the fixture's teardown.
    void TearDown() override
    {
        PartyPickers::freeForms();
        main.reset();
        RunFolderTest::TearDown();
    }
    // Clicks near the left edge at mid-height: a box 200 wide is hit at x = 8, one 10 wide at x =
    // 5, so the point stays inside narrow widgets.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(qMin(8, w->width() / 2), w->height() / 2));
        // Work a handler left for later (a selection after a click) runs now, as in the real loop.
        QCoreApplication::processEvents();
    }
    // Chinese text cannot be sent as plain key clicks, so it arrives as an input method would
    // deliver it, straight to the given widget.
    static void commit(QWidget* w, const QString& text)
    {
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(w, &ime);
    }
    // Returns -1 when the count cannot be read, which keeps a failed query apart from an empty
    // table's 0.
    int parties()
    {
        QSqlQuery q(AppCore::instance().database());
        Db::exec(q, "select count(*) from CKPersonalInfoTable");
        return q.next() ? q.value(0).toInt() : -1;
    }
    std::unique_ptr<Tfm_Main> main;
};

TEST_F(ModalPathTest, AboutClosesByAClickAndIsFreed)
{
    main = std::make_unique<Tfm_Main>();
    ModalDriver driver;
    QString version;
    driver.on<Tfm_About>([&](Tfm_About* about) {
        version = about->findChild<QLabel*>("lbVersion")->text();
        // The box would close itself after a while: its timer stops, so only the click closes it.
        auto* timer = about->findChild<QTimer*>("Timer1");
        // A fatal assertion in a handler leaves only the handler; the test itself carries on after
        // the dialog.
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        timer->stop();
        // A press without a release is enough to close the box, and it lands on a label rather
        // than on the dialog itself.
        QTest::mousePress(about->findChild<QLabel*>("lbTitle"), Qt::LeftButton);
    });
    driver.start();
    main->action("AboutSystem")->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(version.startsWith("当前版本："));
    // The modal loop has ended and no other loop is running, so the box's deferred delete is sent
    // by hand before looking for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<Tfm_About*>(), nullptr) << "the box frees itself on close";
}

TEST_F(ModalPathTest, ValuePromptTakesExactlyWhatIsTyped)
{
    ModalDriver driver;
    driver.on<TfrmInputValue>([](TfrmInputValue* form) {
        QApplication::setActiveWindow(form);
        form->edtValue->setFocus();
        // With the default "1" selected, the typed 3 replaces it instead of joining it.
        form->edtValue->lineEdit()->selectAll();
        // Keys go to the widget that has the focus; the combo is the fallback when the platform
        // reports none.
        QWidget* typed = QApplication::focusWidget() ? QApplication::focusWidget() : form->edtValue;
        QTest::keyClick(typed, Qt::Key_3);
        // Gives any completion of the typed text its chance to happen before Return takes the
        // value.
        QCoreApplication::processEvents();
        QTest::keyClick(typed, Qt::Key_Return);
    });
    driver.start();
    QString value;
    giveMeAnValue("输入重复打印的张数", "1", "integer", value);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(value, "3") << "the list of copies only offers values; \"3\" is not completed to \"30\"";
}

TEST_F(ModalPathTest, PartyPickerClosedWithoutAChoiceGivesNoParty)
{
    QSqlQuery q(AppCore::instance().database());
    // A party of the requested kind exists, so a null result comes from closing the list and not
    // from having nothing to pick.
    ASSERT_TRUE(Db::exec(q, "insert into CKPersonalInfoTable ([全称], [单位类型]) values ('乙公司', '往来单位')"));
    ModalDriver driver;
    bool picking = false;
    driver.on<Tfm_PersonManage>([&](Tfm_PersonManage* list) {
        // The same list form also serves for plain management, so the mode is noted while it is
        // open and checked after it closes.
        picking = list->SelectMode;
        click(list->btClose);
    });
    driver.start();
    const std::unique_ptr<TPerson> picked = PartyPickers::fetchOnePerson("往来单位", "选择收款人账户");
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(picking);
    EXPECT_EQ(picked, nullptr);
}

TEST_F(ModalPathTest, ColumnChooserRunsAndCloses)
{
    QSqlQuery q(AppCore::instance().database());
    ASSERT_TRUE(Db::exec(q, "create table GridRows (ID integer primary key autoincrement, [名称] text)"));
    DbGrid grid;
    grid.setObjectName("DBGrid1");
    // The chooser is handed only the grid and a form name, so the grid gets its name, table and
    // key beforehand. The table has no rows; columns are enough here.
    grid.setBaseTable("GridRows", "ID");
    ASSERT_TRUE(grid.openQuery(AppCore::instance().database(), "select ID, [名称] from GridRows"));
    grid.show();
    ModalDriver driver;
    driver.on<TfrmGridConfig>([](TfrmGridConfig* form) { click(form->btClose); });
    driver.start();
    GridColsConfigration(&grid, "FM_TEST");
    EXPECT_TRUE(driver.done());
}

TEST_F(ModalPathTest, PrinterSetUpListsTheProgramsPrinters)
{
    main = std::make_unique<Tfm_Main>();
    // Set before the dialog opens, because the dialog must start on the current printer.
    AppCore::instance().setCurrentPrinter("PDF 文件");
    ModalDriver driver;
    QStringList listed;
    // The set-up box is matched as a plain QDialog, so its controls are reached by object name.
    driver.on<QDialog>([&](QDialog* d) {
        auto* printers = d->findChild<QComboBox*>("cbPrinter");
        auto* paper = d->findChild<QComboBox*>("cbPaper");
        for (int i = 0; i < printers->count(); ++i)
            listed << printers->itemText(i);
        EXPECT_EQ(printers->currentText(), "PDF 文件");
        // The entry is found by Qt's own display name for A5, which keeps the test independent of
        // the list's order.
        paper->setCurrentIndex(paper->findText(QPageSize(QPageSize::A5).name()));
        d->findChild<QRadioButton*>("rbLandscape")->setChecked(true);
        d->accept();
    });
    driver.start();
    main->action("PrinterConfig")->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(listed, (QStringList{"Epson LQ-730K", "PDF 文件"}));
    EXPECT_TRUE(AppCore::instance().printGoAhead);
    PrintCanvas& canvas = AppCore::instance().printCanvas();
    EXPECT_EQ(canvas.orientation(), QPageLayout::Landscape);
    // The canvas interface is shared, and only the QPrinter-backed class exposes the printer whose
    // page layout is checked.
    auto* printer = dynamic_cast<QPrinterCanvas*>(&canvas);
    ASSERT_NE(printer, nullptr);
    // Compares the dimensions, not the name or id of the paper.
    EXPECT_TRUE(printer->printer()->pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
}

// Each printer offers its own papers and starts from its own: the last bill's paper on "PDF 文件" does not
// reach a queue, and a size typed for the queue stays with it.
TEST_F(ModalPathTest, PrinterSetUpGivesEachPrinterItsOwnPaper)
{
    // A queue Qt can print to: the dialog's choice goes through a QPrinter, which takes no unknown name.
    const QString queue = "SlipwrightPDFMargins";
    if (!QPrinterInfo::availablePrinterNames().contains(queue))
        GTEST_SKIP() << "no CUPS queue SlipwrightPDFMargins (scripts/test adds it when cupsd and cups-pdf are installed)";
    // Replaces the fixture's printers with the one queue. The services are applied again to take
    // this in, the real dialogs are switched back on after that, and the program's list is filled
    // last from the result.
    printers = QStringList{queue};
    applyServices();
    ModalDriver::useRealDialogs();
    AppCore::instance().fillPrinterList();
    main = std::make_unique<Tfm_Main>();
    AppCore::instance().setCurrentPrinter("PDF 文件");
    // Gives the PDF printer an odd size of its own, 175 x 95 mm, which would be easy to spot if it
    // leaked into the queue's list.
    PrinterPage::setChosenPaper("PDF 文件", QPageSize(QSizeF(175, 95), QPageSize::Millimeter));
    QString onPdf, onQueue;
    QStringList offered;
    ModalDriver driver;
    driver.on<QDialog>([&](QDialog* d) {
        // This local combo hides the fixture's string list of the same name inside the handler.
        auto* printers = d->findChild<QComboBox*>("cbPrinter");
        auto* paper = d->findChild<QComboBox*>("cbPaper");
        auto* width = d->findChild<QDoubleSpinBox*>("edtPaperWidth");
        auto* height = d->findChild<QDoubleSpinBox*>("edtPaperHeight");
        onPdf = paper->currentText();
        printers->setCurrentIndex(printers->findText(queue));
        // Read straight after the switch: choosing a printer refills the paper box at once, so
        // onPdf and onQueue hold each printer's starting paper.
        onQueue = paper->currentText();
        for (int i = 0; i < paper->count(); ++i)
            offered << paper->itemText(i);
        EXPECT_FALSE(width->isEnabled());
        // The last entry is the custom size, and only there do the width and height boxes open for
        // typing; just before, on A4, the width is still locked.
        paper->setCurrentIndex(paper->count() - 1);
        EXPECT_TRUE(width->isEnabled());
        width->setValue(230);
        height->setValue(127);
        d->accept();
    });
    driver.start();
    main->action("PrinterConfig")->trigger();
    // Fatal, because without a finished dialog the locals below would be empty.
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(onPdf, QPageSize(QSizeF(175, 95), QPageSize::Millimeter).name());
    EXPECT_EQ(onQueue, QPageSize(QPageSize::A4).name()) << "the queue's own paper, not the PDF file's";
    EXPECT_FALSE(offered.contains(onPdf));
    EXPECT_TRUE(offered.contains(QPageSize(QPageSize::A3).name())) << "the sizes its driver defines";
    EXPECT_EQ(offered.last(), "自定义");
    EXPECT_EQ(AppCore::instance().currentPrinter(), queue);
    EXPECT_EQ(PrinterPage::chosenPaper(queue).size(QPageSize::Millimeter), QSizeF(230, 127));
    // Accepting 230 x 127 mm for the queue leaves the PDF printer's 175 x 95 mm as it was: papers
    // are kept per printer name.
    EXPECT_EQ(PrinterPage::chosenPaper("PDF 文件").size(QPageSize::Millimeter), QSizeF(175, 95));

    // Opened again on the queue, the dialog shows its paper.
    ModalDriver again;
    again.on<QDialog>([&](QDialog* d) {
        EXPECT_EQ(d->findChild<QComboBox*>("cbPrinter")->currentText(), queue);
        // Overwrites the A4 name from the first run, so the final check can pass only on what the
        // second dialog shows.
        onQueue = d->findChild<QComboBox*>("cbPaper")->currentText();
        // This run only looks, so it leaves by reject and changes no choice.
        d->reject();
    });
    again.start();
    main->action("PrinterConfig")->trigger();
    ASSERT_TRUE(again.done());
    EXPECT_EQ(onQueue, QPageSize(QSizeF(230, 127), QPageSize::Millimeter).name());
}

TEST_F(ModalPathTest, PartyEditorBoxesClickedInTurnTwice)
{
    Tfm_PersonManage* list = Tfm_PersonManage::create();
    // Called by hand before show(), so the list is prepared when it first appears.
    list->FormShow();
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list, 120000));

    // Every box of the editor clicked in turn, the kind box after the name among them, then a save.
    const auto clickEveryBox = [this](Tfrm_PersonInfo* f) {
        // The kind box comes up three times, each time after a different edit, so the focus
        // repeatedly moves between text boxes and the combo.
        for (QWidget* w : std::initializer_list<QWidget*>{f->edtName, f->cbAcountType, f->edtCountry, f->cbAcountType,
                                                          f->edtProvince, f->edtCity, f->edtTown, f->edtGroup,
                                                          f->cbAcountType, f->edtAddress, f->edtIdentity})
            click(w);
        // None of the clicks may close or hide the editor.
        EXPECT_TRUE(f->isVisible());
    };
    ModalDriver driver;
    // The first opening takes three handlers: this one fills in the name and saves, the next
    // accepts the message box, and the third closes the editor, which stays open after a save.
    driver.on<Tfrm_PersonInfo>([&](Tfrm_PersonInfo* f) {
        clickEveryBox(f);
        // The round of clicks ended on the identity box, so the name box is clicked again before
        // its text is committed.
        click(f->edtName);
        commit(f->edtName, "广州测试新客户有限公司");
        click(f->btSave);
    });
    driver.on<QMessageBox>([](QMessageBox* box) { box->accept(); });
    driver.on<Tfrm_PersonInfo>([](Tfrm_PersonInfo* f) { click(f->btClose); });
    // The second opening, after the save.
    driver.on<Tfrm_PersonInfo>([&](Tfrm_PersonInfo* f) {
        clickEveryBox(f);
        click(f->btClose);
    });
    driver.start();
    click(list->btInsert);
    // The click on btInsert returns only when the editor's modal loop has ended, so the saved
    // party can be counted right away.
    EXPECT_EQ(parties(), 1);
    // Opens the editor a second time to show that the boxes still take clicks after a save and a
    // close.
    click(list->btInsert);
    // True only if the editor opened both times and the message box came in between.
    EXPECT_TRUE(driver.done());
}

} // namespace
