// The deposit slip, the wire transfer and the cheque on their shipped templates, and the hand-over of a bill
// to a deposit slip.
#include "BillFixture.h"

#include "bankbills/CheckDHD.h"
#include "bankbills/CheckJZD.h"
#include "bankbills/CheckZP.h"
#include "core/BoxFit.h"
#include "core/DAOPerson.h"
#include "core/TemplateRepository.h"
#include "widgets/GbkLimit.h"
#include "sysdata/PersonInfo.h"
#include "platform/Printers.h"
#include "platform/QPrinterCanvas.h"
#include "support/PdfBoxes.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStandardPaths>

#include <optional>

using namespace Qt::StringLiterals;
using billtest::exec;
using billtest::scalar;

namespace {

QString cell(const QString& table, int id, const QString& column)
{
    return scalar(u"select ["_s + column + u"] from "_s + table + u" where [流水号] = ?"_s, {id}).toString();
}

int count(const QString& table)
{
    return scalar(u"select count(*) from "_s + table).toInt();
}

// A second template of a shipped kind: its first template's row and items under a new variant.
void copyTemplate(const QString& kind, const QString& variant)
{
    billtest::copyTemplate(scalar(u"select min(CheckTypeID) from CKTypeTable where TypeFirstName = ?"_s, {kind}).toInt(),
                           variant);
}

TPerson party(const QString& name, const QString& bank, const QString& account)
{
    TPerson p;
    p.setFullName(name);
    p.setBankName(bank);
    p.setBankAccount(account);
    return p;
}

class BankFormsTest : public billtest::BillFormTest {
public:
    void SetUp() override
    {
        billtest::BillFormTest::SetUp();
        exec(u"insert into CKPersonalInfoTable ([全称], [开户银行], [开户行账号], [单位类型]) values "
             "(?, ?, ?, '我方单位'), (?, ?, ?, '往来单位')"_s,
             {u"棠鹭贸易有限公司"_s, u"示例银行城东支行"_s, u"6200001234567890"_s, u"样例科技有限公司"_s,
              u"样例银行高新支行"_s, u"6200009876543210"_s});
    }
    void TearDown() override
    {
        main.reset();
        delete fmCheckJZD.data();
        delete fmCheckDHD.data();
        delete fmCheckZP.data();
        billtest::BillFormTest::TearDown();
    }
    // Enters an amount into a form through its input box, as the user does.
    void saveQuietly(TBillForm* f)
    {
        f->FShowSaveMsg = false;
        ASSERT_TRUE(f->btSaveCheckClick());
    }
};

// ---- values from elsewhere keep the box's limit ---------------------------------------------------------

TEST_F(BankFormsTest, AnAddressBookPartyOverTheBoxesIsCutWithOneNotice)
{
    // An older address book row: a name of 100 bytes and an account of 40 digits.
    const QString name = QString(50, u'长'), account = QString(40, u'8');
    exec(u"insert into CKPersonalInfoTable ([全称], [助记码], [开户银行], [开户行账号], [单位类型]) values "
         "(?, 'LONG', ?, ?, '往来单位')"_s,
         {name, u"样例银行"_s, account});
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    ASSERT_TRUE(dhd);
    prompts->records.clear();
    auto* payee = qobject_cast<QComboBox*>(dhd->field(u"zdInComp"_s));
    ASSERT_TRUE(payee);
    retype(payee, u"LONG"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(dhd->fieldText(u"zdInComp"_s), QString(40, u'长'));
    EXPECT_EQ(dhd->fieldText(u"zdInBankAcct"_s), QString(32, u'8'));
    EXPECT_EQ(dhd->fieldText(u"zdInBank"_s), u"样例银行"_s);
    int notices = 0;
    for (const QString& t : prompts->texts())
        notices += t.startsWith(TBillForm::kCutNotice) || t.startsWith(kLengthCutHeader);
    EXPECT_EQ(notices, 1) << prompts->texts().join(u"|"_s).toStdString();
    // Cut to the bytes the boxes hold, and said so.
    EXPECT_TRUE(prompts->saw(kLengthCutHeader + u"收款人全称、收款人账号"_s)) << prompts->texts().join(u"|"_s).toStdString();
}

TEST_F(BankFormsTest, ARemarkOfManyShortLinesIsCutToTheLinesItsBoxPrints)
{
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    ASSERT_TRUE(dhd);
    auto* remark = qobject_cast<QPlainTextEdit*>(dhd->field(u"zdRemark"_s));
    ASSERT_TRUE(remark && remark->isVisible());
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << u"第%1行"_s.arg(i);
    prompts->records.clear();
    remark->setFocus();
    QApplication::clipboard()->setText(lines.join(u'\n'));
    QTest::keySequence(remark, QKeySequence::Paste);
    settle();
    const QString kept = dhd->fieldText(u"zdRemark"_s);
    EXPECT_TRUE(lines.join(u'\n').startsWith(kept)) << kept.toStdString();
    const std::optional<TemplateItem> item = TemplateRepository().item(dhd->FCheckTypeID, u"ZDREMARK"_s);
    ASSERT_TRUE(item);
    const BoxRoom room = BoxFit::roomOf(gbkLimitOf(remark), &*item, true);
    EXPECT_GE(room.maxLines, 1);
    EXPECT_EQ(BoxFit::printedLines(kept, item->wrapWidth()), room.maxLines);
    EXPECT_TRUE(prompts->saw(TBillForm::kCutNotice + u"备注"_s)) << prompts->texts().join(u"|"_s).toStdString();
}

// ---- deposit slip ---------------------------------------------------------------------------------------

TEST_F(BankFormsTest, SlipAmountKeepsItsFormAndReadsBack)
{
    struct Case {
        QString currency, figures;
    };
    for (const Case& c : {Case{u"人民币"_s, u"￥2,500.00"_s}, Case{u"港币"_s, u"HKD2,500.00"_s}}) {
        TfmCheckJZD* slip = show(TfmCheckJZD::open());
        ASSERT_TRUE(slip);
        slip->setMoneyName(c.currency);
        amountInto(slip, u"2500"_s);
        EXPECT_EQ(slip->fieldText(u"zdJEXX"_s), c.figures) << c.currency.toStdString();
        EXPECT_EQ(slip->fieldText(u"cgJEXX"_s), c.figures);
        slip->setInComp(u"样例科技有限公司"_s);
        saveQuietly(slip);
        const int id = slip->FCheckID;
        EXPECT_EQ(cell(u"DataJZDTable"_s, id, u"金额"_s), c.figures);
        // Reopened in a fresh form the amount reads back from its stored form.
        delete fmCheckJZD.data();
        slip = show(TfmCheckJZD::open());
        prompts->records.clear();
        slip->BrowseOldCheck(QString(), QString::number(id));
        EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join(u'|').toStdString();
        EXPECT_EQ(slip->amount().figures(), u"2500.00"_s);
        EXPECT_EQ(slip->fieldText(u"zdJEXX"_s), c.figures);
        delete fmCheckJZD.data();
    }
}

TEST_F(BankFormsTest, SlipZeroAmountShowsZeroOnFaceAndCounterfoil)
{
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    amountInto(slip, u"2500"_s);
    amountInto(slip, u"0"_s);
    EXPECT_EQ(slip->fieldText(u"zdJEXX"_s), u"0.00"_s);
    EXPECT_EQ(slip->fieldText(u"cgJEXX"_s), u"0.00"_s);
    EXPECT_EQ(slip->fieldText(u"zdJEDX"_s), QString());
    for (const QString& c : faceCellNames())
        EXPECT_EQ(slip->fieldText(c), QString());
}

TEST_F(BankFormsTest, SlipSwapTwiceRestoresPickedAndTypedParties)
{
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    const TPerson drawer = party(u"甲公司"_s, u"甲银行"_s, u"111"_s);
    slip->setSender(&drawer);
    // The payee is typed, from no record.
    slip->setInComp(u"乙公司"_s);
    slip->setInBank(u"乙银行"_s);
    slip->setInBankAcct(u"222"_s);
    const auto sides = [slip] {
        QStringList out;
        for (const char* n : {"zdOutComp", "zdOutBank", "zdOutBankAcct", "zdInComp", "zdInBank", "zdInBankAcct",
                              "cgOutComp", "cgInComp"})
            out << slip->fieldText(QString::fromLatin1(n));
        return out;
    };
    const QStringList before = sides();
    click(slip->cfgChangeInOuter);
    EXPECT_EQ(sides(), (QStringList{u"乙公司"_s, u"乙银行"_s, u"222"_s, u"甲公司"_s, u"甲银行"_s, u"111"_s,
                                    u"乙公司"_s, u"甲公司"_s}));
    ASSERT_TRUE(slip->FReceiver());
    EXPECT_EQ(slip->FReceiver()->FullName(), u"甲公司"_s);
    EXPECT_FALSE(slip->FSender());
    click(slip->cfgChangeInOuter);
    EXPECT_EQ(sides(), before);
    EXPECT_EQ(slip->FSender()->FullName(), u"甲公司"_s);
}

TEST_F(BankFormsTest, SlipSettersWriteTextAsGivenAndLeaveTheSavedMark)
{
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    slip->FSaved = true;
    slip->setOutBank(u"  甲银行 "_s);
    slip->setInComp(TBillForm::kPayeePlaceholder);
    EXPECT_EQ(slip->fieldText(u"zdOutBank"_s), u"  甲银行 "_s);
    EXPECT_EQ(slip->fieldText(u"cgOutBank"_s), u"  甲银行 "_s);
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), TBillForm::kPayeePlaceholder);
    EXPECT_TRUE(slip->FSaved);
}

