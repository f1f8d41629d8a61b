#pragma once
// The acceptance draft (承兑汇票): the program's first bill form. A member of the bill-form frame that adds the
// due date, the paying bank's number and address, the agreement number and the "大写圆" option, and renders
// the amount, the parties and the captions its own way.
#include "bankbills/BillForm.h"

#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

class TfmCheckDIVA : public TBillForm {
    Q_OBJECT
public:
    TfmCheckDIVA();

    // The single instance, made when empty (its creation asks the due-date question); nothing when the kind
    // has no usable template and the form closed itself.
    static TfmCheckDIVA* open();

    // Seams of the batch list, which lives in a later library: opening it without waiting, and closing it
    // with this form.
    static std::function<void()>& openBatchList();
    static std::function<void()>& closeBatchList();

    // Operations the batch list and the reopening call.
    void zdTimeOutDateExit();
    void cfgMoneyTypeChange();
    void btMultiPrintSClick();

    void setSender(const TPerson* person) override;
    void setFormCaption(const QString& note = QString()) override;
    void btNewClick() override;

    QCheckBox* cfgJEDXYuan = nullptr;

protected:
    QString unsavedCopyMessage() const override { return kUnsavedCopyMessage; }
    void declareFields() override;
    QList<HideOption> hideOptions() const override;
    QStringList rememberedOptions() const override;
    QList<QPair<QString, QString>> rememberedValues() const override;
    std::vector<BillColumn> kindColumns() override;
    void loadKindColumns(const QSqlRecord& row) override;
    void renderAmount() override;
    void WriteToJEGrid(const QString& code, const BillAmount& amount) override;
    QString amountMessage(BillAmount::Error error) const override;
    int designReloadOrder() const override { return 2; }

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareParties();
    void arrangeOptionBar();
    void nameChosen(bool drawer);
    void nameEntered(bool drawer);
    void pickParty(bool drawer);
    void clearAmountFields();

    QComboBox* m_due = nullptr;
    QList<QObject*> m_cells;
    QLineEdit* m_selectOnClick = nullptr;
};

// The form's single instance; empty while it is closed.
extern QPointer<TfmCheckDIVA> fmCheckDIVA;
