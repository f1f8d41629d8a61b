/*
 * Builds and drives the import dialog: it opens a spreadsheet, pairs its column titles with the
 * import items and hands the sheet, the column numbers and the options to ContactImport::run.
 * Choosing a file or a sheet fills the mapping boxes from the titles and preselects the automatic
 * assignment; starting reads the boxes back into m_columns, so the user's changes win. m_target
 * decides which boxes take part, and a mode's own boxes are out of play in the other mode. During
 * a run the hooks keep the window responsive and carry the stop request, while m_importing blocks
 * closing, a second start and a change of file. The sheet reader is dropped after each run and
 * opened again from the file box when needed.
 */
#include "waybills/Import.h"

#include "core/FileFolders.h"
#include "core/AppCore.h"
#include "core/ColumnMatcher.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/ImportLog.h"
#include "core/SchemaUpgrade.h"
#include "core/SheetReader.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PersonManage.h"
#include "waybills/ImportColumnCfg.h"
#include "waybills/MutiPrint.h"
#include "waybills/ReceiverList.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/GridHelpers.h"
#include "widgets/CappedList.h"
#include "widgets/ShowFile.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using FormControls::namedButton;

// A QPointer turns null by itself when the form is destroyed; open() relies on that to tell
// whether there is still a form to free.
QPointer<TfrmImport> frmImport;

namespace {

using CI = ContactImport;

// These strings are the keys the settings are stored under, so they have to stay letter for
// letter: with another spelling the saved values would no longer be found.
const QString kOrderIdSetting = u"ckOrderIDOn"_s;
const QString kMemberIdSetting = u"ckMemeberIDOn"_s;
const QString kExcelFirstSetting = u"MS EXCEL FIRST"_s;

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

// Where an item's box sits: both modes, or one mode's own group.
enum class Scope { Common, Book, Batch };

// Derives the place of an item from where it is stored: both columns named gives Common, just one
// gives that mode. An item with neither column ends up as Batch, because the empty book column is
// tested first.
Scope scopeOf(CI::Item item)
{
    const CI::ItemInfo& i = CI::info(item);
    if (!i.bookColumn.isEmpty() && !i.batchColumn.isEmpty())
        return Scope::Common;
    return i.bookColumn.isEmpty() ? Scope::Batch : Scope::Book;
}

} // namespace

