// The acceptance-draft form on the shipped templates, driven as a user does.
#include "DivaFixture.h"

#include "support/PdfBoxes.h"

#include "bankbills/DivaRules.h"
#include "core/DueReminder.h"
#include "core/LayoutCache.h"
#include "platform/PrintFonts.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"

#include <QStandardPaths>

using namespace divatest;
using namespace Qt::StringLiterals;

namespace {

const QString kDueFormat = DivaRules::kDueDateFormatMessage;

TEST_F(DivaTest, OpensOnTheDefaultTemplateWithItsOptions)
{
    ASSERT_TRUE(openDiva());
    EXPECT_EQ(diva->objectName(), "fmCheckDIVA");
    EXPECT_EQ(diva->FCheckTypeID, kBankDraft);
    EXPECT_EQ(diva->cbFirstTypeName->currentText(), "银行承兑汇票");
    EXPECT_EQ(diva->windowTitle(), "承兑汇票（银行承兑汇票）-ID=-1");
    EXPECT_EQ(text("zdInComp"), TBillForm::kPayeePlaceholder);
    EXPECT_TRUE(diva->cfgDateChinese->isChecked());
    // The picture prints 人民币 before the capital amount, so the template ships the option off.
    EXPECT_FALSE(diva->cfgJEDXRMBChecked->isChecked());
    EXPECT_FALSE(diva->cfgJEDXYuan->isChecked());
    EXPECT_EQ(diva->cfgJEDXYuan->text(), "大写圆");
    EXPECT_TRUE(diva->cfgMiniYear->isHidden());
    // The options in their two rows, each row on one line where the form is as wide as the picture.
    const auto middle = [](QWidget* w) { return w->geometry().center().y(); };
    EXPECT_NEAR(middle(diva->btRmember), middle(diva->cfgDateChinese), 1);
    EXPECT_EQ(middle(diva->cfgNoPrtJEDX), middle(diva->cfgNoPrtDate));
    EXPECT_GT(diva->cfgNoPrtDate->y(), diva->btRmember->geometry().bottom());
    EXPECT_EQ(diva->cfgMoneyType->currentText(), "人民币");
    EXPECT_TRUE(diva->btMultiPrintS->isVisible());
    EXPECT_FALSE(diva->bt2CheckJZD->isVisible());
    // The issue date in capitals, the due-date list, and no amount yet.
    EXPECT_EQ(text("zdNian") + text("zdYue") + text("zdRi"), "贰零贰陆壹拾贰壹拾肆");
    QStringList list;
    for (int i = 0; i < ctl<QComboBox>("zdTimeOutDate")->count(); ++i)
        list << ctl<QComboBox>("zdTimeOutDate")->itemText(i);
    EXPECT_EQ(list, DivaRules::dueDateChoices());
    EXPECT_EQ(text("zdTimeOutDate"), "");
    EXPECT_TRUE(cells().join(QString()).isEmpty());
    // The template places what it prints; the fields it lacks stay hidden.
    for (const char* shown : {"zdOutComp", "zdOutBankNO", "zdOutBankAddr", "zdCDXYBH", "zdTimeOutDate", "zdJEDX", "zdQY"})
        EXPECT_TRUE(diva->fieldShown(QString::fromLatin1(shown))) << shown;
    for (const char* hidden : {"zdJEXX", "zdRemark", "zdDef1"})
        EXPECT_FALSE(diva->fieldShown(QString::fromLatin1(hidden))) << hidden;
    // A fresh database asks no due-date question.
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(DivaTest, FillSaveAndPrintOneDraft)
{
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    EXPECT_EQ(text("zdOutBank"), "示例银行城东支行");
    EXPECT_EQ(text("zdOutBankAcct"), "6200001234567890");
    EXPECT_EQ(text("zdOutBankNO"), "102100000001");
    EXPECT_EQ(text("zdOutBankAddr"), "示例市城东路1号");
    // The payee by mnemonic code and Enter.
    typeAndEnter("zdInComp", "YLKJ");
    EXPECT_EQ(text("zdInComp"), "样例科技有限公司");
    EXPECT_EQ(text("zdInBank"), "样例银行高新支行");
    EXPECT_EQ(text("zdInBankAcct"), "6200009876543210");
    enterDiva("1234.5");
    typeAndEnter("zdTimeOutDate", "+90");
    EXPECT_EQ(text("zdTimeOutDate"), "贰零贰柒年零叁月壹拾肆日");
    type(ctl("zdCDXYBH"), "CD2026-001");
    type(ctl("zdPJBH"), "00012345");

    click(diva->btSaveCheck);
    ASSERT_EQ(draftRows(), 1);
    const int id = diva->FCheckID;
    EXPECT_GT(id, 0);
    EXPECT_TRUE(prompts->saw("新承兑汇票保存成功！ "));
    EXPECT_EQ(diva->windowTitle(), QString("承兑汇票(银行承兑汇票)-ID=%1").arg(id));
    struct Stored {
        const char* column;
        QString value;
    } expected[] = {
        {"模板种类", "银行承兑汇票"},   {"票据状态", "已用"},           {"票据编号", "00012345"},
        {"币种", "人民币"},             {"金额", "1234.50"},             {"出票日期", "2026-12-14"},
        {"承兑协议号", "CD2026-001"},   {"汇票到期日", "贰零贰柒年零叁月壹拾肆日"}, {"到期日期", "2027-03-14"},
        {"收款人全称", "样例科技有限公司"}, {"收款人开户行", "样例银行高新支行"}, {"收款人账号", "6200009876543210"},
        {"出票人全称", "棠鹭贸易有限公司"}, {"出票人账号", "6200001234567890"}, {"付款行名称", "示例银行城东支行"},
        {"付款行行号", "102100000001"}, {"付款行地址", "示例市城东路1号"},
    };
    for (const Stored& s : expected)
        EXPECT_EQ(draftColumn(id, QString::fromUtf8(s.column)), s.value) << s.column;

    // Printed at each item's position plus the template's offset.
    exec("update CKTypeTable set XMove = 30, YMove = -10 where CheckTypeID = 1");
    prompts->records.clear();
    click(diva->btPrint1);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
    const QMap<QString, QString> values = {
        {"ZDPJBH", "00012345"},        {"ZDNIAN", "贰零贰陆"},         {"ZDYUE", "壹拾贰"},
        {"ZDRI", "壹拾肆"},            {"ZDOUTCOMP", "棠鹭贸易有限公司"}, {"ZDOUTBANKACCT", "6200001234567890"},
        {"ZDOUTBANK", "示例银行城东支行"}, {"ZDINCOMP", "样例科技有限公司"}, {"ZDINBANKACCT", "6200009876543210"},
        {"ZDINBANK", "样例银行高新支行"}, {"ZDJEDX", "壹仟贰佰叁拾肆元伍角整"}, {"ZDWY", "￥"},
        {"ZDQY", "1"}, {"ZDBY", "2"}, {"ZDSY", "3"}, {"ZDY", "4"}, {"ZDJ", "5"}, {"ZDF", "0"},
        {"ZDTIMEOUTDATE", "贰零贰柒年零叁月壹拾肆日"}, {"ZDCDXYBH", "CD2026-001"},
        {"ZDOUTBANKNO", "102100000001"}, {"ZDOUTBANKADDR", "示例市城东路1号"},
    };
    QList<std::tuple<QString, int, int>> want;
    QSqlQuery q(billtest::db());
    ASSERT_TRUE(Db::exec(q, "select CtlName, CtlX, CtlY from ckControl where CheckTypeID = 1", {}));
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!values.contains(name))
            continue;
        // The currency sign sits 1 mm left of its cell.
        const int shift = values[name] == "￥" ? -10 : 0;
        want << std::make_tuple(values[name], deviceX(*canvas, TenthMm(q.value(1).toInt() + 30 + shift)).value,
                                deviceY(*canvas, TenthMm(q.value(2).toInt() - 10)).value);
    }
    ASSERT_EQ(want.size(), values.size());
    QList<std::tuple<QString, int, int>> got;
    for (const CanvasCall& c : canvas->texts())
        got << std::make_tuple(c.text, c.x, c.y);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(canvas->calls.last().kind, CanvasCall::End);
    // The job is set up on the template's paper.
    EXPECT_EQ(canvas->paperSize, QSizeF(175, 95));
    // Printing saves nothing.
    EXPECT_EQ(draftRows(), 1);
}

