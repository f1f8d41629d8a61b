#pragma once
// What a bill hands over to a new deposit slip (转进账单): each side's party record, the currency, the amount,
// the bill number and the issue date. Which record goes over is decided here, without a window.
#include "core/DAOPerson.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class DepositHandOver {
public:
    // What the slip does with one side.
    enum class Side { Keep, Hand, Clear };

    // The boxes of one side as the bill shows them.
    struct Shown {
        QString name;
        QString bank;
        QString account;
    };

    // An empty name (or the payee placeholder) clears the side. The record held goes over only while the
    // side's boxes still show its full name, bank and account; a name typed by hand leaves the slip's side
    // as it was.
    static Side decide(const std::optional<TPerson>& held, const Shown& shown);

    Side payeeSide = Side::Keep;
    std::optional<TPerson> payee;
    Side drawerSide = Side::Keep;
    std::optional<TPerson> drawer;
    QString moneyName;
    QString amountText;
    QString billType;          // 票据种类: always empty
    QString count = QStringLiteral("1"); // 张数
    QString billNumber;
    QDate issueDate;

    // Builds the hand-over of both sides.
    static DepositHandOver make(const std::optional<TPerson>& heldPayee, const Shown& payeeShown,
                                const std::optional<TPerson>& heldDrawer, const Shown& drawerShown);

    // The deposit slip's one receiving operation: makes or finds the slip and fills it; false when no slip
    // can be made. Empty until the deposit-slip form is built into the program.
    static std::function<bool(const DepositHandOver&)>& receiver();
    // Hands the bill over; false when there is no slip to receive it.
    bool send() const;
};
