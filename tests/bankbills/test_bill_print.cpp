// The print job on the recording canvas: what the loop prints, the go-ahead flag, copies and print-and-save.
#include "BillFixture.h"

#include "support/ModalDriver.h"

#include "bankbills/BillBatchJob.h"
#include "core/BatchSequencer.h"
#include "core/PrintEngine.h"
#include "platform/Printers.h"
#include "widgets/InputValue.h"

using namespace billtest;

namespace {

class BillPrintTest : public BillFormTest {
public:
    // Types a remark of two lines.
    void typeRemark(const QString& first, const QString& second)
    {
        auto* memo = control(QStringLiteral("zdRemark"));
        typeChinese(memo, first);
        QTest::keyClick(memo, Qt::Key_Return);
        QInputMethodEvent e;
        e.setCommitString(second);
        QApplication::sendEvent(memo, &e);
    }
    // Answers the number-of-copies prompt by typing into it.
    void answerCopies(const QString& typed)
    {
        prompts->onModal = [typed](QDialog* d) {
            auto* prompt = static_cast<TfrmInputValue*>(d);
            prompt->edtValue->lineEdit()->selectAll();
            for (const QChar c : typed)
                QTest::keyClick(prompt->edtValue, c.toLatin1());
            QTest::keyClick(prompt->edtValue, Qt::Key_Return);
            return prompt->result();
        };
    }
    QList<int> copiesAtBegin() const
    {
        QList<int> out;
        for (const CanvasCall& c : canvas->calls)
            if (c.kind == CanvasCall::Begin)
                out << c.copies;
        return out;
    }
};

TEST_F(BillPrintTest, TheLoopPrintsTheShownValuesOfThePrintedItems)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    enterAmount(QStringLiteral("1234.5"));
    typeRemark(QStringLiteral("第一行"), QStringLiteral("第二行"));
    click(form->FDefChecks[0]);
    // 甲行 hides 自定义4: what it holds is not printed.
    form->setFieldText(QStringLiteral("zdDef4"), QStringLiteral("隐藏的值"));
    type(control(QStringLiteral("zdDef3")), QStringLiteral("D3"));
    ASSERT_EQ(form->fieldText(QStringLiteral("zdInComp")), TBillForm::kPayeePlaceholder);

    click(form->btPrint1);

    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(canvas->calls.last().kind, CanvasCall::End);
    EXPECT_TRUE(form->lastJobPrinted());
    EXPECT_FALSE(AppCore::instance().printGoAhead);
    const QStringList texts = printed();
    for (const char* expected : {"出票单位", "壹仟贰佰叁拾肆元伍角整", "1234.50", "￥1234.50", "第一行", "第二行", "D3", "2026",
                                 "12", "14", "2026年12月14日"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << texts.join('|').toStdString();
    // Ticked item prints its mark, the unticked ones nothing.
    EXPECT_EQ(texts.count(QStringLiteral("√")), 1);
    // The placeholder never prints, and the box is empty afterwards.
    EXPECT_FALSE(texts.join(QString()).contains(QStringLiteral("单击我")));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QString());
    EXPECT_FALSE(texts.contains(QStringLiteral("隐藏的值")));
    // The date picker and the shapes print nothing, whatever their rows say.
    EXPECT_FALSE(texts.contains(QStringLiteral("2026-12-14")));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(BillPrintTest, WhatPrintsDoesNotDependOnTheWindowBeingOnScreen)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    form->setFieldText(QStringLiteral("zdDef4"), QStringLiteral("隐藏的值"));
    main->hide();
    settle();
    ASSERT_FALSE(form->isVisible());
    form->btPrint1Click();
    EXPECT_TRUE(printed().contains(QStringLiteral("出票单位")));
    EXPECT_FALSE(printed().contains(QStringLiteral("隐藏的值")));
}

TEST_F(BillPrintTest, TheWholePrintOffsetShiftsEveryItem)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    exec(QStringLiteral("update CKTypeTable set XMove = 50, YMove = -20 where CheckTypeID = 901"));
    click(form->btPrint1);
    const CanvasCall after = canvas->texts().value(0);
    ASSERT_EQ(after.text, QStringLiteral("出票单位"));
    // The drawer's row stands at 100, 200 (0.1 mm).
    EXPECT_EQ(after.x, deviceX(*canvas, TenthMm(150)).value);
    EXPECT_EQ(after.y, deviceY(*canvas, TenthMm(180)).value);
}

