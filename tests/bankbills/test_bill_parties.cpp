// The parties of a bill: look-ups by name, mnemonic and account, the pickers and saving the payee.
#include "BillFixture.h"

#include "core/DAOPerson.h"
#include "sysdata/PersonInfo.h"
#include "sysdata/PersonManage.h"

#include <QClipboard>

using namespace billtest;

namespace {

// Checks how the payee and drawer fields of a bill are filled from stored parties and how a typed
// payee reaches the party editor. SetUp saves four parties through addParty; the tests then open
// the form, drive its controls with keys, input-method text and clicks, and read the result with
// fieldText. Dialogs are answered by the handler in prompts->onModal, which must be set before the
// click that opens them. Whatever the form should find on opening, such as the default drawer, is
// set before open().
class BillPartiesTest : public BillFormTest {
public:
    void SetUp() override
    {
        BillFormTest::SetUp();
        addParty(QStringLiteral("往来单位"), QStringLiteral("样例科技有限公司"), QStringLiteral("YLKJ"),
                 QStringLiteral("样例银行高新支行"), QStringLiteral("6200009876543210"));
        addParty(QStringLiteral("我方单位"), QStringLiteral("示例贸易有限公司"), QStringLiteral("SLMY"),
                 QStringLiteral("示例银行城东支行"), QStringLiteral("6200001234567890"));
        // One account under two banks.
        addParty(QStringLiteral("往来单位"), QStringLiteral("甲公司"), QString(), QStringLiteral("一行"), QStringLiteral("999"));
        // Differs from 甲公司 in name and bank but shares account 999, so a look-up by name finds one
        // party while a look-up by account finds two banks.
        addParty(QStringLiteral("往来单位"), QStringLiteral("乙公司"), QString(), QStringLiteral("二行"), QStringLiteral("999"));
    }
    static void addParty(const QString& unitType, const QString& name, const QString& mnemonic, const QString& bank,
                         const QString& account)
    {
        TPerson p;
        p.setUnitType(unitType);
        p.setFullName(name);
        p.setMnemonic(mnemonic);
        p.setBankName(bank);
        p.setBankAccount(account);
        p.setProvince(QStringLiteral("浙江省"));
        p.save();
    }
};

TEST_F(BillPartiesTest, AMnemonicFillsThePayeeOnlyOnEnter)
{
    form = open();
    ASSERT_TRUE(form);
    auto* payee = control<QComboBox>(QStringLiteral("zdInComp"));
    retype(payee, QStringLiteral("YLKJ"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("YLKJ"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInBank")), QString());
    // Return goes to the widget that has the focus, as from a real keyboard, and only then is the
    // code swapped for the party's name, bank and account.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("样例科技有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgInComp")), QStringLiteral("样例科技有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInBank")), QStringLiteral("样例银行高新支行"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInBankAcct")), QStringLiteral("6200009876543210"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgInBankAcct")), QStringLiteral("6200009876543210"));
    // An unknown code stays as typed.
    retype(payee, QStringLiteral("XX"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("XX"));
}

TEST_F(BillPartiesTest, ATypedFullNameFillsItsSideAndItsAccountList)
{
    form = open();
    ASSERT_TRUE(form);
    // A full name needs no Return, unlike a mnemonic: the committed text alone brings in the bank
    // and the account.
    typeChinese(control(QStringLiteral("zdOutComp")), QStringLiteral("示例贸易有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutBank")), QStringLiteral("示例银行城东支行"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgOutBank")), QStringLiteral("示例银行城东支行"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutBankAcct")), QStringLiteral("6200001234567890"));
    auto* accounts = control<QComboBox>(QStringLiteral("zdOutBankAcct"));
    ASSERT_EQ(accounts->count(), 1);
    EXPECT_EQ(accounts->itemText(0), QStringLiteral("6200001234567890"));
}

TEST_F(BillPartiesTest, AnAccountFindsItsBank)
{
    form = open();
    ASSERT_TRUE(form);
    auto* account = control<QComboBox>(QStringLiteral("zdInBankAcct"));
    type(account, QStringLiteral("6200009876543210"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInBank")), QStringLiteral("样例银行高新支行"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgInBank")), QStringLiteral("样例银行高新支行"));
    // An account the address book does not know empties the bank.
    type(account, QStringLiteral("1"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInBank")), QString());
    // An account under two banks is reported and leaves the bank alone.
    typeChinese(control(QStringLiteral("zdInComp")), QStringLiteral("甲公司"));
    // Naming 甲公司 puts its account 999 in the list, from which it is chosen below.
    ASSERT_EQ(account->count(), 1);
    // A bank that is neither 一行 nor 二行 shows at the end that the clash wrote nothing and cleared
    // nothing.
    typeChinese(control(QStringLiteral("zdInBank")), QStringLiteral("手填银行"));
    choose(account, QStringLiteral("999"));
    EXPECT_TRUE(prompts->saw(QStringLiteral("异常：查询到账号中同一个账号对应两个银行的错误数据,999")));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInBank")), QStringLiteral("手填银行"));
}

TEST_F(BillPartiesTest, ThePickerFillsItsSideAndACancelledOneChangesNothing)
{
    form = open();
    ASSERT_TRUE(form);
    click(form->FDefChecks[0]);
    // The bill is saved first so that the later check of FSaved can show that the picker's choice
    // counts as a change.
    click(form->btSaveCheck);
    ASSERT_TRUE(form->FSaved);
    QString title;
    // Stands in for the user: it sets the choice and returns Accepted. The cast is unchecked, so
    // the click must open a Tfm_PersonManage and no other dialog.
    prompts->onModal = [&](QDialog* d) {
        auto* picker = static_cast<Tfm_PersonManage*>(d);
        title = picker->windowTitle();
        picker->SelectedPerson = TPerson::findByName(QStringLiteral("样例科技有限公司"));
        return int(QDialog::Accepted);
    };
    auto* shape = form->field(QStringLiteral("shpskr"));
    ASSERT_TRUE(shape && !shape->isHidden());
    click(shape);
    EXPECT_EQ(title, QStringLiteral("选择收款人账户"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("样例科技有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInBankAcct")), QStringLiteral("6200009876543210"));
    EXPECT_FALSE(form->FSaved);

    // Without a handler the dialog ends as cancelled, so the drawer stays empty.
    prompts->onModal = nullptr;
    click(form->field(QStringLiteral("shpHKR")));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutComp")), QString());
}

TEST_F(BillPartiesTest, SavingAPayeeWithThePlaceholderOpensTheEditorWithTheTypedBankAndAccount)
{
    form = open();
    ASSERT_TRUE(form);
    typeChinese(control(QStringLiteral("zdInBank")), QStringLiteral("新银行"));
    auto* account = control<QComboBox>(QStringLiteral("zdInBankAcct"));
    type(account, QStringLiteral("123456"));
    // No stored party has account 123456, so typing it empties the bank, as an unknown account
    // does. The bank is typed again afterwards, or the editor would have none to show.
    typeChinese(control(QStringLiteral("zdInBank")), QStringLiteral("新银行"));
    ASSERT_EQ(form->fieldText(QStringLiteral("zdInComp")), TBillForm::kPayeePlaceholder);
    QString name, bank, acct;
    // Copies the edits while the editor exists, since the checks come after the click has
    // returned; Rejected ends it as a cancel.
    prompts->onModal = [&](QDialog* d) {
        auto* editor = static_cast<Tfrm_PersonInfo*>(d);
        name = editor->edtName->text();
        bank = editor->edtBank->text();
        acct = editor->edtBankAcct->text();
        return int(QDialog::Rejected);
    };
    click(form->btSaveSKRen);
    // The click clears the placeholder, so the editor opens with an empty name and not with the
    // prompt text.
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QString());
    EXPECT_EQ(name, QString());
    EXPECT_EQ(bank, QStringLiteral("新银行"));
    EXPECT_EQ(acct, QStringLiteral("123456"));
}

TEST_F(BillPartiesTest, TypingOrPastingIntoThePlaceholderReplacesIt)
{
    form = open();
    ASSERT_TRUE(form);
    auto* payee = control<QComboBox>(QStringLiteral("zdInComp"));
    ASSERT_EQ(form->fieldText(QStringLiteral("zdInComp")), TBillForm::kPayeePlaceholder);
    // The cursor sits inside the placeholder, where the user clicked.
    payee->setFocus();
    QApplication::processEvents();
    payee->lineEdit()->setCursorPosition(8);
    // An input method delivers its text as a commit event, not as key presses. Inserted plainly at
    // position 8 it would land in the middle of the placeholder, so the whole placeholder has to
    // give way.
    QInputMethodEvent e;
    e.setCommitString(QStringLiteral("广州测试新客户有限公司"));
    QApplication::sendEvent(QApplication::focusWidget(), &e);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("广州测试新客户有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgInComp")), QStringLiteral("广州测试新客户有限公司"));
    // Typing on goes on after what was typed.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
    // The box no longer holds the placeholder, so the A is added at the end and replaces nothing.
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("广州测试新客户有限公司A"));

