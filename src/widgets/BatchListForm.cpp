/*
 * Builds the shared pieces of a list window in separate steps and runs the list from loading to
 * closing. makeGrid has to come first, because the menu entries go into its pop-up menu, and the
 * navigation and loading work on its grid. makeFillPanel must likewise run before
 * offerFillColumns, fillTarget and operandTexts, which use its combo boxes. loadList swaps in a
 * new model each time, and closeList takes it out of the grid before deleting it. Closing the
 * window saves the column widths first, while the grid still has columns.
 */
#include "widgets/BatchListForm.h"

#include "core/Database.h"
#include "core/Functions.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/DbGrid.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/GridHelpers.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;
using FormControls::namedAction;
using FormControls::namedButton;

TBatchListForm::TBatchListForm(const QString& formName) : m_formName(formName)
{
    setObjectName(formName);
}

TBatchListForm::~TBatchListForm()
{
    // The model has no parent, so this call frees it when the window goes without a close event.
    // The grid is a child widget and still exists here, since children are deleted after this
    // body.
    closeList();
}

void TBatchListForm::makeGrid(QAbstractItemView::EditTriggers triggers)
{
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setEditTriggers(triggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    // A scroll area reports the position in viewport coordinates, so the viewport does the
    // mapping. The hook runs before popup(), so that the entries are already adjusted when the
    // menu appears.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu1Popup();
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
}

void TBatchListForm::addPrintEntries(const QString& selectedCaption, const QString& allCaption)
{
    nPrintSel = namedAction(PopupMenu1, u"nPrintSel"_s, selectedCaption);
    mPrintAll = namedAction(PopupMenu1, u"mPrintAll"_s, allCaption);
    connect(nPrintSel, &QAction::triggered, this, [this] { nPrintSelClick(); });
    connect(mPrintAll, &QAction::triggered, this, [this] { btStartPrintClick(); });
}

void TBatchListForm::addRefreshEntry(const QString& caption, const std::function<void()>& refresh)
{
    nRefresh = namedAction(PopupMenu1, u"nRefresh"_s, caption);
    // The function is copied into the connection, so whatever it captured must live as long as
    // this entry. An empty function would throw when the entry is clicked.
    connect(nRefresh, &QAction::triggered, this, [refresh] { refresh(); });
}

QAction* TBatchListForm::addColumnsEntry(const QString& name, const QString& caption)
{
    QAction* a = namedAction(PopupMenu1, name, caption);
    // The form name is read at the click and is the same key that loadList and closeEvent use for
    // the widths.
    connect(a, &QAction::triggered, this, [this] { GridColsConfigration(DBGrid1, m_formName); });
    return a;
}

QAction* TBatchListForm::addWidthsEntry(const QString& name, const QString& caption)
{
    QAction* a = namedAction(PopupMenu1, name, caption);
    connect(a, &QAction::triggered, this, [this] { GridColsWidthSave(DBGrid1, m_formName); });
    return a;
}

void TBatchListForm::makeNavigation(const QString& firstHint, const QString& lastHint)
{
    btFirst = namedButton(this, u"btFirst"_s, u"|<"_s, firstHint);
    btLast = namedButton(this, u"btLast"_s, u">|"_s, lastHint);
    connect(btFirst, &QPushButton::clicked, this, [this] {
        if (DBGrid1->isOpen() && DBGrid1->recordCount() > 0)
            DBGrid1->selectRow(0);
    });
    connect(btLast, &QPushButton::clicked, this, [this] {
        // recordCount() fetches the remaining rows first, so this reaches the real end of the list
        // and not just the last row fetched so far. With 600 rows it selects row 599.
        if (DBGrid1->isOpen() && DBGrid1->recordCount() > 0)
            DBGrid1->selectRow(DBGrid1->recordCount() - 1);
    });
}

// ---- the fill panel -----------------------------------------------------------------------------------------

void TBatchListForm::makeFillPanel(const FillPanelLook& look)
{
    panelModify = new QFrame(this);
    panelModify->setObjectName(u"panelModify"_s);
    panelModify->setFrameShape(QFrame::Panel);
    panelModify->setAutoFillBackground(look.floating);
    auto* v = new QVBoxLayout(panelModify);
    auto* row = new QHBoxLayout;
    cbField = new QComboBox(panelModify);
    cbField->setObjectName(u"cbField"_s);
    cbField1 = new QComboBox(panelModify);
    cbField1->setObjectName(u"cbField1"_s);
    cbField2 = new QComboBox(panelModify);
    cbField2->setObjectName(u"cbField2"_s);
    cbField3 = new QComboBox(panelModify);
    cbField3->setObjectName(u"cbField3"_s);
    // The operands take free text beside the listed columns. cbField stays a plain list, so the
    // target can only be one of its entries.
    for (QComboBox* c : {cbField1, cbField2, cbField3})
        c->setEditable(true);
    ckClear = new QCheckBox(look.clearCaption, panelModify);
    ckClear->setObjectName(u"ckClear"_s);
    btModifyField = namedButton(panelModify, u"btModifyField"_s, u"应用修改"_s);
    btFinished = namedButton(panelModify, u"btFinished"_s, look.finishedCaption);
    row->addWidget(cbField);
    row->addWidget(new QLabel(u"="_s, panelModify));
    row->addWidget(cbField1);
    row->addWidget(new QLabel(u"+"_s, panelModify));
    row->addWidget(cbField2);
    row->addWidget(new QLabel(u"+"_s, panelModify));
    row->addWidget(cbField3);
    row->addWidget(ckClear);
    row->addWidget(btModifyField);
    row->addWidget(btFinished);
    if (look.resultLabel) {
        lbResult = new QLabel(panelModify);
        lbResult->setObjectName(u"lbResult"_s);
        row->addWidget(lbResult, 1);
    }
    v->addLayout(row);
    for (const QString& line : look.tips)
        v->addWidget(new QLabel(line, panelModify));
    panelModify->hide();
    panelModify->installEventFilter(this);
    // clicked comes from the user alone, so the setChecked(false) below does not run this. Ticking
    // empties the three operands, which is the state confirmFill asks about.
    connect(ckClear, &QCheckBox::clicked, this, [this] {
        if (ckClear->isChecked())
            for (QComboBox* c : {cbField1, cbField2, cbField3})
                c->setCurrentText(QString());
    });
    // activated is sent for the user's choice and not for setCurrentText(), so emptying the
    // operands above does not untick the box again.
    for (QComboBox* c : {cbField1, cbField2, cbField3})
        connect(c, &QComboBox::activated, this, [this] { ckClear->setChecked(false); });
    connect(btModifyField, &QPushButton::clicked, this, [this] { btModifyFieldClick(); });
    connect(btFinished, &QPushButton::clicked, this, [this] { btFinishedClick(); });
}

void TBatchListForm::offerFillColumns(const QString& key)
{
    // Clearing first lets this run again for another table without doubling the entries.
    for (QComboBox* c : {cbField, cbField1, cbField2, cbField3})
        c->clear();
    cbField1->addItems({u"光盘数:"_s, u"书刊数:"_s});
    cbField3->addItems({u"个"_s, u"本"_s});
    for (int c : DBGrid1->columnsInOrder()) {
        const QString name = DBGrid1->fieldName(c);
        // The key is left out whatever its letter case ("ID" matches "id"), so it can be neither
        // filled nor used as a listed operand.
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        for (QComboBox* box : {cbField, cbField1, cbField2, cbField3})
            box->addItem(u"@"_s + name);
    }
    // A combo box selects its first entry when it is filled from empty. Index -1 undoes that, so
    // fillTarget notices when no column was chosen; the operands are emptied for the same reason.
    cbField->setCurrentIndex(-1);
    for (QComboBox* c : {cbField1, cbField2, cbField3})
        c->setCurrentText(QString());
}

QString TBatchListForm::fillTarget()
{
    const QString target = trimText(cbField->currentText()).remove(u'@');
    // The user has been told by the time an empty name is returned, so a caller only has to stop.
    if (target.isEmpty()) {
        inform(u"请选择要批量改写列~"_s);
        cbField->setFocus();
    }
    return target;
}

QStringList TBatchListForm::operandTexts() const
{
    return {cbField1->currentText(), cbField2->currentText(), cbField3->currentText()};
}

bool TBatchListForm::confirmFill(const QString& target, const QStringList& operands)
{
    // The question is asked only when all three texts are empty. {"", "@a", ""} joins to "@a" and
    // passes without asking; three empty texts make the user's answer the result. A single space
    // counts as text.
    return !operands.join(QString()).isEmpty()
           || prompts().askYesNo(u"你确信要置空所有的["_s + target + u"]列吗？"_s, u"确认"_s);
}

void TBatchListForm::btFinishedClick()
{
    panelModify->hide();
}

// ---- the list -----------------------------------------------------------------------------------------------

void TBatchListForm::loadList(const QSqlDatabase& db, const QString& table, const QString& key,
                              const BoundCondition& condition, const QString& orderColumn, bool descending,
                              QLineEdit* countBox)
{
    // The old model leaves the grid and is deleted before its pointer is overwritten below.
    closeList();
    m_model = new BoundTableModel(nullptr, db);
    m_model->setTable(table);
    m_model->setCondition(condition, BoundFilter::orderBy(orderColumn, descending, Db::columns(db, table), key));
    // The count box is held as a plain pointer and must outlive the model. The connection ends
    // with the model, so reloading does not pile up handlers.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this, countBox] { countBox->setText(QString::number(DBGrid1->recordCount())); });
    // A failed select is reported but does not end the loading; the grid and the count box then
    // show what the model holds.
    if (!m_model->select())
        inform(m_model->lastError().text());
    // Set before the data set, because setDataSet fills in the model's own table and key only
    // where none are given.
    DBGrid1->setBaseTable(table, key);
    DBGrid1->setDataSet(m_model, db);
    countBox->setText(QString::number(DBGrid1->recordCount()));
    // Comes last, because setDataSet may fit the columns to their values and would overwrite the
    // saved widths.
    GridColsWidthLoad(DBGrid1, m_formName);
}

void TBatchListForm::closeList()
{
    // The view must drop the model before it is deleted, or it would keep a dangling pointer. The
    // null checks and the reset allow a call before makeGrid and a second one from the destructor.
    if (DBGrid1)
        DBGrid1->closeDataSet();
    delete m_model;
    m_model = nullptr;
}

void TBatchListForm::closeEvent(QCloseEvent* event)
{
    try {
        // The widths have to be saved before closeList, which leaves the grid without columns.
        GridColsWidthSave(DBGrid1, m_formName);
        closeList();
        listClosed();
        FormFaceSave(this);
    } catch (const std::exception&) {
        inform(u"意外错误,批量打印列表管理.CLOSE!"_s);
    }
    // Outside the try, so the window still closes when saving failed. If the exception skipped
    // closeList, the destructor does it.
    QDialog::closeEvent(event);
}

bool TBatchListForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the fill panel closes it.
    if (watched == panelModify && event->type() == QEvent::MouseButtonDblClick) {
        btFinishedClick();
        // Returning true ends the event here, so the panel does not handle the double click as
        // well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
