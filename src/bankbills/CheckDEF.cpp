/*
 * Fills the common bill frame with the items of a freely designed bank form. It declares the
 * fields, spreads the amount over a row of capital cells whenever the amount grid is written, and
 * borrows its saved columns from the wire transfer. The party setters keep copies of the records
 * they are given; the hand-over later weighs these copies against what the boxes show to decide
 * what each side passes to the deposit slip.
 */
#include "bankbills/CheckDEF.h"

#include "bankbills/BillCaption.h"
#include "bankbills/BillControls.h"
#include "bankbills/CheckDHD.h"
#include "core/EntryLimits.h"
#include "core/Functions.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

QPointer<TfmCheckDef> fmCheckDef;

TfmCheckDef::TfmCheckDef() : TBillForm({u"定制单"_s, u"fmCheckDef"_s, u"DataDEFTable"_s, QString()}) {}

TfmCheckDef* TfmCheckDef::open()
{
    return TBillForm::open(fmCheckDef);
}

const std::array<QString, kDigitCellCount>& TfmCheckDef::capitalCellNames()
{
    // The order is that of the digits in WriteToJEGrid: entry 0 takes the highest of nine integer
    // places, entry 8 the ones, entries 9 and 10 the two decimals.
    static const std::array<QString, kDigitCellCount> names = {
        u"zdDXYY"_s, u"zdDXQW"_s, u"zdDXBW"_s, u"zdDXSW"_s, u"zdDXWY"_s, u"zdDXQY"_s,
        u"zdDXBY"_s, u"zdDXSY"_s, u"zdDXY"_s,  u"zdDXJ"_s,  u"zdDXF"_s};
    return names;
}

void TfmCheckDef::declareFields()
{
    declareDrawer({true, false});
    declarePayee({true, false});
    declareUse(false);
    declarePaymentCode();
    declareBillNumber(false);
    declareIssueDate(false);
    declareAmount({false, false});
    declareRemark();
    declareFreeFields(true);
    for (const QString& name : capitalCellNames())
        addReadOnly(name);
    for (int n = 6; n <= 20; ++n)
        addEdit(u"zdDef%1"_s.arg(n), u"自定义%1"_s.arg(n), EntryLimits::kFreeField);
    const std::pair<const char*, int> third[] = {{"zdThirdComp", EntryLimits::kPartyName},
                                                 {"zdThirdBank", EntryLimits::kPartyBank},
                                                 {"zdThirdBankAcct", EntryLimits::kPartyAccount},
                                                 {"zdThirdProv", EntryLimits::kPartyRegion},
                                                 {"zdThirdCity", EntryLimits::kPartyRegion}};
    for (const auto& [name, limit] : third)
        addEdit(QString::fromLatin1(name), QString(), limit);

    for (QCheckBox* box : {cfgDateChinese, cfgJEDXRMBChecked, cfgMiniYear})
        box->setChecked(true);
    setToolButtonShown(bt2CheckJZD, true);
    setToolButtonShown(btMultiPrintF, false);
    btPrint1->setText(u"打印(&P)"_s);
    onCommand(bt2CheckJZD, [this] { bt2CheckJZDClick(); });
    // A custom form is saved only from the close question.
    disconnect(btSaveCheck, &QToolButton::clicked, this, nullptr);
    onCommand(btSaveCheck, [] {
        prompts().messageBox(u"定制单据保存还在建设中.."_s, QString(), PromptIcon::Information, QMessageBox::Ok,
                             QMessageBox::Ok);
    });
    // Opening, copying and printing with saving stay off whatever the frame enables.
    m_disabled = {btOpenCheck, btSaveAs, btPrintAndSave};
    for (QToolButton* b : m_disabled) {
        b->setEnabled(false);
        b->installEventFilter(this);
    }
}

bool TfmCheckDef::eventFilter(QObject* watched, QEvent* event)
{
    // Switching the button off sends another EnabledChange, but by then isEnabled() is false, so
    // the filter does not go round in circles. The event is not swallowed and still reaches the
    // base class.
    if (event->type() == QEvent::EnabledChange)
        if (auto* b = qobject_cast<QToolButton*>(watched); b && m_disabled.contains(b) && b->isEnabled())
            b->setEnabled(false);
    return TBillForm::eventFilter(watched, event);
}

std::vector<BillColumn> TfmCheckDef::kindColumns()
{
    // Uses the wire transfer's column list, so a column added there is written to this form's
    // table too, which must then have it.
    return TfmCheckDHD::transferColumns(*this);
}

void TfmCheckDef::WriteToJEGrid(const QString& code, const BillAmount& amount)
{
    TBillForm::WriteToJEGrid(code, amount);
    if (amount.isZero()) {
        // Zero empties the cells instead of showing a row of 零, and removes the digits of an
        // earlier amount.
        setFieldText(u"zdJEXX"_s, QString());
        for (const QString& name : capitalCellNames())
            setFieldText(name, QString());
        return;
    }
    // Nine integer places and two decimals, the point left out, leading places as 零.
    const QString digits = amountToCapitalDigits(amount.figures(), 9, u"0.00"_s, u"零"_s).value_or(QString());
    // 1234.56 becomes 零零零零零壹贰叁肆伍陆: the first five cells show 零, zdDXQY gets 壹 and zdDXF gets 陆.
    for (int i = 0; i < kDigitCellCount && i < digits.size(); ++i)
        setFieldText(capitalCellNames()[size_t(i)], digits.mid(i, 1));
}

void TfmCheckDef::setSender(const TPerson* person)
{
    // A copy is kept because handOver() needs the record after this call, when the caller's object
    // may be gone. Null leaves the last copy in place and is still passed to the base class.
    if (person)
        FSender = *person;
    TBillForm::setSender(person);
}

void TfmCheckDef::setReceiver(const TPerson* person)
{
    // Kept in the same way as the sender; a null receiver does not clear the copy.
    if (person)
        FReceiver = *person;
    TBillForm::setReceiver(person);
}

void TfmCheckDef::setFormCaption(const QString& note)
{
    static const BillCaptionTexts texts{u"定制单"_s, u"历史票据查看"_s, u"定制单"_s};
    TBillForm::setFormCaption(texts, note);
}

DepositHandOver TfmCheckDef::handOver() const
{
    DepositHandOver h = DepositHandOver::of(*this);
    // A record still shown by its side goes over as the slip's record.
    const DepositHandOver sides = DepositHandOver::make(FReceiver, h.payeeShown, FSender, h.drawerShown);
    h.payeeSide = sides.payeeSide;
    h.payee = sides.payee;
    h.drawerSide = sides.drawerSide;
    h.drawer = sides.drawer;
    return h;
}

bool TfmCheckDef::bt2CheckJZDClick()
{
    return handOver().send();
}
