#pragma once
// The deposit slip (进账单): pays received bills into the payee's account. The receiving side of every
// hand-over (转进账单): a sender fills a new slip through receiveBill.
#include "bankbills/BillForm.h"
#include "core/DAOPerson.h"

#include <QPointer>

#include <functional>
#include <optional>

class TfmCheckJZD : public TBillForm {
    Q_OBJECT
public:
    TfmCheckJZD();

    static TfmCheckJZD* open();

    // The one receiving operation: makes or finds the slip, asks its closing question when it holds an
    // unsaved bill, then starts a new slip, lets the sender fill it and shows it. False when no slip was made
    // (no template, or the user wanted the old slip saved and that failed); the sender stops then.
    static bool receiveBill(const std::function<void(TfmCheckJZD&)>& fill);

    void setSender(const TPerson* person) override;
    void setReceiver(const TPerson* person) override;
    void setPJZLei(const QString& text);
    void setPJZShu(const QString& text);
    void setPJHMa(const QString& text);
    // Exchanges drawer and payee: what both sides show and the records kept.
    void cfgChangeInOuterClick();

    const std::optional<TPerson>& FSender() const { return m_sender; }
    const std::optional<TPerson>& FReceiver() const { return m_receiver; }

    QCheckBox* cfgChangeInOuter = nullptr;

protected:
    void declareFields() override;
    QList<HideOption> hideOptions() const override;
    std::vector<BillColumn> kindColumns() override;
    void loadKindColumns(const QSqlRecord& row) override;
    void renderAmount() override;
    void renderIssueDate() override;
    void setPartyField(const QString& name, const QString& text) override;

private:
    void startNewSlip();

    std::optional<TPerson> m_sender;
    std::optional<TPerson> m_receiver;
};

extern QPointer<TfmCheckJZD> fmCheckJZD;