// ---- hand-over ----------------------------------------------------------------------------------------------

TEST_F(BankFormsTest, WireTransferHandsItsBillToASlip)
{
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    ASSERT_TRUE(dhd);
    EXPECT_EQ(dhd->fieldText(u"zdInComp"_s), TBillForm::kPayeePlaceholder);
    dhd->setOutComp(u"甲公司"_s);
    dhd->setOutBank(u"甲银行"_s);
    dhd->setOutBankAcct(u"111"_s);
    amountInto(dhd, u"1234.5"_s);
    dhd->setFieldText(u"zdPJBH"_s, u"DH-7"_s);
    ASSERT_TRUE(dhd->bt2CheckJZDClick());
    TfmCheckJZD* slip = fmCheckJZD.data();
    ASSERT_TRUE(slip);
    EXPECT_EQ(slip->fieldText(u"zdOutComp"_s), u"甲公司"_s);
    EXPECT_EQ(slip->fieldText(u"zdOutBankAcct"_s), u"111"_s);
    // The placeholder goes over and counts as no payee.
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), TBillForm::kPayeePlaceholder);
    EXPECT_EQ(slip->payeeName(), QString());
    EXPECT_EQ(slip->amount().figures(), u"1234.50"_s);
    EXPECT_EQ(slip->fieldText(u"zdPJZL"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdPJZS"_s), u"1"_s);
    EXPECT_EQ(slip->fieldText(u"cgPJZS"_s), u"1"_s);
    EXPECT_EQ(slip->fieldText(u"zdPJHM"_s), u"DH-7"_s);
    EXPECT_EQ(slip->FCheckID, -1);
    EXPECT_FALSE(slip->FSaved);
    // The wire transfer stays as it was.
    EXPECT_EQ(dhd->fieldText(u"zdOutComp"_s), u"甲公司"_s);
}

TEST_F(BankFormsTest, HandOverIntoASavedSlipMakesANewRow)
{
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    slip->setInComp(u"第一收款人"_s);
    amountInto(slip, u"10"_s);
    saveQuietly(slip);
    const int first = slip->FCheckID;
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    dhd->setInComp(u"第二收款人"_s);
    amountInto(dhd, u"20"_s);
    prompts->records.clear();
    ASSERT_TRUE(dhd->bt2CheckJZDClick());
    EXPECT_TRUE(prompts->records.isEmpty()) << "a saved slip asks nothing";
    EXPECT_EQ(slip->FCheckID, -1);
    saveQuietly(slip);
    EXPECT_EQ(count(u"DataJZDTable"_s), 2);
    EXPECT_EQ(cell(u"DataJZDTable"_s, first, u"收款人全称"_s), u"第一收款人"_s);
    EXPECT_EQ(cell(u"DataJZDTable"_s, slip->FCheckID, u"收款人全称"_s), u"第二收款人"_s);
}

TEST_F(BankFormsTest, HandOverIntoAnUnsavedSlipAsksFirst)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        TfmCheckJZD* slip = show(TfmCheckJZD::open());
        ASSERT_TRUE(slip);
        slip->setInComp(u"未保存收款人"_s);
        amountInto(slip, u"10"_s);
        TfmCheckDHD* dhd = show(TfmCheckDHD::open());
        dhd->setInComp(u"第二收款人"_s);
        prompts->records.clear();
        prompts->buttons.enqueue(answer);
        ASSERT_TRUE(dhd->bt2CheckJZDClick());
        EXPECT_EQ(prompts->records.value(0).text, u"是否保存该进账单？"_s);
        EXPECT_EQ(count(u"DataJZDTable"_s), answer == QMessageBox::Yes ? 1 : 0);
        EXPECT_EQ(slip->fieldText(u"zdInComp"_s), u"第二收款人"_s);
        EXPECT_EQ(slip->FCheckID, -1);
        delete fmCheckJZD.data();
        delete fmCheckDHD.data();
        exec(u"delete from DataJZDTable"_s);
    }
}

