#pragma once
// The export form: a grid to a CSV file or to the spreadsheet program, with progress and an abort button.
// It frees itself when closed; ExportGrid2Excel makes a new one whenever it is gone.
#include "core/ExportExcel.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class DbGrid;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfrmExportExcel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportExcel(QWidget* parent = nullptr);

    void setGrid(DbGrid* grid, const QString& title);
    // Caption, record count and progress line for the grid handed over.
    void FormShow();
    void btStartClick();
    void btStopClick();
    void btCloseClick();

    void exportCsv();
    void exportExcel();
    // The save dialog in the run folder with the default export name; empty (and told) when cancelled.
    QString askExportFile(const QString& extension, const QString& filter);

    QGroupBox* rgFormat = nullptr;
    QRadioButton* rbCSV = nullptr;
    QRadioButton* rbExcel = nullptr;
    QLabel* lbTotal = nullptr;
    QLabel* lbProgress = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btClose = nullptr;

private:
    // What the grid holds, its row count taken as the total; nothing, said, when there is no open grid.
    std::optional<ExportTable> tableToExport();
    void showProgress(int done);
    // Lets the abort button be pressed; for the CSV export the user confirms the abort.
    bool keepGoing(bool confirm);
    // While the rows are written 中止导出 is on and 开始导出 off; once they are written or given up both
    // are back as they began, before the end is told.
    void beginRun();
    void endRun();

    QPointer<DbGrid> m_grid;
    QString m_title;
    int m_total = 0;
    bool m_running = false;
    bool m_abort = false;
};

// The export form in force, created when missing.
TfrmExportExcel* frmExportExcel();
// Hands the grid and the title to the export form and shows it modally.
void ExportGrid2Excel(DbGrid* grid, const QString& title);

// What the grid shows, as the export writes it: its data set, rows and visible columns.
ExportTable exportTableOf(DbGrid* grid);
