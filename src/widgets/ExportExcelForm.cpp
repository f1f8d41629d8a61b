/*
 * Exports a grid to a CSV or Excel file from a modal dialog. ExportGrid2Excel hands the grid to
 * the shared form, refreshes its counts and shows it; the start button then runs one of the two
 * exports. Each export takes an ExportTable of the grid and works between beginRun and endRun. The
 * work runs in the interface thread, so its progress callback processes events through keepGoing;
 * that is how a click on the stop button gets through and sets m_abort.
 */
#include "widgets/ExportExcelForm.h"

#include "core/AppCore.h"
#include "core/ExportExcel.h"
#include "core/Functions.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/DbGrid.h"
#include "widgets/FormControls.h"
#include "widgets/GridHelpers.h"
#include "widgets/Prompts.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

static const QString kTell = QStringLiteral("提示");

TfrmExportExcel::TfrmExportExcel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportExcel"));
    // The form deletes itself once closed, so the pointer in formHolder becomes null and the next
    // export builds a new form.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("棠鹭软件-导出-"));

    rgFormat = new QGroupBox(QStringLiteral("表格格式"), this);
    rgFormat->setObjectName(QStringLiteral("rgFormat"));
    rbCSV = new QRadioButton(QStringLiteral("CSV表格（快速,默认推荐；导出后可另存为其他表格格式）"), rgFormat);
    rbCSV->setObjectName(QStringLiteral("rbCSV"));
    rbExcel = new QRadioButton(QStringLiteral("Excel表格（.xlsx 文件，导出后用系统关联的表格软件打开）"), rgFormat);
    rbExcel->setObjectName(QStringLiteral("rbExcel"));
    rbCSV->setChecked(true);
    auto* formats = new QVBoxLayout(rgFormat);
    formats->addWidget(rbCSV);
    formats->addWidget(rbExcel);

    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbProgress = new QLabel(QStringLiteral("准备要导出:"), this);
    lbProgress->setObjectName(QStringLiteral("lbProgress"));
    btStart = FormControls::namedButton(this, QStringLiteral("btStart"), QStringLiteral("开始导出"));
    btStop = FormControls::namedButton(this, QStringLiteral("btStop"), QStringLiteral("中止导出"));
    btStop->setEnabled(false);
    btClose = FormControls::namedButton(this, QStringLiteral("btClose"), QStringLiteral("关  闭"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgFormat);
    auto* counts = new QHBoxLayout;
    counts->addWidget(lbProgress);
    counts->addStretch();
    counts->addWidget(lbTotal);
    layout->addLayout(counts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btStart);
    buttons->addWidget(btStop);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);

    connect(btStart, &QPushButton::clicked, this, &TfrmExportExcel::btStartClick);
    connect(btStop, &QPushButton::clicked, this, &TfrmExportExcel::btStopClick);
    connect(btClose, &QPushButton::clicked, this, &TfrmExportExcel::btCloseClick);
}

void TfrmExportExcel::setGrid(DbGrid* grid, const QString& title)
{
    m_grid = grid;
    m_title = title;
}

void TfrmExportExcel::FormShow()
{
    setWindowTitle(QStringLiteral("棠鹭软件-导出-") + m_title);
    // Counting fetches all rows, so the total is complete before the export starts. Without an
    // open grid it is 0.
    m_total = m_grid && m_grid->isOpen() ? m_grid->recordCount() : 0;
    lbTotal->setText(QString::number(m_total));
    lbProgress->setText(QStringLiteral("准备要导出:") + QStringLiteral("0/") + QString::number(m_total));
    btStop->setEnabled(false);
}

void TfrmExportExcel::showProgress(int done)
{
    lbProgress->setText(QStringLiteral("正在导出第:") + QString::number(done) + QLatin1Char('/')
                        + QString::number(m_total));
}

void TfrmExportExcel::btStartClick()
{
    m_abort = false;
    // However the export ends (done, stopped, failed or thrown out of), the buttons are as they began.
    struct Ending {
        TfrmExportExcel* form;
        ~Ending() { form->endRun(); }
    } ending{this};
    if (rbExcel->isChecked())
        exportExcel();
    else
        exportCsv();
    // Restores the buttons before the dialog ends. The guard above repeats it, which changes
    // nothing because endRun only sets fixed states.
    endRun();
    accept();
}