TEST_F(BankFormsTest, HandOverStopsWhenTheOldSlipCannotBeSaved)
{
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    slip->setInComp(u"未保存收款人"_s);
    amountInto(slip, u"10"_s);
    exec(u"create trigger refuse before insert on DataJZDTable begin select raise(abort, 'locked'); end"_s);
    TfmCheckZP* zp = show(TfmCheckZP::open());
    zp->setInComp(u"别的收款人"_s);
    prompts->buttons.enqueue(QMessageBox::Yes);
    EXPECT_FALSE(zp->bt2CheckJZDClick());
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), u"未保存收款人"_s);
}

TEST_F(BankFormsTest, AHandOverStartsACleanSlip)
{
    // The slip shows a saved bill of its own: amount, both sides, its number, remark and a free field.
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    const TPerson old = party(u"旧收款人"_s, u"旧银行"_s, u"900"_s);
    slip->setReceiver(&old);
    slip->setOutComp(u"旧出票人"_s);
    slip->setOutBank(u"旧出票行"_s);
    slip->setOutBankAcct(u"800"_s);
    amountInto(slip, u"2500"_s);
    slip->setFieldText(u"zdPJBH"_s, u"J-1"_s);
    slip->setFieldText(u"zdRemark"_s, u"旧备注"_s);
    slip->setFieldText(u"zdDef1"_s, u"旧自定义"_s);
    saveQuietly(slip);
    const int first = slip->FCheckID;
    // A wire transfer with a typed payee and a refused amount edit after a committed one.
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    dhd->setOutComp(QString());
    dhd->setOutBank(QString());
    dhd->setOutBankAcct(QString());
    typeChinese(dhd->field(u"zdInComp"_s), u"手填收款人"_s);
    amountInto(dhd, u"10"_s);
    amountInto(dhd, u"1.2.3"_s);
    ASSERT_EQ(dhd->amount().figures(), u"10.00"_s);
    ASSERT_TRUE(dhd->bt2CheckJZDClick());
    EXPECT_EQ(slip->amount().figures(), u"10.00"_s) << "the committed amount, not the refused text";
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), u"手填收款人"_s);
    EXPECT_EQ(slip->fieldText(u"zdInBank"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdInBankAcct"_s), QString());
    EXPECT_FALSE(slip->FReceiver()) << "the old payee record went with the old bill";
    EXPECT_EQ(slip->fieldText(u"zdOutComp"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdOutBankAcct"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdPJBH"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdRemark"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdDef1"_s), QString());
    saveQuietly(slip);
    EXPECT_NE(slip->FCheckID, first);
    EXPECT_EQ(scalar(u"select count(*) from DataJZDTable where [票据编号] = 'J-1'"_s).toInt(), 1);
}

TEST_F(BankFormsTest, AChequeWithAnUnknownAccountHandsNoDrawerName)
{
    TPerson drawer = party(u"默认出票人"_s, u"默认银行"_s, u"777"_s);
    AppCore::instance().defaultDrawer = std::make_unique<TPerson>(drawer);
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    zp->setFieldText(u"zdOutComp"_s, u"手填出票人"_s);
    zp->setFieldText(u"zdOutBank"_s, u"丙银行"_s);
    zp->setFieldText(u"zdOutBankAcct"_s, u"333"_s);
    prompts->buttons.enqueue(QMessageBox::No);
    ASSERT_TRUE(zp->bt2CheckJZDClick());
    TfmCheckJZD* slip = fmCheckJZD.data();
    ASSERT_TRUE(slip);
    EXPECT_EQ(slip->fieldText(u"zdOutComp"_s), QString()) << "not the default drawer of the new slip";
    EXPECT_EQ(slip->fieldText(u"zdOutBank"_s), u"丙银行"_s);
    EXPECT_EQ(slip->fieldText(u"zdOutBankAcct"_s), u"333"_s);
    AppCore::instance().defaultDrawer.reset();
}

TEST_F(BankFormsTest, ChequeHandsItsPayeeByRecordOrName)
{
    struct Case {
        const char* what;
        QString shown;     // the payee box after the record was given
        QString slipPayee; // what the slip shows
        QString slipBank;
    };
    const TPerson known = party(u"样例科技有限公司"_s, u"样例银行高新支行"_s, u"6200009876543210"_s);
    const TPerson held = party(u"旧名称"_s, u"旧银行"_s, u"999"_s);
    const Case cases[] = {
        {"record equal", u"旧名称"_s, u"旧名称"_s, u"旧银行"_s},
        {"renamed, found", u" 样例科技有限公司 "_s, u"样例科技有限公司"_s, u"样例银行高新支行"_s},
        {"renamed, unknown", u"无名公司"_s, u"无名公司"_s, QString()},
    };
    for (const Case& c : cases) {
        TfmCheckZP* zp = show(TfmCheckZP::open());
        ASSERT_TRUE(zp);
        zp->setReceiver(&held);
        zp->setFieldText(u"zdInComp"_s, c.shown);
        ASSERT_TRUE(zp->bt2CheckJZDClick()) << c.what;
        TfmCheckJZD* slip = fmCheckJZD.data();
        EXPECT_EQ(slip->fieldText(u"zdInComp"_s), c.slipPayee) << c.what;
        EXPECT_EQ(slip->fieldText(u"zdInBank"_s), c.slipBank) << c.what;
        EXPECT_EQ(slip->fieldText(u"zdPJZL"_s), u"支票"_s);
        EXPECT_EQ(slip->fieldText(u"zdPJZS"_s), u"1"_s);
        delete fmCheckJZD.data();
        delete fmCheckZP.data();
    }
    (void)known;
}

TEST_F(BankFormsTest, ChequeHandsItsDrawerByAccount)
{
    struct Case {
        const char* what;
        QString bank, account;
        QList<QMessageBox::StandardButton> answers;
        QString slipName, slipBank;
        QStringList messages; // fragments, in order
    };
    const Case cases[] = {
        {"known", u"示例银行城东支行"_s, u"6200001234567890"_s, {}, u"棠鹭贸易有限公司"_s, u"示例银行城东支行"_s, {}},
        // The slip shows the bank the cheque shows; only the name comes from the record.
        {"bank differs", u"别的银行"_s, u"6200001234567890"_s, {}, u"棠鹭贸易有限公司"_s, u"别的银行"_s,
         {u"的银行信息与填写的不一致"_s}},
        {"unknown, No", u"丙银行"_s, u"333"_s, {QMessageBox::No}, QString(), u"丙银行"_s, {u"没有单位账户的保存记录"_s}},
        {"bank only", u"丁银行"_s, QString(), {}, QString(), u"丁银行"_s, {}},
    };
    for (const Case& c : cases) {
        TfmCheckZP* zp = show(TfmCheckZP::open());
        ASSERT_TRUE(zp);
        zp->setSender(nullptr);
        zp->setFieldText(u"zdOutComp"_s, u"手填出票人"_s);
        zp->setFieldText(u"zdOutBank"_s, c.bank);
        zp->setFieldText(u"zdOutBankAcct"_s, c.account);
        prompts->records.clear();
        for (auto a : c.answers)
            prompts->buttons.enqueue(a);
        ASSERT_TRUE(zp->bt2CheckJZDClick()) << c.what;
        TfmCheckJZD* slip = fmCheckJZD.data();
        EXPECT_EQ(slip->fieldText(u"zdOutComp"_s), c.slipName) << c.what;
        EXPECT_EQ(slip->fieldText(u"zdOutBank"_s), c.slipBank) << c.what;
        EXPECT_EQ(slip->fieldText(u"zdOutBankAcct"_s), c.account) << c.what;
        ASSERT_EQ(prompts->records.size(), c.messages.size()) << c.what << prompts->texts().join(u'|').toStdString();
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            EXPECT_TRUE(prompts->records[i].text.contains(c.messages[i])) << c.what;
        delete fmCheckJZD.data();
        delete fmCheckZP.data();
    }
}

TEST_F(BankFormsTest, ChequeHandsAnUnknownDrawerAccountToTheAddressBookFirst)
{
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    zp->setFieldText(u"zdOutComp"_s, u"手填出票人"_s);
    zp->setFieldText(u"zdOutBank"_s, u"丙银行"_s);
    zp->setFieldText(u"zdOutBankAcct"_s, u"333"_s);
    QString offered;
    prompts->onModal = [&offered](QDialog* d) {
        auto* editor = qobject_cast<Tfrm_PersonInfo*>(d);
        if (!editor)
            return int(QDialog::Rejected);
        offered = editor->edtName->text() + u'|' + editor->edtBank->text() + u'|' + editor->edtBankAcct->text();
        editor->btSaveCloseClick();
        return editor->result();
    };
    prompts->buttons.enqueue(QMessageBox::Yes);
    ASSERT_TRUE(zp->bt2CheckJZDClick());
    EXPECT_EQ(offered, u"手填出票人|丙银行|333"_s);
    EXPECT_EQ(scalar(u"select [单位类型] from CKPersonalInfoTable where [开户行账号] = '333'"_s).toString(), u"我方单位"_s);
    // Found again after the editor, the new record fills the slip's drawer, name included.
    TfmCheckJZD* slip = fmCheckJZD.data();
    EXPECT_EQ(slip->fieldText(u"zdOutComp"_s), u"手填出票人"_s);
    EXPECT_EQ(slip->fieldText(u"zdOutBankAcct"_s), u"333"_s);
    ASSERT_TRUE(slip->FSender());
    EXPECT_EQ(slip->FSender()->BankName(), u"丙银行"_s);
}

// ---- cheque -------------------------------------------------------------------------------------------------

TEST_F(BankFormsTest, ChequeOptionsWithoutRememberedValues)
{
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    EXPECT_TRUE(zp->cfgJEDXWithMoneyName->isChecked());
    EXPECT_TRUE(zp->cfgJEXXWithMoneyCode->isChecked());
    for (QCheckBox* b : {zp->cfgDateChinese, zp->cfgJEDXRMBChecked, zp->cfgPrintOutBank, zp->cfgPrintOutBankAcct})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    amountInto(zp, u"1234.5"_s);
    EXPECT_EQ(zp->fieldText(u"zdJEXX"_s), u"￥1,234.50"_s);
    zp->setInComp(u"收款人"_s);
    saveQuietly(zp);
    EXPECT_EQ(cell(u"DataZPTable"_s, zp->FCheckID, u"金额"_s), u"1234.5"_s);
}

TEST_F(BankFormsTest, ChequePrintsPaymentCodeAndBankOnlyWhenTicked)
{
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    zp->setFieldText(u"zdOutBank"_s, u"付款银行甲"_s);
    zp->setFieldText(u"zdZFMM"_s, u"8642"_s);
    zp->setInComp(u"收款人"_s);
    amountInto(zp, u"5"_s);
    zp->btPrint1Click();
    EXPECT_TRUE(printed().contains(u"8642"_s));
    EXPECT_FALSE(printed().contains(u"付款银行甲"_s));
    zp->cfgPrintOutBank->setChecked(true);
    canvas->calls.clear();
    zp->btPrint1Click();
    EXPECT_TRUE(printed().contains(u"付款银行甲"_s));
    saveQuietly(zp);
    const int id = zp->FCheckID;
    EXPECT_EQ(cell(u"DataZPTable"_s, id, u"支付密码"_s), QString());
    EXPECT_EQ(cell(u"DataZPTable"_s, id, u"票据状态"_s), u"已用"_s);
    delete fmCheckZP.data();
    zp = show(TfmCheckZP::open());
    zp->BrowseOldCheck(QString(), QString::number(id));
    EXPECT_EQ(zp->fieldText(u"zdZFMM"_s), QString());
    EXPECT_EQ(zp->fieldText(u"zdOutBank"_s), u"付款银行甲"_s);
    EXPECT_TRUE(zp->FFromHistory);
}

TEST_F(BankFormsTest, VoidedChequeIsNotSaved)
{
    exec(u"insert into DataZPTable ([票据编号], [票据状态], [收款人全称]) values ('5', '作废', '旧收款人')"_s);
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    zp->FCheckID = 1;
    zp->setInComp(u"新收款人"_s);
    zp->FSaved = false;
    prompts->records.clear();
    EXPECT_FALSE(zp->save());
    EXPECT_EQ(prompts->texts(), QStringList{u"支票已经作废,保存失败！"_s});
    EXPECT_EQ(cell(u"DataZPTable"_s, 1, u"收款人全称"_s), u"旧收款人"_s);
    EXPECT_EQ(cell(u"DataZPTable"_s, 1, u"票据状态"_s), u"作废"_s);
}

// ---- registered numbers ---------------------------------------------------------------------------------

template <class Form>
void registeredNumbers(BankFormsTest& t, Form* (*openForm)(), QPointer<Form>& instance, const QString& f0kind,
                       const QString& table, const QString& bankColumn)
{
    for (const char* n : {"7", "8", "9"})
        exec(u"insert into "_s + table + u" ([票据编号], [票据状态], [出票人账号], ["_s + bankColumn
                 + u"], [金额]) values (?, '未用', ?, ?, '0')"_s,
             {QString::fromLatin1(n), u"acct-"_s + QString::fromLatin1(n), u"bank-"_s + QString::fromLatin1(n)});
    // Number 8 was registered for another template of the kind.
    copyTemplate(f0kind, u"第二行"_s);
    exec(u"update "_s + table + u" set [模板种类] = '第二行' where [票据编号] = '8'"_s);
    Form* f = t.show(openForm());
    ASSERT_TRUE(f);
    ASSERT_NE(f->cbFirstTypeName->currentText(), u"第二行"_s);
    auto* numbers = qobject_cast<QComboBox*>(f->field(u"zdPJBH"_s));
    ASSERT_EQ(numbers->count(), 3);
    t.choose(numbers, u"8"_s);
    EXPECT_EQ(f->cbFirstTypeName->currentText(), u"第二行"_s);
    EXPECT_EQ(f->fieldText(u"zdOutBank"_s), u"bank-8"_s);
    EXPECT_EQ(f->fieldText(u"zdOutBankAcct"_s), u"acct-8"_s);
    EXPECT_EQ(f->FCheckID, 2);
    f->setInComp(u"收款人"_s);
    t.saveQuietly(f);
    EXPECT_EQ(f->FCheckID, 2);
    EXPECT_EQ(count(table), 3);
    EXPECT_EQ(cell(table, 2, u"票据状态"_s), u"已用"_s);
    EXPECT_EQ(cell(table, 2, u"收款人全称"_s), u"收款人"_s);
    delete instance.data();
    f = t.show(openForm());
    numbers = qobject_cast<QComboBox*>(f->field(u"zdPJBH"_s));
    EXPECT_EQ(numbers->findText(u"8"_s), -1);
    // A bill typed on 9 first: choosing 9 afterwards takes the free registered row, not the typed bill.
    exec(u"insert into "_s + table + u" ([票据编号], [收款人全称]) values ('9', '手填')"_s);
    t.choose(numbers, u"9"_s);
    EXPECT_EQ(f->FCheckID, 3);
    EXPECT_EQ(f->fieldText(u"zdOutBankAcct"_s), u"acct-9"_s);
    delete instance.data();
}

TEST_F(BankFormsTest, RegisteredNumbersOfTheCheque)
{
    registeredNumbers<TfmCheckZP>(*this, &TfmCheckZP::open, fmCheckZP, u"支票"_s, u"DataZPTable"_s, u"付款行名称"_s);
}

TEST_F(BankFormsTest, RegisteredNumbersOfTheWireTransfer)
{
    registeredNumbers<TfmCheckDHD>(*this, &TfmCheckDHD::open, fmCheckDHD, u"电汇单"_s, u"DataDHDTable"_s, u"出票人开户行"_s);
}

TEST_F(BankFormsTest, WireTransferOnATypedNumberWritesNoStatus)
{
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    ASSERT_TRUE(dhd);
    dhd->setFieldText(u"zdPJBH"_s, u"T1"_s);
    dhd->setInComp(u"收款人"_s);
    saveQuietly(dhd);
    EXPECT_EQ(cell(u"DataDHDTable"_s, dhd->FCheckID, u"票据状态"_s), QString());
    EXPECT_FALSE(dhd->FFromHistory);
}

} // namespace

