/*
 * Imports draft rows from an Excel or CSV file in three steps: choose the file, match its titles
 * to fields, run. Choosing a file opens the reader, fills each field's list with the titles and
 * preselects exact matches; the start reads the lists back and hands sheet, slots and database to
 * DivaImport. The lists, m_slots and divaImportFields() run in parallel, so one index means the
 * same field in all three, and a slot of -1 means no column. The open reader is kept in m_sheet
 * from the choice of the file to the import.
 */
#include "history/ImportMatchDIVA.h"
#include "widgets/Prompts.h"
#include "widgets/CappedList.h"
#include "widgets/ShowFile.h"

#include "core/FileFolders.h"
#include "core/AppCore.h"
#include "core/ColumnMatcher.h"
#include "core/Functions.h"
#include "core/ImportLog.h"
#include "core/SheetReader.h"
#include "history/DivaImport.h"
#include "history/DivaImportFields.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/FormControls.h"
#include "widgets/GridHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The dialog deletes itself on close, which turns this pointer null, so test it before use and
// again after a modal run.
QPointer<TfrmImportMatchDIVA> frmImportMatchDIVA;

using FormControls::namedButton;

namespace {

// Shown when the reader failed without one of the causes that carry their own text.
const QString kOpenFailed = u"不能打开Excel文件，确认Excel软件已经安装并可用！"_s;

} // namespace

TfrmImportMatchDIVA::TfrmImportMatchDIVA()
{
    setObjectName(u"frmImportMatchDIVA"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"棠鹭软件-承兑汇票数据导入"_s);
    auto* outer = new QVBoxLayout(this);
    // The window grows with its lists, which grow with the titles of the file chosen.
    outer->setSizeConstraint(QLayout::SetMinimumSize);

    auto* source = new QGroupBox(u"数据来源"_s, this);
    auto* s = new QHBoxLayout(source);
    s->addWidget(new QLabel(u"文件:"_s, source));
    ed_file = new QLineEdit(source);
    ed_file->setObjectName(u"ed_file"_s);
    ed_file->setReadOnly(true);
    btBrowse = namedButton(source, u"btBrowse"_s, u"第1步: 选Excel/CSV文件.."_s);
    Label25 = new QLabel(u"<a href=\"#\"> CSV、Excel 格式要求?  </a>"_s, source);
    Label25->setObjectName(u"Label25"_s);
    s->addWidget(ed_file, 1);
    s->addWidget(btBrowse);
    s->addWidget(Label25);
    outer->addWidget(source);

    auto* match = new QGroupBox(u"第2步: Excel列与系统列匹配"_s, this);
    auto* grid = new QGridLayout(match);
    const QList<DivaImportField>& fields = divaImportFields();
    // Rounded up, so the left half takes the odd field: 15 fields give 8 per half, and field 8
    // lands in half 1, row 1. Row 0 holds the headings, and each half uses two grid columns, one
    // for the label and one for the list.
    const int perColumn = int((fields.size() + 1) / 2);
    for (int half = 0; half < 2; ++half)
        grid->addWidget(new QLabel(u"系统列名<--对应-->Excel列标题"_s, match), 0, half * 2, 1, 2);
    for (int f = 0; f < fields.size(); ++f) {
        // As wide as the longest Excel column title it offers, up to a cap.
        auto* list = new CappedList(match);
        list->setObjectName(fields[f].list);
        list->setEditable(false);
        lists << list;
        const int half = f / perColumn, row = f % perColumn + 1;
        grid->addWidget(new QLabel(fields[f].label, match), row, half * 2);
        grid->addWidget(list, row, half * 2 + 1);
    }
    outer->addWidget(match);

    auto* bottom = new QHBoxLayout;
    btStart = namedButton(this, u"btStart"_s, u"第3步: 开始导入(&S)   "_s);
    btLog = namedButton(this, u"btLog"_s, u"查看导入日志(&V)"_s);
    btHidden = namedButton(this, u"btHidden"_s, u"关  闭(&X)"_s);
    // These two buttons are hidden but still connected below, so a click sent from code runs the
    // matching steps.
    btAutoMarch = namedButton(this, u"btAutoMarch"_s, QString());
    btReadyMatch = namedButton(this, u"btReadyMatch"_s, QString());
    btAutoMarch->hide();
    btReadyMatch->hide();
    btStart->setEnabled(false);
    btLog->setEnabled(false);
    bottom->addWidget(btStart);
    bottom->addWidget(btLog);
    bottom->addWidget(btHidden);
    outer->addLayout(bottom);
    progress = new QProgressBar(this);
    progress->setObjectName(u"progress"_s);
    // Its room is kept while hidden, so the result line below never moves out of the window.
    QSizePolicy keep = progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keep);
    progress->hide();
    outer->addWidget(progress);
    lblResult = new QLabel(u"请选择要导入的Excel文件~~~"_s, this);
    lblResult->setObjectName(u"lblResult"_s);
    outer->addWidget(lblResult);

    // One slot per field must exist before a file is chosen, because the matching steps write to
    // m_slots by index and do not add entries.
    for (int f = 0; f < fields.size(); ++f)
        m_slots << -1;
    connect(btBrowse, &QPushButton::clicked, this, [this] { btBrowseClick(); });
    connect(Label25, &QLabel::linkActivated, this, [this] { Label25Click(); });
    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    connect(btLog, &QPushButton::clicked, this, [this] { btLogClick(); });
    connect(btHidden, &QPushButton::clicked, this, [this] { close(); });
    connect(btAutoMarch, &QPushButton::clicked, this, [this] { autoMatchProperty(); });
    connect(btReadyMatch, &QPushButton::clicked, this, [this] { btReadyMatchClick(); });
}

