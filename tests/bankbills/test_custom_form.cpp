// The custom form on its shipped template: capital cells, saving from the close question, the toolbar it
// keeps off, and what it hands over to a deposit slip.
#include "MemberFixture.h"

#include "bankbills/CheckDEF.h"
#include "bankbills/CheckJZD.h"
#include "platform/Services.h"

using namespace membertest;
using namespace Qt::StringLiterals;

namespace {

// Adds two things to the member fixture: a way to open a deposit slip beside the custom form, and
// the clean-up of what the hand-over shares between tests, namely the receiver function and the
// slip behind fmCheckJZD.
class CustomFormTest : public MemberTest<TfmCheckDef> {
public:
    // The receiver goes back first because a test may have installed a lambda that refers to its
    // own locals, which are gone by now. Deleting the slip is harmless when none is open, since
    // deleting a null pointer does nothing. The base class cleans up last.
    void TearDown() override
    {
        DepositHandOver::receiver() = m_receiver;
        delete fmCheckJZD.data();
        MemberTest<TfmCheckDef>::TearDown();
    }

    // Returns null when no slip could be opened, so callers assert on the result. A slip inside a
    // parent window is shown through that parent; the events are then processed so that the slip
    // is up before the test goes on.
    TfmCheckJZD* openSlip()
    {
        TfmCheckJZD* slip = TfmCheckJZD::open();
        if (slip) {
            slip->parentWidget() ? slip->parentWidget()->show() : slip->show();
            QApplication::processEvents();
        }
        return slip;
    }

private:
    // The program's own receiver, put back after a test replaced it.
    const std::function<bool(const DepositHandOver&)> m_receiver = DepositHandOver::receiver();
};

// Reads the cells in the order of capitalCellNames(), which lets a test compare the joined text
// with one string.
QStringList capitalCells(TfmCheckDef* f)
{
    QStringList out;
    for (const QString& name : TfmCheckDef::capitalCellNames())
        out << f->fieldText(name);
    return out;
}

// The capital cells are padded with 零 on the left: nine integer places, then two decimals. So
// 1234.5 gives five 零, 壹贰叁肆, then 伍零. The cases run in one form, which makes the zero case also
// prove that the cells of 0.5 are emptied again.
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

// The save button only reports that saving is under construction and writes no row. Answering Yes
// to the question on closing does write one.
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
    // Filled again so that the form being closed has content of its own to ask about and to store.
    fill(u"zdInComp"_s, u"收款单位甲"_s);
    amount(u"66"_s);
    // The answer has to be queued before the close, because the question comes up while close() is
    // running.
    prompts->buttons.enqueue(QMessageBox::Yes);
    form->parentWidget()->close();
    settle();
    EXPECT_TRUE(prompts->saw(u"是否保存该定制单？"_s));
    EXPECT_TRUE(prompts->saw(u"新定制单保存成功！ "_s));
    ASSERT_EQ(rowCount(u"DataDEFTable"_s), 1);
    // The amount is stored plain here: 66 becomes 66.00, without currency symbol.
    EXPECT_EQ(scalar(u"select [收款人全称] || '|' || [金额] from DataDEFTable"_s).toString(), u"收款单位甲|66.00"_s);
}

// One way of filling the payee boxes and the side expected from it. The action receives the
// fixture so that a plain lambda can use its helpers.
struct HandOverCase {
    const char* what;
    std::function<void(CustomFormTest&)> act;
    DepositHandOver::Side payee;
};