// ---- party look-ups, captions and the record steps of the slip and the cheque -----------------------------

namespace {

void addParty(const QString& name, const QString& bank, const QString& account, const QString& mnemonic = QString())
{
    exec(u"insert into CKPersonalInfoTable ([全称], [开户银行], [开户行账号], [助记码], [单位类型]) "
         "values (?, ?, ?, ?, '往来单位')"_s,
         {name, bank, account, mnemonic});
}

bool captionHasNote(const TBillForm* f)
{
    return f->windowTitle().contains(u'[');
}


} // namespace

TEST_F(BankFormsTest, SlipNamesFillBankAndAccountWithoutKeepingARecord)
{
    // Two rows that trim to the same name: the first in name order wins, not the first stored.
    addParty(u"丙公司 "_s, u"后存银行"_s, u"900"_s);
    addParty(u" 丙公司"_s, u"先排银行"_s, u"901"_s, u"BGS"_s);
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    struct Side {
        const char *name, *bank, *account;
    };
    for (const Side& s : {Side{"zdInComp", "zdInBank", "zdInBankAcct"}, Side{"zdOutComp", "zdOutBank", "zdOutBankAcct"}}) {
        SCOPED_TRACE(s.name);
        slip->FSaved = true;
        typeChinese(slip->field(QString::fromLatin1(s.name)), u"丙公司"_s);
        EXPECT_EQ(slip->fieldText(QString::fromLatin1(s.bank)), u"先排银行"_s);
        EXPECT_EQ(slip->fieldText(QString::fromLatin1(s.account)), u"901"_s);
        EXPECT_EQ(slip->fieldText(u"cg"_s + QString::fromLatin1(s.bank).mid(2)), u"先排银行"_s);
        EXPECT_EQ(slip->fieldText(u"cg"_s + QString::fromLatin1(s.name).mid(2)), u"丙公司"_s);
        EXPECT_FALSE(slip->FSaved);
    }
    EXPECT_FALSE(slip->FSender());
    EXPECT_FALSE(slip->FReceiver());

    // Enter looks up no mnemonic on the slip.
    retype(slip->field(u"zdInComp"_s), u"BGS"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), u"BGS"_s);
    EXPECT_FALSE(slip->FReceiver());
}