TfrmImportMatchDIVA::~TfrmImportMatchDIVA() = default;

// Finds the list by the position of its field, and gives null for a column that is no import
// field.
QComboBox* TfrmImportMatchDIVA::fieldList(const QString& column) const
{
    const QList<DivaImportField>& fields = divaImportFields();
    for (int f = 0; f < fields.size(); ++f)
        if (fields[f].column == column)
            return lists[f];
    return nullptr;
}

void TfrmImportMatchDIVA::btBrowseClick()
{
    const QString file = prompts().openFileName(
        QString(), FileFolders::importFolder(), u"Excel(*.xls,*.xlsx,*.et,*.csv) (*.xls *.xlsx *.et *.csv);;Excel97-2003(*.xls) (*.xls);;Excel2007+(*.xlsx) (*.xlsx)"_s);
    // A cancelled choice leaves the former file and its matches as they are.
    if (file.isEmpty())
        return;
    FileFolders::rememberImportFile(file);
    ed_file->setText(file);
    // No change signal of the box is connected here, so the handler has to be called after the
    // text is set.
    ed_fileChange();
}

// Puts a new reader in m_sheet and leaves it there only when the file opens. After a failure
// m_sheet is null, which btStartClick reads as a need to open the file again.
bool TfrmImportMatchDIVA::openSheet()
{
    m_sheet = std::make_unique<SheetReader>();
    if (m_sheet->open(trimText(ed_file->text())))
        return true;
    // A file past the reader's budget, a damaged one or a missing reader is named with the reason, once:
    // the start waits for another file.
    const QString why = m_sheet->overBudget() || m_sheet->damaged() || m_sheet->installFault() ? m_sheet->errorString()
                                                                                              : kOpenFailed;
    // The reason was copied out above, before the reader that holds it is destroyed.
    m_sheet.reset();
    btStart->setEnabled(false);
    lblResult->setText(why);
    inform(why);
    return false;
}

