#pragma once
// The acceptance-draft batch list: drafts kept in MultiPrintDIVA, printed in one job through the open draft
// form, which gets back the draft it had when the job ends.
#include "core/BoundFilter.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>

class BoundTableModel;
class DbGrid;
class GridRowClicks;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSqlRecord;
class QVBoxLayout;
class TfmCheckDIVA;

class TfrmMutiPrintDIVA : public QDialog {
    Q_OBJECT
public:
    TfrmMutiPrintDIVA();
    ~TfrmMutiPrintDIVA() override;

    // Makes the single instance when there is none and shows it without waiting.
    static TfrmMutiPrintDIVA* showList();

    void ALoadGridData(const BoundCondition& condition);

    void btQurClick();
    void btAllClick();
    void btStartPrintClick();
    void nPrintSelClick();
    void btDelSelectClick();
    void btClearCurrentClick();
    void btClearClick();
    void btToExcelClick();
    void btFromWriteClick();
    void btFromHistoryClick();
    void btFromExcelClick();
    void btFillColumnClick();
    void btModifyFieldClick();
    void btFinishedClick();
    void nInputDHClick();

    BoundTableModel* listModel() const { return m_model; }

    QPushButton *btStartPrint = nullptr, *btSelPrint = nullptr, *btQur = nullptr, *btAll = nullptr;
    QComboBox *cbFilterFields = nullptr, *cbEqualType = nullptr, *keyEdit = nullptr, *edtOrderBy = nullptr;
    QCheckBox* ckDESC = nullptr;
    QLineEdit* edtSelectCount = nullptr;
    QPushButton *btClear = nullptr, *btDelSelect = nullptr, *btFromExcel = nullptr, *btToExcel = nullptr,
                *btFromWrite = nullptr, *btFromHistory = nullptr, *btFirst = nullptr, *btLast = nullptr,
                *btFillColumn = nullptr, *btClearCurrent = nullptr;
    DbGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *nPrintSel = nullptr, *mPrintAll = nullptr, *nInputDH = nullptr, *nColumns = nullptr, *nWidths = nullptr,
            *nRefresh = nullptr;
    QFrame* panelModify = nullptr;
    QComboBox *cbField = nullptr, *cbField1 = nullptr, *cbField2 = nullptr, *cbField3 = nullptr;
    QCheckBox* ckClear = nullptr;
    QPushButton *btModifyField = nullptr, *btFinished = nullptr;
    QLabel* lbResult = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopPanel(QVBoxLayout* outer);
    void buildSecondPanel(QVBoxLayout* outer);
    void buildFillPanel(QVBoxLayout* outer);
    void buildPopupMenu();
    void afterOpen();
    // Prints the rows (model rows, in list order) in one job; selected rows render the date without marking
    // the draft changed and take the agreement number after it.
    void printRows(const QList<int>& rows, bool selected);
    bool copyRow(TfmCheckDIVA* form, const QSqlRecord& row, bool selected);
    QList<qint64> listedKeys();

    BoundTableModel* m_model = nullptr;
    GridRowClicks* m_clicks = nullptr;
    QList<qint64> m_refused;
};

extern QPointer<TfrmMutiPrintDIVA> frmMutiPrintDIVA;