TEST_F(BankFormsTest, SlipCaptionsNameEachRecordState)
{
    copyTemplate(u"进账单"_s, u"第二行"_s);
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    const QString variant = slip->cbFirstTypeName->currentText();
    ASSERT_NE(variant, u"第二行"_s);
    EXPECT_EQ(slip->windowTitle(), u"进账单（"_s + variant + u"）-ID=-1"_s);
    click(slip->btNewCheck);
    EXPECT_EQ(slip->windowTitle(), u"新进账单-ID=-1"_s);
    prompts->records.clear();
    slip->btSaveAsClick();
    EXPECT_EQ(prompts->texts(), QStringList{u"未保存单据不需要复制即为一张新单！"_s});
    EXPECT_EQ(slip->FCheckID, -1);

    slip->setInComp(u"样例科技有限公司"_s);
    amountInto(slip, u"10"_s);
    saveQuietly(slip);
    const int first = slip->FCheckID;
    EXPECT_EQ(slip->windowTitle(), u"进账单("_s + variant + u")-ID="_s + QString::number(first));
    slip->btSaveAsClick();
    EXPECT_EQ(slip->FCheckID, -1);
    EXPECT_EQ(slip->windowTitle(), u"已复制保存过的单据为一张新单~"_s);
    saveQuietly(slip);
    EXPECT_EQ(count(u"DataJZDTable"_s), 2);

    // Reopened: without a status it stays editable, a voided one is a history bill.
    slip->BrowseOldCheck(QString(), QString::number(first));
    EXPECT_EQ(slip->windowTitle(), u"进账单（流水号为："_s + QString::number(first) + u")"_s);
    EXPECT_FALSE(slip->FFromHistory);
    exec(u"update DataJZDTable set [票据状态] = '作废' where [流水号] = ?"_s, {first});
    slip->BrowseOldCheck(QString(), QString::number(first));
    EXPECT_EQ(slip->windowTitle(), u"历史票据查看（流水号为："_s + QString::number(first) + u")"_s);
    EXPECT_TRUE(slip->FFromHistory);

    choose(slip->cbFirstTypeName, u"第二行"_s);
    EXPECT_EQ(slip->windowTitle(), u"进账单（第二行）-ID="_s + QString::number(first));

    // A bill handed over is a new slip.
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    prompts->buttons.enqueue(QMessageBox::No);
    ASSERT_TRUE(dhd->bt2CheckJZDClick());
    EXPECT_EQ(slip->windowTitle(), u"新进账单-ID=-1"_s);
}

