/*
 * Runs the cheque form on the shared bill frame and passes a filled cheque on to a deposit slip.
 * Leaving the drawer's name looks up bank and account, and the currency boxes decide how
 * renderAmount dresses figures and words. The kept party records can lag behind text typed by
 * hand, so the hand-over goes by the cells and looks records up again where needed. handPayee and
 * handDrawer settle one side each in a DepositHandOver, which then fills the slip.
 */
#include "bankbills/CheckZP.h"

#include "bankbills/CheckJZD.h"
#include "bankbills/DepositHandOver.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include "bankbills/BillControls.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>

using namespace Qt::StringLiterals;

QPointer<TfmCheckZP> fmCheckZP;

namespace {

QMessageBox::StandardButton ask(const QString& text, QMessageBox::StandardButtons buttons, PromptIcon icon)
{
    return prompts().messageBox(text, u"提示"_s, icon, buttons, QMessageBox::Yes);
}

} // namespace

TfmCheckZP::TfmCheckZP()
    : TBillForm({u"支票"_s, u"fmCheckZP"_s, u"DataZPTable"_s, u"mZPSearch"_s})
{
}

TfmCheckZP* TfmCheckZP::open()
{
    return TBillForm::open(fmCheckZP);
}

void TfmCheckZP::declareFields()
{
    declareDrawer({false, false});
    field(u"zdOutComp"_s)->setToolTip(u"出票单位全称，支持助记码输入"_s);
    declarePayee({false, true});
    field(u"zdInComp"_s)->setToolTip(u"收款单位全称,支持助记码输入"_s);
    declareUse(true);
    field(u"zdYT"_s)->setToolTip(u"自定义1"_s);
    declarePaymentCode();
    declareBillNumber(true);
    declareIssueDate(true);
    addReadOnly(u"zdNianYueRi"_s);
    declareAmount({true, false});
    declareRemark();
    declareFreeFields(true);
    mirrorAmountInput();

    // The pointer is taken by reference, so the member itself is set. Each box goes in directly
    // before lbBiz, hence after those added earlier, and the bar shows them in the order of the
    // calls.
    const auto option = [this](QCheckBox*& box, const char* name, const QString& caption, const QString& hint) {
        box = new QCheckBox(caption, shortbar);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(hint);
        if (auto* bar = qobject_cast<QBoxLayout*>(shortbar->layout()))
            bar->insertWidget(bar->indexOf(static_cast<QWidget*>(lbBiz)), box);
    };
    option(cfgPrintOutBankAcct, "cfgPrintOutBankAcct", u"打印出票账号"_s, QString());
    option(cfgPrintOutBank, "cfgPrintOutBank", u"打印付款银行"_s, QString());
    option(cfgJEDXWithMoneyName, "cfgJEDXWithMoneyName", u"大写前置币种"_s, u"大写金额前附带币种名"_s);
    option(cfgJEXXWithMoneyCode, "cfgJEXXWithMoneyCode", u"小写前置币种"_s, u"小写金额前附带币种缩写"_s);
    cfgDateChinese->setText(u"大写正联日期"_s);
    cfgJEDXRMBChecked->setText(u"大写含人民币"_s);
    cfgJEDXRMBChecked->setToolTip(u"当币种为人民币时，金额大写是否前置人民币"_s);
    btRmember->setText(u"【记住选项】"_s);
    // The cheque has no two-digit year.
    cfgMiniYear->setChecked(false);
    // Hiding does not untick: a box left ticked would stay so with nothing on screen to change it,
    // hence the setChecked above.
    cfgMiniYear->hide();
    for (QCheckBox* box : {cfgPrintOutBankAcct, cfgPrintOutBank})
        connect(box, &QCheckBox::clicked, this, [this] { SelDateCloseUp(); });
    // renderAmount reads these two boxes, so a click commits the amount again to have it redrawn.
    for (QCheckBox* box : {cfgJEDXWithMoneyName, cfgJEXXWithMoneyCode})
        connect(box, &QCheckBox::clicked, this, [this] { inputJEXXExit(); });

    for (const char* name : {"zdOutComp", "zdInComp", "zdOutBankAcct", "zdOutBank", "zdYT"})
        selectAllOnDoubleClick(field(QString::fromLatin1(name)));
    // Leaving the drawer name looks it up; a combo box takes the focus itself.
    if (auto* drawer = qobject_cast<QComboBox*>(field(u"zdOutComp"_s))) {
        drawer->installEventFilter(this);
        drawer->lineEdit()->installEventFilter(this);
    }

    setToolButtonShown(bt2CheckJZD, true);
    onCommand(bt2CheckJZD, [this] { bt2CheckJZDClick(); });
}

