// The overseas remittance application on its shipped template, and its window-free rules.
#include "MemberFixture.h"

#include "bankbills/CheckJWH.h"
#include "bankbills/RemittanceRules.h"
#include "platform/Services.h"

using namespace membertest;
using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"DataJWHTable"_s;

// The total adds the rounded boxes, not the typed numbers: 0.005 twice shows ￥0.01 in each box and
// ￥0.02 in total, where rounding the raw sum 0.010 would give 0.01. The limit holds for the sum
// too: 600,000,000 and 400,000,000 each pass alone, but together they reach 1,000,000,000 and give
// OutOfRange, with the boxes still rendered.
TEST(RemittanceRules, EachAmountIsRoundedOnceAndTheTotalAddsTheCents)
{
    using E = RemittanceRules::Amounts::Error;
    // One row is what stands in the three boxes, what they show afterwards, the error, and the
    // total in figures and as stored. An empty total does not imply an error: zeros empty their
    // boxes, and -3 is rendered as ￥-3.00, both with Error::None and no total.
    struct Case {
        std::array<QString, 3> typed;
        std::array<QString, 3> boxes;
        E error;
        QString total;
        QString stored;
    } const cases[] = {
        {{u"100"_s, QString(), u"0.5"_s}, {u"￥100.00"_s, QString(), u"￥0.50"_s}, E::None, u"￥100.50"_s, u"100.50"_s},
        {{u"0.005"_s, u"0.005"_s, QString()}, {u"￥0.01"_s, u"￥0.01"_s, QString()}, E::None, u"￥0.02"_s, u"0.02"_s},
        {{u"600000000"_s, u"400000000"_s, QString()}, {u"￥600,000,000.00"_s, u"￥400,000,000.00"_s, QString()},
         E::OutOfRange, QString(), QString()},
        // Boxes after the faulty one keep what they held.
        {{u"5"_s, u"1.2.3"_s, u"7"_s}, {u"￥5.00"_s, u"1.2.3"_s, u"7"_s}, E::NotANumber, QString(), QString()},
        {{u"0"_s, QString(), u"0.00"_s}, {QString(), QString(), QString()}, E::None, QString(), QString()},
        {{u"-3"_s, QString(), QString()}, {u"￥-3.00"_s, QString(), QString()}, E::None, QString(), QString()},
        {{u" 1,234.5 "_s, QString(), QString()}, {u"￥1,234.50"_s, QString(), QString()}, E::None, u"￥1,234.50"_s,
         u"1234.50"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed[0].toStdString() + "|" + c.typed[1].toStdString() + "|" + c.typed[2].toStdString());
        const RemittanceRules::Amounts a = RemittanceRules::render(c.typed, u"￥"_s, u"人民币"_s);
        EXPECT_EQ(a.error, c.error);
        EXPECT_EQ(a.boxes, c.boxes);
        EXPECT_EQ(a.totalFigures, c.total);
        // The stored form drops the currency sign and the thousands separators: ￥1,234.50 is
        // stored as 1234.50.
        EXPECT_EQ(a.storedTotal(), c.stored);
        // Words and figures come and go together, so a total that is missing in one may not appear
        // in the other.
        EXPECT_EQ(a.totalWords.isEmpty(), c.total.isEmpty());
        if (!c.total.isEmpty())
            EXPECT_TRUE(a.totalWords.startsWith(u"人民币"_s));
    }
}

TEST(RemittanceRules, DateFormats)
{
    // Month, day, hour and minute are all below ten, so a lost leading zero shows up, and all
    // differ, so a mix-up of month (MM) and minute (nn) does too.
    const QDateTime at(QDate(2026, 3, 4), QTime(9, 7));
    const std::pair<QString, QString> cases[] = {
        {u"YYYY-MM-DD"_s, u"2026-03-04"_s},
        {u"YYYY/MM/DD"_s, u"2026/03/04"_s},
        {u"YYYY年MM月DD日"_s, u"2026年03月04日"_s},
        {u"YYYYMMDD hh:nn"_s, u"20260304 09:07"_s},
        // "/" is the program's date separator there.
        {u"YYYY/MM/DD hh:nn"_s, u"2026-03-04 09:07"_s},
        {u"其他"_s, u"2026-03-04"_s},
    };
    // The last row is a choice that is no date pattern; it falls back to the form 2026-03-04 and
    // does not come out empty.
    for (const auto& [choice, shown] : cases)
        EXPECT_EQ(RemittanceRules::formatDate(at, choice), shown) << choice.toStdString();
}

