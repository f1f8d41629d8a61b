#pragma once
// The cheque (支票): registered numbers marked used on save, a voided cheque refused, options of its own for
// the currency before the amount and the printing of the paying bank, and the hand-over to a deposit slip.
#include "bankbills/BillForm.h"
#include "core/DAOPerson.h"

#include <QPointer>

#include <optional>

class DepositHandOver;
class TfmCheckJZD;

class TfmCheckZP : public TBillForm {
    Q_OBJECT
public:
    TfmCheckZP();

    static TfmCheckZP* open();

    void setSender(const TPerson* person) override;
    void setReceiver(const TPerson* person) override;
    void setYongTu(const QString& text);
    // Leaving the drawer name box fills its bank and account from the address book.
    void zdOutCompExit();
    void btNewClick() override;
    void btSaveAsClick() override;
    // Hands the cheque to a new deposit slip; false when no slip was made.
    bool bt2CheckJZDClick();

    QCheckBox *cfgPrintOutBankAcct = nullptr, *cfgPrintOutBank = nullptr, *cfgJEDXWithMoneyName = nullptr,
              *cfgJEXXWithMoneyCode = nullptr;

protected:
    void declareFields() override;
    QList<HideOption> hideOptions() const override;
    QStringList rememberedOptions() const override;
    bool optionTicked(const QString& name, const QString& value) const override;
    std::vector<BillColumn> kindColumns() override;
    void loadKindColumns(const QSqlRecord& row) override;
    void renderAmount() override;
    void amountKeyRefused() override;
    bool accountFindsBank() const override { return false; }
    QString captionNote(CaptionMoment moment) const override;
    void templateLoaded() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString storedAmount() const override;
    QString savedStatus() override { return QStringLiteral("已用"); }
    bool refuseSave() override;
    QString registeredBankColumn() const override { return QStringLiteral("付款行名称"); }
    bool printsItem(const BillPrintItem& item) const override;
    int defaultCellsWidth() const override { return 35; }

private:
    void handDrawer(DepositHandOver& h);
    void handPayee(DepositHandOver& h);

    std::optional<TPerson> m_sender;
    std::optional<TPerson> m_receiver;
};

extern QPointer<TfmCheckZP> fmCheckZP;
