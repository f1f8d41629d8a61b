// The waybill batch list driven as a user does: rows listed, selected and printed through the open waybill
// form on the recording canvas.
#include "KddFixture.h"
#include "ReceiverImport.h"
#include "support/ModalDriver.h"
#include "support/PdfBoxes.h"

#include "core/BoundFilter.h"
#include "core/ExportExcel.h"
#include "core/PrintBoxCheck.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "sysdata/PersonManage.h"
#include "waybills/MatchAddr.h"
#include "waybills/MutiPrint.h"
#include "widgets/DbGrid.h"
#include "widgets/InputValue.h"

#include <QToolButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QGuiApplication>
#include <QPlainTextEdit>

#include <QHeaderView>
#include <QPushButton>
#include <QSqlField>
#include <QStandardPaths>
#include <QFileInfo>

#include <cstdio>

using namespace kddtest;
using namespace Qt::StringLiterals;

namespace {

class BatchListTest : public KddTest {
public:
    void TearDown() override
    {
        delete frmMatchAddr.data();
        TfrmMutiPrint::freeInstance();
        KddTest::TearDown();
    }
    void insertRow(const QString& name, const QList<QPair<QString, QString>>& more = {})
    {
        QStringList cols{u"[全称]"_s, u"[联系人]"_s, u"[省]"_s, u"[市]"_s, u"[地址]"_s};
        QVariantList values{name, name + u"联系人"_s, u"江苏省"_s, u"南京市"_s, name + u"地址"_s};
        for (const auto& [c, v] : more) {
            cols << u"["_s + c + u"]"_s;
            values << v;
        }
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks << u"?"_s;
        exec(u"insert into ReceiverList ("_s + cols.join(u',') + u") values ("_s + marks.join(u',') + u")"_s, values);
    }
    TfrmMutiPrint* openList()
    {
        list = TfrmMutiPrint::instance();
        list->show();
        settle();
        return list;
    }
    int pageBreaks() const
    {
        int n = 0;
        for (const CanvasCall& c : canvas->calls)
            n += c.kind == CanvasCall::NewPage;
        return n;
    }
    // The printed texts among the names given, in print order.
    QStringList printedOf(const QStringList& names) const
    {
        QStringList out;
        for (const QString& t : printed())
            if (names.contains(t))
                out << t;
        return out;
    }
    void clickRow(int row, Qt::KeyboardModifiers keys = {})
    {
        const QRect r = list->DBGrid1->visualRect(list->DBGrid1->model()->index(row, 1));
        QTest::mouseClick(list->DBGrid1->viewport(), Qt::LeftButton, keys, r.center());
        settle();
    }

    // The recognition dialog in its batch mode, left open (not modal) as the list opens it.
    TfrmMatchAddr* openRecognition()
    {
        prompts->onModal = [](QDialog* d) {
            d->show();
            QApplication::processEvents();
            return 0;
        };
        click(list->btFromStr);
        return frmMatchAddr;
    }

