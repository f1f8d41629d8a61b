// The custom form on its shipped template: capital cells, saving from the close question, the toolbar it
// keeps off, and what it hands over to a deposit slip.
#include "MemberFixture.h"

#include "bankbills/CheckDEF.h"
#include "platform/Services.h"

using namespace membertest;
using namespace Qt::StringLiterals;

namespace {

using CustomFormTest = MemberTest<TfmCheckDef>;

QStringList capitalCells(TfmCheckDef* f)
{
    QStringList out;
    for (const QString& name : TfmCheckDef::capitalCellNames())
        out << f->fieldText(name);
    return out;
}

TEST_F(CustomFormTest, CapitalCellsFollowTheAmount)
{
    ASSERT_TRUE(openForm());
    struct Case {
        const char* typed;
        const char* cells; // eleven cells joined
    };
    const Case cases[] = {
        {"1234.5", "零零零零零壹贰叁肆伍零"},
        {"0.5", "零零零零零零零零零伍零"},
        {"0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        amount(QString::fromUtf8(c.typed));
        const QString expected = QString::fromUtf8(c.cells);
        EXPECT_EQ(capitalCells(form).join(QString()), expected);
        if (expected.isEmpty())
            EXPECT_EQ(text(u"zdJEXX"_s), QString());
    }
    // The digit cells are the model's: 0.5 leaves the integer cells empty but for the symbol.
    amount(u"0.5"_s);
    EXPECT_EQ(text(u"zdSY"_s), QString());
    EXPECT_EQ(text(u"zdY"_s), u"￥"_s);
    EXPECT_EQ(text(u"zdJ"_s), u"5"_s);
}

TEST_F(CustomFormTest, SavedOnlyFromTheCloseQuestion)
{
    ASSERT_TRUE(openForm());
    EXPECT_TRUE(form->bt2CheckJZD->isVisible());
    fill(u"zdInComp"_s, u"收款单位甲"_s);
    amount(u"66"_s);
    click(form->btSaveCheck);
    EXPECT_TRUE(prompts->saw(u"定制单据保存还在建设中.."_s));
    EXPECT_EQ(rowCount(u"DataDEFTable"_s), 0);
    // Opening, copying and printing with saving stay off after a new form too.
    click(form->btNewCheck);
    for (QToolButton* b : {form->btOpenCheck, form->btSaveAs, form->btPrintAndSave})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    fill(u"zdInComp"_s, u"收款单位甲"_s);
    amount(u"66"_s);
    prompts->buttons.enqueue(QMessageBox::Yes);
    form->parentWidget()->close();
    settle();
    EXPECT_TRUE(prompts->saw(u"是否保存该定制单？"_s));
    EXPECT_TRUE(prompts->saw(u"新定制单保存成功！ "_s));
    ASSERT_EQ(rowCount(u"DataDEFTable"_s), 1);
    EXPECT_EQ(scalar(u"select [收款人全称] || '|' || [金额] from DataDEFTable"_s).toString(), u"收款单位甲|66.00"_s);
}

struct HandOverCase {
    const char* what;
    std::function<void(CustomFormTest&)> act;
    DepositHandOver::Side payee;
};

TEST_F(CustomFormTest, HandOverPassesOnlyTheRecordTheBoxesStillShow)
{
    const HandOverCase cases[] = {
        {"picked payee", [](CustomFormTest& t) { t.fill(u"zdInComp"_s, u"样例科技有限公司"_s); },
         DepositHandOver::Side::Hand},
        {"picked, then name retyped",
         [](CustomFormTest& t) {
             t.fill(u"zdInComp"_s, u"样例科技有限公司"_s);
             t.fill(u"zdInComp"_s, u"另一家公司"_s);
         },
         DepositHandOver::Side::Keep},
        {"picked, then another account",
         [](CustomFormTest& t) {
             t.fill(u"zdInComp"_s, u"样例科技有限公司"_s);
             t.fill(u"zdInBankAcct"_s, u"6200000000000002"_s);
         },
         DepositHandOver::Side::Keep},
        {"typed only", [](CustomFormTest& t) { t.fill(u"zdInComp"_s, u"手填单位"_s); }, DepositHandOver::Side::Keep},
        {"placeholder", [](CustomFormTest&) {}, DepositHandOver::Side::Clear},
    };
    std::optional<DepositHandOver> received;
    DepositHandOver::receiver() = [&](const DepositHandOver& h) {
        received = h;
        return true;
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openForm());
        c.act(*this);
        type(ctl(u"zdPJBH"_s), u"NO-7"_s);
        amount(u"1234.5"_s);
        received.reset();
        click(form->bt2CheckJZD);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->payeeSide, c.payee);
        EXPECT_EQ(received->payee.has_value(), c.payee == DepositHandOver::Side::Hand);
        if (received->payee) {
            EXPECT_EQ(received->payee->FullName(), u"样例科技有限公司"_s);
            EXPECT_EQ(received->payee->BankAccount(), u"6200009876543210"_s);
        }
        // No drawer on the form: the slip's drawer is cleared.
        EXPECT_EQ(received->drawerSide, DepositHandOver::Side::Clear);
        EXPECT_EQ(received->billType, QString());
        EXPECT_EQ(received->count, u"1"_s);
        EXPECT_EQ(received->billNumber, u"NO-7"_s);
        EXPECT_EQ(received->moneyName, u"人民币"_s);
        EXPECT_EQ(received->amountText, u"1234.5"_s);
        EXPECT_EQ(received->issueDate, today());
        main.reset();
        settle();
        main = std::make_unique<Tfm_Main>();
        main->show();
    }
    DepositHandOver::receiver() = nullptr;
}