// A payee record goes over only while name, bank and account still match it. Changing the name or
// the account after the pick turns the side into Text, and an untouched placeholder gives Clear.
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
         DepositHandOver::Side::Text},
        {"picked, then another account",
         [](CustomFormTest& t) {
             t.fill(u"zdInComp"_s, u"样例科技有限公司"_s);
             t.fill(u"zdInBankAcct"_s, u"6200000000000002"_s);
         },
         DepositHandOver::Side::Text},
        {"typed only", [](CustomFormTest& t) { t.fill(u"zdInComp"_s, u"手填单位"_s); }, DepositHandOver::Side::Text},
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
        // Emptied right before the click, so that a value found afterwards can only come from this
        // click.
        received.reset();
        click(form->bt2CheckJZD);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->payeeSide, c.payee);
        // The record is present exactly when the side is Hand; for Text and Clear the optional
        // stays empty.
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
        // The committed amount, as the bill shows it.
        EXPECT_EQ(received->amountText, u"1234.50"_s);
        EXPECT_EQ(received->issueDate, today());
        main.reset();
        settle();
        main = std::make_unique<Tfm_Main>();
        main->show();
    }
}

// An empty receiver is a valid state: send() returns false and the custom form keeps its boxes.
TEST_F(CustomFormTest, HandOverWithoutADepositSlipStopsQuietly)
{
    DepositHandOver::receiver() = nullptr;
    ASSERT_TRUE(openForm());
    fill(u"zdInComp"_s, u"样例科技有限公司"_s);
    click(form->bt2CheckJZD);
    EXPECT_EQ(text(u"zdInComp"_s), u"样例科技有限公司"_s);
    EXPECT_FALSE(form->handOver().send());
}

TEST_F(CustomFormTest, HandOverFillsARealDepositSlip)
{
    // A slip already open with a saved bill of its own: nothing needs saving.
    TfmCheckJZD* slip = openSlip();
    ASSERT_TRUE(slip);
    // Gives the slip a drawer of its own, so the checks below can tell a replaced drawer from one
    // left behind.
    slip->setOutComp(u"原出票人"_s);
    slip->FShowSaveMsg = false;
    ASSERT_TRUE(slip->btSaveCheckClick());
    ASSERT_TRUE(openForm());
    fill(u"zdInComp"_s, u"样例科技有限公司"_s);
    fill(u"zdOutComp"_s, u"手填出票人"_s);
    type(ctl(u"zdPJBH"_s), u"NO-7"_s);
    ctl<QDateEdit>(u"SelDate"_s)->setDate(QDate(2026, 3, 5));
    amount(u"1234.5"_s);
    // Earlier prompts are dropped here, so the next check sees only what the hand-over itself
    // asks.
    prompts->records.clear();
    click(form->bt2CheckJZD);
    EXPECT_TRUE(prompts->records.isEmpty()) << "a slip with nothing to save asks nothing";
    ASSERT_EQ(fmCheckJZD.data(), slip);
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), u"样例科技有限公司"_s);
    EXPECT_EQ(slip->fieldText(u"zdInBank"_s), u"样例银行高新支行"_s);
    EXPECT_EQ(slip->fieldText(u"zdInBankAcct"_s), u"6200009876543210"_s);
    EXPECT_EQ(slip->fieldText(u"cgInComp"_s), u"样例科技有限公司"_s);
    // The picked payee arrives with its record, while the drawer typed by hand arrives as text and
    // leaves FSender empty.
    ASSERT_TRUE(slip->FReceiver());
    EXPECT_EQ(slip->FReceiver()->BankAccount(), u"6200009876543210"_s);
    // A drawer typed by hand goes over as it shows, without a record; nothing of the slip's own drawer stays.
    EXPECT_EQ(slip->fieldText(u"zdOutComp"_s), u"手填出票人"_s);
    EXPECT_FALSE(slip->FSender());
    EXPECT_EQ(slip->amount().figures(), u"1234.50"_s);
    EXPECT_EQ(slip->FMoneyName, u"人民币"_s);
    EXPECT_FALSE(slip->fieldText(u"zdJEDX"_s).isEmpty());
    EXPECT_EQ(slip->fieldText(u"zdPJZL"_s), QString());
    EXPECT_EQ(slip->fieldText(u"cgPJZL"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdPJZS"_s), u"1"_s);
    EXPECT_EQ(slip->fieldText(u"cgPJZS"_s), u"1"_s);
    EXPECT_EQ(slip->fieldText(u"zdPJHM"_s), u"NO-7"_s);
    auto* date = qobject_cast<QDateEdit*>(slip->field(u"SelDate"_s));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->date(), QDate(2026, 3, 5));
    // The slip held a saved bill before. After the hand-over its id is back at -1 and it counts as
    // unsaved, so the new content is not tied to the earlier row.
    EXPECT_EQ(slip->FCheckID, -1);
    EXPECT_FALSE(slip->FSaved);
    // The custom form stays as it was.
    EXPECT_EQ(text(u"zdInComp"_s), u"样例科技有限公司"_s);
}