// Four of these are object names set in declareFields, and optionTicked compares two of them; a
// renamed box must change in all three places.
QStringList TfmCheckZP::rememberedOptions() const
{
    return {u"cfgDateChinese"_s,   u"cfgJEDXRMBChecked"_s,    u"cfgPrintOutBankAcct"_s,
            u"cfgPrintOutBank"_s, u"cfgJEDXWithMoneyName"_s, u"cfgJEXXWithMoneyCode"_s};
}

bool TfmCheckZP::optionTicked(const QString& name, const QString& value) const
{
    // The currency before the amount is the cheque's habit: only a stored "0" turns it off.
    if (name == QLatin1String("cfgJEDXWithMoneyName") || name == QLatin1String("cfgJEXXWithMoneyCode"))
        return value != QLatin1String("0");
    return TBillForm::optionTicked(name, value);
}

QList<TBillForm::HideOption> TfmCheckZP::hideOptions() const
{
    QList<HideOption> options = TBillForm::hideOptions();
    for (HideOption& o : options) {
        if (o.box == cfgNoPrtDate)
            o.controls = QStringList{u"zdNian"_s, u"zdYue"_s, u"zdRi"_s, u"SelDate"_s, u"cgNian"_s, u"cgYue"_s, u"cgRi"_s};
        else if (o.box == cfgNoPrtOutter)
            o.controls = QStringList{u"zdOutComp"_s, u"zdOutBank"_s, u"zdOutBankAcct"_s};
    }
    return options;
}

// ---- parties ----------------------------------------------------------------------------------------------

void TfmCheckZP::setSender(const TPerson* person)
{
    if (!person) {
        m_sender.reset();
        setOutComp(QString());
        setOutBank(QString());
        setOutBankAcct(QString());
        return;
    }
    m_sender = *person;
    TBillForm::setSender(person);
}

void TfmCheckZP::setReceiver(const TPerson* person)
{
    if (!person) {
        m_receiver.reset();
        setInComp(QString());
        return;
    }
    // The whole record is kept although the cheque shows only the name: handPayee takes bank and
    // account from it later.
    m_receiver = *person;
    TBillForm::setReceiver(person);
}

// A cell that already shows the text is left alone, as setting a Qt text box again moves its
// cursor and drops the selection.
void TfmCheckZP::setYongTu(const QString& text)
{
    if (fieldText(u"zdYT"_s) != text)
        setFieldText(u"zdYT"_s, text);
    if (fieldText(u"cgYT"_s) != text)
        setFieldText(u"cgYT"_s, text);
}

// Fills bank and account from the stored person of the typed name. While a record is loading
// nothing is looked up, so the details saved with the cheque are not replaced by the person's
// present ones. An unknown name leaves both cells as they are.
void TfmCheckZP::zdOutCompExit()
{
    FSaved = false;
    const QString name = trimText(fieldText(u"zdOutComp"_s));
    if (FLoading || name.isEmpty())
        return;
    if (const std::unique_ptr<TPerson> found = TPerson::findByTrimmedName(name)) {
        setOutBank(found->BankName());
        setOutBankAcct(found->BankAccount());
    }
}

bool TfmCheckZP::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* name = qobject_cast<QComboBox*>(field(u"zdOutComp"_s));
        if (name && (watched == name || watched == name->lineEdit()))
            zdOutCompExit();
    }
    return TBillForm::eventFilter(watched, event);
}

// ---- amount -----------------------------------------------------------------------------------------------