    TfrmMutiPrint* list = nullptr;
};

TEST_F(BatchListTest, ThreeRowsPrintThreeWaybillsInOneJobAndTheFormShowsTheThird)
{
    ASSERT_TRUE(openKdd());
    enterSender();
    for (const QString& n : {u"甲公司"_s, u"乙公司"_s, u"丙公司"_s})
        insertRow(n);
    openList();
    EXPECT_EQ(list->edtListCount->text(), u"3"_s);
    ASSERT_TRUE(list->btStartPrintAll->isEnabled());
    canvas->calls.clear();
    click(list->btStartPrintAll);
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(pageBreaks(), 2);
    EXPECT_EQ(printedOf({u"甲公司"_s, u"乙公司"_s, u"丙公司"_s}), (QStringList{u"甲公司"_s, u"乙公司"_s, u"丙公司"_s}));
    // One sender on every waybill.
    EXPECT_EQ(printed().count(u"棠鹭贸易有限公司"_s), 3);
    EXPECT_EQ(text(u"zdSKR"_s), u"丙公司"_s);
    EXPECT_EQ(list->DBGrid1->currentIndex().row(), 2) << "the last printed row is the list's current row";
    EXPECT_TRUE(list->btStartPrintAll->isEnabled());
    EXPECT_TRUE(list->DBGrid1->isEnabled());
}

TEST_F(BatchListTest, ThreeHundredRowsPrintThreeHundredPages)
{
    ASSERT_TRUE(openKdd());
    exec(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
         "insert into ReceiverList ([全称], [联系人]) select '收件' || i, '人' || i from n"_s);
    openList();
    canvas->calls.clear();
    click(list->btStartPrintAll);
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(pageBreaks(), 299);
    EXPECT_EQ(text(u"zdSKR"_s), u"收件300"_s);
}

// A waybill of a batch prints where it prints alone, whatever font the waybill before it ended on.
TEST_F(BatchListTest, EveryWaybillOfABatchPrintsWhereItPrintsAlone)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    ASSERT_TRUE(openKdd());
    enterSender();
    // The items a waybill can end on, in print order from the last, each in a font of its own.
    const struct {
        QString item, column, font;
        int size, bold, italic;
    } ends[] = {{u"ZDJEDX1"_s, u"金额大写1"_s, u"宋体"_s, 16, 1, 0},
                {u"ZDQITAFEE"_s, u"其他费"_s, u"楷体"_s, 8, 0, 0},
                {u"ZDSONGHFEE"_s, u"送货费"_s, u"楷体"_s, 14, 1, 1},
                {u"ZDBAOZFEE"_s, u"包装费"_s, u"黑体"_s, 12, 0, 0}};
    for (const auto& e : ends)
        exec(u"update ckControl set CtlFontName = ?, CtlFontSize = ?, BreakFontSize = ?, Bold = ?, Italic = ? "
             "where CheckTypeID = ? and CtlName = ?"_s,
             {e.font, e.size, e.size, e.bold, e.italic, kdd->FCheckTypeID, e.item});
    // Waybill i ends on item i % 4, the others of them empty.
    constexpr int kWaybills = 12;
    for (int i = 0; i < kWaybills; ++i) {
        const auto& e = ends[i % 4];
        insertRow(u"收件单位%1"_s.arg(i), {{e.column, u"%1"_s.arg(10 + i)}});
    }
    openList();
    const QString batch = dir->path() + u"/batch.pdf"_s;
    prompts->files.enqueue(batch);
    click(list->btStartPrintAll);
    const QList<PdfPage> pages = readPdfBoxes(batch);
    ASSERT_EQ(pages.size(), kWaybills);
    std::string why;
    const double worst = largestShiftFromAlone(pages, [&](int i) {
        // The job left the last row current, scrolled into view.
        list->DBGrid1->scrollTo(list->DBGrid1->model()->index(i, 1));
        clickRow(i);
        const QString alone = dir->path() + u"/alone-%1.pdf"_s.arg(i);
        prompts->files.enqueue(alone);
        list->nPrintSel->trigger();
        settle();
        return alone;
    }, &why);
    EXPECT_LE(worst, 0.05) << why;
    std::printf("waybills: largest distance between a waybill in the batch and alone %.3f mm\n", worst);
}

TEST_F(BatchListTest, AnEmptyListDisablesPrintAllAndThePopUpItem)
{
    openList();
    EXPECT_FALSE(list->btStartPrintAll->isEnabled());
    list->PopupMenu1Popup();
    EXPECT_FALSE(list->nPrintSel->isEnabled());
    EXPECT_EQ(list->nPrintSel->text(), u"【批量打印选中】条目"_s);
}

TEST_F(BatchListTest, ARowGoneBeforeTheJobPrintsNothingAndBreaksNoExtraPage)
{
    ASSERT_TRUE(openKdd());
    for (const QString& n : {u"甲公司"_s, u"乙公司"_s, u"丙公司"_s})
        insertRow(n);
    openList();
    exec(u"delete from ReceiverList where ID = 2"_s);
    canvas->calls.clear();
    click(list->btStartPrintAll);
    EXPECT_TRUE(prompts->saw(u"调用错误，找不到记录，编号=2"_s));
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(pageBreaks(), 1);
    EXPECT_EQ(printedOf({u"甲公司"_s, u"乙公司"_s, u"丙公司"_s}), (QStringList{u"甲公司"_s, u"丙公司"_s}));
}

