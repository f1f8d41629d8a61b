#pragma once
// The waybill batch list: receivers kept in ReceiverList, printed one waybill each in one print job through
// the open waybill form, which keeps its sender, template and options.
#include "widgets/BatchListForm.h"

#include <QPointer>
#include <QSqlDatabase>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TPersonKDD;
class TfmCheckKDD;

class TfrmMutiPrint : public TBatchListForm {
    Q_OBJECT
public:
    TfrmMutiPrint();
    ~TfrmMutiPrint() override;

    // The single instance, made at the first opening and kept.
    static TfrmMutiPrint* instance();
    static void freeInstance();
    // The contact import in batch mode; its button is disabled while none is set.
    static std::function<void()> importReceivers;
    // The address recognition in batch mode (TfrmMatchAddr by default); its button is disabled while none is set.
    static std::function<void(TfrmMutiPrint* list)> recogniseReceivers;
    inline static const QString kConnection = QStringLiteral("frmMutiPrint");

    void ALoadGridData(const QString& group);
    // Appends a party and reloads the list; false when nothing was added.
    bool addReceiverAndGoods(const TPersonKDD* party);

    // Commands.
    void FormShow();
    void _btRefreashClick();
    void btAllClick();
    void btSelectTopClick();
    void btStartPrintClick() override;
    void nPrintSelClick() override;
    void N5Click();
    void btDelSelectClick();
    void btDelListOutClick();
    void btClearClick();
    void btFillColumnClick();
    void cbFieldChange();
    void btModifyFieldClick() override;
    void btFromExcelClick();
    void btFromStrClick();
    void btFromAddrClick();
    void btToExcelClick();
    void ckNomatterRQClick();
    void ATreeView1Click(QTreeWidgetItem* node);
    void TabControl1Change();
    void PopupMenu1Popup() override;
    // The mouse-up of the grid on a row (0-based), with the keys held.
    void DBGrid1MouseUp(int row, bool shift, bool ctrl);

    // The column map: the grid column of a field, -1 when it is not shown (ID counts hidden too).
    void GridFieldIndexAdjust();
    int columnSlot(const QString& field) const;
    // Copies one row into the waybill form; false when nothing was copied (the message was shown).
    bool SendToCheckByID(const QString& id);

    QSqlDatabase connection() const;

    QTreeWidget* ATreeView1 = nullptr;
    QPushButton *btToExcel = nullptr, *btFromStr = nullptr, *btFromExcel = nullptr, *btFromAddr = nullptr,
                *btDelListOut = nullptr, *btClear = nullptr;
    QComboBox *cbFilterFields = nullptr, *cbEqualType = nullptr, *edtOrder = nullptr;
    QLineEdit* keyEdit = nullptr;
    QPushButton *_btRefreash = nullptr, *btAll = nullptr;
    QCheckBox *ckOrderTypeDesc = nullptr, *ckNomatterRQ = nullptr;
    QDateTimeEdit *Date1 = nullptr, *Date2 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *edtListCount = nullptr, *edtSelectedCount = nullptr;
    QGroupBox* filterGroup = nullptr;
    QFrame* leftPanel = nullptr;
    QPushButton *btSelectTop = nullptr, *btStartPrintAll = nullptr, *btFillColumn = nullptr, *btDelSelect = nullptr;
    QTabBar* TabControl1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QAction *N5 = nullptr, *nAdd2Printed = nullptr, *nAdd2NoPrinted = nullptr, *nAdd2TempPrint = nullptr, *nDeleteSel = nullptr, *nDeleteSearch = nullptr,
            *nClearAll = nullptr, *N3 = nullptr, *nColumnConfig = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void listClosed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLeftPanel();
    void buildFilterGroup();
    void buildActionBar();
    void buildFillPanel();
    void buildPopupMenu();
    void afterOpen();
    void showSelectedCount();
    bool gridEnabled() const;
    // The list's own connection to the main database, opened when closed.
    QSqlDatabase openConnection();
    // The waybill form ends a job or a preview showing the last row as a new, unsaved waybill.
    void leaveAsNewWaybill(TfmCheckKDD* form);

    QHash<QString, int> m_columnIndex;
    int m_anchorRow = -1;
    int m_lastRow = -1;
    bool m_shiftHeld = false;
    bool m_ctrlHeld = false;
};

extern QPointer<TfrmMutiPrint> frmMutiPrint;
