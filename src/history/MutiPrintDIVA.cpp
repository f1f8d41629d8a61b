/*
 * Shows the batch list of acceptance drafts in a grid and prints its rows through the open draft
 * form, fmCheckDIVA. Querying, sorting, adding and deleting all come back to btQurClick, which
 * builds the filter condition and has ALoadGridData read the list again. Both print commands lead
 * to printRows, which gives printBillBatch a callback that fills the form from one record at a
 * time through copyRow. Rows that copyRow refuses gather in m_refused and are reported together
 * after the batch. Without an open draft form the print commands return without doing anything.
 */
#include "history/MutiPrintDIVA.h"
#include "widgets/Prompts.h"

#include "bankbills/BillBatchJob.h"
#include "bankbills/BillControls.h"
#include "bankbills/CheckDIVA.h"
#include "core/AppCore.h"
#include "core/ColumnFill.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/MainCommands.h"
#include "history/DivaBatchList.h"
#include "history/ImportMatchDIVA.h"
#include "history/RenumberRows.h"
#include "history/SearchDIVA.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/DbGrid.h"
#include "widgets/ExportExcelForm.h"
#include "widgets/FormControls.h"
#include "widgets/WrapRowLayout.h"
#include "widgets/FormFace.h"
#include "widgets/GridHelpers.h"
#include "widgets/GridRowClicks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Becomes null when the window is closed, since it deletes itself then; showList relies on that to
// build a new one.
QPointer<TfrmMutiPrintDIVA> frmMutiPrintDIVA;

using FormControls::namedAction;
using FormControls::namedButton;