TEST_F(BatchListTest, RowsSelectedBottomUpPrintTopDown)
{
    ASSERT_TRUE(openKdd());
    for (const QString& n : {u"甲公司"_s, u"乙公司"_s, u"丙公司"_s, u"丁公司"_s})
        insertRow(n);
    openList();
    clickRow(3);
    clickRow(0, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(list->edtSelectedCount->text(), u"3"_s);
    list->PopupMenu1Popup();
    EXPECT_EQ(list->nPrintSel->text(), u"【批量打印选中】条目(3条)"_s);
    canvas->calls.clear();
    list->nPrintSel->trigger();
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(pageBreaks(), 2);
    EXPECT_EQ(printedOf({u"甲公司"_s, u"乙公司"_s, u"丙公司"_s, u"丁公司"_s}),
              (QStringList{u"甲公司"_s, u"丙公司"_s, u"丁公司"_s}));
}

TEST_F(BatchListTest, PrintSelectedAfterACancelledPrinterDialogLeavesTheFormAlone)
{
    ASSERT_TRUE(openKdd());
    enterReceiver();
    insertRow(u"甲公司"_s);
    openList();
    clickRow(0);
    AppCore::instance().popPrinterSetup = true;
    prompts->printerSetups.enqueue(false);
    canvas->calls.clear();
    list->nPrintSel->trigger();
    AppCore::instance().popPrinterSetup = false;
    EXPECT_EQ(begins(), 0);
    EXPECT_EQ(text(u"zdSKR"_s), u"样例科技有限公司"_s);
}

TEST_F(BatchListTest, AWaybillOpenDuringAJobIsNotOverwrittenByALaterSave)
{
    ASSERT_TRUE(openKdd());
    enterSender();
    enterReceiver();
    ASSERT_TRUE(kdd->btSaveCheckClick());
    const int saved = kdd->FCheckID;
    ASSERT_GT(saved, 0);
    insertRow(u"甲公司"_s);
    openList();
    click(list->btStartPrintAll);
    EXPECT_EQ(text(u"zdSKR"_s), u"甲公司"_s);
    EXPECT_EQ(kdd->FCheckID, -1);
    ASSERT_TRUE(kdd->btSaveCheckClick());
    EXPECT_EQ(waybillRows(), 2);
    EXPECT_EQ(waybillColumn(saved, u"收件单位"_s), u"样例科技有限公司"_s);
}

TEST_F(BatchListTest, CopyRulesForPhoneAmountAndHiddenColumns)
{
    // 通用 without the receiver handset box.
    cloneGeneral(11, u"无手机"_s, {u"SKRHANDSET"_s});
    exec(u"update CKTypeTable set IsDefault = '0' where CheckTypeID = 10"_s);
    exec(u"update CKTypeTable set IsDefault = '默认' where CheckTypeID = 11"_s);
    ASSERT_TRUE(openKdd());
    ASSERT_FALSE(kdd->fieldShown(u"skrHandset"_s));
    kdd->setFieldText(u"zdBz"_s, u"表单上的备注"_s);
    insertRow(u"甲公司"_s, {{u"电话"_s, u"025-1"_s}, {u"手机"_s, u"139"_s}, {u"金额大写1"_s, u"116.50"_s}, {u"备注"_s, u"行备注"_s}});
    insertRow(u"乙公司"_s, {{u"手机"_s, u"138"_s}, {u"金额大写1"_s, u"12元"_s}});
    insertRow(u"丙公司"_s, {{u"金额大写1"_s, u"300"_s}});
    openList();
    list->DBGrid1->setColumnHidden(list->DBGrid1->fieldIndex(u"备注"_s), true);
    list->GridFieldIndexAdjust();
    ASSERT_TRUE(list->SendToCheckByID(u"1"_s));
    EXPECT_EQ(text(u"zdskrDH"_s), u"025-1/139"_s);
    EXPECT_FALSE(text(u"zdJEDX1"_s).isEmpty());
    EXPECT_EQ(text(u"zdBz"_s), u"表单上的备注"_s);
    ASSERT_TRUE(list->SendToCheckByID(u"2"_s));
    EXPECT_EQ(text(u"zdskrDH"_s), u"138"_s);
    EXPECT_TRUE(text(u"zdJEDX1"_s).isEmpty());
    ASSERT_TRUE(list->SendToCheckByID(u"3"_s));
    EXPECT_FALSE(text(u"zdJEDX1"_s).isEmpty());
    EXPECT_FALSE(list->SendToCheckByID(QString()));
    EXPECT_TRUE(prompts->saw(u"没有选中有效的记录~"_s));
}

TEST_F(BatchListTest, TheDestinationFollowsTheCityWhenTicked)
{
    ASSERT_TRUE(openKdd());
    if (!kdd->cfgDestSiteIsCity->isChecked())
        click(kdd->cfgDestSiteIsCity);
    insertRow(u"甲公司"_s, {{u"目的站"_s, u"上海站"_s}});
    openList();
    list->GridFieldIndexAdjust();
    ASSERT_TRUE(list->SendToCheckByID(u"1"_s));
    EXPECT_EQ(text(u"cbDestSite"_s), u"南京市"_s);
}

TEST_F(BatchListTest, SelectTopN)
{
    for (const QString& n : {u"甲"_s, u"乙"_s, u"丙"_s})
        insertRow(n);
    openList();
    // A text that is no number is refused and leaves the selection as it was.
    const QList<QPair<QString, QString>> cases = {
        {u"5"_s, u"3"_s}, {u"2"_s, u"2"_s}, {u"x"_s, u"2"_s}, {u"0"_s, u"0"_s}};
    for (const auto& [typed, count] : cases) {
        prompts->onModal = [typed](QDialog* d) {
            auto* prompt = static_cast<TfrmInputValue*>(d);
            prompt->edtValue->lineEdit()->setText(typed);
            QTest::keyClick(prompt->edtValue, Qt::Key_Return);
            return prompt->result();
        };
        click(list->btSelectTop);
        EXPECT_EQ(list->edtSelectedCount->text(), count) << typed.toStdString();
        EXPECT_EQ(prompts->saw(u"输入错误的数字！"_s), typed == u"x"_s) << typed.toStdString();
        prompts->records.clear();
    }
    EXPECT_EQ(list->DBGrid1->selectedRowsInOrder(), QList<int>{});
}

TEST_F(BatchListTest, ShiftClickSelectsFromTheAnchorAndKeepsItCurrent)
{
    for (const QString& n : {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s, u"己"_s})
        insertRow(n);
    openList();
    clickRow(1);
    clickRow(4, Qt::ShiftModifier);
    EXPECT_EQ(list->DBGrid1->selectedRowsInOrder(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(list->DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(list->edtSelectedCount->text(), u"4"_s);
}

TEST_F(BatchListTest, AKeywordWithAQuoteFiltersAndTheGridStillEditsInPlace)
{
    insertRow(u"O'Neil 商行"_s);
    insertRow(u"样例科技"_s);
    insertRow(u"分组行"_s, {{u"批打分组"_s, u"华东"_s}});
    openList();
    EXPECT_EQ(list->edtListCount->text(), u"3"_s); // the grouped row is listed too
    list->keyEdit->setText(u"  O'Neil "_s);
    click(list->_btRefreash);
    EXPECT_EQ(list->keyEdit->text(), u"O'Neil"_s);
    ASSERT_EQ(list->edtListCount->text(), u"1"_s);
    QAbstractItemModel* m = list->DBGrid1->model();
    ASSERT_TRUE(m->setData(m->index(0, list->DBGrid1->fieldIndex(u"地址"_s)), u"新地址"_s))
        << list->listModel()->lastError().text().toStdString();
    EXPECT_EQ(scalar(u"select [地址] from ReceiverList where ID = 1"_s).toString(), u"新地址"_s);
    EXPECT_EQ(list->edtListCount->text(), u"1"_s);
    choose(list->cbEqualType, u"等于"_s);
    list->keyEdit->setText(u"O'Neil"_s);
    click(list->_btRefreash);
    EXPECT_EQ(list->edtListCount->text(), u"0"_s);
}

TEST_F(BatchListTest, ClearingEmptiesTheListAndTheNextRowGetsIdOne)
{
    insertRow(u"甲"_s);
    insertRow(u"乙"_s, {{u"批打分组"_s, u"华东"_s}});
    openList();
    click(list->btClear);
    EXPECT_EQ(list->edtListCount->text(), u"0"_s);
    TPersonKDD party;
    party.setFullName(u"丙"_s);
    list->addReceiverAndGoods(&party);
    EXPECT_EQ(list->edtListCount->text(), u"1"_s);
    EXPECT_EQ(scalar(u"select ID from ReceiverList"_s).toInt(), 1);
}

// The pop-up menu fits its entries to the selection before it shows; |< and >| pick the first and the last row;
// a double click on the fill panel closes it.
TEST_F(BatchListTest, PopUpNavigationAndFillPanelOfTheListFrame)
{
    for (const QString& n : {u"甲"_s, u"乙"_s, u"丙"_s})
        insertRow(n);
    openList();
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    const QPoint at = list->DBGrid1->visualRect(list->DBGrid1->model()->index(2, 1)).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->DBGrid1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->DBGrid1->viewport(), &menuEvent);
    EXPECT_TRUE(list->PopupMenu1->isVisible());
    EXPECT_EQ(list->nPrintSel->text(), u"【批量打印选中】条目(2条)"_s);
    EXPECT_EQ(list->nDeleteSel->text(), u"【删除】选中条目(2条)"_s);
    list->PopupMenu1->hide();
    click(list->btLast);
    EXPECT_EQ(list->DBGrid1->selectedRowsInOrder(), QList<int>{2});
    EXPECT_EQ(list->edtSelectedCount->text(), u"1"_s);
    click(list->btFirst);
    EXPECT_EQ(list->DBGrid1->selectedRowsInOrder(), QList<int>{0});
    click(list->btFillColumn);
    ASSERT_TRUE(list->panelModify->isVisible());
    EXPECT_EQ(list->cbField->findText(u"@ID"_s), -1);
    EXPECT_GE(list->cbField->findText(u"@地址"_s), 0);
    EXPECT_EQ(list->ckClear->text(), u"置空"_s);
    QTest::mouseDClick(list->panelModify, Qt::LeftButton);
    EXPECT_FALSE(list->panelModify->isVisible());
}

TEST_F(BatchListTest, FillRefusalKeepsThePanelOpen)
{
    insertRow(u"甲"_s);
    openList();
    click(list->btFillColumn);
    ASSERT_TRUE(list->panelModify->isVisible());
    list->cbField->setCurrentText(u"@地址"_s);
    list->cbField1->setCurrentText(u"@没有这列"_s);
    click(list->btModifyField);
    EXPECT_TRUE(list->panelModify->isVisible());
    EXPECT_EQ(scalar(u"select [地址] from ReceiverList"_s).toString(), u"甲地址"_s);
    list->cbField1->setCurrentText(u"@省"_s);
    list->cbField2->setCurrentText(u"@地址"_s);
    click(list->btModifyField);
    EXPECT_TRUE(prompts->saw(u"1条收件人的【地址】修改成功！"_s));
    EXPECT_FALSE(list->panelModify->isVisible());
    EXPECT_EQ(scalar(u"select [地址] from ReceiverList"_s).toString(), u"江苏省甲地址"_s);
}

TEST_F(BatchListTest, RecognisedAddressesAreAppendedAndTheKeepOpenButtonKeepsTheDialog)
{
    QGuiApplication::clipboard()->setText(
        u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区示范大道88号（310001）"_s);
    openList();
    ASSERT_TRUE(list->btFromStr->isEnabled());
    TfrmMatchAddr* dialog = openRecognition();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_TRUE(dialog->FBatchMode);
    click(dialog->btPasteNoClose);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(list->edtListCount->text(), u"1"_s);
    click(dialog->btPasteToSJR);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(list->edtListCount->text(), u"2"_s);
    EXPECT_EQ(scalar(u"select count(*) from ReceiverList where [联系人] = '王小明' and [手机] = '13900001111'"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"select [市] from ReceiverList where ID = 1"_s).toString(), u"云海市"_s);
}

// Receivers recognised with addresses longer than the waybill's box arrive fitted to it; a row stored longer
// (edited in the grid) is shown whole in the list, cut for the print only, and named with its row in the one
// question asked before the job begins. No begins nothing, Yes prints, and no notice follows either.
TEST_F(BatchListTest, AnOverLongRowIsAskedAboutOnceBeforeThePaper)
{
    ASSERT_TRUE(openKdd());
    QString street;
    for (int i = 0; i < 60; ++i)
        street += u"示范大道"_s;
    QGuiApplication::clipboard()->setText(u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区"_s + street
                                          + u"88号（310001）"_s);
    openList();
    TfrmMatchAddr* dialog = openRecognition();
    ASSERT_TRUE(dialog);
    click(dialog->btPasteNoClose);
    click(dialog->btPasteToSJR);
    prompts->onModal = nullptr;
    insertRow(u"丙公司"_s);
    exec(u"update ReceiverList set [地址] = ? where ID = 3"_s, {street});
    insertRow(u"丁公司"_s);
    list->_btRefreashClick();
    ASSERT_EQ(list->edtListCount->text(), u"4"_s);
    const auto calls = [this](CanvasCall::Kind kind) {
        int n = 0;
        for (const CanvasCall& c : canvas->calls)
            n += c.kind == kind;
        return n;
    };
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        prompts->records.clear();
        prompts->buttons.enqueue(answer);
        canvas->calls.clear();
        click(list->btStartPrintAll);
        settle();
        const QStringList told = prompts->texts();
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        const QString question = told.first();
        // The address is longer than the bytes its box holds.
        EXPECT_TRUE(question.startsWith(kLengthCutHeader + u"\nID 3：收件方地址\n\n"_s)) << question.toStdString();
        for (const QString& other : {u"ID 1"_s, u"ID 2"_s, u"ID 4"_s})
            EXPECT_FALSE(question.contains(other)) << question.toStdString();
        EXPECT_TRUE(question.endsWith(u"仍要照此打印吗？（选“否”返回修改）"_s));
        const bool yes = answer == QMessageBox::Yes;
        EXPECT_EQ(calls(CanvasCall::Begin), yes ? 1 : 0);
        EXPECT_EQ(calls(CanvasCall::Abort), 0);
        EXPECT_EQ(calls(CanvasCall::End), yes ? 1 : 0);
        EXPECT_EQ(kdd->lastJobPrinted(), yes);
        EXPECT_EQ(printedOf({u"丙公司"_s, u"丁公司"_s}).size(), yes ? 2 : 0);
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(list->btStartPrintAll->isEnabled());
    }
    // The stored row stays whole, in the list and in the table.
    EXPECT_EQ(scalar(u"select [地址] from ReceiverList where ID = 3"_s).toString(), street);
    const int addressColumn = list->DBGrid1->fieldIndex(u"地址"_s);
    ASSERT_GE(addressColumn, 0);
    EXPECT_EQ(gridValueText(list->DBGrid1->value(2, addressColumn)), street);
}

// A receiver handed over by the recognition is stored as the waybill's boxes take it, and what was cut is told
// at once, naming the list's columns; the address book's pick is fitted the same way.
TEST_F(BatchListTest, AReceiverArrivingOverTheListsLimitsIsStoredFittedAndTold)
{
    QGuiApplication::clipboard()->setText(
        u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区示范大道88号（310001）"_s);
    openList();
    TfrmMatchAddr* dialog = openRecognition();
    ASSERT_TRUE(dialog);
    const QString address = QString(100, QChar(u'路'));
    selectAllByKeys(dialog->edtAddress->lineEdit());
    commitText(dialog->edtAddress->lineEdit(), address);
    retype(dialog->edtZipcode->lineEdit(), u"3100019999"_s);
    prompts->records.clear();
    click(dialog->btPasteNoClose);
    EXPECT_EQ(prompts->texts(), QStringList{kLengthCutHeader + u"地址、邮编"_s});
    EXPECT_EQ(scalar(u"select [地址] from ReceiverList where ID = 1"_s).toString(), address.left(80));
    EXPECT_EQ(scalar(u"select [邮编] from ReceiverList where ID = 1"_s).toString(), u"310001"_s);
    EXPECT_EQ(scalar(u"select [联系人] from ReceiverList where ID = 1"_s).toString(), u"王小明"_s);
    // Within the limits nothing is told.
    selectAllByKeys(dialog->edtAddress->lineEdit());
    commitText(dialog->edtAddress->lineEdit(), u"示范大道88号"_s);
    retype(dialog->edtZipcode->lineEdit(), u"310001"_s);
    prompts->records.clear();
    click(dialog->btPasteToSJR);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(u'|').toStdString();
    EXPECT_EQ(list->edtListCount->text(), u"2"_s);

    prompts->onModal = [&](QDialog* d) {
        auto* picker = static_cast<Tfm_PersonManage*>(d);
        picker->SelectedPerson = TPerson::findByName(u"样例科技有限公司"_s);
        picker->SelectedPerson->setPostCode(u"310000-88"_s);
        return int(QDialog::Accepted);
    };
    prompts->records.clear();
    click(list->btFromAddr);
    EXPECT_EQ(prompts->texts(), QStringList{kLengthCutHeader + u"邮编"_s});
    EXPECT_EQ(scalar(u"select [邮编] from ReceiverList where ID = 3"_s).toString(), u"310000"_s);
}

// On a template whose address box holds less than the list takes, receivers that arrived over the list's
// limits (from the recognition and from an import, each told on arrival and stored at the list's limit) are
// named in one question before the job begins: No begins nothing and asks for no file, Yes prints their
// addresses cut to the box, inside it on the PDF, and the stored rows stay as they were.
TEST_F(BatchListTest, LongAddressesFromTheRecognitionAndAnImportAreAskedAboutBeforeThePaper)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The address box of the user's template takes two of its lines.
    exec(u"update ckControl set CtlH = 80 where CheckTypeID = ? and CtlName = 'ZDSKRDZ'"_s, {kGeneral});
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    ASSERT_TRUE(openKdd());
    enterSender();
    QGuiApplication::clipboard()->setText(
        u"收货地址:王小明，021-55501234，13900001111,广东省 云海市 青石区示范大道88号（310001）"_s);
    openList();
    TfrmMatchAddr* dialog = openRecognition();
    ASSERT_TRUE(dialog);
    selectAllByKeys(dialog->edtAddress->lineEdit());
    commitText(dialog->edtAddress->lineEdit(), QString(100, QChar(u'路')));
    prompts->records.clear();
    click(dialog->btPasteToSJR);
    EXPECT_EQ(prompts->texts(), QStringList{kLengthCutHeader + u"地址"_s});

    const QString file = dir->path() + u"/receivers.csv"_s;
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\xEF\xBB\xBF" + (u"全称,联系人,地址\n导入公司,赵六,"_s + QString(100, QChar(u'街')) + u"\n"_s).toUtf8());
    }
    const std::optional<QString> told = importReceivers(*prompts, list, file);
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->contains(u"【地址】1 个，截为 160 字节"_s)) << told->toStdString();
    insertRow(u"短地址公司"_s);
    list->_btRefreashClick();
    ASSERT_EQ(list->edtListCount->text(), u"3"_s);
    const QString stored1 = scalar(u"select [地址] from ReceiverList where ID = 1"_s).toString();
    const QString stored2 = scalar(u"select [地址] from ReceiverList where ID = 2"_s).toString();
    ASSERT_EQ(stored1, QString(80, QChar(u'路')));
    ASSERT_EQ(stored2, QString(80, QChar(u'街')));

    const QString pdf = dir->path() + u"/batch.pdf"_s;
    const auto saveDialogs = [this] {
        int n = 0;
        for (const PromptRecord& r : prompts->records)
            n += r.kind == u"save"_s;
        return n;
    };
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        const bool yes = answer == QMessageBox::Yes;
        prompts->records.clear();
        // The waybill on the form has a sender the user entered and did not save: the batch asks to save it
        // first.
        prompts->buttons.enqueue(QMessageBox::No);
        prompts->buttons.enqueue(answer);
        if (yes)
            prompts->files.enqueue(pdf);
        click(list->btStartPrintAll);
        settle();
        const QStringList asked = prompts->texts();
        ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
        EXPECT_TRUE(asked.first().startsWith(u"是否保存该"_s)) << asked.first().toStdString();
        EXPECT_TRUE(asked.last().startsWith(kCutHeader + u"\nID 1：收件方地址\nID 2：收件方地址\n\n"_s))
            << asked.last().toStdString();
        EXPECT_FALSE(asked.last().contains(u"ID 3"_s));
        EXPECT_EQ(saveDialogs(), yes ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(pdf), yes);
        EXPECT_EQ(kdd->lastJobPrinted(), yes);
    }
    // Each address printed as its box takes it, its lines inside the box.
    const int boxTop = scalar(u"select CtlY from ckControl where CheckTypeID = ? and CtlName = 'ZDSKRDZ'"_s, {kGeneral}).toInt()
                       + kdd->FYMove.value;
    const QList<PdfPage> pages = readPdfBoxes(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const QChar mark = page == 0 ? u'路' : u'街';
        QString printedAddress;
        double bottom = 0;
        for (const PdfWord& w : pages[page].words) {
            if (!w.text.contains(mark))
                continue;
            printedAddress += w.text;
            bottom = std::max(bottom, w.bottom);
        }
        const int kept = int(printedAddress.count(mark));
        EXPECT_GT(kept, 0) << wordsOf(pages[page]);
        EXPECT_LT(kept, 80);
        EXPECT_LE(bottom, (boxTop + 80) / 10.0 + kBoxSlackMm + 0.5) << wordsOf(pages[page]);
    }
    EXPECT_EQ(scalar(u"select [地址] from ReceiverList where ID = 1"_s).toString(), stored1);
    EXPECT_EQ(scalar(u"select [地址] from ReceiverList where ID = 2"_s).toString(), stored2);
}

