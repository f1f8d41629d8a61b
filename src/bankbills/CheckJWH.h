#pragma once
// The overseas remittance application (境外汇款申请书): foreign currency sent abroad from up to three sources
// (现汇, 购汇, 其他), each with its own account, added to a total. A member of the bill-form frame with its
// own amounts, parties, tick groups and a side option bar.
#include "bankbills/BillForm.h"
#include "bankbills/RemittanceRules.h"

#include <QPointer>

class QComboBox;
class QLineEdit;

class TfmCheckJWH : public TBillForm {
    Q_OBJECT
public:
    TfmCheckJWH();

    static TfmCheckJWH* open();

    void setSender(const TPerson* person) override;
    void setReceiver(const TPerson* person) override;
    void setFormCaption(const QString& note = QString()) override;
    void btNewClick() override;
    void btSaveSKRClick() override;
    void inputJEXXExit() override;
    void cfgMoneyTypeChange();

    // Renders the three amounts and their total from the boxes.
    // False after the message of an amount that is refused.
    bool renderAmounts();
    double FTotalAmount = 0;

    QComboBox* cfgDateFormat = nullptr;

protected:
    QString unsavedCopyMessage() const override { return QStringLiteral("未保存单据不需要【复制】即为一张新单！"); }
    void declareFields() override;
    QList<HideOption> hideOptions() const override;
    std::vector<BillColumn> savedColumns() override;
    void loadRow(const QSqlRecord& row, QString& status) override;
    void renderAmount() override { renderAmounts(); }
    void renderIssueDate() override;
    QStringList closeFields() const override;
    QString saveMessage(bool inserted) const override;
    // The options stand in a column on the right of the picture.
    int optionBarWidth() const override;
    void templateLoaded() override;

private:
    void arrangeOptionBar();
    void declareNameOverlay(const QString& box, const QString& overlay, bool remitter);
    void openOverlay(QWidget* overlay, QLineEdit* over);
    void openAmountEditor(QLineEdit* box);
    void pickParty(bool remitter);

    // The amount box the editor was opened over, and the account box the drop-down was opened over.
    QPointer<QLineEdit> m_amountBox;
    QPointer<QLineEdit> m_accountBox;
    QComboBox* m_accounts = nullptr;
};

extern QPointer<TfmCheckJWH> fmCheckJWH;
