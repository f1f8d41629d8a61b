#pragma once
// The express waybill (快递单): the eighth member of the bill-form frame. Its parties are a sender and a
// receiver with ten address fields each; it has no currency, amount input or digit cells but an amount box
// with fourteen print formats, shipment and fee fields, and its own option bar.
#include "bankbills/BillForm.h"
#include "waybills/WaybillRules.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class TfmCheckKDD : public TBillForm {
    Q_OBJECT
public:
    TfmCheckKDD();
    ~TfmCheckKDD() override;

    // The single instance, made when empty; nothing when the kind has no usable template.
    static TfmCheckKDD* open();

    // Operations the batch printing, the recognition dialog and the history call.
    void setSender(const TPerson* person) override;
    void setReceiver(const TPerson* person) override;
    void zdSKRXSChange();
    void zdJEDX1Exit();
    void zdJEDX1Enter();
    void cfgDestSiteIsCityClick();
    void ckHandset2PhoneClick();
    // Opens the address recognition to fill the receiver or the sender.
    void btPasteClick();
    // Shows the batch list modally, made at the first opening.
    void btMultiPrintSClick();

    void setFormCaption(const QString& note = QString()) override;
    void btNewClick() override;
    void btSaveSKRClick() override;
    void bgImageClick() override;
    // The receiver name for saving, printing and the address book: empty while the placeholder shows.
    QString receiverName() const;

    // The records last given to the setters.
    std::unique_ptr<TPerson> FSender, FReceiver;
    // The field a floating picker writes back to.
    QWidget* FPickTarget = nullptr;

    QCheckBox *cfgDestSiteIsCity = nullptr, *cfgWantPrintRQ = nullptr, *ckHandset2Phone = nullptr,
              *ckPrintSJROnly = nullptr, *ckPrintFJROnly = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cfgJEDXFormat = nullptr;
    QToolButton* btPaste = nullptr;
    QComboBox *Cb_S = nullptr, *Cb_XS = nullptr, *cbCountry = nullptr, *cbBZ = nullptr, *cb_zdWPNR = nullptr;

protected:
    QString unsavedCopyMessage() const override { return kUnsavedCopyMessage; }
    // The amount box's figures go back with its text.
    std::function<void()> keepKindState() override
    {
        return [this, box = m_amountBox] { m_amountBox = box; };
    }
    void declareFields() override;
    QList<HideOption> hideOptions() const override;
    QStringList rememberedOptions() const override;
    QList<RememberedText> rememberedTexts() const override;
    void templateLoaded() override;
    void fillCreationLists() override {}
    std::vector<BillColumn> savedColumns() override;
    void loadRow(const QSqlRecord& row, QString& status) override;
    QString reopenedStatus(const QString& status) const override;
    QString saveRefusal(BillState::SaveClick click) const override;
    QString closeCaption() const override;
    QStringList closeFields() const override;
    bool isPlaceholder(const QString& text) const override;
    QString noTemplateMessage() const override;
    void emptyPlaceholder() override;
    void handPrintState(PrintEngine& engine) override;
    int printerCopies(int requested) const override;
    void renderIssueDate() override;
    int designReloadOrder() const override { return 0; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void declareSide(bool sender);
    void arrangeToolBar();
    void arrangeOptionBar();
    void declareFloatingPickers();
    void setSide(bool sender, const TPerson* person);
    void nameChosen(bool sender);
    void nameEntered(bool sender);
    void pickParty(bool sender);
    void handsetChanged(bool sender);
    void showPicker(QComboBox* picker, QWidget* target);
    void pickerLeft(QComboBox* picker);
    void fillPickerList(QComboBox* picker);
    void fillDictionaryBox(QComboBox* box, const QString& dictionary, const QString& ids, bool selectFirst);
    void fitAddressFont(const QString& memo);

    WaybillAmountBox m_amountBox;
    QList<QObject*> m_selectAllOnDoubleClick;
};

// The form's single instance; empty while it is closed.
extern QPointer<TfmCheckKDD> fmCheckKDD;