TEST_F(BatchListTest, TheAddressBookPicksAReceiverIntoTheList)
{
    openList();
    QString asked;
    prompts->onModal = [&](QDialog* d) {
        auto* picker = static_cast<Tfm_PersonManage*>(d);
        asked = picker->edtZHType->text() + u'|' + picker->windowTitle();
        picker->SelectedPerson = TPerson::findByName(u"样例科技有限公司"_s);
        return int(QDialog::Accepted);
    };
    click(list->btFromAddr);
    EXPECT_EQ(asked, u"往来单位|选择收件人资料"_s);
    EXPECT_EQ(list->edtListCount->text(), u"1"_s);
    EXPECT_EQ(scalar(u"select [联系人] || '|' || [市] from ReceiverList"_s).toString(), u"李四|杭州市"_s);
    // A closed picker adds nothing.
    prompts->onModal = nullptr;
    click(list->btFromAddr);
    EXPECT_EQ(list->edtListCount->text(), u"1"_s);
}

// A waybill the user typed and did not save, and a listed row too long for its boxes: the batch's questions.
class BatchOverTypedWaybillTest : public BatchListTest {
public:
    void typeReceiver()
    {
        typeChinese(ctl(u"zdSKR"_s), u"手填名称"_s);
        click(ctl(u"zdPJBH"_s));
    }
    void listLongRow()
    {
        QString street;
        for (int i = 0; i < 60; ++i)
            street += u"示范大道"_s;
        insertRow(u"甲公司"_s);
        exec(u"update ReceiverList set [地址] = ? where [全称] = '甲公司'"_s, {street});
        insertRow(u"乙公司"_s);
        openList();
        list->_btRefreashClick();
    }
    void closeWaybill()
    {
        TfrmMutiPrint::freeInstance();
        prompts->buttons.clear();
        prompts->buttons.enqueue(QMessageBox::No);
        kdd->btCloseClick();
        settle();
        prompts->buttons.clear();
        exec(u"delete from ReceiverList"_s);
    }
};