TEST_F(BankFormsTest, SlipFillsAnAccountListWhenItsNameBoxIsLeft)
{
    addParty(u"己公司"_s, u"己银行"_s, u"601"_s);
    addParty(u"己公司"_s, u"己银行"_s, u"602"_s);
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    struct Side {
        const char *name, *accounts;
    };
    for (const Side& s : {Side{"zdOutComp", "zdOutBankAcct"}, Side{"zdInComp", "zdInBankAcct"}}) {
        SCOPED_TRACE(s.name);
        auto* accounts = qobject_cast<QComboBox*>(slip->field(QString::fromLatin1(s.accounts)));
        ASSERT_TRUE(accounts);
        typeChinese(slip->field(QString::fromLatin1(s.name)), u"己公司"_s);
        EXPECT_EQ(accounts->count(), 0) << "typing leaves the list alone";
        slip->field(u"zdPJHM"_s)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(accounts->count(), 2);
        EXPECT_GE(accounts->findText(u"602"_s), 0);
        // The account shown stays what the name look-up gave.
        EXPECT_EQ(accounts->currentText(), u"601"_s);
    }
}

TEST_F(BankFormsTest, SlipLetsAPartyRecordGoWhenItsSideIsEmptied)
{
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    const TPerson drawer = party(u"甲公司"_s, u"甲银行"_s, u"111"_s);
    slip->setSender(&drawer);
    slip->setSender(nullptr);
    EXPECT_FALSE(slip->FSender());
    EXPECT_EQ(slip->fieldText(u"zdOutComp"_s), QString());
    // The swap finds nothing to move to the payee side.
    click(slip->cfgChangeInOuter);
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), QString());
    EXPECT_FALSE(slip->FReceiver());

    // A cheque with a payee record, then one still showing the placeholder.
    TfmCheckZP* zp = show(TfmCheckZP::open());
    const TPerson payee = party(u"乙公司"_s, u"乙银行"_s, u"222"_s);
    zp->setReceiver(&payee);
    ASSERT_TRUE(zp->bt2CheckJZDClick());
    ASSERT_TRUE(slip->FReceiver());
    zp->setFieldText(u"zdInComp"_s, TBillForm::kPayeePlaceholder);
    ASSERT_TRUE(zp->bt2CheckJZDClick());
    EXPECT_FALSE(slip->FReceiver());
    EXPECT_EQ(slip->fieldText(u"zdInComp"_s), QString());
}