TEST_F(BillPrintTest, AFieldHiddenByItsOptionPrintsNothingOnEveryTemplate)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    click(form->cfgNoPrtOutter);
    click(form->btPrint1);
    EXPECT_FALSE(printed().contains(QStringLiteral("出票单位")));
    EXPECT_TRUE(printed().contains(QStringLiteral("收款单位")));
    // The next template shows the drawer, but the option is still ticked.
    choose(form->cbFirstTypeName, QStringLiteral("乙行"));
    canvas->clear();
    click(form->btPrint1);
    EXPECT_FALSE(printed().contains(QStringLiteral("出票单位")));
    // Unticking places the fields again where the template shows them.
    click(form->cfgNoPrtOutter);
    canvas->clear();
    click(form->btPrint1);
    EXPECT_TRUE(printed().contains(QStringLiteral("出票单位")));
}

TEST_F(BillPrintTest, NothingPrintsWithoutTheGoAhead)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));

    // No printer installed.
    const QStringList installed = AppCore::instance().printerList();
    AppCore::instance().printerList().clear();
    click(form->btPrint1);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("你需要安装打印机才能打印！")});
    AppCore::instance().printerList() = installed;

    // The template row is gone.
    prompts->records.clear();
    exec(QStringLiteral("update CKTypeTable set CheckTypeID = 991 where CheckTypeID = 901"));
    click(form->btPrint1);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("Err:\"甲行\"没有进行初始化，无法取得整体打印偏移量！")});
    exec(QStringLiteral("update CKTypeTable set CheckTypeID = 901 where CheckTypeID = 991"));

    // The printer set-up before printing is cancelled: no message, nothing printed.
    prompts->records.clear();
    AppCore::instance().popPrinterSetup = true;
    AppCore::instance().setCurrentPrinter(kPdfPrinterName);
    prompts->printerSetups.enqueue(false);
    click(form->btPrint1);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_EQ(prompts->records.value(0).kind, QStringLiteral("printer"));

    // A job step outside a prepared job does nothing.
    form->PrinterTransBegin(1);
    form->SendCheckToPrinter(-2);
    form->PrinterTransEnd();

    EXPECT_EQ(begins(), 0);
    EXPECT_TRUE(printed().isEmpty());

    // With the dialog confirmed the bill prints.
    prompts->printerSetups.enqueue(true);
    click(form->btPrint1);
    EXPECT_EQ(begins(), 1);
    EXPECT_TRUE(printed().contains(QStringLiteral("出票单位")));
}

TEST_F(BillPrintTest, RepeatedCopiesArePrinterCopiesOfOnePage)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    for (const char* typed : {"3", "0", "1"}) {
        answerCopies(QString::fromLatin1(typed));
        click(form->btMultiPrintF);
    }
    EXPECT_EQ(copiesAtBegin(), (QList<int>{3, 1, 1}));
    // Face and counterfoil, once per job.
    EXPECT_EQ(printed().count(QStringLiteral("出票单位")), 2 * 3);
    // Cancelling the prompt prints nothing.
    prompts->onModal = nullptr;
    click(form->btMultiPrintF);
    EXPECT_EQ(begins(), 3);
    EXPECT_TRUE(form->btPrint1->isEnabled());
    EXPECT_TRUE(form->btMultiPrintF->isEnabled());
}

TEST_F(BillPrintTest, CopiesTypedOverTheShownDefaultReplaceIt)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    // The real prompt runs its own modal loop; the user types over its default without selecting it first.
    struct Typed {
        const char* keys;
        int copies;
    };
    for (const Typed t : {Typed{"3", 3}, Typed{"12", 12}}) {
        SCOPED_TRACE(t.keys);
        canvas->calls.clear();
        ModalDriver driver;
        QString shown, selected;
        driver.on<TfrmInputValue>([&](TfrmInputValue* prompt) {
            QApplication::setActiveWindow(prompt);
            QWidget* typed = QApplication::focusWidget();
            ASSERT_TRUE(typed && prompt->isAncestorOf(typed));
            shown = prompt->edtValue->currentText();
            selected = prompt->edtValue->lineEdit()->selectedText();
            for (const char* k = t.keys; *k; ++k)
                QTest::keyClick(typed, *k);
            QTest::keyClick(typed, Qt::Key_Return);
        });
        prompts->onModal = [&](QDialog* d) {
            driver.start();
            return d->exec();
        };
        click(form->btMultiPrintF);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(shown, QStringLiteral("1"));
        EXPECT_EQ(selected, QStringLiteral("1")) << "the default is selected";
        EXPECT_EQ(copiesAtBegin(), QList<int>{t.copies});
        EXPECT_EQ(printed().count(QStringLiteral("出票单位")), 2);
    }
}

