#pragma once
// The custom form (定制单): a bank form of the user's own layout. The model's wire-transfer items plus the
// amount digit by digit in capital numerals, spare items and a third party; saved only from the close
// question, and handed over to a deposit slip.
#include "bankbills/BillForm.h"
#include "bankbills/DepositHandOver.h"

#include <QPointer>

#include <optional>

class TfmCheckDef : public TBillForm {
    Q_OBJECT
public:
    TfmCheckDef();

    static TfmCheckDef* open();

    // The capital cells, 亿 first.
    static const std::array<QString, kDigitCellCount>& capitalCellNames();

    void setSender(const TPerson* person) override;
    void setReceiver(const TPerson* person) override;
    void setFormCaption(const QString& note = QString()) override;

    // What 转进账单 hands over, from the records held and the boxes shown.
    DepositHandOver handOver() const;
    void bt2CheckJZDClick();

    // Copies of the last records given to the setters.
    std::optional<TPerson> FSender;
    std::optional<TPerson> FReceiver;

protected:
    void declareFields() override;
    std::vector<BillColumn> kindColumns() override;
    void WriteToJEGrid(const QString& code, const BillAmount& amount) override;
    int designReloadOrder() const override { return -1; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QToolButton*> m_disabled;
};

extern QPointer<TfmCheckDef> fmCheckDef;