class RemittanceTest : public MemberTest<TfmCheckJWH> {
public:
    void SetUp() override
    {
        MemberTest<TfmCheckJWH>::SetUp();
        // This is the account that AnAccountChosenNeverReceivesAnAmount picks from CBWaiHuiAcct.
        // It is inserted here so that it exists before a test opens the form.
        exec(u"insert into DMTable (CheckTypeID, DMName, DMValue) values (0, '外汇账户', 'FX-ACCT-1')"_s);
    }
    // Enters an amount box through the editor laid over it, as the user does.
    void enterBox(const QString& name, const QString& typed)
    {
        click(ctl(name));
        // A failed ASSERT in a helper returns from the helper alone; the calling test runs on, so
        // its later failures may only be a consequence of this one.
        ASSERT_FALSE(form->inputJEXX->isHidden());
        form->inputJEXX->selectAll();
        // The Backspace matters when typed is empty: keyClicks then sends nothing, and without it
        // the old amount would stay in the editor instead of being cleared.
        QTest::keyClick(form->inputJEXX, Qt::Key_Backspace);
        QTest::keyClicks(form->inputJEXX, typed);
        QTest::keyClick(form->inputJEXX, Qt::Key_Return);
        settle();
    }
    // Clicks only when the state differs, so asking for the state a box already has does not
    // toggle it. The box is clicked rather than set, so the form reacts as it does for the user.
    void tick(const QString& name, bool on)
    {
        auto* box = ctl<QCheckBox>(name);
        if (box->isChecked() != on)
            click(box);
        ASSERT_EQ(box->isChecked(), on) << name.toStdString();
    }
    // Returns the form's bill id after the click. Tests take an id above 0 as saved, and the same
    // id from a second call as the same row written again.
    int save()
    {
        click(form->btSaveCheck);
        return form->FCheckID;
    }
};

TEST_F(RemittanceTest, AmountsTotalsAndStoredColumns)
{
    ASSERT_TRUE(openForm());
    fill(u"InnerComp"_s, u"海外收款人"_s);
    enterBox(u"XIANHJE"_s, u"100"_s);
    enterBox(u"QITAJE"_s, u"0.5"_s);
    EXPECT_EQ(text(u"XIANHJE"_s), u"￥100.00"_s);
    // A box that was never entered stays empty and does not show ￥0.00; its column below reads
    // back empty as well.
    EXPECT_EQ(text(u"GOUHJE"_s), QString());
    EXPECT_EQ(text(u"QITAJE"_s), u"￥0.50"_s);
    EXPECT_EQ(text(u"TOTALJEXX"_s), u"￥100.50"_s);
    EXPECT_TRUE(text(u"TOTALJEDX"_s).startsWith(u"人民币壹佰元"_s)) << text(u"TOTALJEDX"_s).toStdString();
    const int id = save();
    ASSERT_GT(id, 0);
    EXPECT_TRUE(prompts->saw(u"新境外汇款申请书保存成功!"_s));
    EXPECT_EQ(column(kTable, id, u"金额"_s), u"100.50"_s);
    EXPECT_EQ(column(kTable, id, u"现汇金额"_s), u"100.00"_s);
    EXPECT_EQ(column(kTable, id, u"购汇金额"_s), QString());
    EXPECT_EQ(column(kTable, id, u"其他金额"_s), u"0.50"_s);
    EXPECT_EQ(column(kTable, id, u"票据状态"_s), u"已用"_s);
    EXPECT_EQ(column(kTable, id, u"收款人名称"_s), u"海外收款人"_s);

    // Half cents round in each box, and the total is what the boxes show.
    enterBox(u"XIANHJE"_s, u"0.005"_s);
    enterBox(u"GOUHJE"_s, u"0.005"_s);
    // Clears the 0.50 entered earlier; left in, it would make the total ￥0.52.
    enterBox(u"QITAJE"_s, u""_s);
    EXPECT_EQ(text(u"XIANHJE"_s) + u"|"_s + text(u"GOUHJE"_s) + u"|"_s + text(u"TOTALJEXX"_s), u"￥0.01|￥0.01|￥0.02"_s);

    prompts->records.clear();
    // Accepted, because with the 0.01 still in GOUHJE the total is 600,000,000.01. The next entry
    // would raise it to exactly 1,000,000,000, which is already refused.
    enterBox(u"XIANHJE"_s, u"600000000"_s);
    enterBox(u"GOUHJE"_s, u"400000000"_s);
    EXPECT_TRUE(prompts->saw(u"金额值必须介于0~1,000,000,000之间！"_s));
    // The refused amount leaves its box as it was, and the editor open over it with the focus.
    EXPECT_EQ(text(u"GOUHJE"_s), u"￥0.01"_s);
    EXPECT_EQ(text(u"TOTALJEXX"_s), u"￥600,000,000.01"_s);
    EXPECT_FALSE(form->inputJEXX->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), form->inputJEXX);

    // GOUHJE goes first because the editor is still open over it after the refusal. A zero is a
    // valid entry that empties the box, and with both boxes empty the total goes too.
    enterBox(u"GOUHJE"_s, u"0"_s);
    enterBox(u"XIANHJE"_s, u"0"_s);
    EXPECT_EQ(text(u"XIANHJE"_s), QString());
    EXPECT_EQ(text(u"TOTALJEXX"_s), QString());
}