void TfmCheckZP::amountKeyRefused()
{
    prompts().messageBox(u"请输入合法的数值，全角的数字、字母、标点符号可不行哦\n如果打开了全角，请shift+空格键切换或者试试小键盘吧~"_s,
                         QString(), PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
}

// Adjusts what the base has rendered, so it must run after it; a zero amount keeps the base's
// rendering. The words are replaced only when cfgJEDXWithMoneyName is unticked; with a tick the
// base's text stands.
void TfmCheckZP::renderAmount()
{
    TBillForm::renderAmount();
    if (amount().isZero())
        return;
    const QString code = cfgJEXXWithMoneyCode->isChecked() ? getMoneyCode() : QString();
    const QString figures = code + amount().figuresWithSeparators();
    setFieldText(u"zdJEXX"_s, figures);
    setFieldText(u"cgJEXX"_s, figures);
    if (!cfgJEDXWithMoneyName->isChecked())
        setFieldText(u"zdJEDX"_s, amount().words());
}

// The input text is stored, not the zdJEXX cell, which has separators and may have a currency
// code.
QString TfmCheckZP::storedAmount() const
{
    return inputJEXX->text();
}

void TfmCheckZP::templateLoaded()
{
    // The new picture shows the amount in its own places.
    if (inputJEXX)
        inputJEXXExit();
}

// ---- record -----------------------------------------------------------------------------------------------

bool TfmCheckZP::refuseSave()
{
    if (FCheckID <= 0)
        return false;
    try {
        // The status is read at the moment of saving, since the cheque may have been voided after
        // it was opened here. A missing row or another status does not refuse.
        const std::optional<QSqlRecord> row = BillStore(billKind().historyTable).read(FCheckID);
        if (!row || row->value(u"票据状态"_s).toString() != u"作废"_s)
            return false;
    } catch (const DbError&) {
        return false;
    }
    prompts().messageBox(u"支票已经作废,保存失败！"_s, u"提示"_s, PromptIcon::Warning, QMessageBox::Ok, QMessageBox::Ok);
    return true;
}

void TfmCheckZP::btNewClick()
{
    TBillForm::btNewClick();
    setJEXX(QString());
    setYongTu(QString());
}

void TfmCheckZP::btSaveAsClick()
{
    // Noted before the base call, which may change FCheckID. A copy of a stored cheque loses the
    // bill number, because that number belongs to the first cheque.
    const bool copies = FCheckID != -1;
    TBillForm::btSaveAsClick();
    if (copies)
        setFieldText(u"zdPJBH"_s, QString());
}

QString TfmCheckZP::captionNote(CaptionMoment moment) const
{
    switch (moment) {
    case CaptionMoment::New: return u"新建"_s;
    case CaptionMoment::Saved: return QString();
    case CaptionMoment::Reopened: return u"新"_s;
    default: return TBillForm::captionNote(moment);
    }
}

std::vector<BillColumn> TfmCheckZP::kindColumns()
{
    // The payment code is printed, never stored.
    return {{u"收款人全称"_s, payeeName()},
            {u"出票人全称"_s, fieldText(u"zdOutComp"_s)},
            {u"出票人账号"_s, fieldText(u"zdOutBankAcct"_s)},
            {u"付款行名称"_s, fieldText(u"zdOutBank"_s)},
            {u"用途"_s, fieldText(u"zdYT"_s)}};
}

void TfmCheckZP::loadKindColumns(const QSqlRecord& row)
{
    const auto value = [&row](const QString& name) { return row.value(name).toString(); };
    setInComp(value(u"收款人全称"_s));
    setYongTu(value(u"用途"_s));
    // No column holds the payment code; without this the code of the cheque shown before would
    // stand on this one.
    setFieldText(u"zdZFMM"_s, QString());
    // The drawer lookup hangs on the focus leaving the name box, so writing the name here does not
    // replace the saved bank and account.
    setFieldText(u"zdOutComp"_s, value(u"出票人全称"_s));
    setFieldText(u"zdOutBankAcct"_s, value(u"出票人账号"_s));
    setFieldText(u"zdOutBank"_s, value(u"付款行名称"_s));
}

bool TfmCheckZP::printsItem(const BillPrintItem& item) const
{
    // Compared in capitals, so a template may write the name in any case. Whole names are tested:
    // ZDOUTBANKACCT does not match the first test.
    const QString name = upperAscii(item.name);
    if (name == QLatin1String("ZDOUTBANK"))
        return cfgPrintOutBank->isChecked();
    if (name == QLatin1String("ZDOUTBANKACCT"))
        return cfgPrintOutBankAcct->isChecked();
    return true;
}

// ---- hand-over --------------------------------------------------------------------------------------------

void TfmCheckZP::handPayee(DepositHandOver& h)
{
    const QString shown = fieldText(u"zdInComp"_s);
    // Stands when the cheque names no payee, that is, when the cell is empty or holds the
    // placeholder.
    h.payeeSide = DepositHandOver::Side::Clear;
    if (shown.isEmpty() || shown == kPayeePlaceholder)
        return;
    const QString name = trimText(shown);
    setFieldText(u"zdInComp"_s, name);
    // The cheque shows the payee's name alone: its record, or one of that name, brings bank and account.
    if (m_receiver && m_receiver->FullName() == name) {
        h.handPayee(*m_receiver);
        return;
    }
    // Reached when no record is kept or it bears another name. If A was picked and the cell now
    // says B, A's bank and account must not go out under B's name.
    if (const std::unique_ptr<TPerson> found = TPerson::findByName(name)) {
        m_receiver = *found;
        h.handPayee(*found);
        return;
    }
    // Nobody of that name is stored: the old record goes, and the slip gets the typed name without
    // bank or account.
    m_receiver.reset();
    h.payeeSide = DepositHandOver::Side::Text;
    h.payeeShown = {name, QString(), QString()};
}

void TfmCheckZP::handDrawer(DepositHandOver& h)
{
    const QString account = fieldText(u"zdOutBankAcct"_s);
    const QString bank = fieldText(u"zdOutBank"_s);
    h.drawerSide = DepositHandOver::Side::Clear;
    if (account.isEmpty() && bank.isEmpty())
        return;
    // Bank and account go over as shown; the drawer's name only from the record that holds the account.
    const auto byRecord = [&h, &bank, &account](const TPerson& found) {
        // The record goes in first, so the cheque's own bank and account win. For account 123
        // shown with bank X and a record with bank Y, the slip gets the record's name, X and 123,
        // and the warning below names both banks.
        h.handDrawer(found);
        h.drawerShown.bank = bank;
        h.drawerShown.account = account;
    };
    // Stands unless a record is found below: bank and account as shown, without a name.
    h.drawerSide = DepositHandOver::Side::Text;
    h.drawerShown = {QString(), bank, account};
    // With a bank alone there is nothing to look up.
    if (account.isEmpty())
        return;
    if (const std::unique_ptr<TPerson> found = TPerson::findByAccount(account)) {
        m_sender = *found;
        byRecord(*found);
        if (!bank.isEmpty() && bank != found->BankName())
            ask(u"账号("_s + account + u")的银行信息与填写的不一致，请核对单位账户相应资料.\n"_s + found->BankName()
                    + u"\n"_s + bank,
                QMessageBox::Ok, PromptIcon::Warning);
        return;
    }
    if (ask(u"账号("_s + account + u")没有单位账户的保存记录，是否要添加"_s, QMessageBox::Yes | QMessageBox::No,
            PromptIcon::Question)
        != QMessageBox::Yes)
        return;
    // The new person starts from the cheque's cells, so the user need only complete or correct it.
    TPerson person;
    person.setFullName(fieldText(u"zdOutComp"_s));
    person.setBankName(bank);
    person.setBankAccount(account);
    person.setUnitType(u"我方单位"_s);
    try {
        PartyPickers::editPersonInfo(&person);
    } catch (const DbError&) {
    }
    // The account is looked up again because the user may have cancelled the dialog or changed the
    // account; then bank and account go over without a name.
    if (const std::unique_ptr<TPerson> found = TPerson::findByAccount(account)) {
        m_sender = *found;
        byRecord(*found);
    }
}

bool TfmCheckZP::bt2CheckJZDClick()
{
    // The callback runs inside receiveBill once the new slip is started, so the questions of
    // handDrawer come after the one about the old slip. If no slip is made it does not run and the
    // result is false. Both sides must be settled before fill writes them.
    return TfmCheckJZD::receiveBill([this](TfmCheckJZD& slip) {
        DepositHandOver h = DepositHandOver::of(*this);
        handPayee(h);
        handDrawer(h);
        h.billType = u"支票"_s;
        h.fill(slip);
    });
}