TEST_F(CustomFormTest, HandOverWithoutADepositSlipStopsQuietly)
{
    DepositHandOver::receiver() = nullptr;
    ASSERT_TRUE(openForm());
    fill(u"zdInComp"_s, u"样例科技有限公司"_s);
    click(form->bt2CheckJZD);
    EXPECT_EQ(text(u"zdInComp"_s), u"样例科技有限公司"_s);
    EXPECT_FALSE(form->handOver().send());
}

// The rule itself, side by side.
TEST(DepositHandOverRule, DecidesEachSideFromRecordAndBoxes)
{
    TPerson held;
    held.setFullName(u"甲公司"_s);
    held.setBankName(u"甲银行"_s);
    held.setBankAccount(u"001"_s);
    using S = DepositHandOver::Side;
    struct Case {
        bool hasRecord;
        DepositHandOver::Shown shown;
        S side;
    } const cases[] = {
        {true, {u"甲公司"_s, u"甲银行"_s, u"001"_s}, S::Hand},
        {true, {u" 甲公司 "_s, u"甲银行"_s, u"001 "_s}, S::Hand},
        {true, {u"甲公司"_s, u"乙银行"_s, u"001"_s}, S::Keep},
        {true, {u"甲公司"_s, u"甲银行"_s, u"002"_s}, S::Keep},
        {true, {u"乙公司"_s, u"甲银行"_s, u"001"_s}, S::Keep},
        {false, {u"甲公司"_s, u"甲银行"_s, u"001"_s}, S::Keep},
        {true, {QString(), u"甲银行"_s, u"001"_s}, S::Clear},
        {true, {u"  "_s, QString(), QString()}, S::Clear},
        {true, {TBillForm::kPayeePlaceholder, QString(), QString()}, S::Clear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.name.toStdString() + "/" + c.shown.bank.toStdString() + "/" + c.shown.account.toStdString());
        const std::optional<TPerson> record = c.hasRecord ? std::optional<TPerson>(held) : std::nullopt;
        EXPECT_EQ(DepositHandOver::decide(record, c.shown), c.side);
    }
}

} // namespace
