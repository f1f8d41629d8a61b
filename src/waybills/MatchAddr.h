#pragma once
// The address recognition dialog: pastes the clipboard, recognises it with AddressRecognizer, lets the user
// correct the boxes and keep a remark, then hands the party over to the open waybill (receiver or sender) or
// to the waybill batch list.
#include "core/DAOPerson.h"
#include "waybills/AddressRecognizer.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabBar;
class QWidget;
class TBillForm;

class LimitNotice;

class TfrmMatchAddr : public QDialog {
    Q_OBJECT
public:
    TfrmMatchAddr();
    ~TfrmMatchAddr() override;

    // The one instance, made at the first opening and kept for the run.
    static TfrmMatchAddr* instance();
    // Opens modally to fill the receiver or sender of this waybill form.
    static void openForWaybill(TBillForm* waybill);
    // Opens modally to append recipients to the batch list.
    static void openForBatch();
    // The batch list's append (then its reload); false when the list does not exist. Set by the batch list.
    static std::function<bool(const TPersonKDD&)> addReceiverAndGoods;

    AddressRecognizer& recognizer() { return m_rec; }

    void FormShow();
    void btPasteClipboordClick();
    void btMatchClick();
    void btAdjustStrClick();
    void btDoMatchClick();
    void Button2Click();
    void btShowOrHideRemarkListClick();
    void TabControl1Change();
    void btFrmCloseClick();
    // The handler of the three hand-over buttons.
    void btPasteToSJRClick(QPushButton* button);

    bool FBatchMode = false;

    QPlainTextEdit* memoFrom = nullptr;
    QGroupBox* memoGroup = nullptr;
    QLabel* lbAnounce = nullptr;
    QRadioButton *ckTaoBaoAddr = nullptr, *ckEachNetAddr = nullptr, *ckPaiPaiAddr = nullptr, *ckOtherAddr = nullptr;
    QPushButton *Button2 = nullptr, *btPasteClipboord = nullptr, *btMatch = nullptr, *btAdjustStr = nullptr,
                *btDoMatch = nullptr;
    QComboBox *edtCompany = nullptr, *edtName = nullptr, *edtPhone = nullptr, *edtHandset = nullptr,
              *cbCountry = nullptr, *edtProvince = nullptr, *edtCity = nullptr, *edtTown = nullptr,
              *edtAddress = nullptr, *edtZipcode = nullptr;
    QPlainTextEdit* edtRemark = nullptr;
    QCheckBox *ckContainProviceCity = nullptr, *ckRemark = nullptr, *ckWPNR = nullptr, *CheckBox1 = nullptr;
    QPushButton *btShowOrHideRemarkList = nullptr, *btPasteToFJR = nullptr, *btPasteToSJR = nullptr,
                *btPasteNoClose = nullptr, *btFrmClose = nullptr;
    QWidget* PanelRemarkList = nullptr;
    QTabBar* TabControl1 = nullptr;
    QListWidget* lstWuPingOrRemark = nullptr;
    QSplitter* Splitter1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FormCreate();
    void applyFormat(QRadioButton* format);
    // The boxes and the text of the recognizer into the controls.
    void showResults();
    void userEditedAddress();
    void containProvinceCityClick();
    void storeOption(const QString& name, bool checked);
    void edtNamePaste();
    QComboBox* boxControl(AddressRecognizer::Box b) const;

    AddressRecognizer m_rec;
    // Tells what a paste cut, by the box's caption.
    LimitNotice* m_cuts = nullptr;
    QString m_memoCaption;
    QPointer<TBillForm> m_waybill;
    bool m_showing = false;
    bool m_inAddressRule = false;
    // History goods, history remarks, dictionary entries: each read once.
    std::array<std::optional<QStringList>, 3> m_remarkLists;
};

// The dialog's single instance.
extern QPointer<TfrmMatchAddr> frmMatchAddr;
