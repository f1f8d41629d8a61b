/*
 * Runs the deposit slip on the shared bill frame: face cells start with zd, and counterfoil cells
 * start with cg and repeat them. declareFields builds the cells and their pairing. Another form
 * enters through receiveBill, which settles the bill already open, starts a new one, runs the
 * sender's callback and then commits the amount. kindColumns and loadKindColumns carry the slip's
 * own cells to and from a history row under the same column names.
 */
#include "bankbills/CheckJZD.h"

#include "bankbills/BillAmount.h"
#include "bankbills/BillCaption.h"
#include "core/EntryLimits.h"
#include "core/LayoutCache.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include "bankbills/BillControls.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlRecord>
#include <QToolButton>

using namespace Qt::StringLiterals;

QPointer<TfmCheckJZD> fmCheckJZD;

namespace {

struct Side {
    QString name, bank, account;
};

} // namespace

TfmCheckJZD::TfmCheckJZD()
    : TBillForm({u"进账单"_s, u"fmCheckJZD"_s, u"DataJZDTable"_s, u"mJZDSearch"_s})
{
}

TfmCheckJZD* TfmCheckJZD::open()
{
    return TBillForm::open(fmCheckJZD);
}

void TfmCheckJZD::declareFields()
{
    declareDrawer({false, true});
    declarePayee({false, true});
    field(u"zdInBankAcct"_s)->setToolTip(u"收款人银行"_s);
    field(u"zdInComp"_s)->setToolTip(u"收款单位全称"_s);
    declareAmount({});
    declareIssueDate(true);
    QComboBox* kind = addCombo(u"zdPJZL"_s, u"自定义1"_s, EntryLimits::kBillKind);
    QComboBox* count = addCombo(u"zdPJZS"_s, QString(), EntryLimits::kBillCount);
    for (int n = 1; n <= 9; ++n)
        count->addItem(QString::number(n));
    // The first item added to an empty combo box becomes its current one, so without this the
    // count would start as 1 instead of blank.
    count->setEditText(QString());
    addEdit(u"zdPJHM"_s, QString(), EntryLimits::kBillNumbers);
    for (const char* name : {"cgPJZL", "cgPJZS", "cgPJHM"})
        addReadOnly(QString::fromLatin1(name));
    twin(u"zdPJZL"_s, u"cgPJZL"_s);
    twin(u"zdPJZS"_s, u"cgPJZS"_s);
    twin(u"zdPJHM"_s, u"cgPJHM"_s);
    // The kinds are read on entry into the box, not when the form is built. Once there are items
    // the read is skipped.
    onEnter(kind, [kind] {
        if (kind->count() > 0)
            return;
        // Adding items to the empty box selects the first and would replace a typed or loaded
        // kind, so the text is kept and written back.
        const QString text = kind->currentText();
        kind->addItems(LayoutCache().loadDMListByName(u"票据种类"_s, u"0"_s));
        kind->setEditText(text);
    });
    declareBillNumber(false);
    declareRemark();
    declareFreeFields(false);

    mirrorAmountInput();
    // The counterfoil date follows the face, capitals and two-digit year included.
    for (const char* name : {"zdNian", "zdYue", "zdRi"}) {
        auto* face = qobject_cast<QLineEdit*>(field(QString::fromLatin1(name)));
        // name + 2 skips the letters zd, so a change in zdNian is written to cgNian.
        connect(face, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            setFieldText(u"cg"_s + QString::fromLatin1(name + 2), text);
        });
    }

    btRmember->setText(u"记住选项"_s);
    cfgDateChinese->setToolTip(u"是否大写日期"_s);
    cfgChangeInOuter = new QCheckBox(u"交换收款单位和出票单位"_s, shortbar);
    cfgChangeInOuter->setObjectName(u"cfgChangeInOuter"_s);
    if (auto* bar = qobject_cast<QBoxLayout*>(shortbar->layout()))
        bar->insertWidget(bar->indexOf(btRmember), cfgChangeInOuter);
    // clicked answers the user only; a tick set through setChecked does not exchange the parties.
    connect(cfgChangeInOuter, &QCheckBox::clicked, this, [this] { cfgChangeInOuterClick(); });
    setToolButtonShown(bt2CheckJZD, false);
    // A side's account list is filled when its name box is left.
    for (const char* name : {"zdOutComp", "zdInComp"}) {
        auto* box = qobject_cast<QComboBox*>(field(QString::fromLatin1(name)));
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
}

// Refills the account list of the side whose name box was left. A popup also takes the focus, with
// PopupFocusReason, and that is passed over because the user has not left the box. The event still
// goes on to the base class.
bool TfmCheckJZD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        for (const bool drawer : {true, false}) {
            auto* box = qobject_cast<QComboBox*>(field(drawer ? u"zdOutComp"_s : u"zdInComp"_s));
            if (box && (watched == box || watched == box->lineEdit()))
                fillAccountList(drawer);
        }
    }
    return TBillForm::eventFilter(watched, event);
}