namespace {

const QString kFormName = u"frmMutiPrintDIVA"_s;

void setColour(QWidget* w, const QColor& colour)
{
    // Works on a copy of the widget's palette and changes only the Base role, the background
    // behind entered text.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The boxes the batch writes into the draft form, in the order it writes them.
const QStringList& partyBoxes()
{
    static const QStringList boxes{u"zdInComp"_s,      u"zdInBankAcct"_s,  u"zdInBank"_s,     u"zdOutComp"_s,
                                   u"zdOutBankAcct"_s, u"zdOutBank"_s,     u"zdOutBankAddr"_s, u"zdOutBankNO"_s};
    return boxes;
}
// Entry i here fills box i of partyBoxes(): entry 0 puts 收款人全称 into zdInComp, entry 3 puts 出票人全称
// into zdOutComp. copyRow counts by the boxes and indexes both lists, so an entry added, removed
// or moved in one needs the same change in the other.
const QStringList& partyColumns()
{
    static const QStringList columns{u"收款人全称"_s, u"收款人账号"_s, u"收款人开户行"_s, u"出票人全称"_s,
                                     u"出票人账号"_s, u"付款行名称"_s, u"付款行地址"_s,   u"付款行行号"_s};
    return columns;
}

} // namespace

// Keeps one window at a time: an open one is brought to the front, and a closed one is replaced by
// a new one. Showing a hidden window also loads the list, through showEvent.
TfrmMutiPrintDIVA* TfrmMutiPrintDIVA::showList()
{
    if (!frmMutiPrintDIVA)
        frmMutiPrintDIVA = new TfrmMutiPrintDIVA;
    frmMutiPrintDIVA->show();
    frmMutiPrintDIVA->raise();
    frmMutiPrintDIVA->activateWindow();
    return frmMutiPrintDIVA.data();
}

TfrmMutiPrintDIVA::TfrmMutiPrintDIVA() : TBatchListForm(kFormName)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(u"棠鹭软件-批量打印承兑汇票"_s);
    auto* outer = new QVBoxLayout(this);
    buildTopPanel(outer);
    buildSecondPanel(outer);
    buildFillPanel(outer);
    // Cell editing starts from the keyboard only; a double click is not among these triggers and
    // opens the editor through m_clicks below.
    makeGrid(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setStyleSheet(u"QTableView { color: black; background: white; selection-color: black; "
                           "selection-background-color: rgb(198, 216, 244); }"_s);
    outer->addWidget(DBGrid1, 1);
    m_clicks = new GridRowClicks(DBGrid1);
    m_clicks->onDoubleClick = [this] { DBGrid1->edit(DBGrid1->currentIndex()); };
    buildPopupMenu();
    resize(1000, 600);
    FormFaceLoad(this);
}

void TfrmMutiPrintDIVA::buildTopPanel(QVBoxLayout* outer)
{
    auto* row = new WrapRowLayout;
    btStartPrint = namedButton(this, u"btStartPrint"_s, u"批量打印所有记录"_s);
    btSelPrint = namedButton(this, u"btSelPrint"_s, u"打印打选中记录"_s);
    cbFilterFields = new QComboBox(this);
    cbFilterFields->setObjectName(u"cbFilterFields"_s);
    cbFilterFields->addItems(DivaBatchList::filterColumns());
    // No filter column is chosen at the start, so the column text handed to the filter is empty
    // until the user picks one.
    cbFilterFields->setCurrentIndex(-1);
    cbEqualType = new QComboBox(this);
    cbEqualType->setObjectName(u"cbEqualType"_s);
    cbEqualType->addItems({u"包含"_s, u"等于"_s});
    keyEdit = new QComboBox(this);
    keyEdit->setObjectName(u"keyEdit"_s);
    keyEdit->setEditable(true);
    keyEdit->setInsertPolicy(QComboBox::InsertAlphabetically);
    btQur = namedButton(this, u"btQur"_s, u"查询(&Q)"_s);
    btAll = namedButton(this, u"btAll"_s, u"全部(&A)"_s);
    edtOrderBy = new QComboBox(this);
    edtOrderBy->setObjectName(u"edtOrderBy"_s);
    ckDESC = new QCheckBox(u"倒序"_s, this);
    ckDESC->setObjectName(u"ckDESC"_s);
    edtSelectCount = new QLineEdit(u"0"_s, this);
    edtSelectCount->setObjectName(u"edtSelectCount"_s);
    edtSelectCount->setReadOnly(true);
    row->addWidget(btStartPrint);
    row->addWidget(btSelPrint);
    row->addWidget(new QLabel(u"列关键字过滤："_s, this));
    row->addWidget(cbFilterFields);
    row->addWidget(cbEqualType);
    row->addWidget(keyEdit, 1);
    row->addWidget(btQur);
    row->addWidget(btAll);
    row->addWidget(new QLabel(u"排序列:"_s, this));
    row->addWidget(edtOrderBy);
    row->addWidget(ckDESC);
    row->addWidget(new QLabel(u"列总表记录数:"_s, this));
    row->addWidget(edtSelectCount);
    row->addWidget(new QLabel(u"个!"_s, this));
    outer->addLayout(row);
    // Stays disabled until afterOpen finds an open list with at least one row.
    btStartPrint->setEnabled(false);
    connect(btStartPrint, &QPushButton::clicked, this, [this] { btStartPrintClick(); });
    connect(btSelPrint, &QPushButton::clicked, this, [this] { nPrintSelClick(); });
    connect(btQur, &QPushButton::clicked, this, [this] { btQurClick(); });
    connect(btAll, &QPushButton::clicked, this, [this] { btAllClick(); });
    // The activated and clicked signals come from user actions only. afterOpen can therefore fill
    // the sort box during a load without starting another query from inside it.
    connect(edtOrderBy, &QComboBox::activated, this, [this] { btQurClick(); });
    connect(ckDESC, &QCheckBox::clicked, this, [this] { btQurClick(); });
}

void TfrmMutiPrintDIVA::buildSecondPanel(QVBoxLayout* outer)
{
    auto* tips = new QHBoxLayout;
    tips->addWidget(new QLabel(u"【技巧】：1、按住Ctrl+鼠标左击同时选中多条记录;"_s, this));
    auto* link = new QLabel(u"<a href=\"#\">2、若打印机为链条连续进纸,必须选用匹配的纸型.怎样设置批打纸张[有图]?</a>"_s, this);
    link->setObjectName(u"lbPaperHelp"_s);
    connect(link, &QLabel::linkActivated, this, [] { MainCommands::run(u"N8"_s); });
    FormControls::siteLink(link);
    tips->addWidget(link);
    tips->addStretch(1);
    outer->addLayout(tips);
    auto* row = new QHBoxLayout;
    btClear = namedButton(this, u"btClear"_s, u"清空系统所有"_s);
    btDelSelect = namedButton(this, u"btDelSelect"_s, u"删除选中"_s);
    btFromExcel = namedButton(this, u"btFromExcel"_s, u"导入Excel.."_s);
    btToExcel = namedButton(this, u"btToExcel"_s, u"导出到Excel.."_s);
    btFromWrite = namedButton(this, u"btFromWrite"_s, u"输入一条.."_s);
    btFromHistory = namedButton(this, u"btFromHistory"_s, u"来自保存票据.."_s);
    makeNavigation();
    btFillColumn = namedButton(this, u"btFillColumn"_s, u"批填列"_s);
    btClearCurrent = namedButton(this, u"btClearCurrent"_s, u"删除列出所有"_s);
    for (QPushButton* b : {btClear, btDelSelect, btFromExcel, btToExcel, btFromWrite, btFromHistory, btFirst, btLast,
                           btFillColumn, btClearCurrent})
        row->addWidget(b);
    row->addStretch(1);
    outer->addLayout(row);
    connect(btClear, &QPushButton::clicked, this, [this] { btClearClick(); });
    connect(btDelSelect, &QPushButton::clicked, this, [this] { btDelSelectClick(); });
    connect(btFromExcel, &QPushButton::clicked, this, [this] { btFromExcelClick(); });
    connect(btToExcel, &QPushButton::clicked, this, [this] { btToExcelClick(); });
    connect(btFromWrite, &QPushButton::clicked, this, [this] { btFromWriteClick(); });
    connect(btFromHistory, &QPushButton::clicked, this, [this] { btFromHistoryClick(); });
    connect(btFillColumn, &QPushButton::clicked, this, [this] { btFillColumnClick(); });
    connect(btClearCurrent, &QPushButton::clicked, this, [this] { btClearCurrentClick(); });
}

void TfrmMutiPrintDIVA::buildFillPanel(QVBoxLayout* outer)
{
    makeFillPanel({.clearCaption = u"清空"_s,
                   .finishedCaption = u"完成关闭"_s,
                   .tips = {u"【技巧】：可进行多次拼合达到多列合并的目的！也可用于批量修改某列为固定文字或置空。"_s},
                   .resultLabel = true});
    outer->addWidget(panelModify);
}

void TfrmMutiPrintDIVA::buildPopupMenu()
{
    addPrintEntries(u"批量打印选中"_s, u"批量打印列表所有"_s);
    nInputDH = namedAction(PopupMenu1, u"nInputDH"_s, u"登记票据编号"_s);
    PopupMenu1->addSeparator();
    nColumns = addColumnsEntry(u"nColumns"_s, u"【显隐】数据列"_s);
    nWidths = addWidthsEntry(u"nWidths"_s, u"记住当前表格列宽"_s);
    addRefreshEntry(u"刷新"_s, [this] { btQurClick(); });
    connect(nInputDH, &QAction::triggered, this, [this] { nInputDHClick(); });
}

// ---- the list -----------------------------------------------------------------------------------------------

void TfrmMutiPrintDIVA::ALoadGridData(const BoundCondition& condition)
{
    // The sort column and direction are read from their boxes at each load, so every way of
    // reloading keeps the chosen order.
    loadList(AppCore::instance().database(), DivaBatchList::kTable, DivaBatchList::kKey, condition,
             edtOrderBy->currentText(), ckDESC->isChecked(), edtSelectCount);
    // The row clicks remember a row of the former list, which may be another record after the
    // reload.
    m_clicks->resetAnchor();
    afterOpen();
}

void TfrmMutiPrintDIVA::afterOpen()
{
    btStartPrint->setEnabled(DBGrid1->isOpen() && DBGrid1->recordCount() > 0);
    // The names are added once, on the first load that has columns. That load ran with an empty
    // sort text; adding the first entry makes it the current one, so later loads pass that column
    // until another is chosen.
    if (edtOrderBy->count() == 0)
        for (int c : DBGrid1->columnsInOrder())
            edtOrderBy->addItem(DBGrid1->fieldName(c));
}

// Each time the window is shown the list is read again without a condition, whatever the filter
// boxes hold.
void TfrmMutiPrintDIVA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ALoadGridData({});
}