void TfrmImportMatchDIVA::ed_fileChange()
{
    btLog->setEnabled(false);
    btStart->setEnabled(!trimText(ed_file->text()).isEmpty());
    // The slots name columns of the former file, so they are reset before the new one is tried,
    // whether it opens or not.
    for (int& slot : m_slots)
        slot = -1;
    m_sheet.reset();
    if (!openSheet())
        return;
    const QStringList items = ColumnMatcher::titleItems(*m_sheet);
    for (QComboBox* list : lists) {
        list->clear();
        list->addItems(items);
        // Entry 0 stands for no column; only entries above 0 count as a match.
        list->setCurrentIndex(0);
        list->setMinimumWidth(list->sizeHint().width());
    }
    autoMatchProperty();
    lblResult->setText(u"请检查匹配数据列,全称和联系人为必选项！"_s);
}

// Sets list and slot together for each field whose accepted title is found. Fields without a match
// keep what they had, so ed_fileChange resets both before calling it.
void TfrmImportMatchDIVA::autoMatchProperty()
{
    if (lists.isEmpty() || lists.first()->count() == 0)
        return;
    // Every list holds the same titles, so the first one serves as the source.
    QStringList items;
    for (int i = 0; i < lists.first()->count(); ++i)
        items << lists.first()->itemText(i);
    const QList<int> chosen = ColumnMatcher::matchExact(items, divaAcceptedTitles());
    for (int f = 0; f < chosen.size() && f < lists.size(); ++f) {
        if (chosen[f] <= 0)
            continue;
        lists[f]->setCurrentIndex(chosen[f]);
        m_slots[f] = ColumnMatcher::columnOf(items[chosen[f]]);
    }
}

// Takes the slots from what the lists show now. A choice made by hand changes only its list, so
// this must run before m_slots is used for an import.
void TfrmImportMatchDIVA::btReadyMatchClick()
{
    for (int f = 0; f < lists.size(); ++f)
        m_slots[f] = lists[f]->currentIndex() > 0 ? ColumnMatcher::columnOf(lists[f]->currentText()) : -1;
}

void TfrmImportMatchDIVA::btStartClick()
{
    btReadyMatchClick();
    // The reader opened when the file was chosen is used again; the file is opened here only if
    // there is none.
    if (!m_sheet && !openSheet())
        return;
    ImportLog log;
    log.begin();
    log.cutCells(m_sheet->cutCells(), SheetReader::kMaxCellChars);
    lblResult->setText(u"数据文件有效！"_s);
    // One more than the row count, so a sheet without rows gives 1 and takes the short branch
    // below, with neither a closing message nor a result line in the log.
    const int maximum = m_sheet->rowCount() + 1;
    progress->setMaximum(maximum);
    progress->setValue(0);
    progress->show();
    DivaImport import;
    import.askDefaultCurrency = [] {
        return prompts().askYesNo(DivaImport::kEmptyCurrencyQuestion, u"币种"_s);
    };
    import.progress = [this](int handled) {
        progress->setValue(handled);
        // Every 200 rows the window may repaint. User input is held back, so a click cannot start
        // a second import or close the dialog while the run still uses it.
        if (handled % 200 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const DivaImport::Result result = import.run(*m_sheet, m_slots, AppCore::instance().database());
    QString text = result.text;
    if (maximum <= 1) {
        progress->setValue(progress->maximum());
        // A log that cannot be written only adds its reason to the result text; the import itself
        // has already run.
        if (!log.flush())
            text += u"\r\n"_s + log.failureText();
    } else {
        progress->setValue(maximum);
        log.info(u"MessageInfo"_s, text);
        result.cuts.writeTo(log);
        if (!log.flush())
            text += u"\r\n"_s + log.failureText();
        // Why the run stopped early is a message of its own, before the result.
        if (!result.stopMessage.isEmpty())
            inform(result.stopMessage);
        inform(text, u"导入结束"_s);
    }
    progress->hide();
    lblResult->setText(text);
    btLog->setEnabled(true);
}

void TfrmImportMatchDIVA::btLogClick()
{
    ShowFile::text(ImportLog::defaultPath(), u"导入日志"_s, this);
}

void TfrmImportMatchDIVA::Label25Click()
{
    inform(u"The excel file should be:\r  1、the first row must be the column title(for example: InBankAcct...)"_s);
}