// Date and drawer get a new list covering face and counterfoil; the amount option keeps the base's
// cells and gains the counterfoil's.
QList<TBillForm::HideOption> TfmCheckJZD::hideOptions() const
{
    QList<HideOption> options = TBillForm::hideOptions();
    for (HideOption& o : options) {
        if (o.box == cfgNoPrtDate)
            o.controls = QStringList{u"zdNian"_s, u"zdYue"_s, u"zdRi"_s, u"SelDate"_s, u"cgNian"_s, u"cgYue"_s, u"cgRi"_s};
        else if (o.box == cfgNoPrtJEXX)
            for (const QString& c : counterfoilCellNames())
                o.controls << c;
        else if (o.box == cfgNoPrtOutter)
            o.controls = QStringList{u"zdOutComp"_s, u"zdOutBank"_s, u"zdOutBankAcct"_s,
                                     u"cgOutComp"_s, u"cgOutBank"_s, u"cgOutBankAcct"_s};
    }
    return options;
}

// ---- parties ----------------------------------------------------------------------------------------------

void TfmCheckJZD::setPartyField(const QString& name, const QString& text)
{
    // The slip's setters write the text as given: senders hand it over unchanged.
    setFieldText(name, text);
    // mid(2) drops the prefix, so zdInBank is repeated in cgInBank. A name passed here must start
    // with two prefix letters.
    setFieldText(u"cg"_s + name.mid(2), text);
}

// With no match, bank and account stay as they are, so details typed for an unknown party are not
// wiped.
void TfmCheckJZD::lookUpDrawer(const QString& name)
{
    if (const std::unique_ptr<TPerson> found = TPerson::findByTrimmedName(name)) {
        setOutBank(found->BankName());
        setOutBankAcct(found->BankAccount());
    }
}

void TfmCheckJZD::lookUpPayee(const QString& name)
{
    if (const std::unique_ptr<TPerson> found = TPerson::findByTrimmedName(name)) {
        setInBank(found->BankName());
        setInBankAcct(found->BankAccount());
    }
}

// Keeps a copy of the record, so the caller's person need not outlive the call. With null, record
// and cells are emptied together, leaving no bank or account beside a missing name.
void TfmCheckJZD::setSender(const TPerson* person)
{
    if (person) {
        m_sender = *person;
        setOutComp(person->FullName());
        setOutBank(person->BankName());
        setOutBankAcct(person->BankAccount());
    } else {
        m_sender.reset();
        setOutComp(QString());
        setOutBank(QString());
        setOutBankAcct(QString());
    }
}

void TfmCheckJZD::setReceiver(const TPerson* person)
{
    if (person) {
        m_receiver = *person;
        setInComp(person->FullName());
        setInBank(person->BankName());
        setInBankAcct(person->BankAccount());
    } else {
        m_receiver.reset();
        setInComp(QString());
        setInBank(QString());
        setInBankAcct(QString());
    }
}

void TfmCheckJZD::setPJZLei(const QString& text)
{
    setFieldText(u"zdPJZL"_s, text);
    setFieldText(u"cgPJZL"_s, text);
}

void TfmCheckJZD::setPJZShu(const QString& text)
{
    setFieldText(u"zdPJZS"_s, text);
    setFieldText(u"cgPJZS"_s, text);
}

void TfmCheckJZD::setPJHMa(const QString& text)
{
    setFieldText(u"zdPJHM"_s, text);
    setFieldText(u"cgPJHM"_s, text);
}

void TfmCheckJZD::cfgChangeInOuterClick()
{
    // What each side shows changes places, so parties typed by hand survive the swap as well.
    const Side drawer{fieldText(u"zdOutComp"_s), fieldText(u"zdOutBank"_s), fieldText(u"zdOutBankAcct"_s)};
    // Both sides are read before the first setter runs. With drawer A at bank X and payee B at
    // bank Y, writing B over A first would lose A; from the copies the result is drawer B, Y and
    // payee A, X.
    const Side payee{payeeName(), fieldText(u"zdInBank"_s), fieldText(u"zdInBankAcct"_s)};
    // The records are exchanged directly, since setSender and setReceiver would show a record's
    // own details over text typed by hand.
    std::swap(m_sender, m_receiver);
    setOutComp(payee.name);
    setOutBank(payee.bank);
    setOutBankAcct(payee.account);
    setInComp(drawer.name);
    setInBank(drawer.bank);
    setInBankAcct(drawer.account);
    billEdited();
}

// ---- amount and date --------------------------------------------------------------------------------------

void TfmCheckJZD::renderAmount()
{
    // The base renders first, so the figures written below are the ones that remain. A zero amount
    // carries no currency code.
    TBillForm::renderAmount();
    // The face and its counterfoil show the same figures, "0.00" for a zero amount.
    const QString figures = amount().isZero() ? u"0.00"_s : getMoneyCode() + amount().figuresWithSeparators();
    setFieldText(u"zdJEXX"_s, figures);
    setFieldText(u"cgJEXX"_s, figures);
}