// m_columns starts with one 0 per item, so it can be indexed by Item before a file is opened. The
// signals are connected near the end, after the first values are set, and the mode is applied
// last, once both group boxes exist.
TfrmImport::TfrmImport(Target target) : m_target(target), m_columns(CI::ItemCount, 0)
{
    setObjectName(u"frmImport"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"棠鹭软件-收、发件人资料导入"_s);
    auto* outer = new QVBoxLayout(this);

    gbScene = new QGroupBox(u"1、导入场景"_s, this);
    gbScene->setObjectName(u"gbScene"_s);
    auto* scene = new QHBoxLayout(gbScene);
    rbAddressBook = new QRadioButton(u"导入到地址薄"_s, gbScene);
    rbAddressBook->setObjectName(u"rbAddressBook"_s);
    rbBatchList = new QRadioButton(u"导入到批量打印列表"_s, gbScene);
    rbBatchList->setObjectName(u"rbBatchList"_s);
    scene->addWidget(rbAddressBook);
    scene->addWidget(rbBatchList);
    outer->addWidget(gbScene);

    auto* source = new QHBoxLayout;
    auto* sourceLabel = new QLabel(u"2、Excel来源："_s, this);
    sourceLabel->setToolTip(u"Excel的第一行必须为列名,遇空列名认为结束~"_s);
    ed_file = new QLineEdit(this);
    ed_file->setObjectName(u"ed_file"_s);
    ed_file->setReadOnly(true);
    btBrowse = namedButton(this, u"btBrowse"_s, u"【浏览Excel】"_s);
    cboWorkSheets = new QComboBox(this);
    cboWorkSheets->setObjectName(u"cboWorkSheets"_s);
    lblFormat = new QLabel(u"<a href=\"#\">对Excel、CSV的格式要求?</a>"_s, this);
    lblFormat->setObjectName(u"lblFormat"_s);
    source->addWidget(sourceLabel);
    source->addWidget(ed_file, 1);
    source->addWidget(btBrowse);
    source->addWidget(new QLabel(u"工作表："_s, this));
    source->addWidget(cboWorkSheets);
    source->addWidget(lblFormat);
    outer->addLayout(source);

    // The mapping boxes: the common ones, then each mode's own group.
    auto* common = new QGridLayout;
    gbBook = new QGroupBox(u"地址薄-专有项目"_s, this);
    gbBook->setObjectName(u"gbBook"_s);
    auto* book = new QGridLayout(gbBook);
    gbBatch = new QGroupBox(u"批量打印-专有项目"_s, this);
    gbBatch->setObjectName(u"gbBatch"_s);
    auto* batch = new QGridLayout(gbBatch);
    // Boxes placed so far in each grid: 0 is the common one, 1 the address book's, 2 the batch
    // list's.
    int placed[3] = {0, 0, 0};
    auto place = [&](QGridLayout* grid, int& n, QWidget* parent, const QString& caption, QWidget* box,
                     QWidget* extra = nullptr) {
        const int perRow = 3;
        // Each entry takes three grid columns: caption, box, extra widget. The fifth entry (n = 4)
        // goes to row 1, col 3, so its caption is in column 3, its box in 4 and an extra in 5.
        const int row = n / perRow, col = (n % perRow) * 3;
        grid->addWidget(new QLabel(caption, parent), row, col);
        grid->addWidget(box, row, col + 1);
        if (extra)
            grid->addWidget(extra, row, col + 2);
        ++n;
    };
    for (int i = 0; i < CI::ItemCount; ++i) {
        const Item item = Item(i);
        const CI::ItemInfo& info = CI::info(item);
        if (info.box.isEmpty()) {
            // The empty place keeps m_boxes in step with the items; without it each later box
            // would be found under the wrong Item.
            m_boxes << nullptr;
            continue;
        }
        const Scope scope = scopeOf(item);
        // A batch box is created under the dialog as well, and moves into gbBatch when it is added
        // to that group's grid, so it is shown and hidden with the group.
        QWidget* parent = scope == Scope::Book ? static_cast<QWidget*>(gbBook) : this;
        // As wide as the longest Excel column title it offers, up to a cap.
        auto* box = new CappedList(parent);
        box->setObjectName(info.box);
        box->setMinimumContentsLength(10);
        box->setEditable(item == CI::Remark || item == CI::Group);
        m_boxes << box;
        // The group has two boxes, one per mode. m_boxes holds the address book's, and itemBox()
        // gives cbListName in batch mode, so code that wants the current one must go through
        // itemBox().
        if (item == CI::Group) {
            cbGroup = box;
            place(book, placed[1], gbBook, info.caption, box);
            cbListName = new QComboBox(gbBatch);
            cbListName->setObjectName(u"cbListName"_s);
            cbListName->setEditable(true);
            cbListName->setMinimumContentsLength(10);
            place(batch, placed[2], gbBatch, u"批打分组->"_s, cbListName);
            continue;
        }
        // This box has two uses: with ckType ticked it offers the two fixed unit kinds, otherwise
        // the column titles. Loops that fill or read the boxes therefore test ckType before
        // treating its text as a title.
        if (item == CI::Kind) {
            cbACCType = box;
            ckType = checkBox(gbBook, u"ckType"_s, u"固定"_s, true);
            place(book, placed[1], gbBook, info.caption, box, ckType);
            continue;
        }
        if (scope == Scope::Common)
            place(common, placed[0], this, info.caption, box);
        else if (scope == Scope::Book)
            place(book, placed[1], gbBook, info.caption, box);
        else
            place(batch, placed[2], gbBatch, info.caption, box);
    }
    outer->addLayout(common);
    outer->addWidget(gbBook);
    outer->addWidget(gbBatch);

    auto* options = new QHBoxLayout;
    AppCore& core = AppCore::instance();
    ckOrderIDOn = checkBox(this, u"ckOrderIDOn"_s, u"订单号"_s, core.configValue(kOrderIdSetting) == u"1"_s);
    ckOrderIDOn->setToolTip(u"确保Excel中有\"订单编号\"列才有效"_s);
    ckMemeberIDOn = checkBox(this, u"ckMemeberIDOn"_s, u"会员名"_s, core.configValue(kMemberIdSetting) == u"1"_s);
    ckMemeberIDOn->setToolTip(u"确保Excel中有\"会员名\"列才有效"_s);
    // The tick is the reverse of the stored setting, which says Excel first: a stored "1" shows it
    // unticked, anything else, including no value, shows it ticked. The click handler below writes
    // it back reversed in the same way.
    cfgWPSFirst = checkBox(this, u"cfgWPSFirst"_s, u"金山WPS Excel优先启动"_s,
                           core.configValue(kExcelFirstSetting) != u"1"_s);
    for (QCheckBox* b : {ckOrderIDOn, ckMemeberIDOn, cfgWPSFirst})
        options->addWidget(b);
    options->addStretch();
    outer->addLayout(options);

    gbRepeat = new QGroupBox(u"收件人重复判断依据,勾选表示选中作为判断依据之一"_s, this);
    gbRepeat->setObjectName(u"gbRepeat"_s);
    auto* repeat = new QHBoxLayout(gbRepeat);
    ckName = checkBox(gbRepeat, u"ckName"_s, u"单位全称"_s, true);
    ckContactor = checkBox(gbRepeat, u"ckContactor"_s, u"联系人"_s, true);
    ckPhone = checkBox(gbRepeat, u"ckPhone"_s, u"联系电话"_s, true);
    ckJudgeRepeated = checkBox(gbRepeat, u"ckJudgeRepeated"_s, u"判断重复"_s, true);
    ckAlert = checkBox(gbRepeat, u"ckAlert"_s, u"发现重复记录弹出提示确认"_s, false);
    ckReadLog = checkBox(gbRepeat, u"ckReadLog"_s, u"完成后自动弹出查看导入日志"_s, true);
    for (QCheckBox* b : {ckName, ckContactor, ckPhone, ckJudgeRepeated, ckAlert, ckReadLog})
        repeat->addWidget(b);
    outer->addWidget(gbRepeat);

    auto* buttons = new QHBoxLayout;
    btColumnCfg = namedButton(this, u"btColumnCfg"_s, u"【列匹配规则】"_s);
    btStart = namedButton(this, u"btStart"_s, u"4、【开始导入】(&M)"_s);
    btStopIt = namedButton(this, u"btStopIt"_s, u"中止导入"_s);
    btLog = namedButton(this, u"btLog"_s, u"查看日志(&L)"_s);
    btHidden = namedButton(this, u"btHidden"_s, u"关  闭(&X)"_s);
    btAutoMarch = namedButton(this, u"btAutoMarch"_s, QString());
    btReadyMatch = namedButton(this, u"btReadyMatch"_s, u"完成匹配"_s);
    btAutoMarch->hide();
    btReadyMatch->hide();
    btStart->setEnabled(false);
    btStopIt->setEnabled(false);
    btLog->setEnabled(false);
    for (QPushButton* b : {btColumnCfg, btStart, btStopIt, btLog, btHidden})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    progress = new QProgressBar(this);
    progress->setObjectName(u"progress"_s);
    // Its room is kept while hidden, so the status line below never moves out of the window.
    QSizePolicy keep = progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keep);
    progress->hide();
    outer->addWidget(progress);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(u"lblStatus"_s);
    outer->addWidget(lblStatus);

    // The batch groups already in the list, until a file gives the column entries.
    cbListName->addItem(ReceiverList::kAllGroups);
    {
        // Blank groups are left out and names differing just by outer spaces appear once. If the
        // query fails, the list simply keeps its all-groups entry. The braces end the query before
        // the form is used.
        QSqlQuery q(core.database());
        if (Db::exec(q, u"select distinct trim([批打分组]) from ReceiverList where trim([批打分组]) <> '' order by 1"_s))
            while (q.next())
                cbListName->addItem(q.value(0).toString());
    }

    // toggled comes from both radio buttons on a change, so just the one switched on sets the
    // mode.
    connect(rbAddressBook, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setTarget(Target::AddressBook);
    });
    connect(rbBatchList, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setTarget(Target::BatchList);
    });
    connect(btBrowse, &QPushButton::clicked, this, [this] { btBrowseClick(); });
    // activated comes from a choice by the user and not from setCurrentIndex(), so ed_fileChange()
    // can fill the list and select the active sheet without the sheet being read twice.
    connect(cboWorkSheets, &QComboBox::activated, this, [this] { cboWorkSheetsChange(); });
    connect(lblFormat, &QLabel::linkActivated, this, [this] { formatHintClick(); });
    connect(ckType, &QCheckBox::clicked, this, [this] { ckTypeClick(); });
    // clicked is not sent by setChecked(), so code that changes this tick has to call the handler
    // itself, as open() does.
    connect(ckJudgeRepeated, &QCheckBox::clicked, this, [this] { ckJudgeRepeatedClick(); });
    connect(ckOrderIDOn, &QCheckBox::clicked, this,
            [this](bool on) { writeSetting(kOrderIdSetting, on ? u"1"_s : u"0"_s); });
    connect(ckMemeberIDOn, &QCheckBox::clicked, this,
            [this](bool on) { writeSetting(kMemberIdSetting, on ? u"1"_s : u"0"_s); });
    connect(cfgWPSFirst, &QCheckBox::clicked, this,
            [this](bool on) { writeSetting(kExcelFirstSetting, on ? u"0"_s : u"1"_s); });
    connect(btColumnCfg, &QPushButton::clicked, this, [this] { btColumnCfgClick(); });
    connect(btStart, &QPushButton::clicked, this, [this] { btStartClick(); });
    // The button just raises the flag. The run learns of it through afterRow after a sheet row,
    // and confirmStop then asks whether to stop.
    connect(btStopIt, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(btLog, &QPushButton::clicked, this, [this] { btLogClick(); });
    connect(btHidden, &QPushButton::clicked, this, [this] { close(); });
    connect(btAutoMarch, &QPushButton::clicked, this, [this] { autoNewMatchProperty(); });
    connect(btReadyMatch, &QPushButton::clicked, this, [this] { btReadyMatchClick(); });

    (target == Target::AddressBook ? rbAddressBook : rbBatchList)->setChecked(true);
    setTarget(target);
}