TEST_F(BankFormsTest, SlipKeepsAHandedOverAmountThroughCurrencyAndTemplate)
{
    copyTemplate(u"进账单"_s, u"第二行"_s);
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    // The slip's own input box still holds an earlier bill's amount.
    slip->setInComp(u"第一收款人"_s);
    amountInto(slip, u"100"_s);
    saveQuietly(slip);
    TfmCheckDHD* dhd = show(TfmCheckDHD::open());
    dhd->setInComp(u"第二收款人"_s);
    amountInto(dhd, u"2500"_s);
    ASSERT_TRUE(dhd->bt2CheckJZDClick());
    EXPECT_EQ(slip->fieldText(u"zdJEXX"_s), u"￥2,500.00"_s);
    choose(slip->cfgMoneyType, u"港币"_s);
    EXPECT_EQ(slip->fieldText(u"zdJEXX"_s), u"HKD2,500.00"_s);
    // The other template brings its own currency; the amount stays.
    choose(slip->cbFirstTypeName, u"第二行"_s);
    EXPECT_EQ(slip->amount().figures(), u"2500.00"_s);
    EXPECT_EQ(slip->fieldText(u"cgJEXX"_s), u"￥2,500.00"_s);
    saveQuietly(slip);
    EXPECT_EQ(cell(u"DataJZDTable"_s, slip->FCheckID, u"金额"_s), u"￥2,500.00"_s);
}

TEST_F(BankFormsTest, SlipPrintsAndSavesToPdfAndEmptiesItsNumber)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    AppCore::instance().setPrintCanvas(std::make_shared<QPrinterCanvas>(kPdfPrinterName));
    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    typeChinese(slip->field(u"zdInComp"_s), u"样例科技有限公司"_s);
    retype(slip->field(u"zdPJBH"_s), u"00000042"_s);
    retype(slip->field(u"zdPJHM"_s), u"10000007"_s);
    amountInto(slip, u"2500"_s);
    const QString file = dir->path() + u"/slip.pdf"_s;
    prompts->files.enqueue(file);
    prompts->records.clear();
    click(slip->btPrintAndSave);
    EXPECT_TRUE(slip->lastJobPrinted());
    // Print-and-save saves without its message.
    for (const QString& text : prompts->texts())
        EXPECT_FALSE(text.contains(u"保存成功"_s)) << text.toStdString();
    const QList<PdfPage> pages = readPdfBoxes(file);
    ASSERT_EQ(pages.size(), 1);
    for (const QString& word : {u"00000042"_s, u"10000007"_s, u"样例科技有限公司"_s})
        EXPECT_TRUE(findWord(pages[0], word)) << word.toStdString() << wordsOf(pages[0]);
    // Saved with its number; the form holds a new copy without it.
    EXPECT_EQ(scalar(u"select count(*) from DataJZDTable where [票据编号] = '00000042' and [票据号码] = '10000007'"_s).toInt(), 1);
    EXPECT_EQ(slip->fieldText(u"zdPJBH"_s), QString());
    EXPECT_EQ(slip->fieldText(u"zdPJHM"_s), u"10000007"_s);
    EXPECT_EQ(slip->FCheckID, -1);
    EXPECT_TRUE(slip->FShowSaveMsg);
}

TEST_F(BankFormsTest, OnlyTheSlipLeavesItsPrintAndSaveButtonOnDuringTheJob)
{
    AppCore::instance().setCurrentPrinter(kPdfPrinterName);
    AppCore::instance().popPrinterSetup = true;
    struct Case {
        TBillForm* form;
        bool enabledDuringJob;
    };
    const Case cases[] = {{show(TfmCheckJZD::open()), true}, {show(TfmCheckDHD::open()), false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.form);
        SCOPED_TRACE(c.form->billKind().kind.toStdString());
        std::optional<bool> during;
        prompts->onPrinterSetup = [&](QPrinter*) { during = c.form->btPrintAndSave->isEnabled(); };
        // The set-up dialog is cancelled: nothing prints and nothing is saved.
        prompts->printerSetups.enqueue(false);
        c.form->btPrintAndSaveClick();
        ASSERT_TRUE(during.has_value());
        EXPECT_EQ(*during, c.enabledDuringJob);
        EXPECT_TRUE(c.form->btPrintAndSave->isEnabled());
    }
    AppCore::instance().popPrinterSetup = false;
}