TEST_F(CustomFormTest, HandOverMakesTheSlipWhenNoneIsOpen)
{
    ASSERT_TRUE(openForm());
    fill(u"zdInComp"_s, u"样例科技有限公司"_s);
    amount(u"20"_s);
    // Called directly instead of clicked, because the return value tells whether the hand-over
    // went through.
    EXPECT_TRUE(form->bt2CheckJZDClick());
    ASSERT_TRUE(fmCheckJZD);
    EXPECT_EQ(fmCheckJZD->fieldText(u"zdInBankAcct"_s), u"6200009876543210"_s);
    EXPECT_EQ(fmCheckJZD->amount().figures(), u"20.00"_s);
}

TEST_F(CustomFormTest, ATypedPayeeReplacesThePickedOneOfTheSlip)
{
    // A first hand-over with a picked payee, saved on the slip.
    ASSERT_TRUE(openForm());
    fill(u"zdInComp"_s, u"样例科技有限公司"_s);
    amount(u"20"_s);
    ASSERT_TRUE(form->bt2CheckJZDClick());
    TfmCheckJZD* slip = fmCheckJZD.data();
    ASSERT_TRUE(slip);
    ASSERT_EQ(slip->fieldText(u"zdInBankAcct"_s), u"6200009876543210"_s);
    slip->FShowSaveMsg = false;
    // Saved so that the second hand-over finds nothing pending and raises no question about this
    // slip.
    ASSERT_TRUE(slip->btSaveCheckClick());
    // The next custom form names its payee by hand.
    delete held.data();
    settle();
    ASSERT_TRUE(openForm());
    fill(u"zdInComp"_s, u"手填单位"_s);
    fill(u"zdInBank"_s, u"手填银行"_s);
    amount(u"30"_s);
    ASSERT_TRUE(form->bt2CheckJZDClick());
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), u"手填单位"_s);
    EXPECT_EQ(slip->fieldText(u"zdInBank"_s), u"手填银行"_s);
    // The second form names no account. The one from the first hand-over, 6200009876543210, must
    // be gone, or the typed payee would appear with another payee's account.
    EXPECT_EQ(slip->fieldText(u"zdInBankAcct"_s), QString());
    EXPECT_EQ(slip->amount().figures(), u"30.00"_s);
}