void TfmCheckJZD::renderIssueDate()
{
    // textChanged, which drives the copying set up in declareFields, is silent when a face cell
    // gets the text it already shows; this copy covers that case.
    TBillForm::renderIssueDate();
    for (const char* name : {"Nian", "Yue", "Ri"})
        setFieldText(u"cg"_s + QString::fromLatin1(name), fieldText(u"zd"_s + QString::fromLatin1(name)));
}

// ---- record -----------------------------------------------------------------------------------------------

std::vector<BillColumn> TfmCheckJZD::kindColumns()
{
    // Stores what the face shows, not the kept records, so parties typed by hand are saved too.
    // Each name must match the one loadKindColumns reads.
    return {{u"收款人全称"_s, payeeName()},
            {u"收款人开户行"_s, fieldText(u"zdInBank"_s)},
            {u"收款人账号"_s, fieldText(u"zdInBankAcct"_s)},
            {u"出票人全称"_s, fieldText(u"zdOutComp"_s)},
            {u"出票人账号"_s, fieldText(u"zdOutBankAcct"_s)},
            {u"付款行名称"_s, fieldText(u"zdOutBank"_s)},
            {u"票据张数"_s, fieldText(u"zdPJZS"_s)},
            {u"票据种类"_s, fieldText(u"zdPJZL"_s)},
            {u"票据号码"_s, fieldText(u"zdPJHM"_s)}};
}

void TfmCheckJZD::loadKindColumns(const QSqlRecord& row)
{
    const auto value = [&row](const QString& name) { return row.value(name).toString(); };
    setInComp(value(u"收款人全称"_s));
    setInBank(value(u"收款人开户行"_s));
    setInBankAcct(value(u"收款人账号"_s));
    setOutComp(value(u"出票人全称"_s));
    setOutBankAcct(value(u"出票人账号"_s));
    setOutBank(value(u"付款行名称"_s));
    setPJHMa(value(u"票据号码"_s));
    setPJZShu(value(u"票据张数"_s));
    setPJZLei(value(u"票据种类"_s));
}

void TfmCheckJZD::startNewSlip()
{
    FBill.newBill();
    // -1 marks a bill with no history row; the old id would tie the new slip to the row of the
    // bill shown before.
    FCheckID = -1;
    // Nothing of the slip shown before stays on the handed-over bill.
    setSender(nullptr);
    setReceiver(nullptr);
    inputJEXX->clear();
    setJEXX(QString());
    for (const QString& name : {u"zdPJBH"_s, u"zdRemark"_s, u"zdDef1"_s, u"zdDef2"_s, u"zdDef3"_s, u"zdDef4"_s,
                                u"zdDef5"_s})
        setFieldText(name, QString());
}

bool TfmCheckJZD::receiveBill(const std::function<void(TfmCheckJZD&)>& fill)
{
    TfmCheckJZD* slip = open();
    if (!slip)
        return false;
    // A slip the user has not saved is not replaced without the closing question.
    if (!slip->confirmLeavingBill())
        return false;
    // FLoading is up while the sender writes, so code that tests it takes this for loading, not
    // typing. startNewSlip must precede fill, or it would wipe what the sender wrote.
    slip->FLoading = true;
    slip->startNewSlip();
    fill(*slip);
    slip->FLoading = false;
    // The amount handed over becomes the slip's own: a later commit (currency, template) starts from it.
    slip->inputJEXX->setText(slip->amount().isZero() ? QString() : slip->amount().figures());
    // Commits the figures as if the user had left the input box. FSaved is cleared afterwards, so
    // the slip counts as unsaved whatever the commit did.
    slip->inputJEXXExit();
    slip->FSaved = false;
    slip->setFormCaption(slip->captionNote(CaptionMoment::New));
    // Inside a QMdiArea the form is wrapped in a QMdiSubWindow, and showing and activating go
    // through that wrapper; a form standing alone is shown itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(slip->parentWidget())) {
        sub->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        slip->show();
    }
    slip->raise();
    return true;
}

// ---- record -----------------------------------------------------------------------------------------------

QString TfmCheckJZD::unsavedCopyMessage() const
{
    return kUnsavedCopyMessage;
}

// The wording is also a mark: setFormCaption recognises a copy by comparing its note with this
// text. Both uses take it from here, so a changed wording stays in step.
QString TfmCheckJZD::captionNote(CaptionMoment moment) const
{
    if (moment == CaptionMoment::Copied)
        return u"已复制保存过的单据为一张新单~"_s;
    return TBillForm::captionNote(moment);
}

void TfmCheckJZD::setFormCaption(const QString& note)
{
    // A copy's caption is that note alone, whatever the variant is called.
    if (note == captionNote(CaptionMoment::Copied)) {
        setWindowTitle(note);
        return;
    }
    static const BillCaptionTexts texts{u"进账单"_s, u"历史票据查看"_s, u"进账单"_s};
    TBillForm::setFormCaption(texts, note);
}