// Defined here, where SheetReader is a complete type; the header just declares that class, and the
// unique_ptr needs the full type to delete it.
TfrmImport::~TfrmImport() = default;

// Creates the form, fixes its mode by disabling the scene group and runs it modally.
void TfrmImport::open(Target target)
{
    auto* form = new TfrmImport(target);
    frmImport = form;
    form->gbScene->setEnabled(false);
    // A batch list import starts with the duplicate check off, and the handler clears the three
    // criteria with it. With those left unticked, btStartClick() asks for a confirmation that
    // repeated rows are allowed.
    if (target == Target::BatchList) {
        form->ckJudgeRepeated->setChecked(false);
        form->ckJudgeRepeatedClick();
    }
    prompts().execModal(form);
    // However the modal run ended, the form does not outlive it.
    if (frmImport == form)
        form->deleteLater();
}

void TfrmImport::openForAddressBook()
{
    open(Target::AddressBook);
}

void TfrmImport::openForBatchList()
{
    open(Target::BatchList);
}

// Changes which group is visible and which boxes itemBox() gives. readTitles() fills the boxes of
// the mode set at that moment, so the mode belongs before the reading of a file.
void TfrmImport::setTarget(Target target)
{
    m_target = target;
    gbBook->setVisible(target == Target::AddressBook);
    gbBatch->setVisible(target == Target::BatchList);
}