    // A paste into the placeholder, then 存收款人: the address book gets the pasted name.
    form->setFieldText(QStringLiteral("zdInComp"), TBillForm::kPayeePlaceholder);
    payee->setFocus();
    QApplication::processEvents();
    payee->lineEdit()->setCursorPosition(3);
    QApplication::clipboard()->setText(QStringLiteral("深圳粘贴公司"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdInComp")), QStringLiteral("深圳粘贴公司"));
    QString name;
    prompts->onModal = [&](QDialog* d) {
        name = static_cast<Tfrm_PersonInfo*>(d)->edtName->text();
        return int(QDialog::Rejected);
    };
    click(form->btSaveSKRen);
    EXPECT_EQ(name, QStringLiteral("深圳粘贴公司"));
}

TEST_F(BillPartiesTest, TheDefaultDrawerFillsANewForm)
{
    // Set before open(), because a new form takes the default drawer as it opens.
    AppCore::instance().defaultDrawer = TPerson::findByName(QStringLiteral("示例贸易有限公司"));
    form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutComp")), QStringLiteral("示例贸易有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgOutComp")), QStringLiteral("示例贸易有限公司"));
    EXPECT_EQ(form->fieldText(QStringLiteral("zdOutBankAcct")), QStringLiteral("6200001234567890"));
}

TEST_F(BillPartiesTest, DictionaryListsFollowTheTemplate)
{
    // Removes the 用途 entries already there, so that the counts below depend on the next insert
    // alone.
    exec(QStringLiteral("delete from DMTable where DMName = '用途'"));
    exec(QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (0, '用途', '货款'), (0, '用途', '工资'), "
                        "(902, '用途', '专用')"));
    form = open();
    ASSERT_TRUE(form);
    auto* use = control<QComboBox>(QStringLiteral("zdYT"));
    // The list is filled when the box gets the focus; settle() lets that happen before the count.
    use->setFocus();
    settle();
    // 甲行 has no entries of its own: those of every template.
    EXPECT_EQ(use->count(), 2);
    choose(use, QStringLiteral("工资"));
    EXPECT_EQ(form->fieldText(QStringLiteral("cgYT")), QStringLiteral("工资"));
    choose(form->cbFirstTypeName, QStringLiteral("乙行"));
    // A change of template empties the list at once but keeps the chosen text, though 工资 is not an
    // entry of 乙行.
    EXPECT_EQ(use->count(), 0);
    EXPECT_EQ(form->fieldText(QStringLiteral("zdYT")), QStringLiteral("工资"));
    use->setFocus();
    settle();
    // 乙行 has an entry of its own, so the two shared ones are left out: 1, not 3.
    ASSERT_EQ(use->count(), 1);
    EXPECT_EQ(use->itemText(0), QStringLiteral("专用"));
}

} // namespace