// An open slip with unsaved input is asked about before it is overwritten. No and a successful Yes
// both let the hand-over continue; a failed save stops it and leaves the slip's own payee in
// place.
TEST_F(CustomFormTest, AnUnsavedSlipGetsItsClosingQuestionFirst)
{
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool refuseInsert; // the old slip's save fails
        // Expected result of bt2CheckJZDClick().
        bool handed;
        // Rows in DataJZDTable afterwards. Only the old slip can add one, as the handed-over
        // content is not saved by the hand-over.
        int rows;
        const char* slipPayee;
    } const cases[] = {
        {"No: the old slip is dropped", QMessageBox::No, false, true, 0, "样例科技有限公司"},
        {"Yes: the old slip is saved first", QMessageBox::Yes, false, true, 1, "样例科技有限公司"},
        {"Yes, but the save fails: the sender stops", QMessageBox::Yes, true, false, 0, "未保存收款人"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfmCheckJZD* slip = openSlip();
        ASSERT_TRUE(slip);
        slip->setInComp(u"未保存收款人"_s);
        amountInto(slip, u"10"_s);
        // The trigger aborts each insert into the slip's table, which makes the save fail in the
        // database after the user has said Yes.
        if (c.refuseInsert)
            exec(u"create trigger refuse before insert on DataJZDTable begin select raise(abort, 'locked'); end"_s);
        ASSERT_TRUE(openForm());
        fill(u"zdInComp"_s, u"样例科技有限公司"_s);
        amount(u"20"_s);
        prompts->records.clear();
        prompts->buttons.enqueue(c.answer);
        EXPECT_EQ(form->bt2CheckJZDClick(), c.handed);
        // value(0) yields a default record when nothing was asked, so a missing question fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(prompts->records.value(0).text, u"是否保存该进账单？"_s);
        EXPECT_EQ(rowCount(u"DataJZDTable"_s), c.rows);
        ASSERT_EQ(fmCheckJZD.data(), slip);
        EXPECT_EQ(slip->fieldText(u"zdInComp"_s), QString::fromUtf8(c.slipPayee));
        // Both forms, the trigger and the rows are removed so that the next case starts with a
        // fresh slip and counts from zero. Without this, the row saved by the Yes case would be
        // counted in the last one.
        delete fmCheckJZD.data();
        delete held.data();
        exec(u"drop trigger if exists refuse"_s);
        exec(u"delete from DataJZDTable"_s);
        settle();
    }
}

TEST_F(CustomFormTest, HandOverStopsWhenNoSlipCanBeMade)
{
    // With the 进账单 types hidden and none of them default, no slip can be opened. The hand-over
    // must then return false and leave the custom form as it was.
    exec(u"update CKTypeTable set Visiable = '隐藏', IsDefault = '0' where TypeFirstName = '进账单'"_s);
    ASSERT_TRUE(openForm());
    fill(u"zdInComp"_s, u"样例科技有限公司"_s);
    amount(u"20"_s);
    EXPECT_FALSE(form->bt2CheckJZDClick());
    EXPECT_FALSE(fmCheckJZD);
    EXPECT_EQ(text(u"zdInComp"_s), u"样例科技有限公司"_s);
}

// The rule itself, side by side.
TEST(DepositHandOverRule, DecidesEachSideFromRecordAndBoxes)
{
    // The record all the cases are compared with. decide() is static and takes just the record and
    // the shown texts, so this test needs no form or window.
    TPerson held;
    held.setFullName(u"甲公司"_s);
    held.setBankName(u"甲银行"_s);
    held.setBankAccount(u"001"_s);
    using S = DepositHandOver::Side;
    // Shown lists name, bank and account. Blanks around a value are ignored, so "001 " still
    // matches 001. One differing value is enough for Text, and so is a missing record even if all
    // three texts agree. Clear needs a blank or placeholder name with bank and account empty too;
    // an empty name beside a filled bank is still Text.
    struct Case {
        bool hasRecord;
        DepositHandOver::Shown shown;
        S side;
    } const cases[] = {
        {true, {u"甲公司"_s, u"甲银行"_s, u"001"_s}, S::Hand},
        {true, {u" 甲公司 "_s, u"甲银行"_s, u"001 "_s}, S::Hand},
        {true, {u"甲公司"_s, u"乙银行"_s, u"001"_s}, S::Text},
        {true, {u"甲公司"_s, u"甲银行"_s, u"002"_s}, S::Text},
        {true, {u"乙公司"_s, u"甲银行"_s, u"001"_s}, S::Text},
        {false, {u"甲公司"_s, u"甲银行"_s, u"001"_s}, S::Text},
        {true, {QString(), u"甲银行"_s, u"001"_s}, S::Text},
        {true, {TBillForm::kPayeePlaceholder, QString(), QString()}, S::Clear},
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