TEST_F(RemittanceTest, AnAccountChosenNeverReceivesAnAmount)
{
    ASSERT_TRUE(openForm());
    enterBox(u"XIANHJE"_s, u"100"_s);
    // The account box has a list laid over it, as the amount boxes have the editor. The test moves
    // from one to the other to show that the amount stays out of the account box.
    click(ctl(u"XianHACCT"_s));
    auto* accounts = ctl<QComboBox>(u"CBWaiHuiAcct"_s);
    ASSERT_FALSE(accounts->isHidden());
    choose(accounts, u"FX-ACCT-1"_s);
    // Leaving the list writes the account back.
    click(ctl(u"OUTERCOMPADDR"_s));
    EXPECT_EQ(text(u"XianHACCT"_s), u"FX-ACCT-1"_s);
    // Two clicks put the option back where it was, so the account and the amounts must read the
    // same as before.
    click(form->cfgJEDXRMBChecked);
    click(form->cfgJEDXRMBChecked);
    EXPECT_EQ(text(u"XianHACCT"_s), u"FX-ACCT-1"_s);
    EXPECT_EQ(text(u"XIANHJE"_s), u"￥100.00"_s);
    EXPECT_EQ(text(u"TOTALJEXX"_s), u"￥100.00"_s);
}

TEST_F(RemittanceTest, TickGroupsAreWrittenAndReopenedExactly)
{
    ASSERT_TRUE(openForm());
    fill(u"InnerComp"_s, u"海外收款人"_s);
    enterBox(u"XIANHJE"_s, u"10"_s);
    tick(u"CK_FEE_OUR"_s, true);
    tick(u"CK_DUIG"_s, true);
    // Both identity kinds are ticked in turn and both numbers filled in, yet the row gets 对公 with
    // ORG-1; ID-2 does not reach the identity column.
    tick(u"CK_DUIS"_s, true);
    fill(u"DUIGIDENTITY"_s, u"ORG-1"_s);
    fill(u"DUISIDENTITY"_s, u"ID-2"_s);
    const int id = save();
    ASSERT_GT(id, 0);
    EXPECT_EQ(column(kTable, id, u"费用承担"_s), u"汇款人付"_s);
    EXPECT_EQ(column(kTable, id, u"汇款人类型"_s), u"对公"_s);
    EXPECT_EQ(column(kTable, id, u"汇款人身份编号"_s), u"ORG-1"_s);
    // A removed choice does not stay stored.
    tick(u"CK_FEE_OUR"_s, false);
    tick(u"CK_DUIG"_s, false);
    tick(u"CK_DUIS"_s, false);
    // The same id shows that the second save updated the row, so the empty columns below were
    // cleared and not merely left unset in a new row.
    EXPECT_EQ(save(), id);
    EXPECT_EQ(column(kTable, id, u"费用承担"_s), QString());
    EXPECT_EQ(column(kTable, id, u"汇款人类型"_s), QString());
    EXPECT_EQ(column(kTable, id, u"汇款人身份编号"_s), QString());

    // Reopening sets each group to what it stored, whatever the form had ticked.
    exec(u"insert into DataJWHTable ([流水号], [模板种类], [票据状态], [币种], [金额], [出票日期], [现汇金额], "
         u"[费用承担], [收款类型], [收款人名称]) values (40, '通用', '未用', '人民币', '20.00', '2026-02-01', '20.00', "
         u"'收款人付', '', '旧收款人')"_s);
    // Both ticks contradict the stored row, which has 收款人付 for the fee and an empty 收款类型. Opening
    // it must move the fee tick to CK_FEE_BEN, and the empty column must clear CK_PAY_R.
    tick(u"CK_FEE_OUR"_s, true);
    tick(u"CK_PAY_R"_s, true);
    form->BrowseOldCheck(u"通用"_s, u"40"_s);
    EXPECT_FALSE(ctl<QCheckBox>(u"CK_FEE_OUR"_s)->isChecked());
    EXPECT_TRUE(ctl<QCheckBox>(u"CK_FEE_BEN"_s)->isChecked());
    EXPECT_FALSE(ctl<QCheckBox>(u"CK_PAY_R"_s)->isChecked());
    EXPECT_EQ(text(u"XIANHJE"_s), u"￥20.00"_s);
    EXPECT_EQ(text(u"TOTALJEXX"_s), u"￥20.00"_s);
    EXPECT_EQ(text(u"InnerComp"_s), u"旧收款人"_s);
    EXPECT_EQ(form->windowTitle(), u"境外汇款申请书（流水号为：40)"_s);
}