TEST_F(BillPrintTest, PrintAndSaveSavesOnlyAfterTheJobWentThrough)
{
    exec(QStringLiteral("insert into DataTestTable ([票据编号], [票据状态]) values ('A001', '未用')"));
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    enterAmount(QStringLiteral("88"));
    choose(control<QComboBox>(QStringLiteral("zdPJBH")), QStringLiteral("A001"));
    // The document does not start (a PDF printer whose file dialog was cancelled, a queue gone).
    canvas->beginResult = false;
    click(form->btPrintAndSave);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(form->lastJobPrinted());
    // The chosen number took over its registered row.
    EXPECT_EQ(form->FCheckID, 1);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdPJBH")), QStringLiteral("A001"));
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();

    // Trying again prints, saves once, and leaves a new unsaved copy.
    canvas->beginResult = true;
    click(form->btPrintAndSave);
    EXPECT_TRUE(form->lastJobPrinted());
    // The registered row holds the bill now, marked used.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DataTestTable where [金额] = '88.00' and [票据状态] = '已用'")).toInt(), 1);
    EXPECT_EQ(form->FCheckID, -1);
    EXPECT_FALSE(form->FSaved);
    EXPECT_FALSE(form->btSaveAs->isEnabled());
    EXPECT_TRUE(form->btPrintAndSave->isEnabled());
    EXPECT_TRUE(form->FShowSaveMsg);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdPJBH")), QString());
    EXPECT_EQ(control<QComboBox>(QStringLiteral("zdPJBH"))->count(), 0);
    EXPECT_TRUE(prompts->texts().isEmpty()) << "print-and-save saves without its message";
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
}

TEST_F(BillPrintTest, PrintAndSaveOfAnUnchangedBillPrintsAndSaysSo)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    click(form->btSaveCheck);
    ASSERT_TRUE(form->FSaved);
    prompts->records.clear();
    click(form->btPrintAndSave);
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("没有改动,无需保存~")});
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(form->FCheckID, -1);
}

TEST_F(BillPrintTest, PrintAndSaveAfterAFailedSaveKeepsTheBill)
{
    exec(QStringLiteral("insert into DataTestTable ([票据编号], [票据状态]) values ('A001', '未用')"));
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    enterAmount(QStringLiteral("88"));
    choose(control<QComboBox>(QStringLiteral("zdPJBH")), QStringLiteral("A001"));
    // Another program holds the history table: the save fails.
    exec(QStringLiteral("create trigger refuse before update on DataTestTable begin select raise(abort, 'locked'); end"));
    prompts->records.clear();
    click(form->btPrintAndSave);
    EXPECT_TRUE(form->lastJobPrinted());
    EXPECT_EQ(rows(), 1);
    ASSERT_EQ(prompts->records.size(), 1) << prompts->texts().join('|').toStdString();
    EXPECT_TRUE(prompts->records[0].text.contains(QStringLiteral("locked")));
    // The draft is not turned into a new one: its number and its contents wait for the next save.
    EXPECT_EQ(form->fieldText(QStringLiteral("zdPJBH")), QStringLiteral("A001"));
    EXPECT_FALSE(form->FSaved);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdJEXX")), QStringLiteral("88.00"));
    EXPECT_TRUE(form->btPrintAndSave->isEnabled());
}

TEST_F(BillPrintTest, AnItemThatFailsIsReportedAndTheBillStillPrintsAndSaves)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("收款单位"));
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    // A wrap width the engine cannot read makes that item fail.
    exec(QStringLiteral("update ckControl set BreakNum = '99999999999' where CheckTypeID = 901 and CtlName = 'ZDINCOMP'"));
    prompts->records.clear();
    click(form->btPrintAndSave);
    EXPECT_EQ(prompts->texts().count(QStringLiteral("打印ZDINCOMP出现错误！")), 1);
    EXPECT_TRUE(form->lastJobPrinted());
    int ends = 0, aborts = 0;
    for (const CanvasCall& c : canvas->calls) {
        ends += c.kind == CanvasCall::End;
        aborts += c.kind == CanvasCall::Abort;
    }
    EXPECT_EQ(ends, 1) << "the job ends normally";
    EXPECT_EQ(aborts, 0);
    EXPECT_TRUE(printed().contains(QStringLiteral("出票单位"))) << "the other items print";
    // The payee prints on the counterfoil only.
    EXPECT_EQ(printed().count(QStringLiteral("收款单位")), 1);
    EXPECT_EQ(rows(), 1) << "print and save saves the bill";
}

