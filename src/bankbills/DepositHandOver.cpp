#include "bankbills/DepositHandOver.h"

#include "bankbills/BillForm.h"
#include "core/Functions.h"

DepositHandOver::Side DepositHandOver::decide(const std::optional<TPerson>& held, const Shown& shown)
{
    const QString name = trimText(shown.name);
    if (name.isEmpty() || shown.name == TBillForm::kPayeePlaceholder)
        return Side::Clear;
    if (!held)
        return Side::Keep;
    const bool same = trimText(held->FullName()) == name && trimText(held->BankName()) == trimText(shown.bank)
                      && trimText(held->BankAccount()) == trimText(shown.account);
    return same ? Side::Hand : Side::Keep;
}

DepositHandOver DepositHandOver::make(const std::optional<TPerson>& heldPayee, const Shown& payeeShown,
                                      const std::optional<TPerson>& heldDrawer, const Shown& drawerShown)
{
    DepositHandOver h;
    h.payeeSide = decide(heldPayee, payeeShown);
    if (h.payeeSide == Side::Hand)
        h.payee = heldPayee;
    h.drawerSide = decide(heldDrawer, drawerShown);
    if (h.drawerSide == Side::Hand)
        h.drawer = heldDrawer;
    return h;
}

std::function<bool(const DepositHandOver&)>& DepositHandOver::receiver()
{
    static std::function<bool(const DepositHandOver&)> receive;
    return receive;
}

bool DepositHandOver::send() const
{
    return receiver() && receiver()(*this);
}