// One draft printed job after job lands at the same device points, whatever printed in between: each job
// starts from a fresh canvas, so the first item never reads the font the last job left.
TEST_F(DivaTest, TheSameDraftPrintsAtTheSamePlacesJobAfterJob)
{
    canvas->averageWidth = [](const PrintFont& f) { return printerAverageCharWidth(f, 360); };
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    typeAndEnter("zdInComp", "YLKJ");
    enterDiva("1234.5");
    click(diva->btSaveCheck);
    const auto printed = [&] {
        canvas->clear();
        click(diva->btPrint1);
        QList<std::tuple<QString, int, int>> out;
        for (const CanvasCall& c : canvas->texts())
            out << std::make_tuple(c.text, c.x, c.y);
        return out;
    };
    const auto another = [&](int size) {
        // A job of another kind that ends on a large bold face.
        ASSERT_TRUE(canvas->begin());
        printTextAt(*canvas, TenthMm(100), TenthMm(100), "X", "黑体", "", size, 1, 0, 0);
        ASSERT_TRUE(canvas->end());
    };
    const auto first = printed();
    ASSERT_GT(first.size(), 15);
    for (int size : {28, 6, 16}) {
        another(size);
        EXPECT_EQ(printed(), first) << "after a job ending on 黑体 " << size;
    }
}