// Answered No, the one question leaves the waybill form exactly as it was, over a saved waybill and over one
// the user typed and did not save (its save question answered "don't save").
TEST_F(BatchOverTypedWaybillTest, NoToTheQuestionLeavesTheFormExactlyAsItWas)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved waybill" : "typed unsaved waybill");
        ASSERT_TRUE(openKdd());
        // The form opened again after the one before closed: the user works in it.
        QApplication::setActiveWindow(kdd->window());
        enterSender();
        typeReceiver();
        typeAmount(u"116.5"_s);
        if (saved)
            ASSERT_TRUE(kdd->btSaveCheckClick());
        const int rowsBefore = waybillRows();
        listLongRow();
        const QStringList before = billtest::formFace(kdd);
        prompts->records.clear();
        if (!saved)
            prompts->buttons.enqueue(QMessageBox::No); // don't save
        prompts->buttons.enqueue(QMessageBox::No);     // the one question
        canvas->calls.clear();
        click(list->btStartPrintAll);
        settle();
        EXPECT_EQ(batchAskedToSave(), !saved);
        EXPECT_EQ(prompts->records.size(), saved ? 1 : 2) << prompts->texts().join(u'|').toStdString();
        EXPECT_EQ(begins(), 0);
        EXPECT_EQ(billtest::formFace(kdd), before);
        EXPECT_EQ(text(u"zdSKR"_s), u"手填名称"_s);
        EXPECT_EQ(waybillRows(), rowsBefore);
        // Print selected the same way.
        clickRow(1);
        clickRow(0, Qt::ControlModifier);
        prompts->records.clear();
        if (!saved)
            prompts->buttons.enqueue(QMessageBox::No);
        prompts->buttons.enqueue(QMessageBox::No);
        list->nPrintSel->trigger();
        settle();
        EXPECT_EQ(begins(), 0);
        EXPECT_EQ(billtest::formFace(kdd), before);
        closeWaybill();
    }
}

