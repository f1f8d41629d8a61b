#pragma once
// The cash payment slip (现金缴款单): cash paid in at a bank for a payee's account. A member of the bill-form
// frame with the payee as its only party; the person paying in is a dictionary text.
#include "bankbills/BillForm.h"

#include <QPointer>

#include <optional>

// The bank and account of the first address-book row whose trimmed full name is the trimmed name; ties go by
// ID. Nothing for an empty name or no row.
struct PayeeBank {
    QString bank;
    QString account;
};
std::optional<PayeeBank> payeeBankByName(const QString& name);

class TfmCheckJKD : public TBillForm {
    Q_OBJECT
public:
    TfmCheckJKD();

    static TfmCheckJKD* open();

    void setFormCaption(const QString& note = QString()) override;
    void btNewClick() override;

protected:
    QString unsavedCopyMessage() const override { return kUnsavedCopyMessage; }
    void declareFields() override;
    std::vector<BillColumn> kindColumns() override;
    void loadKindColumns(const QSqlRecord& row) override;
    void renderAmount() override;
    QString saveMessage(bool inserted) const override;
    void lookUpPayee(const QString& name) override;
    QString partyPickTitle(bool drawer) const override;
};

extern QPointer<TfmCheckJKD> fmCheckJKD;