void TfrmExportExcel::beginRun()
{
    btStart->setEnabled(false);
    btStop->setEnabled(true);
    // Tells btStopClick whether a click means stopping the export or leaving the dialog.
    m_running = true;
    m_abort = false;
}

void TfrmExportExcel::endRun()
{
    m_running = false;
    m_abort = false;
    btStop->setEnabled(false);
    btStart->setEnabled(true);
}

void TfrmExportExcel::btStopClick()
{
    if (!m_running) {
        reject();
        return;
    }
    // Only leaves a request; the export ends when its callback next calls keepGoing.
    m_abort = true;
}

void TfrmExportExcel::btCloseClick()
{
    reject();
}

bool TfrmExportExcel::keepGoing(bool confirm)
{
    // Delivers waiting clicks, including one on the stop button, before the flag is read.
    QCoreApplication::processEvents();
    if (!m_abort)
        return true;
    // Cleared before the question, so that if the user decides to go on, the old click does not
    // stop the export at the next check.
    m_abort = false;
    if (!confirm)
        return false;
    // The answer is turned round: yes to stopping means do not go on.
    return !alert(QStringLiteral("确认要中止导出吗？"), QStringLiteral("确认"), true);
}

std::optional<ExportTable> TfrmExportExcel::tableToExport()
{
    if (!m_grid || !m_grid->isOpen()) {
        alert(QStringLiteral("导出失败，没有可用的导出数据表！"), kTell);
        return std::nullopt;
    }
    ExportTable table = exportTableOf(m_grid);
    // The progress text takes its total from here, so it matches the rows of this table even if
    // the count shown earlier differs.
    m_total = table.rowCount;
    return table;
}