// Reads the filter boxes, marks them and reloads. The other commands call this after a change, so
// the filter in force survives an added or deleted row.
void TfrmMutiPrintDIVA::btQurClick()
{
    // The trimmed text goes back into the box, so what the user sees is what is searched and
    // remembered.
    keyEdit->setEditText(trimText(keyEdit->currentText()));
    const QString keyword = keyEdit->currentText();
    // Only the list's own names are columns here.
    const QStringList offered = DivaBatchList::filterColumns();
    const BoundCondition condition =
        BoundFilter::keyword(cbFilterFields->currentText(), cbEqualType->currentText() == u"包含"_s, keyword, offered);
    // Yellow shows that a condition is narrowing the list, white that all rows are listed. The
    // colour follows the condition and not the keyword, because a keyword alone need not yield
    // one.
    const QColor colour = condition.isEmpty() ? QColor(Qt::white) : QColor(Qt::yellow);
    for (QWidget* w : std::initializer_list<QWidget*>{keyEdit, cbEqualType, cbFilterFields})
        setColour(w, colour);
    // Each keyword is kept once for later choice; the search is exact and heeds case, so "abc" and
    // "ABC" are two entries.
    if (!keyword.isEmpty() && keyEdit->findText(keyword) < 0)
        keyEdit->addItem(keyword);
    ALoadGridData(condition);
}