// Gives null for an item of the other mode, which is how the loops over all items leave the hidden
// group's boxes alone. Callers have to test the result.
QComboBox* TfrmImport::itemBox(Item item) const
{
    if (item == CI::Group)
        return m_target == Target::AddressBook ? cbGroup : cbListName;
    const Scope scope = scopeOf(item);
    if ((scope == Scope::Book && m_target != Target::AddressBook) || (scope == Scope::Batch && m_target != Target::BatchList))
        return nullptr;
    return m_boxes.value(item);
}

void TfrmImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ckTypeClick();
    FormFaceLoad(this);
    // A failing select is taken to mean that the alias table is not there, and it is then created.
    // The probe is finished first so that its statement is not still open while the schema
    // changes.
    QSqlQuery probe(AppCore::instance().database());
    if (!Db::exec(probe, u"select ItemName from MatchColumn limit 1"_s)) {
        probe.finish();
        SchemaUpgrade().CreateMatchColumnTableIFNotExists();
    }
}

void TfrmImport::closeEvent(QCloseEvent* event)
{
    // The run holds the sheet and the form until it ends; the stop button ends it early.
    if (m_importing) {
        event->ignore();
        return;
    }
    closeSheet();
    FormFaceSave(this);
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject(), so the guard in closeEvent() alone would not keep the
// form open during a run.
void TfrmImport::reject()
{
    if (!m_importing)
        QDialog::reject();
}

void TfrmImport::writeSetting(const QString& name, const QString& value)
{
    // A setting that cannot be saved is reported and the dialog goes on; the exception must not
    // leave a handler called by Qt's event loop. The box keeps its new tick for this session.
    try {
        AppCore::instance().setConfigByname(name, value);
    } catch (const DbError& e) {
        inform(e.message());
    }
}

void TfrmImport::btBrowseClick()
{
    const QString file = prompts().openFileName(
        QString(), FileFolders::importFolder(),
        u"Excel(*.xls,*.csv,*.xlw,*.et) (*.xls *.csv *.xlw *.et);;Excel(*.xlsx) (*.xlsx);;Excel(*.xls) (*.xls);;"
        "Excel(*.csv) (*.csv);;WPS Excel(*.et) (*.et)"_s);
    // A cancelled file dialog leaves the present file and its mapping as they are.
    if (file.isEmpty())
        return;
    FileFolders::rememberImportFile(file);
    ed_file->setText(file);
    // No signal of the file box is connected, so setting its text reads nothing; the new file is
    // loaded by this call.
    ed_fileChange();
}

void TfrmImport::closeSheet()
{
    m_sheet.reset();
}

void TfrmImport::openFailed(const QString& why)
{
    // The message goes out before the reader is dropped, since the text passed in comes from that
    // reader.
    inform(u"EXCEL导入错误,"_s + why);
    btStart->setEnabled(false);
    m_sheet.reset();
}

// Drops everything that belongs to the previous file before opening the new one. The start button
// follows the file name at first, and openFailed() turns it off again when the file or its active
// sheet cannot be read.
void TfrmImport::ed_fileChange()
{
    if (m_importing)
        return;
    btLog->setEnabled(false);
    const QString file = trimText(ed_file->text());
    btStart->setEnabled(!file.isEmpty());
    closeSheet();
    cboWorkSheets->clear();
    if (file.isEmpty())
        return;
    m_sheet = std::make_unique<SheetReader>();
    if (!m_sheet->open(file)) {
        openFailed(m_sheet->errorString());
        return;
    }
    cboWorkSheets->addItems(m_sheet->sheetNames());
    cboWorkSheets->setCurrentIndex(m_sheet->activeSheet());
    if (readSheet(m_sheet->activeSheet()))
        btStart->setEnabled(true);
}

void TfrmImport::cboWorkSheetsChange()
{
    // After a run, or after a failed open, there is no reader and a choice here just stays in the
    // list; btStartClick() picks it up when it opens the file again.
    if (m_importing || !m_sheet)
        return;
    if (readSheet(cboWorkSheets->currentIndex()))
        btStart->setEnabled(true);
}

// The order matters: the titles fill the boxes, the automatic assignment selects among them, and
// ckTypeClick() comes last because it rebuilds the kind box from both the titles and the assigned
// columns.
bool TfrmImport::readSheet(int index)
{
    if (!m_sheet->selectSheet(index)) {
        openFailed(m_sheet->errorString());
        return false;
    }
    readTitles();
    // autoNewMatchProperty() returns early when the sheet has no usable title, so without this
    // reset the columns of the previous sheet would stay in force.
    m_columns = QList<int>(CI::ItemCount, 0);
    autoNewMatchProperty();
    ckTypeClick();
    return true;
}

void TfrmImport::readTitles()
{
    m_titles = ColumnMatcher::titleItems(*m_sheet);
    for (int i = 0; i < CI::ItemCount; ++i) {
        QComboBox* box = itemBox(Item(i));
        // A fixed kind box holds unit kinds and not titles, so it is left as it is.
        if (!box || (i == CI::Kind && ckType->isChecked()))
            continue;
        box->clear();
        box->addItems(m_titles);
    }
    // Entry 0 of the titles is the choice for no column, so a list of one entry means that no
    // title was found.
    if (m_titles.size() <= 1)
        inform(u"Excel的["_s + m_sheet->sheetName()
               + u"]没有可识别的列(表格第一行必须为非空的列标题，比如：联系人,电话..)!"_s);
}

void TfrmImport::autoNewMatchProperty()
{
    if (m_titles.size() <= 1)
        return;
    // This sets the columns of all items, including those without a box in this mode and a kind
    // that is fixed; the loop below just brings the visible boxes into line.
    m_columns = CI::assignColumns(AppCore::instance().database(), m_titles, m_target);
    for (int i = 0; i < CI::ItemCount; ++i) {
        QComboBox* box = itemBox(Item(i));
        if (!box || (i == CI::Kind && ckType->isChecked()))
            continue;
        // Looks for the entry whose column number is the assigned one: for column 3 it is the
        // entry where columnOf() gives 3. With column 0 the loop does not start and the box shows
        // entry 0, no column.
        int index = 0;
        for (int e = 1; e < m_titles.size() && m_columns[i] > 0; ++e)
            if (ColumnMatcher::columnOf(m_titles[e]) == m_columns[i])
                index = e;
        box->setCurrentIndex(index);
    }
}

// Turns the boxes' present texts into m_columns, the one mapping the run gets.
void TfrmImport::btReadyMatchClick()
{
    for (int i = 0; i < CI::ItemCount; ++i) {
        QComboBox* box = itemBox(Item(i));
        // An item without a box in this mode keeps the column the automatic assignment gave it.
        if (!box)
            continue;
        // Cleared before the test of ckType, so a fixed kind ends with column 0 and its value
        // comes from the options instead.
        m_columns[i] = 0;
        if (i == CI::Kind && ckType->isChecked())
            continue;
        // A result below 0 from columnOf() becomes 0, as m_columns uses 0 for no column.
        m_columns[i] = std::max(0, ColumnMatcher::columnOf(box->currentText()));
    }
}

// Rebuilds the kind box for its present use. Fixed, it offers the two unit kinds with the first
// one selected; otherwise it offers the titles, selects the column assigned to the kind if there
// is one, and reads all boxes back so that m_columns agrees with what is shown.
void TfrmImport::ckTypeClick()
{
    cbACCType->clear();
    if (ckType->isChecked()) {
        cbACCType->addItems({CI::kOtherUnit, CI::kOurUnit});
        cbACCType->setCurrentIndex(0);
        return;
    }
    cbACCType->addItems(m_titles);
    for (int e = 1; e < m_titles.size() && m_columns[CI::Kind] > 0; ++e)
        if (ColumnMatcher::columnOf(m_titles[e]) == m_columns[CI::Kind])
            cbACCType->setCurrentIndex(e);
    btReadyMatchClick();
}

// The three criteria follow the main tick both ways. It does not work in reverse: changing a
// single criterion leaves the main tick alone.
void TfrmImport::ckJudgeRepeatedClick()
{
    const bool on = ckJudgeRepeated->isChecked();
    for (QCheckBox* b : {ckName, ckContactor, ckPhone})
        b->setChecked(on);
}

void TfrmImport::formatHintClick()
{
    inform(u"Excel/csv格式要求:\n\n  1、Excel的第一行必须是标题（例如:姓名,电话什么的）;\n\n  2、Excel的第一行的标题不能含有空单元格，"
           "软件遇到空单元格就认为标题列结束;\n\n  3、Excel不能含有合并单元格。"_s);
}

void TfrmImport::btColumnCfgClick()
{
    TfrmImportColumnCfg::showModal();
}

void TfrmImport::btLogClick()
{
    ShowFile::text(ImportLog::defaultPath(), u"导入日志"_s, this);
}

// Either window may not be open, so each is tested first. This is also called after a database
// error, because the batches committed before it stay in the table.
void TfrmImport::refreshLists()
{
    if (Tfm_PersonManage* book = Tfm_PersonManage::instance())
        book->btSelAllClick();
    if (frmMutiPrint)
        frmMutiPrint->_btRefreashClick();
}

// The reader is closed although the start button comes back: the next start finds no reader and
// opens the file named in the box again.
void TfrmImport::endWithoutImport()
{
    btStart->setEnabled(true);
    btStopIt->setEnabled(false);
    closeSheet();
}

// Checks the choices and the file, copies the options, runs the import synchronously and then
// reports. Each early return has to switch the stop button off again, since it is enabled before
// the checks. After a run without a database error the form closes itself; after an error it stays
// open for another try.
void TfrmImport::btStartClick()
{
    if (m_importing)
        return;
    // The boxes are read at the last moment, so changes made by hand after the automatic
    // assignment count.
    btReadyMatchClick();
    // A stop request left over from an earlier run would otherwise end this one at its first row.
    m_stop = false;
    btStopIt->setEnabled(true);
    btStart->setEnabled(false);
    ImportLog log;
    log.begin();
    // The question depends on the three criteria alone, so it is asked even when the main
    // duplicate tick is off.
    if (!ckName->isChecked() && !ckContactor->isChecked() && !ckPhone->isChecked()
        && !prompts().askYesNo(u"你未选择任何重复判断依据。这样将可能会插入重复记录。确认允许重复吗？"_s, u"重复匹配确认"_s)) {
        endWithoutImport();
        return;
    }
    // A file closed by an earlier start (or its end) is read again, on the sheet chosen in the list.
    if (!m_sheet) {
        m_sheet = std::make_unique<SheetReader>();
        if (!m_sheet->open(trimText(ed_file->text()))) {
            openFailed(m_sheet->errorString());
            btStopIt->setEnabled(false);
            return;
        }
    }
    // The sheet is looked up by name first and by its place in the list if the name is not found.
    // With nothing selected the index is -1, which the limit turns into sheet 0.
    const qsizetype named = m_sheet->sheetNames().indexOf(cboWorkSheets->currentText());
    if (!m_sheet->selectSheet(named >= 0 ? int(named) : std::max(0, cboWorkSheets->currentIndex()))) {
        openFailed(m_sheet->errorString());
        btStopIt->setEnabled(false);
        return;
    }
    lblStatus->setText(u"正在验证数据文件有效性！"_s);
    if (!CI::hasKeyColumns(m_columns)) {
        inform(u"收、发件单位名称、联系人、地址不能同时为空，请选择有效的Excel数据文件并匹配项目！"_s, u"提示"_s);
        m_boxes[CI::Name]->setFocus();
        btStopIt->setEnabled(false);
        closeSheet();
        return;
    }
    const int used = m_sheet->rowCount();
    log.info(u"File"_s, u"数据文件来源:"_s + trimText(ed_file->text()));
    log.cutCells(m_sheet->cutCells(), SheetReader::kMaxCellChars);
    // The title row is not counted: 101 used rows give 100 data rows, and an empty sheet gives 0
    // instead of -1.
    lblStatus->setText(u"数据文件有效！共有数据行："_s + QString::number(std::max(0, used - 1)));
    // One more than the rows used, so the bar is not full while rows are still being handled. It
    // also keeps the range above zero for an empty sheet, as a range of 0 to 0 makes a progress
    // bar show a busy state.
    progress->setMaximum(used + 1);
    progress->setValue(0);
    progress->show();

    // The options are copied from the widgets before the run. Events are handled while it is going
    // on, and a tick changed then does not alter this copy.
    CI::Options options;
    options.target = m_target;
    options.judgeRepeated = ckJudgeRepeated->isChecked();
    options.byName = ckName->isChecked();
    options.byContact = ckContactor->isChecked();
    options.byPhone = ckPhone->isChecked();
    options.askOnRepeat = ckAlert->isChecked();
    options.orderIdOn = ckOrderIDOn->isChecked();
    options.memberIdOn = ckMemeberIDOn->isChecked();
    options.fixedKind = ckType->isChecked();
    // The text is a unit kind just when fixedKind is set; otherwise the box holds a column title
    // and the kind comes from the mapped column.
    options.kind = cbACCType->currentText();
    CI import;
    import.askSkipRepeated = [](const QString& question) {
        return prompts().askYesNo(question, u"记录已经存在"_s);
    };
    import.afterRow = [this](int sheetRow, int imported) {
        // Without this the click on the stop button would not arrive during the run. The count is
        // of imported rows, not sheet rows: at 20 imported, events are handled after each row
        // until the 21st goes in, then not again until 30.
        if (imported % 10 == 0)
            QApplication::processEvents();
        progress->setValue(sheetRow);
        return m_stop;
    };
    import.confirmStop = [this] {
        // No goes on with the import: the stop button is as if never pressed, until it is pressed again.
        m_stop = prompts().askYesNo(u"需要中止导出操作吗？"_s, u"询问"_s);
        return m_stop;
    };
    // afterRow lets events in while run() is working, so close, Escape, start and file changes can
    // all arrive in the middle of it. The flag makes their handlers turn back, which keeps m_sheet
    // alive for the run that holds a reference to it.
    m_importing = true;
    const CI::Result result = import.run(*m_sheet, m_columns, options, log, AppCore::instance().database());
    // Cleared before anything else, because closeEvent() would refuse the close() at the end while
    // it is set.
    m_importing = false;
    closeSheet();
    if (result.rowCap)
        inform(CI::kRowCapMessage);
    // The rows committed before the error stay, so the message includes the result text and the
    // lists are refreshed all the same.
    if (!result.error.isEmpty()) {
        progress->hide();
        inform(u"意外导入错误,E="_s + result.error + u"\r\n"_s + result.text);
        refreshLists();
        endWithoutImport();
        return;
    }
    // The result first, then the log where it was asked for.
    inform(result.text, u"导入结束"_s);
    // The log view gets this form's parent, since the form itself closes a few lines below.
    if (ckReadLog->isChecked())
        ShowFile::text(ImportLog::defaultPath(), u"导入日志"_s, parentWidget());
    refreshLists();
    progress->hide();
    btStopIt->setEnabled(false);
    // closeEvent() runs within this call, but the form is not deleted until control is back in the
    // event loop, so the two widgets below can still be used.
    close();
    lblStatus->setText(result.text);
    btLog->setEnabled(true);
}
