#pragma once
// The acceptance-draft batch list: drafts kept in MultiPrintDIVA, printed in one job through the open draft
// form, which gets back the draft it had when the job ends.
#include "core/BoundFilter.h"
#include "widgets/BatchListForm.h"

#include <QList>
#include <QPointer>

class GridRowClicks;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlRecord;
class QVBoxLayout;
class TfmCheckDIVA;

class TfrmMutiPrintDIVA : public TBatchListForm {
    Q_OBJECT
public:
    TfrmMutiPrintDIVA();

    // Makes the single instance when there is none and shows it without waiting.
    static TfrmMutiPrintDIVA* showList();

    void ALoadGridData(const BoundCondition& condition);

    void btQurClick();
    void btAllClick();
    void btStartPrintClick() override;
    void nPrintSelClick() override;
    void btDelSelectClick();
    void btClearCurrentClick();
    void btClearClick();
    void btToExcelClick();
    void btFromWriteClick();
    void btFromHistoryClick();
    void btFromExcelClick();
    void btFillColumnClick();
    void btModifyFieldClick() override;
    void nInputDHClick();
    // Copies one listed row into the draft form as the batch does; false (the row noted as refused) when the
    // form could not take its amount, due date or issue date.
    bool copyRow(TfmCheckDIVA* form, const QSqlRecord& row, bool selected);

    QPushButton *btStartPrint = nullptr, *btSelPrint = nullptr, *btQur = nullptr, *btAll = nullptr;
    QComboBox *cbFilterFields = nullptr, *cbEqualType = nullptr, *keyEdit = nullptr, *edtOrderBy = nullptr;
    QCheckBox* ckDESC = nullptr;
    QLineEdit* edtSelectCount = nullptr;
    QPushButton *btClear = nullptr, *btDelSelect = nullptr, *btFromExcel = nullptr, *btToExcel = nullptr,
                *btFromWrite = nullptr, *btFromHistory = nullptr, *btFillColumn = nullptr, *btClearCurrent = nullptr;
    QAction *nInputDH = nullptr, *nColumns = nullptr, *nWidths = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTopPanel(QVBoxLayout* outer);
    void buildSecondPanel(QVBoxLayout* outer);
    void buildFillPanel(QVBoxLayout* outer);
    void buildPopupMenu();
    void afterOpen();
    // Prints the rows (model rows, in list order) in one job; selected rows render the date without marking
    // the draft changed and take the agreement number after it.
    void printRows(const QList<int>& rows, bool selected);
    QList<qint64> listedKeys();

    GridRowClicks* m_clicks = nullptr;
    QList<qint64> m_refused;
};

extern QPointer<TfrmMutiPrintDIVA> frmMutiPrintDIVA;