// Only the keyword is cleared; the filter column, the kind of comparison and the sort choice stay
// for the next query.
void TfrmMutiPrintDIVA::btAllClick()
{
    keyEdit->setEditText(QString());
    btQurClick();
}

// Gives the keys in the order of the grid rows, so a position in the result is also a row number;
// btFromWriteClick depends on this. A closed grid gives an empty list.
QList<qint64> TfrmMutiPrintDIVA::listedKeys()
{
    QList<qint64> keys;
    if (!DBGrid1->isOpen())
        return keys;
    const int count = DBGrid1->recordCount();
    const int id = DBGrid1->fieldIndex(DivaBatchList::kKey);
    for (int r = 0; r < count; ++r)
        keys << DBGrid1->value(r, id).toLongLong();
    return keys;
}

// ---- printing -----------------------------------------------------------------------------------------------

bool TfrmMutiPrintDIVA::copyRow(TfmCheckDIVA* form, const QSqlRecord& row, bool selected)
{
    // The form's date is handed to the check along with the row; today stands in when the form has
    // no such date box.
    auto* picker = qobject_cast<QDateEdit*>(form->field(u"SelDate"_s));
    const QDate formDate = picker ? picker->date() : today();
    // The check comes before anything is written, so a refused row leaves the form untouched. Its
    // ID is noted once, even if the same row is offered again.
    if (!DivaBatchList::printRefusal(row, formDate).isEmpty()) {
        const qint64 id = row.value(DivaBatchList::kKey).toLongLong();
        if (!m_refused.contains(id))
            m_refused << id;
        return false;
    }
    const auto value = [&row](const QString& column) { return row.value(column).toString(); };
    for (int i = 0; i < partyBoxes().size(); ++i)
        form->setFieldText(partyBoxes()[i], value(partyColumns()[i]));
    // The agreement number goes in before the date handler for a full batch and after it for
    // selected rows. In the second case it replaces whatever the handler may put into zdCDXYBH; in
    // the first the handler has the last word.
    if (!selected)
        form->setFieldText(u"zdCDXYBH"_s, value(u"承兑协议号"_s));
    const DivaBatchList::IssueDate issue = DivaBatchList::readIssueDate(value(u"出票日期"_s));
    // Without a readable issue date the picker keeps its date, and the date handler below still
    // runs on it.
    if (issue.date && picker)
        picker->setDate(*issue.date);
    selected ? form->SelDateCloseUp() : form->SelDateChange();
    if (selected)
        form->setFieldText(u"zdCDXYBH"_s, value(u"承兑协议号"_s));
    form->setFieldText(u"zdTimeOutDate"_s, value(u"汇票到期日"_s));
    // Setting a text from code does not make the box lose focus, so the step that follows leaving
    // it is called by hand, here and for the amount.
    form->zdTimeOutDateExit();
    // The currency comes before the amount, so inputJEXXExit runs with this row's currency already
    // in place.
    form->cfgMoneyType->setCurrentText(value(u"币种"_s));
    form->cfgMoneyTypeChange();
    form->inputJEXX->setText(value(u"金额"_s));
    form->inputJEXXExit();
    form->setFieldText(u"zdRemark"_s, value(u"备注"_s));
    // The row's number is not copied: every draft prints the form's own number box.
    return true;
}