// The issue's road: the shipped draft printed to "PDF 文件" gives a page of the draft's own paper, with the
// capital amount in its row and ￥ in the cell left of the highest digit.
TEST_F(DivaTest, PrintsToThePdfPrinterOnTheDraftsPaper)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    enterDiva(u"1234.5"_s);
    const QString file = dir->path() + u"/draft.pdf"_s;
    prompts->files.enqueue(file);
    click(diva->btPrint1);
    const QList<PdfPage> pages = readPdfBoxes(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NEAR(pages[0].width, 175, 0.2);
    EXPECT_NEAR(pages[0].height, 95, 0.2);
    // 金额 row 43-55 mm, the words after the 人民币（大写） label (40 mm), the cells from 116.1 mm, 4.9 mm each.
    // The font's text mapping reads 角 as the radical ⻆.
    const PdfWord* words = nullptr;
    for (const PdfWord& w : pages[0].words) {
        if (w.text.startsWith(u"壹仟贰佰叁拾肆元伍"_s) && w.text.size() == 11)
            words = &w;
    }
    ASSERT_NE(words, nullptr) << wordsOf(pages[0]);
    EXPECT_GE(words->x, 40.5);
    EXPECT_LE(words->right, 115.5);
    EXPECT_GE(words->y, 43.5);
    EXPECT_LE(words->bottom, 54.5);
    const double wan = 116.1 + 4 * 4.9; // 万, left of 千 where the 1 stands
    bool sign = false;
    for (const PdfWord& w : pages[0].words) {
        if (w.text.normalized(QString::NormalizationForm_KC) == u"¥"_s) {
            sign = true;
            EXPECT_GE(w.x, wan - 0.05);
            EXPECT_LE(w.right, wan + 4.9 + 0.05);
        }
    }
    EXPECT_TRUE(sign) << wordsOf(pages[0]);
}

TEST_F(DivaTest, APayeeStillShowingThePlaceholderIsSavedAndPrintedEmpty)
{
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    enterDiva("88");
    click(diva->btSaveCheck);
    ASSERT_EQ(draftRows(), 1);
    EXPECT_EQ(draftColumn(diva->FCheckID, "收款人全称"), "");
    EXPECT_EQ(draftColumn(diva->FCheckID, "到期日期"), "");
    EXPECT_EQ(draftColumn(diva->FCheckID, "汇票到期日"), "");
    click(diva->btPrint1);
    EXPECT_FALSE(printed().join(QString()).contains("单击我"));
    EXPECT_TRUE(printed().contains("棠鹭贸易有限公司"));
}