TEST_F(RemittanceTest, TheRememberButtonReadsAsTheRemittanceHasIt)
{
    ASSERT_TRUE(openForm());
    EXPECT_EQ(form->btRmember->text(), u"记住选项"_s);
}

TEST_F(RemittanceTest, DoubleClickSelectsAnIdentityBoxWholly)
{
    ASSERT_TRUE(openForm());
    for (const QString& name : {u"DUIGIDENTITY"_s, u"DUISIDENTITY"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto* box = ctl<QLineEdit>(name);
        ASSERT_TRUE(box);
        // The spaces make the check tell: a double click near the left edge would select just ORG
        // by word, not the whole text.
        fill(name, u"ORG 12 34"_s);
        ASSERT_TRUE(box->isVisible());
        // A plain line box would take one word only.
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), u"ORG 12 34"_s);
        EXPECT_EQ(box->text(), u"ORG 12 34"_s);
    }
}

TEST_F(RemittanceTest, OlderTableWithoutTheLastTwoFreeColumns)
{
    exec(u"drop table DataJWHTable"_s);
    // The columns stop at 自定义3, so zdDef4 and zdDef5 have nowhere to be stored. The table is
    // replaced before the form opens, so the form meets the older layout from the start.
    exec(u"create table DataJWHTable ([流水号] INTEGER PRIMARY KEY AUTOINCREMENT, [模板种类] TEXT, [其他选项] TEXT, "
         u"[票据编号] TEXT, [票据状态] TEXT, [币种] TEXT, [金额] TEXT, [出票日期] TEXT, [现汇金额] TEXT, [购汇金额] TEXT, "
         u"[其他金额] TEXT, [现汇账号] TEXT, [购汇账号] TEXT, [其他账号] TEXT, [收款人代理行] TEXT, [收款人代理行地址] TEXT, "
         u"[收款人代理行账号] TEXT, [收款人开户行] TEXT, [收款人开户行地址] TEXT, [收款人地址] TEXT, [收款人账号] TEXT, "
         u"[收款人名称] TEXT, [汇款附言] TEXT, [汇款人名称] TEXT, [汇款人地址] TEXT, [汇款人类型] TEXT, "
         u"[汇款人身份编号] TEXT, [费用承担] TEXT, [收款类型] TEXT, [进口核销项下付款] TEXT, [收款人国家或地区] TEXT, "
         u"[收款人区域编码] TEXT, [最迟装运日期] TEXT, [交易编码1] TEXT, [交易编码2] TEXT, [交易金额1] TEXT, "
         u"[交易金额2] TEXT, [交易附言1] TEXT, [交易附言2] TEXT, [报关单号] TEXT, [报关单币种金额] TEXT, "
         u"[报关核注金额] TEXT, [合同号] TEXT, [发票号] TEXT, [外汇局批备号] TEXT, [报关单经营单位代码] TEXT, "
         u"[申请人姓名] TEXT, [申请人电话] TEXT, [自定义1] TEXT, [自定义2] TEXT, [自定义3] TEXT)"_s);
    ASSERT_TRUE(openForm());
    for (int n = 1; n <= 5; ++n)
        if (QWidget* w = ctl(u"zdDef%1"_s.arg(n)))
            w->show();
    fill(u"InnerComp"_s, u"海外收款人"_s);
    fill(u"zdDef1"_s, u"甲"_s);
    // A value without a column must not stop the save; the rest of the bill is still written and
    // read back.
    fill(u"zdDef4"_s, u"丁"_s);
    enterBox(u"XIANHJE"_s, u"5"_s);
    const int id = save();
    ASSERT_GT(id, 0);
    EXPECT_EQ(column(kTable, id, u"自定义1"_s), u"甲"_s);
    // A new bill comes between saving and reopening, so that the values checked below come from
    // the row and are not left over on the form.
    click(form->btNewCheck);
    form->BrowseOldCheck(u"通用"_s, QString::number(id));
    EXPECT_EQ(text(u"InnerComp"_s), u"海外收款人"_s);
    EXPECT_EQ(text(u"zdDef1"_s), u"甲"_s);
    EXPECT_EQ(text(u"XIANHJE"_s), u"￥5.00"_s);
}

