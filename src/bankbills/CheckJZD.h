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

    // None empties the side and lets the record kept for it go.
    void setSender(const TPerson* person) override;
    void setReceiver(const TPerson* person) override;
    void setPJZLei(const QString& text);
    void setPJZShu(const QString& text);
    void setPJHMa(const QString& text);
    // Exchanges drawer and payee: what both sides show and the records kept.
    void cfgChangeInOuterClick();
    void setFormCaption(const QString& note = QString()) override;

    const std::optional<TPerson>& FSender() const { return m_sender; }
    const std::optional<TPerson>& FReceiver() const { return m_receiver; }

    QCheckBox* cfgChangeInOuter = nullptr;

protected:
    void declareFields() override;
    QString unsavedCopyMessage() const override;
    QList<HideOption> hideOptions() const override;
    std::vector<BillColumn> kindColumns() override;
    void loadKindColumns(const QSqlRecord& row) override;
    void renderAmount() override;
    void renderIssueDate() override;
    void setPartyField(const QString& name, const QString& text) override;
    // A typed name fills its side's bank and account; the slip keeps no record from it.
    void lookUpDrawer(const QString& name) override;
    void lookUpPayee(const QString& name) override;
    bool findsPayeeByMnemonic() const override { return false; }
    bool accountsFollowTyping() const override { return false; }
    bool printAndSaveHoldsButton() const override { return false; }
    QString captionNote(CaptionMoment moment) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startNewSlip();

    std::optional<TPerson> m_sender;
    std::optional<TPerson> m_receiver;
};

extern QPointer<TfmCheckJZD> fmCheckJZD;
