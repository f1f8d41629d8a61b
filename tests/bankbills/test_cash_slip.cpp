// The cash payment slip on its shipped template, driven as a user does.
#include "MemberFixture.h"

#include "bankbills/CheckJKD.h"

using namespace membertest;
using namespace Qt::StringLiterals;

namespace {

using CashSlipTest = MemberTest<TfmCheckJKD>;

// The table the saved rows are read back from through column(); the raw queries in this file spell
// the name out.
const QString kTable = u"DataJKDTable"_s;

// Each case sets the options, types the amount, compares the boxes, saves and then reads the row
// back. The stored 金额 is the text of the box, so 1234.5 in 人民币 is kept as ￥1,234.50, symbol and
// separator included.
TEST_F(CashSlipTest, AmountShowsCodeAndSeparatorsAndIsStoredAsShown)
{
    struct Case {
        const char* typed;
        const char* currency;
        bool withRmb;
        const char* figures;
        const char* words;
        // Expected text of zdMoney. An empty string skips that check; it does not claim that the
        // box is empty.
        const char* money;
    };
    // With 人民币 the checkbox decides whether the currency name leads the words. The 美元 case leaves
    // it off and its words still begin with 美元.
    const Case cases[] = {
        {"1234.5", "人民币", false, "￥1,234.50", "壹仟贰佰叁拾肆元伍角整", "人民币"},
        {"1234.5", "人民币", true, "￥1,234.50", "人民币壹仟贰佰叁拾肆元伍角整", "人民币"},
        {"1234.5", "美元", false, "USD1,234.50", "美元壹仟贰佰叁拾肆元伍角整", "美元"},
        {"0", "人民币", true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" ") + c.currency);
        ASSERT_TRUE(openForm());
        // A click toggles the box, so it is sent only when the state the form opened with differs
        // from the case.
        if (form->cfgJEDXRMBChecked->isChecked() != c.withRmb)
            click(form->cfgJEDXRMBChecked);
        if (form->cfgMoneyType->currentText() != QString::fromUtf8(c.currency))
            choose(form->cfgMoneyType, QString::fromUtf8(c.currency));
        fill(u"zdInComp"_s, u"现金收款单位"_s);
        amount(QString::fromUtf8(c.typed));
        EXPECT_EQ(text(u"zdJEXX"_s), QString::fromUtf8(c.figures));
        EXPECT_EQ(text(u"zdJEDX"_s), QString::fromUtf8(c.words));
        if (*c.money)
            EXPECT_EQ(text(u"zdMoney"_s), QString::fromUtf8(c.money));
        click(form->btSaveCheck);
        const int id = form->FCheckID;
        ASSERT_GT(id, 0);
        EXPECT_TRUE(prompts->saw(u"新缴款单保存成功!"_s));
        EXPECT_EQ(column(kTable, id, u"金额"_s), QString::fromUtf8(c.figures));
        EXPECT_EQ(column(kTable, id, u"币种"_s), QString::fromUtf8(c.currency));
        EXPECT_TRUE(scalar(u"select [票据状态] from DataJKDTable where [流水号] = ?"_s, {id}).isNull());
        EXPECT_EQ(form->windowTitle(), u"缴款单(通用)-ID=%1"_s.arg(id));
        // The old window must go first: assigning the new one directly would construct it while
        // the old one was still alive.
        main.reset();
        settle();
        // The next case opens a fresh form under a fresh main window.
        main = std::make_unique<Tfm_Main>();
        main->show();
    }
}

TEST_F(CashSlipTest, TypedPayeeTakesBankAndAccountOfTheFirstRow)
{
    ASSERT_TRUE(openForm());
    // The name exists twice; the row entered first wins. Blanks around it do not matter.
    fill(u"zdInComp"_s, u" 样例科技有限公司 "_s);
    EXPECT_EQ(text(u"zdInBank"_s), u"样例银行高新支行"_s);
    EXPECT_EQ(text(u"zdInBankAcct"_s), u"6200009876543210"_s);
    // An unknown name changes nothing.
    fill(u"zdInComp"_s, u"不存在的单位"_s);
    EXPECT_EQ(text(u"zdInBank"_s), u"样例银行高新支行"_s);
}

TEST_F(CashSlipTest, ThePayeePickerAndTheRememberButtonReadAsTheSlipHasThem)
{
    ASSERT_TRUE(openForm());
    EXPECT_EQ(form->btRmember->text(), u"记住选项"_s);
    QString title;
    // The hook notes the title and answers Rejected, so the picker ends without a choice. It
    // captures a local by reference and is therefore cleared before the test returns.
    prompts->onModal = [&](QDialog* d) {
        title = d->windowTitle();
        return int(QDialog::Rejected);
    };
    auto* shape = form->field(u"shpskr"_s);
    ASSERT_TRUE(shape && !shape->isHidden());
    click(shape);
    prompts->onModal = nullptr;
    EXPECT_EQ(title, u"选取收款人帐户"_s);
}

TEST_F(CashSlipTest, ReopenShowsTheStoredPayeeAndAmount)
{
    // The stored bank and account differ on purpose from what the name looks up, 样例银行高新支行 and
    // 6200009876543210. A reload that ran the lookup again would show those instead.
    exec(u"insert into DataJKDTable ([流水号], [模板种类], [币种], [金额], [出票日期], [用途], [收款人联系人], "
         u"[收款人全称], [收款人开户行], [收款人账号]) values (5, '通用', '人民币', '￥1,234.50', '2026-03-04', '货款', "
         u"'出纳', '样例科技有限公司', '旧开户行', '111')"_s);
    ASSERT_TRUE(openForm());
    form->BrowseOldCheck(u"通用"_s, u"5"_s);
    // The address book now has another bank for the name; the slip shows what it stored.
    EXPECT_EQ(text(u"zdInComp"_s), u"样例科技有限公司"_s);
    EXPECT_EQ(text(u"zdInBank"_s), u"旧开户行"_s);
    EXPECT_EQ(text(u"zdInBankAcct"_s), u"111"_s);
    EXPECT_EQ(text(u"zdJEXX"_s), u"￥1,234.50"_s);
    EXPECT_EQ(text(u"zdInContactor"_s), u"出纳"_s);
    EXPECT_EQ(form->windowTitle(), u"缴款单（流水号为：5)"_s);
}

TEST_F(CashSlipTest, NewSlipKeepsPayerAndAccountAndCopyNeedsASavedSlip)
{
    ASSERT_TRUE(openForm());
    click(form->btSaveAs);
    EXPECT_TRUE(prompts->saw(u"未保存单据不需要复制即为一张新单！"_s));
    fill(u"zdInComp"_s, u"样例科技有限公司"_s);
    fill(u"zdInContactor"_s, u"张三"_s);
    fill(u"zdYT"_s, u"货款"_s);
    amount(u"88"_s);
    // A new slip drops payee name, purpose and amount but keeps the contact and the account. That
    // account was never typed here: the lookup on the payee name filled it.
    click(form->btNewCheck);
    EXPECT_EQ(text(u"zdInComp"_s), QString());
    EXPECT_EQ(text(u"zdYT"_s), QString());
    EXPECT_EQ(text(u"zdJEXX"_s), QString());
    EXPECT_EQ(text(u"zdJEDX"_s), QString());
    EXPECT_EQ(text(u"zdInContactor"_s), u"张三"_s);
    EXPECT_EQ(text(u"zdInBankAcct"_s), u"6200009876543210"_s);
    EXPECT_EQ(form->windowTitle(), u"新缴款单-ID=-1"_s);
}

} // namespace
