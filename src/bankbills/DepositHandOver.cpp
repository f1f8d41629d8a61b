#include "bankbills/DepositHandOver.h"

#include "bankbills/BillForm.h"
#include "bankbills/CheckJZD.h"
#include "core/Functions.h"

#include <QDateEdit>

DepositHandOver::Side DepositHandOver::decide(const std::optional<TPerson>& held, const Shown& shown)
{
    const QString name = shown.name == TBillForm::kPayeePlaceholder ? QString() : trimText(shown.name);
    if (name.isEmpty() && trimText(shown.bank).isEmpty() && trimText(shown.account).isEmpty())
        return Side::Clear;
    if (!held || name.isEmpty())
        return Side::Text;
    const bool same = trimText(held->FullName()) == name && trimText(held->BankName()) == trimText(shown.bank)
                      && trimText(held->BankAccount()) == trimText(shown.account);
    return same ? Side::Hand : Side::Text;
}

DepositHandOver DepositHandOver::make(const std::optional<TPerson>& heldPayee, const Shown& payeeShown,
                                      const std::optional<TPerson>& heldDrawer, const Shown& drawerShown)
{
    DepositHandOver h;
    h.payeeShown = payeeShown;
    h.payeeSide = decide(heldPayee, payeeShown);
    if (h.payeeSide == Side::Hand)
        h.payee = heldPayee;
    h.drawerShown = drawerShown;
    h.drawerSide = decide(heldDrawer, drawerShown);
    if (h.drawerSide == Side::Hand)
        h.drawer = heldDrawer;
    return h;
}

DepositHandOver DepositHandOver::of(const TBillForm& bill)
{
    const auto text = [&bill](const char* name) { return bill.fieldText(QString::fromLatin1(name)); };
    DepositHandOver h = make(std::nullopt, {text("zdInComp"), text("zdInBank"), text("zdInBankAcct")}, std::nullopt,
                             {text("zdOutComp"), text("zdOutBank"), text("zdOutBankAcct")});
    h.moneyName = bill.FMoneyName;
    // What the bill committed, never a text the amount box refused or still holds.
    h.amountText = bill.amount().isZero() ? QString() : bill.amount().figures();
    h.billNumber = text("zdPJBH");
    if (auto* picker = qobject_cast<QDateEdit*>(bill.field(QStringLiteral("SelDate"))))
        h.issueDate = picker->date();
    return h;
}

void DepositHandOver::handPayee(const TPerson& record)
{
    payeeSide = Side::Hand;
    payee = record;
    payeeShown = {record.FullName(), record.BankName(), record.BankAccount()};
}

void DepositHandOver::handDrawer(const TPerson& record)
{
    drawerSide = Side::Hand;
    drawer = record;
    drawerShown = {record.FullName(), record.BankName(), record.BankAccount()};
}

void DepositHandOver::fill(TfmCheckJZD& slip) const
{
    // A record goes over as the slip's kept record; the texts shown are what the slip then shows.
    if (payeeSide == Side::Hand && payee)
        slip.setReceiver(&*payee);
    if (payeeSide != Side::Clear) {
        slip.setInComp(payeeShown.name);
        slip.setInBank(payeeShown.bank);
        slip.setInBankAcct(payeeShown.account);
    }
    if (drawerSide == Side::Hand && drawer)
        slip.setSender(&*drawer);
    if (drawerSide != Side::Clear) {
        slip.setOutComp(drawerShown.name);
        slip.setOutBank(drawerShown.bank);
        slip.setOutBankAcct(drawerShown.account);
    }
    slip.FLoading = false;
    slip.setMoneyName(moneyName);
    slip.setJEXX(amountText);
    slip.setPJZLei(billType);
    slip.setPJZShu(count);
    slip.setPJHMa(billNumber);
    if (auto* picker = qobject_cast<QDateEdit*>(slip.field(QStringLiteral("SelDate"))); picker && issueDate.isValid())
        picker->setDate(issueDate);
    slip.SelDateCloseUp();
}

std::function<bool(const DepositHandOver&)>& DepositHandOver::receiver()
{
    static std::function<bool(const DepositHandOver&)> receive = [](const DepositHandOver& h) {
        return TfmCheckJZD::receiveBill([&h](TfmCheckJZD& slip) { h.fill(slip); });
    };
    return receive;
}

bool DepositHandOver::send() const
{
    return receiver() && receiver()(*this);
}