void TfrmMutiPrintDIVA::printRows(const QList<int>& rows, bool selected)
{
    TfmCheckDIVA* form = fmCheckDIVA.data();
    if (!form || !m_model)
        return;
    // The records are copied out first, so the batch does not depend on grid row numbers while it
    // runs.
    QList<QSqlRecord> records;
    for (int r : rows)
        records << m_model->record(r);
    // The list of refused rows belongs to one batch; without this the message would repeat IDs of
    // an earlier one.
    m_refused.clear();
    bool printed = false;
    {
        DBGrid1->disableControls();
        // Leaving the block turns the grid's updates on again by the destructor, also when
        // printing throws. The message about refused rows comes after the block, when the grid is
        // live again.
        struct Resume {
            DbGrid* grid;
            ~Resume() { grid->enableControls(); }
        } resume{DBGrid1};
        // One pass from the form as it stands: a row without an issue date keeps the date of the row before,
        // the first one the form's own.
        printed = printBillBatch(
            form, int(records.size()),
            [this, form, &records, selected](int k) {
                // FLoading is up only while the boxes are filled and is lowered before the row is
                // printed. The result tells printBillBatch whether the form now holds row k.
                form->FLoading = true;
                const bool copied = copyRow(form, records[k], selected);
                form->FLoading = false;
                return copied;
            },
            [&records](int k) { return u"ID "_s + records[k].value(DivaBatchList::kKey).toString(); });
    }
    // The form shows the last row printed now, as a new draft: a later save must not overwrite the draft it
    // had open. A batch that printed nothing gave the form back as it was.
    if (printed && fmCheckDIVA)
        fmCheckDIVA->showsBatchRow();
    // One message names all refused rows, for example "ID 12, 15", so the batch is not halted at
    // each of them.
    if (!m_refused.isEmpty()) {
        QStringList ids;
        for (qint64 id : m_refused)
            ids << QString::number(id);
        inform(u"以下批打条目的金额、汇票到期日或出票日期不能识别，未打印：ID "_s + ids.join(u", "_s));
    }
}

void TfrmMutiPrintDIVA::btStartPrintClick()
{
    if (!fmCheckDIVA || !DBGrid1->isOpen())
        return;
    // Takes every listed row in grid order, so a filter in force also limits what "all" prints.
    QList<int> rows;
    const int count = DBGrid1->recordCount();
    for (int r = 0; r < count; ++r)
        rows << r;
    printRows(rows, false);
}

void TfrmMutiPrintDIVA::nPrintSelClick()
{
    if (!fmCheckDIVA)
        return;
    // A closed grid counts as an empty selection and leads to the same message.
    const QList<int> rows = DBGrid1->isOpen() ? DBGrid1->selectedRowsInOrder() : QList<int>();
    if (rows.isEmpty()) {
        inform(u"没有选中要打印的列表项目！"_s);
        return;
    }
    printRows(rows, true);
}

// ---- adding and deleting ------------------------------------------------------------------------------------

void TfrmMutiPrintDIVA::btFromWriteClick()
{
    QString variant;
    // The new row takes the draft kind shown in the open form, or an empty one when no form is
    // open.
    if (fmCheckDIVA)
        variant = fmCheckDIVA->cbFirstTypeName->currentText();
    QSqlQuery q(AppCore::instance().database());
    // A failed insert leaves the list as it was.
    if (!Db::exec(q, u"insert into MultiPrintDIVA ([模板种类], [出票日期], [金额]) values (?, ?, 0)"_s,
                  {variant, currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)}))
        return;
    // The key is read from the query that did the insert, before the reload, and is then used to
    // find the row in the new list.
    const qint64 id = q.lastInsertId().toLongLong();
    // The new row is empty: a keyword filter would hide it, so the list shows every row.
    btAllClick();
    const QList<qint64> keys = listedKeys();
    const int row = int(keys.indexOf(id));
    // indexOf gives -1 when the row is not in the list, and then nothing is selected.
    if (row >= 0) {
        DBGrid1->selectRow(row);
        // A missing column gives index -1 and max turns it into 1, so the cursor lands on column 1
        // at the lowest and not on column 0.
        DBGrid1->setCurrentIndex(m_model->index(row, std::max(1, DBGrid1->fieldIndex(u"收款人全称"_s))));
    }
    DBGrid1->setFocus();
}

void TfrmMutiPrintDIVA::btFromHistoryClick()
{
    if (!fmSearch_DIVA)
        fmSearch_DIVA = new TfmSearch_DIVA;
    // The search window may be left over from earlier use, so the pick mode is set and the group
    // name emptied before each run.
    fmSearch_DIVA->FBatchPickMode = true;
    fmSearch_DIVA->FBatchGroupName.clear();
    fmSearch_DIVA->runModal();
    btQurClick();
}

