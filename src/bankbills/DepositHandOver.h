#pragma once
// What a bill hands over to a new deposit slip (转进账单): each side as the bill shows it (with the party
// record behind it, when the boxes still show that record), the currency, the committed amount, the bill
// number and the issue date. Which record goes over is decided here, without a window.
#include "core/DAOPerson.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class TBillForm;
class TfmCheckJZD;

class DepositHandOver {
public:
    // What the slip does with one side: takes the record, takes the texts shown, or leaves the side empty.
    enum class Side { Hand, Text, Clear };

    // The boxes of one side as the bill shows them.
    struct Shown {
        QString name;
        QString bank;
        QString account;
    };

    // Nothing shown (an empty name or the payee placeholder, no bank, no account) clears the side. The record
    // held goes over only while the side's boxes still show its full name, bank and account; otherwise the
    // texts shown go over.
    static Side decide(const std::optional<TPerson>& held, const Shown& shown);

    Side payeeSide = Side::Clear;
    std::optional<TPerson> payee;
    Shown payeeShown;
    Side drawerSide = Side::Clear;
    std::optional<TPerson> drawer;
    Shown drawerShown;
    QString moneyName;
    QString amountText;        // the committed amount; empty for none
    QString billType;          // 票据种类: empty unless the sender names one
    QString count = QStringLiteral("1"); // 张数
    QString billNumber;
    QDate issueDate;

    // Builds the hand-over of both sides.
    static DepositHandOver make(const std::optional<TPerson>& heldPayee, const Shown& payeeShown,
                                const std::optional<TPerson>& heldDrawer, const Shown& drawerShown);
    // What a bill shows: both sides (without records), the currency, the committed amount, the bill number
    // and the issue date.
    static DepositHandOver of(const TBillForm& bill);
    // One side given by its record: the slip shows the record's texts.
    void handPayee(const TPerson& record);
    void handDrawer(const TPerson& record);

    // Fills a slip that receiveBill has just emptied, its loading flag raised: each side as decided, then
    // currency, amount, bill type, count, number and the issue date.
    void fill(TfmCheckJZD& slip) const;

    // Where a hand-over goes: the deposit slip's one receiving operation (TfmCheckJZD::receiveBill), which
    // makes or finds the slip and fills it; false when no slip was made.
    static std::function<bool(const DepositHandOver&)>& receiver();
    // Hands the bill over; false when there is no slip to receive it.
    bool send() const;
};