TEST_F(BankFormsTest, ChequeDrawerNameIsLookedUpOnLeavingTheBox)
{
    // Stored with spaces: typing the bare name finds nothing; leaving the box finds it trimmed.
    addParty(u"  丁公司 "_s, u"丁银行"_s, u"777"_s);
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    // The shipped cheque template leaves the drawer out; a template that places it shows these boxes.
    for (const char* name : {"zdOutComp", "zdOutBank", "zdOutBankAcct"})
        zp->field(QString::fromLatin1(name))->show();
    typeChinese(zp->field(u"zdOutComp"_s), u"丁公司"_s);
    EXPECT_EQ(zp->fieldText(u"zdOutBank"_s), QString());
    zp->FSaved = true;
    zp->field(u"zdPJBH"_s)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(zp->fieldText(u"zdOutBank"_s), u"丁银行"_s);
    EXPECT_EQ(zp->fieldText(u"zdOutBankAcct"_s), u"777"_s);
    EXPECT_FALSE(zp->FSaved);
    // An unknown name changes nothing.
    typeChinese(zp->field(u"zdOutComp"_s), u"无此公司"_s);
    zp->field(u"zdPJBH"_s)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(zp->fieldText(u"zdOutBank"_s), u"丁银行"_s);
    // A typed account finds no bank on the cheque.
    zp->setOutBank(QString());
    retype(zp->field(u"zdOutBankAcct"_s), u"6200001234567890"_s);
    zp->field(u"zdPJBH"_s)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(zp->fieldText(u"zdOutBank"_s), QString());
}

TEST_F(BankFormsTest, ChequeDoubleClickSelectsTheWholeText)
{
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    for (const char* name : {"zdOutComp", "zdInComp", "zdOutBankAcct", "zdOutBank", "zdYT"}) {
        SCOPED_TRACE(name);
        zp->setFieldText(QString::fromLatin1(name), u"abc def ghi"_s);
        QWidget* box = zp->field(QString::fromLatin1(name));
        if (auto* combo = qobject_cast<QComboBox*>(box))
            box = combo->lineEdit();
        auto* edit = qobject_cast<QLineEdit*>(box);
        ASSERT_TRUE(edit);
        // Placed or not by the shipped template, the box behaves the same once shown.
        zp->field(QString::fromLatin1(name))->show();
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(edit->selectedText(), u"abc def ghi"_s);
    }
}

TEST_F(BankFormsTest, ChequeNewCopyAndCaptions)
{
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    zp->setInComp(u"收款人"_s);
    zp->setYongTu(u"货款"_s);
    zp->setFieldText(u"zdPJBH"_s, u"123"_s);
    amountInto(zp, u"1234.5"_s);
    saveQuietly(zp);
    const int id = zp->FCheckID;
    EXPECT_FALSE(captionHasNote(zp)) << zp->windowTitle().toStdString();

    // The copy empties the number too.
    zp->btSaveAsClick();
    EXPECT_EQ(zp->FCheckID, -1);
    EXPECT_EQ(zp->fieldText(u"zdPJBH"_s), QString());
    EXPECT_EQ(zp->fieldText(u"zdYT"_s), u"货款"_s);

    click(zp->btNewCheck);
    EXPECT_TRUE(zp->windowTitle().endsWith(u"[新建]"_s)) << zp->windowTitle().toStdString();
    for (const char* name : {"zdInComp", "zdYT", "cgYT", "zdJEXX", "zdJEDX"})
        EXPECT_EQ(zp->fieldText(QString::fromLatin1(name)), QString()) << name;
    EXPECT_TRUE(zp->amount().isZero());

    // A saved cheque is "已用": it reopens as a history bill; a row without status as a new one.
    zp->BrowseOldCheck(QString(), QString::number(id));
    EXPECT_TRUE(zp->windowTitle().endsWith(u"[历史]"_s)) << zp->windowTitle().toStdString();
    exec(u"insert into DataZPTable ([收款人全称]) values ('无状态')"_s);
    const int plain = scalar(u"select max([流水号]) from DataZPTable"_s).toInt();
    zp->BrowseOldCheck(QString(), QString::number(plain));
    EXPECT_TRUE(zp->windowTitle().endsWith(u"[新]"_s)) << zp->windowTitle().toStdString();
}

TEST_F(BankFormsTest, OnlyTheChequeSaysWhyAKeyWasRefused)
{
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    prompts->records.clear();
    amountInto(zp, u"12a"_s);
    EXPECT_EQ(prompts->texts(),
              QStringList{u"请输入合法的数值，全角的数字、字母、标点符号可不行哦\n如果打开了全角，请shift+空格键切换或者试试小键盘吧~"_s});
    EXPECT_EQ(zp->amount().figures(), u"12.00"_s);
    delete fmCheckZP.data();

    TfmCheckJZD* slip = show(TfmCheckJZD::open());
    ASSERT_TRUE(slip);
    prompts->records.clear();
    amountInto(slip, u"12a"_s);
    EXPECT_TRUE(prompts->records.isEmpty()) << prompts->texts().join(u'|').toStdString();
    EXPECT_EQ(slip->amount().figures(), u"12.00"_s);
}

TEST_F(BankFormsTest, ChequePayeeMnemonicOnEnterGivesTheRecordToTheHandOver)
{
    addParty(u"戊公司"_s, u"戊银行"_s, u"555"_s, u"WGS"_s);
    TfmCheckZP* zp = show(TfmCheckZP::open());
    ASSERT_TRUE(zp);
    retype(zp->field(u"zdInComp"_s), u"WGS"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(zp->fieldText(u"zdInComp"_s), u"戊公司"_s);
    EXPECT_EQ(zp->fieldText(u"cgInComp"_s), u"戊公司"_s);
    ASSERT_TRUE(zp->bt2CheckJZDClick());
    ASSERT_TRUE(fmCheckJZD);
    ASSERT_TRUE(fmCheckJZD->FReceiver());
    EXPECT_EQ(fmCheckJZD->FReceiver()->BankAccount(), u"555"_s);
    EXPECT_EQ(fmCheckJZD->fieldText(u"zdInBank"_s), u"戊银行"_s);
}