TEST_F(DivaTest, DueDateBoxConvertsOnEnterAndOnLeaving)
{
    ASSERT_TRUE(openDiva());
    setIssueDate(QDate(2015, 1, 1));
    typeAndEnter("zdTimeOutDate", "+180");
    EXPECT_EQ(text("zdTimeOutDate"), "贰零壹伍年零陆月零叁拾日");
    // Leaving the box converts too; "." "/" and "-" forms give the same date.
    for (const char* typed : {"2015.10.10", "2015/10/10", "2015-10-10"}) {
        retype(ctl("zdTimeOutDate"), QString::fromLatin1(typed));
        click(ctl("zdCDXYBH"));
        EXPECT_EQ(text("zdTimeOutDate"), "贰零壹伍年零壹拾月零壹拾日") << typed;
    }
    // A text in capitals is never converted again.
    typeAndEnter("zdTimeOutDate", "+5");
    setIssueDate(QDate(2016, 1, 1));
    EXPECT_EQ(text("zdTimeOutDate"), "贰零壹伍年零壹月零陆日");
    diva->zdTimeOutDateExit();
    EXPECT_EQ(text("zdTimeOutDate"), "贰零壹伍年零壹月零陆日");
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(DivaTest, AnUnreadableDueDateIsReportedAndKeptInTheBox)
{
    ASSERT_TRUE(openDiva());
    typeAndEnter("zdTimeOutDate", "2015-13-40");
    ASSERT_EQ(prompts->texts(), QStringList{kDueFormat});
    EXPECT_EQ(text("zdTimeOutDate"), "2015-13-40");
    EXPECT_EQ(QApplication::focusWidget(), ctl("zdTimeOutDate"));
    EXPECT_EQ(ctl<QComboBox>("zdTimeOutDate")->lineEdit()->selectedText(), "2015-13-40");
}

TEST_F(DivaTest, ADueDateThatCannotBeReadBackStillSavesTheDraft)
{
    ASSERT_TRUE(openDiva());
    enterDiva("10");
    // A hand-edited text with 年 stays as typed and does not read back into a date.
    typeAndEnter("zdTimeOutDate", "明年3月");
    ASSERT_EQ(text("zdTimeOutDate"), "明年3月");
    click(diva->btSaveCheck);
    ASSERT_EQ(draftRows(), 1);
    EXPECT_TRUE(prompts->saw("到期日期保存失败,可能影响到期提醒,"));
    EXPECT_TRUE(prompts->saw("新承兑汇票保存成功！ "));
    EXPECT_EQ(draftColumn(diva->FCheckID, "汇票到期日"), "明年3月");
    EXPECT_TRUE(scalar("select [到期日期] from DataDIVATable").isNull());
    EXPECT_EQ(draftColumn(diva->FCheckID, "金额"), "10.00");
}

TEST_F(DivaTest, AmountWithCurrencyAndCircleOptions)
{
    ASSERT_TRUE(openDiva());
    enterDiva("1234.5");
    EXPECT_EQ(text("zdJEDX"), "壹仟贰佰叁拾肆元伍角整");
    click(diva->cfgJEDXRMBChecked);
    EXPECT_EQ(text("zdJEDX"), "人民币壹仟贰佰叁拾肆元伍角整");
    EXPECT_EQ(text("zdJEXX"), "1234.50");
    EXPECT_EQ(cells(), (QStringList{"", "", "", "", "￥", "1", "2", "3", "4", "5", "0"}));
    click(diva->cfgJEDXYuan);
    EXPECT_EQ(text("zdJEDX"), "人民币壹仟贰佰叁拾肆圆伍角整");
    choose(diva->cfgMoneyType, "美元");
    EXPECT_EQ(text("zdJEDX"), "人民币美圆壹仟贰佰叁拾肆圆伍角整");
    EXPECT_EQ(cells(), (QStringList{"", "", "", "", "USD", "1", "2", "3", "4", "5", "0"}));
    click(diva->cfgJEDXYuan);
    click(diva->cfgJEDXRMBChecked);
    EXPECT_EQ(text("zdJEDX"), "美元壹仟贰佰叁拾肆元伍角整");
    choose(diva->cfgMoneyType, "人民币");
    EXPECT_EQ(text("zdJEDX"), "壹仟贰佰叁拾肆元伍角整");
    click(diva->cfgNoPrtSheep);
    EXPECT_EQ(cells(), (QStringList{"", "", "", "", "", "1", "2", "3", "4", "5", "0"}));
}

TEST_F(DivaTest, ZeroIsAnAmountAndAnEmptyBoxIsNone)
{
    ASSERT_TRUE(openDiva());
    enterDiva("0");
    EXPECT_EQ(text("zdJEXX"), "0.00");
    EXPECT_EQ(text("zdJEDX"), "零元整");
    EXPECT_EQ(cells(), (QStringList{"", "", "", "", "", "", "", "", "￥", "0", "0"}));
    enterDiva("0.5");
    EXPECT_EQ(cells(), (QStringList{"", "", "", "", "", "", "", "", "￥", "5", "0"}));
    // Emptying the input box empties every amount field.
    click(ctl("zdJEDX"));
    diva->inputJEXX->selectAll();
    QTest::keyClick(diva->inputJEXX, Qt::Key_Backspace);
    QTest::keyClick(diva->inputJEXX, Qt::Key_Return);
    EXPECT_EQ(text("zdJEXX"), "");
    EXPECT_EQ(text("zdJEDX"), "");
    EXPECT_TRUE(cells().join(QString()).isEmpty());
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST_F(DivaTest, ARefusedAmountKeepsTheLastAmountInTheFields)
{
    ASSERT_TRUE(openDiva());
    enterDiva("1234.5");
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"12.3.4", "金额只能为数值，例如：123.50  ！"},
        {"1000000000", "金额值必须介于0~1,000,000,000之间！"},
        {"999999999.995", "金额值必须介于0~1,000,000,000之间！"},
    };
    for (const Case& c : cases) {
        prompts->records.clear();
        enterDiva("");
        diva->inputJEXX->setText(QString::fromLatin1(c.typed));
        diva->inputJEXXExit();
        ASSERT_EQ(prompts->records.size(), 1) << c.typed;
        EXPECT_EQ(prompts->records[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts->records[0].caption, "金额输入");
        EXPECT_EQ(text("zdJEDX"), "壹仟贰佰叁拾肆元伍角整") << c.typed;
        EXPECT_EQ(cells().join(QString()), "￥123450") << c.typed;
        enterDiva("1234.5");
    }
    // The largest amount fills every integer cell.
    enterDiva("");
    diva->inputJEXX->setText("999999999.99");
    diva->inputJEXXExit();
    EXPECT_EQ(cells(), (QStringList{"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9"}));
}

TEST_F(DivaTest, AKeyInADigitCellOpensTheAmountEditor)
{
    ASSERT_TRUE(openDiva());
    enterDiva("5");
    QWidget* cell = ctl("zdQY");
    click(cell);
    QTest::keyClick(cell, Qt::Key_7);
    EXPECT_TRUE(prompts->saw("金额输入方式：大写金额里面输入小写数字按回车键！"));
    EXPECT_TRUE(diva->inputJEXX->isVisible());
    EXPECT_EQ(diva->inputJEXX->geometry(), ctl("zdJEDX")->geometry());
    EXPECT_EQ(text("zdQY"), "");
}

TEST_F(DivaTest, ClicksSelectTheWholeTextOfTheAgreementPayeeAndDueDate)
{
    ASSERT_TRUE(openDiva());
    diva->setFieldText("zdCDXYBH", "AB 12");
    QLineEdit* agreement = ctl<QLineEdit>("zdCDXYBH");
    QTest::mouseClick(agreement, Qt::LeftButton, {}, QPoint(3, agreement->height() / 2));
    EXPECT_EQ(agreement->selectedText(), "AB 12");
    for (const char* name : {"zdInComp", "zdTimeOutDate"}) {
        QLineEdit* e = ctl<QComboBox>(QString::fromLatin1(name))->lineEdit();
        e->setText("甲 乙 丙");
        QTest::mouseDClick(e, Qt::LeftButton, {}, QPoint(3, e->height() / 2));
        EXPECT_EQ(e->selectedText(), "甲 乙 丙") << name;
    }
}

TEST_F(DivaTest, NamesAreLookedUpOnAChoiceOrEnterNotWhileTyping)
{
    ASSERT_TRUE(openDiva());
    // Typing a full name fills nothing else.
    typeChinese(ctl("zdInComp"), "样例科技有限公司");
    EXPECT_EQ(text("zdInBank"), "");
    // Enter on an unknown name moves to the account box.
    typeAndEnter("zdInComp", "NOSUCH");
    EXPECT_EQ(text("zdInComp"), "NOSUCH");
    EXPECT_EQ(QApplication::focusWidget(), ctl("zdInBankAcct"));
    // The drawer by mnemonic.
    typeAndEnter("zdOutComp", "TLMY");
    EXPECT_EQ(text("zdOutComp"), "棠鹭贸易有限公司");
    EXPECT_EQ(text("zdOutBankNO"), "102100000001");
    // Code setting a name, as the batch list does, keeps the account it set.
    diva->setFieldText("zdOutBankAcct", "1111");
    diva->setFieldText("zdOutComp", "样例科技有限公司");
    EXPECT_EQ(text("zdOutBankAcct"), "1111");
    // A typed account looks up no bank.
    retype(ctl("zdInBankAcct"), "6200001234567890");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(text("zdInBank"), "");
}

TEST_F(DivaTest, TheRedCirclesOpenThePickerWithTheDraftsTitles)
{
    ASSERT_TRUE(openDiva());
    QStringList titles;
    prompts->onModal = [&](QDialog* d) {
        titles << d->windowTitle();
        return 0;
    };
    QTest::mouseClick(ctl("shpHKR"), Qt::LeftButton);
    QTest::mouseClick(ctl("shpskr"), Qt::LeftButton);
    EXPECT_EQ(titles, (QStringList{"选取付款人", "选取收款人"}));
    // A cancelled picker changes nothing.
    EXPECT_EQ(text("zdInComp"), TBillForm::kPayeePlaceholder);
}

TEST_F(DivaTest, ReopenUsedAndUnusedDrafts)
{
    exec("insert into DataDIVATable ([流水号], [模板种类], [票据状态], [币种], [金额], [出票日期], [承兑协议号], "
         "[汇票到期日], [收款人全称], [出票人全称], [付款行行号], [付款行地址]) values "
         "(7, '商业承兑汇票', '已用', '美元', '20.00', '2026-01-05', 'A-1', '贰零贰陆年零叁月零壹日', '收款甲', '出票乙', "
         "'99', '某路'), (8, '银行承兑汇票', '未用', '人民币', '', '2026-02-01', '', '', '', '', '', '')");
    ASSERT_TRUE(openDiva());
    diva->BrowseOldCheck("商业承兑汇票", "7");
    EXPECT_EQ(diva->FCheckTypeID, kCommercialDraft);
    EXPECT_EQ(diva->windowTitle(), "历史票据查看（流水号为：7)");
    EXPECT_TRUE(diva->FSaved);
    EXPECT_TRUE(diva->FFromHistory);
    EXPECT_TRUE(diva->btSaveAs->isEnabled());
    EXPECT_EQ(text("zdTimeOutDate"), "贰零贰陆年零叁月零壹日");
    EXPECT_EQ(text("zdJEDX"), "美元贰拾元整");
    EXPECT_EQ(text("zdCDXYBH"), "A-1");
    EXPECT_EQ(text("zdOutBankNO"), "99");
    EXPECT_EQ(text("zdOutBankAddr"), "某路");
    EXPECT_EQ(text("zdNian") + text("zdYue") + text("zdRi"), "贰零贰陆零壹零伍");
    click(diva->btSaveCheck);
    EXPECT_TRUE(prompts->saw("历史单据不能保存，请点击[复制]后,再保存为新单据！"));

    diva->BrowseOldCheck("银行承兑汇票", "8");
    EXPECT_EQ(diva->windowTitle(), "承兑汇票（流水号为：8)");
    EXPECT_FALSE(diva->FSaved);
    EXPECT_FALSE(diva->btSaveAs->isEnabled());
    enterDrawerFromList();
    enterDiva("66");
    prompts->records.clear();
    click(diva->btSaveCheck);
    EXPECT_TRUE(prompts->saw("承兑汇票修改保存成功（要修改成新承兑汇票请先点击【复制】按钮）！ "));
    EXPECT_EQ(draftRows(), 2);
    EXPECT_EQ(draftColumn(8, "金额"), "66.00");
    EXPECT_EQ(draftColumn(8, "票据状态"), "已用");
}

TEST_F(DivaTest, NewCopyAndTheirCaptions)
{
    ASSERT_TRUE(openDiva());
    click(diva->btSaveAs);
    EXPECT_EQ(prompts->texts(), QStringList{"未保存单据不需要复制即为一张新单！"});
    enterDrawerFromList();
    typeAndEnter("zdInComp", "YLKJ");
    enterDiva("300");
    typeAndEnter("zdTimeOutDate", "+30");
    type(ctl("zdCDXYBH"), "X9");
    type(ctl("zdPJBH"), "NO1");
    click(diva->btSaveCheck);
    const int first = diva->FCheckID;

    click(diva->btSaveAs);
    EXPECT_EQ(diva->windowTitle(), "已复制保存过的单据为一张新单~");
    EXPECT_EQ(diva->FCheckID, -1);
    click(diva->btSaveCheck);
    EXPECT_EQ(draftRows(), 2);
    EXPECT_NE(diva->FCheckID, first);

    click(diva->btNewCheck);
    EXPECT_EQ(diva->windowTitle(), "新承兑汇票-ID=-1");
    EXPECT_EQ(diva->FCheckID, -1);
    EXPECT_FALSE(diva->btSaveAs->isEnabled());
    for (const char* emptied : {"zdInComp", "zdInBank", "zdInBankAcct", "zdJEXX", "zdJEDX", "zdCDXYBH", "zdTimeOutDate"})
        EXPECT_EQ(text(QString::fromLatin1(emptied)), "") << emptied;
    EXPECT_TRUE(cells().join(QString()).isEmpty());
    EXPECT_EQ(diva->inputJEXX->text(), "");
    // The drawer and the bill number stay.
    EXPECT_EQ(text("zdOutComp"), "棠鹭贸易有限公司");
    EXPECT_EQ(text("zdPJBH"), "NO1");

    choose(diva->cbFirstTypeName, "商业承兑汇票");
    EXPECT_EQ(diva->windowTitle(), "承兑汇票（商业承兑汇票）-ID=-1");
}

TEST_F(DivaTest, PrintAndSaveLeavesANewCopy)
{
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    enterDiva("12");
    type(ctl("zdPJBH"), "P1");
    click(diva->btPrintAndSave);
    EXPECT_EQ(draftRows(), 1);
    EXPECT_EQ(draftColumn(1, "票据编号"), "P1");
    EXPECT_EQ(text("zdPJBH"), "");
    EXPECT_EQ(diva->FCheckID, -1);
    EXPECT_FALSE(prompts->saw("新承兑汇票保存成功！ "));
    EXPECT_FALSE(prompts->saw("未保存单据不需要复制即为一张新单！"));
    EXPECT_TRUE(printed().contains("壹拾贰元整"));
}

TEST_F(DivaTest, RememberedOptionsComeBackWithTheTemplate)
{
    ASSERT_TRUE(openDiva());
    choose(diva->cfgMoneyType, "美元");
    click(diva->cfgJEDXYuan);
    click(diva->cfgDateChinese);
    click(diva->btRmember);
    EXPECT_TRUE(prompts->saw("打印勾选及选项已记住！"));
    QString value;
    LayoutCache().getDMValueByName("cfgJEDXYuan", kBankDraft, value);
    EXPECT_EQ(value, "1");
    click(diva->btClose);
    settle();
    ASSERT_FALSE(fmCheckDIVA);

    ASSERT_TRUE(openDiva());
    EXPECT_EQ(diva->cfgMoneyType->currentText(), "美元");
    EXPECT_EQ(diva->FMoneyName, "美元");
    EXPECT_TRUE(diva->cfgJEDXYuan->isChecked());
    EXPECT_FALSE(diva->cfgDateChinese->isChecked());
    EXPECT_EQ(text("zdNian") + text("zdYue") + text("zdRi"), "20261214");

    // An empty currency is remembered too and comes back as 人民币.
    diva->cfgMoneyType->setEditText(QString());
    click(diva->btRmember);
    click(diva->btClose);
    settle();
    ASSERT_TRUE(openDiva());
    EXPECT_EQ(diva->FMoneyName, "人民币");
}

TEST_F(DivaTest, NotPrintingTheDrawerHidesTheBanksNumberAndAddressToo)
{
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    click(diva->cfgNoPrtOutter);
    for (const char* name : {"zdOutComp", "zdOutBank", "zdOutBankAcct", "zdOutBankNO", "zdOutBankAddr"})
        EXPECT_FALSE(diva->fieldShown(QString::fromLatin1(name))) << name;
    click(diva->btPrint1);
    for (const char* value : {"棠鹭贸易有限公司", "102100000001", "示例市城东路1号"})
        EXPECT_FALSE(printed().contains(QString::fromUtf8(value))) << value;
    click(diva->cfgNoPrtOutter);
    EXPECT_TRUE(diva->fieldShown("zdOutBankAddr"));
}

TEST_F(DivaTest, ClosingAsksToSaveADraftWithPayeeAndAmount)
{
    ASSERT_TRUE(openDiva());
    enterDiva("5");
    prompts->buttons.enqueue(QMessageBox::Yes);
    click(diva->btClose);
    settle();
    EXPECT_TRUE(prompts->saw("是否保存该承兑汇票？"));
    EXPECT_EQ(draftRows(), 1);
    EXPECT_FALSE(fmCheckDIVA);
}

TEST_F(DivaTest, ASwitchAfterTheSaveMakesClosingAskAndYesStoresTheNewTemplate)
{
    const struct {
        QMessageBox::StandardButton answer;
        const char* stored;
    } cases[] = {{QMessageBox::Yes, "商业承兑汇票"}, {QMessageBox::No, "银行承兑汇票"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("delete from DataDIVATable");
        ASSERT_TRUE(openDiva());
        enterDrawerFromList();
        enterDiva("100");
        click(diva->btSaveCheck);
        const int id = diva->FCheckID;
        ASSERT_GT(id, 0);
        ASSERT_EQ(draftColumn(id, "模板种类"), "银行承兑汇票");
        choose(diva->cbFirstTypeName, "商业承兑汇票");
        ASSERT_EQ(diva->FCheckTypeID, kCommercialDraft);
        prompts->records.clear();
        prompts->buttons.enqueue(c.answer);
        click(diva->btClose);
        settle();
        EXPECT_EQ(prompts->texts().value(0), "是否保存该承兑汇票？") << prompts->texts().join('|').toStdString();
        EXPECT_FALSE(fmCheckDIVA);
        EXPECT_EQ(draftRows(), 1) << "the saved draft is stored again, not copied";
        EXPECT_EQ(draftColumn(id, "模板种类"), QString::fromUtf8(c.stored));
    }
    diva = nullptr;
}

TEST_F(DivaTest, ClosingASavedDraftThatKeptItsTemplateAsksNothing)
{
    ASSERT_TRUE(openDiva());
    enterDrawerFromList();
    enterDiva("100");
    click(diva->btSaveCheck);
    ASSERT_GT(diva->FCheckID, 0);
    prompts->records.clear();
    click(diva->btClose);
    settle();
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join('|').toStdString();
    EXPECT_FALSE(fmCheckDIVA);
    diva = nullptr;
}

TEST_F(DivaTest, ClosingClosesTheBatchList)
{
    int closed = 0, opened = 0;
    TfmCheckDIVA::closeBatchList() = [&] { ++closed; };
    TfmCheckDIVA::openBatchList() = [&] { ++opened; };
    ASSERT_TRUE(openDiva());
    click(diva->btMultiPrintS);
    EXPECT_EQ(opened, 1);
    click(diva->btClose);
    settle();
    EXPECT_EQ(closed, 1);
    TfmCheckDIVA::closeBatchList() = nullptr;
    TfmCheckDIVA::openBatchList() = nullptr;
}

TEST_F(DivaTest, TheBatchListFillsTheBoxesByCodeAndPrintsWithoutSaving)
{
    ASSERT_TRUE(openDiva());
    // The batch list sets the issue date first, then the boxes, and calls the form's own steps.
    setIssueDate(QDate(2015, 1, 1));
    diva->SelDateCloseUp();
    diva->setFieldText("zdOutComp", "棠鹭贸易有限公司");
    diva->setFieldText("zdOutBankAcct", "999");
    diva->setFieldText("zdInComp", "收款丙");
    diva->setFieldText("zdTimeOutDate", "+180");
    diva->zdTimeOutDateExit();
    diva->inputJEXX->setText("77.1");
    EXPECT_EQ(text("zdJEXX"), "77.1");
    diva->cfgMoneyType->setEditText("美元");
    diva->cfgMoneyTypeChange();
    EXPECT_EQ(text("zdJEXX"), "77.10");
    EXPECT_EQ(text("zdJEDX"), "美元柒拾柒元壹角整");
    EXPECT_EQ(text("zdTimeOutDate"), "贰零壹伍年零陆月零叁拾日");
    // Setting a name by code looks nothing up.
    EXPECT_EQ(text("zdOutBankAcct"), "999");
    EXPECT_EQ(text("zdOutBankNO"), "");

    diva->PrintPrepare();
    diva->PrinterTransBegin(0);
    diva->SendCheckToPrinter(-2);
    diva->NewCheckPage();
    diva->setFieldText("zdInComp", "收款丁");
    diva->SendCheckToPrinter(-2);
    diva->PrinterTransEnd();
    EXPECT_EQ(begins(), 1);
    EXPECT_EQ(canvas->calls.first().copies, 1);
    EXPECT_TRUE(printed().contains("收款丙"));
    EXPECT_TRUE(printed().contains("收款丁"));
    EXPECT_TRUE(printed().contains("USD"));
    EXPECT_EQ(draftRows(), 0);
    EXPECT_TRUE(prompts->texts().isEmpty()) << prompts->texts().join('|').toStdString();
}

TEST_F(DivaTest, WithoutAUsableTemplateTheFormClosesItself)
{
    exec("update CKTypeTable set Visiable = '隐藏', IsDefault = '0' where TypeFirstName = '承兑汇票'");
    EXPECT_EQ(openDiva(), nullptr);
    EXPECT_FALSE(fmCheckDIVA);
    EXPECT_TRUE(prompts->saw("没有找到任何启用的【承兑汇票】模板！"));
}

TEST_F(DivaTest, TheReminderCountsSavedDraftsDueWithinItsDays)
{
    LayoutCache cache;
    cache.setCheckConfigByName(0, "承兑是否提醒到期", "是");
    cache.setCheckConfigByName(0, "承兑到期提醒天数", "7");
    ASSERT_TRUE(openDiva());
    EXPECT_TRUE(prompts->texts().isEmpty());
    // Drafts due today - 1, today, today + 7 and today + 8, saved through the form.
    for (int days : {-1, 0, 7, 8}) {
        click(diva->btNewCheck);
        typeAndEnter("zdInComp", "YLKJ");
        enterDiva("10");
        diva->setFieldText("zdTimeOutDate", DivaRules::capitalDate(QDate(2026, 12, 14).addDays(days)));
        click(diva->btSaveCheck);
    }
    exec("insert into DataDIVATable ([票据状态], [到期日期]) values ('作废', '2026-12-15'), ('未用', '2026-12-15')");
    ASSERT_EQ(draftRows(), 6);
    click(diva->btClose);
    settle();
    int views = 0;
    DueReminder::openDueView() = [&] { ++views; };
    prompts->records.clear();
    prompts->buttons.enqueue(QMessageBox::Yes);
    ASSERT_TRUE(openDiva());
    EXPECT_EQ(prompts->texts(), QStringList{"系统有 2 张承兑汇票即将于7天内到期，是否现在查看？"});
    EXPECT_EQ(views, 1);
    DueReminder::openDueView() = nullptr;
}

} // namespace