void TfrmMutiPrintDIVA::btFromExcelClick()
{
    if (!frmImportMatchDIVA)
        frmImportMatchDIVA = new TfrmImportMatchDIVA;
    prompts().execModal(frmImportMatchDIVA);
    // The dialog deletes itself when closed, so the pointer may be null by now; one that is still
    // there is closed, which removes it.
    if (frmImportMatchDIVA)
        frmImportMatchDIVA->close();
    // The list is read again even after a cancelled import, because the dialog reports no result
    // here.
    btQurClick();
}

void TfrmMutiPrintDIVA::btToExcelClick()
{
    ExportGrid2Excel(DBGrid1, u"批量打印导出"_s);
}

void TfrmMutiPrintDIVA::btDelSelectClick()
{
    GridSelectedDelete(DBGrid1, DivaBatchList::kTable, u"批打条目"_s, u"NUM"_s, DivaBatchList::kKey);
    btQurClick();
}

void TfrmMutiPrintDIVA::btClearCurrentClick()
{
    GridDeleteCurrentList(DBGrid1);
    btQurClick();
}

void TfrmMutiPrintDIVA::btClearClick()
{
    if (!prompts().askYesNo(u"提示：确认要删除系统所有条目吗（包括未列出的）？"_s, QString()))
        return;
    // A second question guards the clearing of the whole table, with No as the default button, so
    // pressing Enter keeps the rows.
    if (prompts().messageBox(u"再次警告：确认要清空系统所有批打条目吗（无法找回）？"_s, QString(), PromptIcon::Warning,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::No)
        return;
    // A database error is reported and goes no further; the list is then reloaded without a
    // keyword either way and shows what the table really holds.
    try {
        DivaBatchList::clear(AppCore::instance().database());
    } catch (const DbError&) {
        inform(u"清空失败！"_s, u"确认"_s);
    }
    btAllClick();
}

void TfrmMutiPrintDIVA::nInputDHClick()
{
    renumberGridRows(DBGrid1, DivaBatchList::kTable);
}

// ---- the fill panel -----------------------------------------------------------------------------------------

void TfrmMutiPrintDIVA::btFillColumnClick()
{
    if (!DBGrid1->isOpen() || DBGrid1->columnsInOrder().isEmpty()) {
        inform(u"列表为空，没法儿修改，加点批打收件人资料再试吧 :)"_s);
        return;
    }
    offerFillColumns(DivaBatchList::kKey);
    // The result of an earlier fill is wiped, so it cannot be taken for the outcome of the next
    // one.
    lbResult->clear();
    panelModify->show();
}

void TfrmMutiPrintDIVA::btModifyFieldClick()
{
    const QString target = fillTarget();
    if (target.isEmpty())
        return;
    // The new value is put together from parts in order. The operands "@备注" and "-" give a
    // reference to the column 备注 followed by the fixed text "-". A text that starts with "@" is
    // read as a reference each time, and an unknown one ends the method before any row is changed.
    QList<ColumnFill::Part> parts;
    const QStringList operands = operandTexts();
    for (const QString& text : operands) {
        if (text.startsWith(u'@')) {
            // A reference must be one of the offered columns.
            if (cbField->findText(text) < 0) {
                lbResult->setText(u"没有修改或修改失败~"_s);
                return;
            }
            parts.append({true, text.mid(1)});
        } else {
            parts.append({false, text});
        }
    }
    // The question comes after all operands have been checked, so the user is asked only about a
    // fill that can be tried.
    if (!confirmFill(target, operands))
        return;
    // Only the keys now listed are handed over, so a filter in force limits the fill to the rows
    // it shows.
    const ColumnFill::Result result = ColumnFill::apply(AppCore::instance().database(), DivaBatchList::kTable,
                                                        DivaBatchList::kKey, target, parts, listedKeys());
    // A count of 0 covers both a failed change and one that altered nothing, hence the shared
    // message.
    if (result.changed > 0)
        lbResult->setText(QString::number(result.changed) + u"条收件人的【"_s + target + u"】修改成功！"_s);
    else
        lbResult->setText(u"没有修改或修改失败~"_s);
    DBGrid1->refresh();
}