void TfrmExportExcel::exportCsv()
{
    DbGrid* grid = m_grid;
    const std::optional<ExportTable> found = tableToExport();
    if (!found)
        return;
    const ExportTable& table = *found;
    const bool empty = table.rowCount == 0;
    // Asked only for an empty table. Yes goes on with zero rows, and the closing message then
    // speaks of a template instead of a record count.
    if (empty && !alert(QStringLiteral("没有可用条目供导出，是否要导出一个空的样本格式?"), QStringLiteral("导出样本"), true)) {
        alert(QStringLiteral("导出中止，没有可用条目供导出！"), kTell);
        return;
    }

    QString text;
    // The callback processes events during the build, so the grid is disabled to keep input from
    // changing it meanwhile.
    grid->setEnabled(false);
    beginRun();
    const int written = buildCsv(
        table, text,
        [this](int done) {
            showProgress(done);
            // With true, a stop has to be confirmed by the user; the Excel export stops without
            // asking.
            return keepGoing(true);
        },
        50);
    // Checked again because events were processed since the grid was read.
    if (m_grid)
        m_grid->setEnabled(true);
    endRun();

    // The file name is asked for only after the build, also when the build was stopped. Cancelling
    // here drops the text and writes nothing.
    const QString file = askExportFile(QStringLiteral(".csv"), QStringLiteral("表格文本(*.csv)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!writeWholeFile(file, toGbk(text), error)) {
        alert(QStringLiteral("导出失败，文件无法写入：") + file + QLatin1Char('\n') + error, QStringLiteral("错误"));
        return;
    }
    if (empty)
        alert(QStringLiteral("导出表格模板结束！") + QLatin1Char('\n') + file, kTell);
    else
        alert(QStringLiteral("导出成功!本次共导出 ") + QString::number(written) + QStringLiteral(" 条记录！")
                  + QLatin1Char('\n') + QStringLiteral("文件路径:") + file,
              kTell);
    if (!BrowseLocalFile(file))
        alert(QStringLiteral("无法打开文件 ") + file, kTell);
}

void TfrmExportExcel::exportExcel()
{
    const std::optional<ExportTable> found = tableToExport();
    if (!found)
        return;
    const ExportTable& table = *found;
    if (table.rowCount == 0) {
        alert(QStringLiteral("没有可导出的数据~"), kTell);
        if (!alert(QStringLiteral("需要仅仅导出一个空的格式样本吗？"), QStringLiteral("询问"), true))
            return;
    }
    std::unique_ptr<ExcelApplication> app;
    // Opened before a file name is asked for, so the user learns of a missing program first. After
    // this succeeds, each way out has to call closeExcelApplication.
    if (!openExcelApplication(app)) {
        alert(spreadsheetProgramMissingText(), kTell);
        return;
    }
    // The workbook is saved where the user says, not left unsaved in a program as on Windows.
    QString file = askExportFile(QStringLiteral(".xlsx"), QStringLiteral("Excel表格(*.xlsx)"));
    if (file.isEmpty()) {
        closeExcelApplication(app);
        return;
    }

    QString error;
    // On failure the filling and saving are skipped, and the error text is reported after endRun.
    bool ok = app->addWorkbook(m_title, error, file);
    bool stopped = false;
    int written = 0;
    beginRun();
    if (ok)
        written = fillWorksheet(
            *app, table, error, ok,
            [this](int done) {
                showProgress(done);
                // Events are processed only when done is a multiple of 3. At 4 and 5 the callback
                // returns true at once, so a click on stop made then takes effect at 6.
                return done % 3 != 0 || keepGoing(false);
            },
            1, &stopped);
    // Being stopped is kept apart from failing: as long as ok holds, the sheet is saved with the
    // rows written so far.
    if (ok) {
        app->autoFit();
        ok = app->save(error);
    }
    endRun();
    if (!ok) {
        alert(QStringLiteral("数据导出Excel出错,错误提示:") + error, QStringLiteral("错误"));
        closeExcelApplication(app);
        return;
    }
    // A stopped export still keeps what was written.
    const QString count = stopped ? QStringLiteral("导出已被中止，已经导出了") + QString::number(written) + QStringLiteral("个.")
                                  : QString::number(written) + QStringLiteral("条记录导出完成！");
    alert(count + QLatin1Char('\n') + QStringLiteral("文件路径:") + file, kTell);
    // The file is saved and its place told; where no program opens it, the user is told so, with the place.
    if (!app->setVisible(error))
        alert(error, kTell);
    closeExcelApplication(app);
}

QString TfrmExportExcel::askExportFile(const QString& extension, const QString& filter)
{
    const QString folder = AppCore::instance().runPath();
    // The folder and the name are joined without a separator, so runPath() has to end with one.
    QString file = prompts().saveFileName(QString(), folder + defaultExportFileName(currentDateTime(), extension), filter);
    if (file.isEmpty()) {
        alert(QStringLiteral("无效的指定导出文件，导出操作被放弃！"), kTell);
        return file;
    }
    // "report" becomes "report.csv", while "report.CSV" stays as typed.
    if (!file.contains(extension, Qt::CaseInsensitive))
        file += extension;
    return file;
}

static QPointer<TfrmExportExcel>& formHolder()
{
    static QPointer<TfrmExportExcel> form;
    return form;
}

TfrmExportExcel* frmExportExcel()
{
    // Builds the form on first use and again after the previous one was deleted; otherwise callers
    // share the same one.
    if (!formHolder())
        formHolder() = new TfrmExportExcel;
    return formHolder();
}

void ExportGrid2Excel(DbGrid* grid, const QString& title)
{
    TfrmExportExcel* form = frmExportExcel();
    // The grid has to be set before FormShow, which takes the title and the row count from it.
    form->setGrid(grid, title);
    form->FormShow();
    prompts().execModal(form);
}

ExportTable exportTableOf(DbGrid* grid)
{
    ExportTable t;
    if (!grid || !grid->isOpen())
        return t;
    // The table refers to the grid's own model, so it must not be used after the grid's data set
    // is closed or replaced.
    t.model = grid->dataSet();
    t.rowCount = grid->recordCount();
    t.columns = grid->visibleColumns();
    // Fields run parallel to columns: with columns 2, 0 the first field is the name of column 2.
    // Hidden columns are in neither list.
    for (int c : t.columns)
        t.fields << grid->fieldName(c);
    return t;
}