TEST_F(RemittanceTest, PickedPayeeFillsTheAgentBankAndCopyNeedsASavedBill)
{
    ASSERT_TRUE(openForm());
    EXPECT_FALSE(form->shortbar->isHidden());
    EXPECT_GT(form->shortbar->geometry().x(), 0);
    // Nothing is saved yet, so the copy button answers with a message.
    click(form->btSaveAs);
    EXPECT_TRUE(prompts->saw(u"未保存单据不需要【复制】即为一张新单！"_s));
    click(ctl(u"InnerComp"_s));
    auto* overlay = ctl<QComboBox>(u"CBInnerComp"_s);
    ASSERT_FALSE(overlay->isHidden());
    // Picking the payee fills the bank, the agent bank's account, name and address, and the
    // country along with the name.
    choose(overlay, u"样例科技有限公司"_s);
    EXPECT_EQ(text(u"InnerBank"_s), u"样例银行高新支行"_s);
    EXPECT_EQ(text(u"INNERAGENTBANKAcct"_s), u"AG-001"_s);
    EXPECT_EQ(text(u"INNERAGENTBANK"_s), u"代理银行"_s);
    EXPECT_EQ(text(u"INNERAGENTBANKAddr"_s), u"代理路9号"_s);
    EXPECT_EQ(text(u"INNERCOUNTRY"_s), u"新加坡"_s);
    form->cfgDateFormat->setCurrentText(u"YYYY/MM/DD"_s);
    // Qt's own pattern needs lower-case yyyy and dd, unlike the form's YYYY/MM/DD; the date box
    // follows the new format at once.
    EXPECT_EQ(text(u"zdNianYueRi"_s), today().toString(u"yyyy/MM/dd"_s));
}

} // namespace

namespace {

TEST_F(RemittanceTest, PrintsItsBoxesAndTickedGroups)
{
    ASSERT_TRUE(openForm());
    fill(u"InnerComp"_s, u"海外收款人"_s);
    enterBox(u"XIANHJE"_s, u"100"_s);
    tick(u"CK_FEE_OUR"_s, true);
    // Drops what the canvas recorded before the click, so that earlier calls are not counted as
    // part of this job.
    canvas->calls.clear();
    click(form->btPrint1);
    EXPECT_TRUE(form->lastJobPrinted());
    const QStringList texts = printed();
    // The list is searched for whole entries, so each text must be printed in one piece, with the
    // currency sign or 人民币 in front.
    for (const QString& expected : {u"海外收款人"_s, u"￥100.00"_s, u"人民币壹佰元整"_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " in " << texts.join(u"|"_s).toStdString();
    // The one ticked box prints its mark; the unticked ones nothing.
    EXPECT_EQ(texts.count(u"√"_s), 1) << texts.join(u"|"_s).toStdString();
}

} // namespace