TEST_F(BillPrintTest, AFailingItemIsReportedOncePerJobOfManyBills)
{
    form = open();
    ASSERT_TRUE(form);
    exec(QStringLiteral("update ckControl set BreakNum = '99999999999' where CheckTypeID = 901 and CtlName = 'ZDOUTCOMP'"));
    const QStringList drawers{QStringLiteral("甲单位"), QStringLiteral("乙单位"), QStringLiteral("丙单位")};
    prompts->records.clear();
    const BatchSteps steps = billJobSteps(form, [this, &drawers](int row) {
        form->setOutComp(drawers.value(row));
        form->setInComp(drawers.value(row) + QStringLiteral("收"));
        return true;
    });
    const BatchResult result = BatchSequencer::run(int(drawers.size()), steps);
    EXPECT_TRUE(result.begun);
    EXPECT_EQ(result.printed, 3);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("打印ZDOUTCOMP出现错误！")});
    EXPECT_TRUE(form->lastJobPrinted());
    for (const QString& d : drawers)
        EXPECT_TRUE(printed().contains(d + QStringLiteral("收"))) << d.toStdString();
    // The next job names the item again.
    prompts->records.clear();
    click(form->btPrint1);
    EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("打印ZDOUTCOMP出现错误！")});
}

// Text that would land outside its print box is named before anything reaches the paper: No drops the
// document, Yes prints it as it is; a batch names the rows.
TEST_F(BillPrintTest, TextOutsideItsBoxIsNamedOnceBeforeTheJobReachesThePaper)
{
    form = open();
    ASSERT_TRUE(form);
    exec(QStringLiteral("update ckControl set CtlW = 300, CtlH = 60 where CheckTypeID = 901 and CtlName = 'ZDOUTCOMP'"));
    const auto count = [this](CanvasCall::Kind kind) {
        int n = 0;
        for (const CanvasCall& c : canvas->calls)
            n += c.kind == kind;
        return n;
    };
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("出票单位"));
    prompts->records.clear();
    click(form->btPrint1);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form->lastJobPrinted());

    const QString longName = QStringLiteral("棠鹭市某某某某某某某某进出口贸易有限责任公司第一分公司");
    form->setOutComp(longName);
    const QString question = QStringLiteral("以下项目超出打印框：ZDOUTCOMP\n\n仍要照此打印吗？（选“否”返回修改）");
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        canvas->calls.clear();
        prompts->records.clear();
        prompts->buttons.enqueue(answer);
        click(form->btPrint1);
        EXPECT_EQ(prompts->texts(), QStringList{question});
        EXPECT_EQ(form->lastJobPrinted(), answer == QMessageBox::Yes);
        EXPECT_EQ(count(CanvasCall::End), answer == QMessageBox::Yes ? 1 : 0);
        EXPECT_EQ(count(CanvasCall::Abort), answer == QMessageBox::No ? 1 : 0);
    }
    EXPECT_TRUE(printed().contains(longName));

    // A batch names each row whose items do not fit, once for the whole job and before it begins: No begins
    // nothing, Yes prints every row without asking again.
    const QStringList drawers{QStringLiteral("甲单位"), longName, QStringLiteral("丙单位"), longName};
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "batch No" : "batch Yes");
        const bool yes = answer == QMessageBox::Yes;
        canvas->calls.clear();
        prompts->records.clear();
        // The bill on the form was changed and not saved: the batch asks to save it first.
        prompts->buttons.enqueue(QMessageBox::No);
        prompts->buttons.enqueue(answer);
        const BatchSteps steps = billJobSteps(form, [this, &drawers](int row) {
            form->setOutComp(drawers.value(row));
            return true;
        });
        const BatchResult result = BatchSequencer::run(int(drawers.size()), steps);
        EXPECT_EQ(result.printed, yes ? 4 : 0);
        EXPECT_TRUE(result.copied);
        ASSERT_EQ(prompts->texts().size(), 2) << prompts->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(prompts->texts().first().startsWith(QStringLiteral("是否保存该")));
        EXPECT_TRUE(prompts->texts().last().startsWith(QStringLiteral("以下项目超出打印框：\n第2行：ZDOUTCOMP\n第4行：ZDOUTCOMP\n")))
            << prompts->texts().last().toStdString();
        EXPECT_EQ(count(CanvasCall::Begin), yes ? 1 : 0);
        EXPECT_EQ(count(CanvasCall::End), yes ? 1 : 0);
        EXPECT_EQ(count(CanvasCall::Abort), 0);
        EXPECT_EQ(printed().contains(longName), yes);
        EXPECT_EQ(form->lastJobPrinted(), yes);
    }
}

} // namespace