// Over a typed, unsaved waybill the batch first asks the form's save question: cancel prints nothing and
// keeps the form, save stores the waybill and goes on, don't save goes on without storing it.
TEST_F(BatchOverTypedWaybillTest, ABatchOverAnUnsavedWaybillAsksTheSaveQuestionFirst)
{
    const struct {
        QMessageBox::StandardButton answer;
        bool prints;
        int stored;
    } cases[] = {{QMessageBox::Cancel, false, 0}, {QMessageBox::Yes, true, 1}, {QMessageBox::No, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        ASSERT_TRUE(openKdd());
        // The form opened again after the one before closed: the user works in it.
        QApplication::setActiveWindow(kdd->window());
        enterSender();
        typeReceiver();
        const int rowsBefore = waybillRows();
        listLongRow();
        const QStringList before = billtest::formFace(kdd);
        prompts->records.clear();
        prompts->buttons.enqueue(c.answer);
        prompts->buttons.enqueue(QMessageBox::Yes);
        canvas->calls.clear();
        click(list->btStartPrintAll);
        settle();
        ASSERT_FALSE(prompts->records.isEmpty());
        EXPECT_TRUE(prompts->records.first().text.startsWith(u"是否保存该"_s)) << prompts->texts().join(u'|').toStdString();
        EXPECT_TRUE(batchAskedToSave());
        EXPECT_EQ(begins(), c.prints ? 1 : 0);
        EXPECT_EQ(waybillRows(), rowsBefore + c.stored);
        if (c.stored)
            EXPECT_EQ(scalar(u"select [收件单位] from DataKDDTable order by 1 desc limit 1"_s).toString(), u"手填名称"_s);
        if (c.prints) {
            EXPECT_EQ(printedOf({u"甲公司"_s, u"乙公司"_s}), (QStringList{u"甲公司"_s, u"乙公司"_s}));
            EXPECT_EQ(text(u"zdSKR"_s), u"乙公司"_s);
            EXPECT_EQ(kdd->FCheckID, -1);
        } else {
            EXPECT_EQ(prompts->records.size(), 1) << prompts->texts().join(u'|').toStdString();
            EXPECT_EQ(billtest::formFace(kdd), before);
        }
        closeWaybill();
    }
}

// The batch plays each waybill's page as measured: its texts, positions, fonts and colours are those the form
// prints when it prints the same row on its own.
TEST_F(BatchListTest, AReplayedBatchPrintsWhatTheFormPrintsDirectly)
{
    ASSERT_TRUE(openKdd());
    enterSender();
    exec(u"update ckControl set CtlFontName = '黑体', CtlFontSize = 14, Bold = 1 where CheckTypeID = ? and CtlName = 'ZDSKR'"_s,
         {kdd->FCheckTypeID});
    insertRow(u"甲公司"_s, {{u"电话"_s, u"0571-1"_s}, {u"手机"_s, u"13900000001"_s}, {u"金额大写1"_s, u"116"_s}});
    insertRow(u"乙公司"_s, {{u"内件说明"_s, u"文件"_s}, {u"件数"_s, u"2"_s}, {u"备注"_s, u"轻放"_s}});
    openList();
    canvas->calls.clear();
    click(list->btStartPrintAll);
    ASSERT_EQ(begins(), 1);
    const QList<QList<CanvasCall>> batch = paperPages();
    ASSERT_EQ(batch.size(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        kdd->FLoading = true;
        ASSERT_TRUE(list->SendToCheckByID(QString::number(row + 1)));
        kdd->FLoading = false;
        canvas->calls.clear();
        click(kdd->btPrint1);
        expectSamePage(batch[row], canvas->texts());
    }
}

// Every listed row gone: the batch names them and does nothing else: no save question, no file dialog, no
// document, the form as it was.
TEST_F(BatchListTest, EveryRowRefusedBeginsNoDocument)
{
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    ASSERT_TRUE(openKdd());
    enterReceiver();
    insertRow(u"甲公司"_s);
    insertRow(u"乙公司"_s);
    openList();
    exec(u"delete from ReceiverList"_s);
    const QStringList before = billtest::formFace(kdd);
    const QString file = dir->path() + u"/nothing.pdf"_s;
    prompts->files.enqueue(file);
    prompts->records.clear();
    click(list->btStartPrintAll);
    settle();
    expectNoDocument(kdd, before, file);
    EXPECT_FALSE(batchAskedToSave());
    EXPECT_EQ(prompts->records.size(), 2) << prompts->texts().join(u'|').toStdString();
    EXPECT_TRUE(prompts->saw(u"调用错误，找不到记录，编号=1"_s));
    EXPECT_TRUE(prompts->saw(u"调用错误，找不到记录，编号=2"_s));
    EXPECT_TRUE(list->btStartPrintAll->isEnabled());
}

} // namespace

namespace {

// The batch list through the real dialog service: the waybill form's own modal loop, twice, on the one kept list.
TEST_F(BatchListTest, TheListRunsItsRealModalLoopTwice)
{
    ASSERT_TRUE(openKdd());
    ModalDriver::useRealDialogs();
    insertRow(u"甲公司"_s);
    for (int round = 0; round < 2; ++round) {
        ModalDriver driver;
        int rows = -1;
        driver.on<TfrmMutiPrint>([&](TfrmMutiPrint* l) {
            rows = l->findChild<DbGrid*>()->model()->rowCount();
            l->close();
        });
        driver.start();
        // Through the toolbar button the user sees.
        ASSERT_TRUE(kdd->btMultiPrintS->isVisibleTo(kdd));
        kdd->btMultiPrintS->click();
        EXPECT_TRUE(driver.done()) << "round " << round;
        EXPECT_EQ(rows, 1) << "round " << round;
    }
}

} // namespace
