/*
 * Shows a searchable list of stored bills for one bill kind, described by a HistoryMember, and
 * lets the user reopen, void, delete or export them. The boxes, the date tree and the column
 * titles all lead to btQurClick, which builds a HistoryQuery and has runList fill the grid. The
 * hidden edtSQLQur remembers the key of the last query, and an unchanged key is not run again, so
 * code that changes rows must clear it before querying. Optional controls exist only if the member
 * asks for them and are tested for null before use.
 */
#include "history/HistoryForm.h"
#include "widgets/WrapRowLayout.h"

#include "bankbills/BillForm.h"
#include "bankbills/BillRecord.h"
#include "core/AppCore.h"
#include "core/DAOPerson.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "core/MainCommands.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "widgets/DbGrid.h"
#include "widgets/ExportExcelForm.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/GridHelpers.h"
#include "widgets/GridRowClicks.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QGridLayout>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The forms delete themselves on closing; a QPointer then turns null instead of dangling.
QPointer<TfmSearch_ZP> fmSearch_ZP;
QPointer<TfmSearch_JZD> fmSearch_JZD;
QPointer<TfmSearch_DHD> fmSearch_DHD;
QPointer<TfmSearch_JKD> fmSearch_JKD;
QPointer<TfmSearch_JWH> fmSearch_JWH;

using FormControls::namedButton;

namespace {

const QString kKey = u"流水号"_s;
const QString kVariant = u"模板种类"_s;
const QString kStatus = u"票据状态"_s;

// Paints each cell in the colours the form gives; the grid's default where it gives none.
class HistoryCellDelegate : public QStyledItemDelegate {
public:
    explicit HistoryCellDelegate(THistoryForm* form) : QStyledItemDelegate(form), m_form(form) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const CellColours c = m_form->cellColours(index.row(), index.column(), selected);
        // No valid background means that the form has no colours for this cell, and the default
        // painting applies, selection included.
        if (!c.background.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With the selected state left on, the style would paint its own highlight over the colour
        // chosen by the form.
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = c.background;
        opt.palette.setColor(QPalette::Text, c.text);
        // The whole cell is filled first, so the colour also covers the parts that the style
        // leaves unpainted.
        painter->fillRect(opt.rect, c.background);
        const QWidget* w = opt.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }

private:
    THistoryForm* m_form;
};

QLabel* label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

} // namespace

// Creates a pair of radio buttons with the second one preselected, and runs the query again when
// either is clicked. The clicked signal is used because setChecked() does not emit it, so setting
// the default starts no query. GroupBox1 must already exist, as it becomes the parent.
QGroupBox* THistoryForm::queryChoice(const QString& name, const QString& title, QRadioButton*& first,
                                     const QString& firstText, QRadioButton*& second, const QString& secondText)
{
    auto* box = new QGroupBox(title, GroupBox1);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    first = new QRadioButton(firstText, box);
    second = new QRadioButton(secondText, box);
    second->setChecked(true);
    for (QRadioButton* r : {first, second}) {
        row->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { btQurClick(); });
    }
    return box;
}

// Expands a compact row into the full description of a history form. With the code "ZP" the names
// become fmSearch_ZP, DataZPTable and ZPView_DBLOPEN. Texts passed through keep() retain the
// HistoryMember default when the row leaves them empty, while the others are copied even if empty.
// adjust runs last, so it can override whatever was set before it.
HistoryMember HistoryMemberRow::member() const
{
    const auto keep = [](QString& field, QStringView given) {
        if (!given.isEmpty())
            field = given.toString();
    };
    HistoryMember m;
    const QString name = code.toString();
    m.formName = u"fmSearch_"_s + name;
    m.table = u"Data"_s + name + u"Table"_s;
    m.dblOpenKey = name + u"View_DBLOPEN"_s;
    m.caption = caption.toString();
    m.billName = billName.toString();
    m.newBillCommand = newBillCommand.toString();
    m.payerLabel = payerLabel.toString();
    m.payerPickTitle = payerPickTitle.toString();
    keep(m.numberBox, numberBox);
    m.allForgets = allForgets;
    m.startPickerUnticks = startPickerUnticks;
    m.rowColours = rowColours;
    m.voidCaption = voidCaption.toString();
    m.voidPopup = voidPopup.toString();
    keep(m.openPopup, openPopup);
    keep(m.refreshPopup, refreshPopup);
    keep(m.columnsPopup, columnsPopup);
    if (adjust)
        adjust(m);
    return m;
}

// Builds the controls but runs no query; the first list is loaded by FormCreate. With
// WA_DeleteOnClose set, the object frees itself after close(), so holders need a guarded pointer.
THistoryForm::THistoryForm(HistoryMember member, QWidget* parent) : QDialog(parent), m_member(std::move(member))
{
    setObjectName(m_member.formName);
    setWindowTitle(m_member.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
}

THistoryForm::~THistoryForm() = default;

void THistoryForm::buildForm()
{
    auto* root = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(u"查询条件"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    GroupBox1->installEventFilter(this);
    m_conditions = new QVBoxLayout(GroupBox1);
    root->addWidget(GroupBox1);

    // Row 1: number, payee, payer.
    auto* row1 = new WrapRowLayout;
    m_conditions->addLayout(row1);
    numberBox = new QComboBox(GroupBox1);
    numberBox->setObjectName(m_member.numberBox);
    numberBox->setEditable(true);
    // Enter must not add the typed number as an item: cb_PJBHEnter takes a count() above 0 as a
    // sign that the list is loaded.
    numberBox->setInsertPolicy(QComboBox::NoInsert);
    numberBox->installEventFilter(this);
    numberBox->lineEdit()->installEventFilter(this);
    m_numberGroup = row1->addGroup({label(GroupBox1, m_member.numberLabel), numberBox}, 1, numberBox);

    filterSKR = new QLineEdit(GroupBox1);
    filterSKR->setObjectName(u"filterSKR"_s);
    filterSKR->installEventFilter(this);
    btChoose1 = namedButton(GroupBox1, u"btChoose1"_s, u"选"_s);
    btClearSKRen = namedButton(GroupBox1, u"btClearSKRen"_s, u"清空"_s);
    row1->addGroup({label(GroupBox1, m_member.payeeLabel), filterSKR, btChoose1, btClearSKRen}, 1, filterSKR);
    connect(btChoose1, &QPushButton::clicked, this, [this] { btChoosePayeeClick(); });
    connect(btClearSKRen, &QPushButton::clicked, this, [this] {
        filterSKR->clear();
        setBoxColour(filterSKR, Qt::white);
    });

    // Without a payer column box, payerBox, btChoose2 and btClearOutComp are not created, which is
    // why the methods below test for them.
    if (!m_member.payerBox.isEmpty()) {
        payerBox = new QLineEdit(GroupBox1);
        payerBox->setObjectName(m_member.payerBox);
        payerBox->installEventFilter(this);
        btChoose2 = namedButton(GroupBox1, u"btChoose2"_s, u"选"_s);
        btClearOutComp = namedButton(GroupBox1, u"btClearOutComp"_s, u"清空"_s);
        row1->addGroup({label(GroupBox1, m_member.payerLabel), payerBox, btChoose2, btClearOutComp}, 1, payerBox);
        connect(btChoose2, &QPushButton::clicked, this, [this] { btChoosePayerClick(); });
        connect(btClearOutComp, &QPushButton::clicked, this, [this] {
            payerBox->clear();
            setBoxColour(payerBox, Qt::white);
        });
    }

    // Row 2: issue dates, amounts, match mode, count and total.
    auto* row2 = new WrapRowLayout;
    m_dateRow = row2;
    m_conditions->addLayout(row2);
    Date1 = new QDateEdit(GroupBox1);
    Date1->setObjectName(u"Date1"_s);
    Date2 = new QDateEdit(GroupBox1);
    Date2->setObjectName(u"Date2"_s);
    for (QDateEdit* d : {Date1, Date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    ckNomatterRQ = new QCheckBox(u"不限日期"_s, GroupBox1);
    ckNomatterRQ->setObjectName(u"ckNomatterRQ"_s);
    // Ticked before the signal is connected, so ckNomatterRQClick does not run here and the
    // pickers are disabled by hand.
    ckNomatterRQ->setChecked(true);
    Date1->setEnabled(false);
    Date2->setEnabled(false);
    row2->addGroup({label(GroupBox1, m_member.dateLabel), Date1, label(GroupBox1, u"至"_s), Date2, ckNomatterRQ});
    connect(ckNomatterRQ, &QCheckBox::toggled, this, [this] { ckNomatterRQClick(); });
    // A date changed other than through setPickerDates makes the dates count in the query. Date2
    // does this for each kind, Date1 only where startPickerUnticks is set.
    connect(Date2, &QDateEdit::dateChanged, this, [this] {
        if (!m_settingDates)
            ckNomatterRQ->setChecked(false);
    });
    if (m_member.startPickerUnticks)
        connect(Date1, &QDateEdit::dateChanged, this, [this] {
            if (!m_settingDates)
                ckNomatterRQ->setChecked(false);
        });

    // edtJEFrom stands for the whole amount group: btQurClick tests it alone before using both
    // boxes.
    if (m_member.amountBoxes) {
        edtJEFrom = new QLineEdit(GroupBox1);
        edtJEFrom->setObjectName(u"edtJEFrom"_s);
        edtJETo = new QLineEdit(GroupBox1);
        edtJETo->setObjectName(u"edtJETo"_s);
        btClearJe = namedButton(GroupBox1, u"btClearJe"_s, u"清空"_s);
        row2->addGroup({label(GroupBox1, u"金额："_s), edtJEFrom, label(GroupBox1, u"至"_s), edtJETo, btClearJe});
        connect(btClearJe, &QPushButton::clicked, this, [this] {
            for (QLineEdit* e : {edtJEFrom, edtJETo}) {
                e->clear();
                setBoxColour(e, Qt::white);
            }
        });
    }

    RadioMatch = queryChoice(u"RadioMatch"_s, u"匹配方式"_s, rbExact, u"精确查询"_s, rbContains, u"模糊查询"_s);
    row2->addWidget(RadioMatch);

    Pjcount = new QLabel(u"0"_s, GroupBox1);
    Pjcount->setObjectName(u"Pjcount"_s);
    lbSumMoney = new QLabel(GroupBox1);
    lbSumMoney->setObjectName(u"lbSumMoney"_s);
    // Stays hidden until showTotals has a sum to put in it.
    lbSumMoney->hide();
    row2->addGroup({label(GroupBox1, u"( 共检索到 "_s), Pjcount, label(GroupBox1, u"条记录)"_s), lbSumMoney});
    row2->addStretch(1);

    // Button row.
    m_buttons = new WrapRowLayout;
    root->addLayout(m_buttons);
    btQur = namedButton(this, u"btQur"_s, u"查 询(&Q)"_s);
    btAll = namedButton(this, u"btAll"_s, u"全 部(&A)"_s);
    btOpenView = namedButton(this, u"btOpenView"_s, u"打开(&O)"_s);
    ckDBLClick = new QCheckBox(u"双击打开"_s, this);
    ckDBLClick->setObjectName(u"ckDBLClick"_s);
    ckDBLClick->setToolTip(u"勾选后，双击表格中的一行即打开该单据"_s);
    ckDBLClick->installEventFilter(this);
    btExit = namedButton(this, u"btExit"_s, u"关 闭(&X)"_s);
    m_buttons->addWidget(btQur);
    m_buttons->addWidget(btAll);
    m_buttons->addWidget(btOpenView);
    m_buttons->addWidget(ckDBLClick);
    m_buttons->addStretch(1);
    m_buttons->addWidget(btExit);
    connect(btQur, &QPushButton::clicked, this, [this] { btQurClick(); });
    connect(btAll, &QPushButton::clicked, this, [this] { btAllClick(true); });
    // The button passes true and so opens the row whether or not ckDBLClick is ticked; a double
    // click in the grid passes false and depends on that box.
    connect(btOpenView, &QPushButton::clicked, this, [this] { DBGrid1DblClick(true); });
    connect(btExit, &QPushButton::clicked, this, [this] { close(); });

    // Body: date tree and commands on the left, the grid on the right.
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    m_left = new QVBoxLayout;
    body->addLayout(m_left);
    ATreeView1 = new QTreeWidget(this);
    ATreeView1->setObjectName(u"ATreeView1"_s);
    ATreeView1->setHeaderHidden(true);
    // As wide as the commands below it, two to a row, so the column is short enough for every node.
    ATreeView1->setMinimumWidth(140);
    ATreeView1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* rootNode = new QTreeWidgetItem(ATreeView1, {u"开票日期"_s});
    // A click hands the node's caption to memberTreeNode and datePresetRange, so these texts act
    // as keys as well as labels.
    for (const char16_t* t : {u"今天", u"最近三天", u"最近一周", u"最近一个月", u"最近三个月", u"最近一年", u"本月内",
                              u"本年度内", u"其他日期"})
        new QTreeWidgetItem(rootNode, {QString::fromUtf16(t)});
    ATreeView1->expandAll();
    fitDateTree();
    connect(ATreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { ATreeView1Click(node); });
    m_left->addWidget(ATreeView1, 1);
    m_commands = new QGridLayout;
    m_left->addLayout(m_commands);
    pri = namedButton(this, u"pri"_s, u"导出Excel(&P)"_s);
    del = namedButton(this, u"del"_s, u"删除选中(&D)"_s);
    del->setToolTip(u"删除表格中选中的记录（按住Ctrl点击可多选）"_s);
    btDeleteList = namedButton(this, u"btDeleteList"_s, u"删除列出(&C)"_s);
    btDeleteList->setToolTip(u"删除当前查询列出的全部记录"_s);
    DelAll = namedButton(this, u"DelAll"_s, u"清空所有(&Y)"_s);
    // Export and delete stay disabled until a query has found rows; runList and showView switch
    // them.
    pri->setEnabled(false);
    del->setEnabled(false);
    // The void command is placed before the other four, so where it exists it takes the first cell
    // of the command grid.
    if (!m_member.voidCaption.isEmpty()) {
        btVoid = namedButton(this, u"btVoid"_s, m_member.voidCaption);
        addLeftCommand(btVoid);
        connect(btVoid, &QPushButton::clicked, this, [this] { voidClick(); });
    }
    for (QPushButton* b : {pri, del, btDeleteList, DelAll})
        addLeftCommand(b);
    connect(pri, &QPushButton::clicked, this, [this] { priClick(); });
    connect(del, &QPushButton::clicked, this, [this] { delClick(); });
    connect(btDeleteList, &QPushButton::clicked, this, [this] { btDeleteListClick(); });
    connect(DelAll, &QPushButton::clicked, this, [this] { DelAllClick(); });

    m_right = new QVBoxLayout;
    body->addLayout(m_right, 1);
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setBaseTable(m_member.table, kKey);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setItemDelegate(new HistoryCellDelegate(this));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { DBGrid1TitleClick(column); });
    m_clicks = new GridRowClicks(DBGrid1);
    m_clicks->onDoubleClick = [this] { DBGrid1DblClick(false); };
    m_right->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    N5 = PopupMenu1->addAction(m_member.openPopup);
    N5->setObjectName(u"N5"_s);
    connect(N5, &QAction::triggered, this, [this] { DBGrid1DblClick(true); });
    if (!m_member.voidPopup.isEmpty()) {
        nVoid = PopupMenu1->addAction(m_member.voidPopup);
        nVoid->setObjectName(u"nVoid"_s);
        connect(nVoid, &QAction::triggered, this, [this] { voidClick(); });
    }
    nRefresh = PopupMenu1->addAction(m_member.refreshPopup);
    nRefresh->setObjectName(u"nRefresh"_s);
    nRemeberWidth = PopupMenu1->addAction(u"【记住表格列宽】"_s);
    nRemeberWidth->setObjectName(u"nRemeberWidth"_s);
    nHideShowColumn = PopupMenu1->addAction(m_member.columnsPopup);
    nHideShowColumn->setObjectName(u"nHideShowColumn"_s);
    connect(nRefresh, &QAction::triggered, this, [this] { nRefreshClick(); });
    connect(nRemeberWidth, &QAction::triggered, this, [this] { nRemeberWidthClick(); });
    connect(nHideShowColumn, &QAction::triggered, this, [this] { nHideShowColumnClick(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    // Holds the key of the last query built. Clearing it makes btQurClick run even if no condition
    // has changed.
    edtSQLQur = new QLineEdit(kFreshQuery, this);
    edtSQLQur->setObjectName(u"edtSQLQur"_s);
    edtSQLQur->hide();
    resize(1000, 600);
}

// Both pickers start at today, but "不限日期" stays ticked because setPickerDates suppresses the
// unticking, so the first query is not limited by date.
void THistoryForm::FormCreate()
{
    setPickerDates(Date1, Date2, today(), today());
    btQurClick();
}

void THistoryForm::runModal()
{
    // The form may be deleted while the dialog runs, so members can be touched afterwards only
    // once the guarded pointer is known to be still set.
    QPointer<THistoryForm> self(this);
    prompts().execModal(this);
    // A form left open (the dialog service returned, or Esc only hid it) closes now and so frees itself.
    if (self && !self->m_closed)
        close();
}

// ---- colours and small helpers ---------------------------------------------------------------------------

void THistoryForm::setBoxColour(QWidget* box, const QColor& colour)
{
    if (!box)
        return;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
    // An editable combo shows its text in an inner line edit, which needs the colour too.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        combo->lineEdit()->setPalette(p);
}

QColor THistoryForm::boxColour(const QWidget* box)
{
    return box ? box->palette().color(QPalette::Base) : QColor();
}

void THistoryForm::setPickerDates(QDateEdit* a, QDateEdit* b, const QDate& from, const QDate& to)
{
    // setDate() emits dateChanged at once, so the flag has to stay up across both calls; otherwise
    // the handlers would untick "不限日期".
    m_settingDates = true;
    a->setDate(from);
    b->setDate(to);
    m_settingDates = false;
}

void THistoryForm::ckNomatterRQClick()
{
    // A ticked box means that the dates do not count: the pickers are disabled and lose their
    // colour. Unticking enables them and moves the focus to the start date.
    const bool any = ckNomatterRQ->isChecked();
    Date1->setEnabled(!any);
    Date2->setEnabled(!any);
    if (any) {
        setBoxColour(Date1, Qt::white);
        setBoxColour(Date2, Qt::white);
    } else {
        Date1->setFocus();
    }
}

// ---- the query -------------------------------------------------------------------------------------------

void THistoryForm::applyTextCondition(HistoryQuery& query, QWidget* box, const QString& text,
                                      const QStringList& columns, bool exact)
{
    // The box colour shows whether its condition is in force: white for none, yellow for one that
    // was added to the query.
    if (text.isEmpty()) {
        setBoxColour(box, Qt::white);
        return;
    }
    query.addText(columns, text, exact);
    setBoxColour(box, Qt::yellow);
}

void THistoryForm::applyAmountBound(HistoryQuery& query, QLineEdit* box, bool atLeast)
{
    const QString text = trimText(box->text());
    box->setText(text);
    // A refused bound is shown in the box itself, where 非法数字 on red replaces what was typed.
    switch (query.addAmountBound(text, atLeast)) {
    case HistoryQuery::Bound::Empty: setBoxColour(box, Qt::white); break;
    case HistoryQuery::Bound::Accepted: setBoxColour(box, Qt::yellow); break;
    case HistoryQuery::Bound::Refused:
        box->setText(u"非法数字"_s);
        setBoxColour(box, Qt::red);
        break;
    }
}

void THistoryForm::buildOrder(HistoryQuery& query)
{
    const QSqlDatabase db = AppCore::instance().database();
    // A column that setOrder refuses, or none chosen yet, falls back to ordering by 流水号. The
    // direction is the same in both cases.
    if (m_orderColumn.isEmpty() || !query.setOrder(db, m_orderColumn, m_orderDirection))
        query.setOrder(db, kKey, m_orderDirection);
}

// Collects the conditions from the boxes, colours each box by its state, and runs the query if it
// differs from the last one. The trimmed texts are written back, so the boxes show exactly what
// was searched for.
void THistoryForm::btQurClick()
{
    HistoryQuery query(m_member.table);
    const bool exact = rbExact->isChecked();
    const QString number = trimText(numberBox->currentText());
    numberBox->setEditText(number);
    applyTextCondition(query, numberBox, number, {m_member.numberColumn}, exact);
    // A party may be matched in one column or in two; an empty second name means one.
    const auto columns = [](const QString& first, const QString& second) {
        return second.isEmpty() ? QStringList{first} : QStringList{first, second};
    };
    if (payerBox) {
        const QString payer = trimText(payerBox->text());
        payerBox->setText(payer);
        applyTextCondition(query, payerBox, payer, columns(m_member.payerColumn, m_member.payerColumn2), exact);
    }
    const QString payee = trimText(filterSKR->text());
    filterSKR->setText(payee);
    applyTextCondition(query, filterSKR, payee, columns(m_member.payeeColumn, m_member.payeeColumn2), exact);

    bool refused = false;
    if (ckNomatterRQ->isChecked()) {
        setBoxColour(Date1, Qt::white);
        setBoxColour(Date2, Qt::white);
    } else {
        // Equal dates pass and select a single day. Reversed dates are reported, and refused then
        // keeps runList from being called, so the grid keeps its rows.
        if (Date2->date() < Date1->date()) {
            prompts().messageBox(u"日期选择有误:\""_s + Date1->date().toString(u"yyyy-MM-dd"_s) + u'>'
                                     + Date2->date().toString(u"yyyy-MM-dd"_s) + u'"',
                                 u"日期输入"_s, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
            refused = true;
        } else {
            query.addDayRange(m_member.dateColumn, Date1->date(), Date2->date());
        }
        setBoxColour(Date1, Qt::yellow);
        setBoxColour(Date2, Qt::yellow);
    }
    // Conditions particular to a bill kind are added before the sum column and the order are set,
    // so they count in the key compared below.
    addMemberConditions(query, refused);
    if (edtJEFrom) {
        applyAmountBound(query, edtJEFrom, true);
        applyAmountBound(query, edtJETo, false);
    }
    query.setSumColumn(m_member.totalColumn);
    buildOrder(query);

    // The key stands for the whole query. When it matches the last one, the method stops here,
    // after the box texts and colours have been brought up to date.
    const QString key = query.key();
    if (key == edtSQLQur->text())
        return;
    edtSQLQur->setText(key);
    if (!refused)
        runList(query);
    // Stored widths are applied again after each new query, under the same name that
    // nRemeberWidthClick saves them with.
    GridColsWidthLoad(DBGrid1, objectName());
    queryBuilt();
}

bool THistoryForm::runList(const HistoryQuery& query)
{
    const QSqlDatabase db = AppCore::instance().database();
    QString error;
    // The count first: a failed statement leaves the grid as it was.
    const std::optional<HistoryQuery::Totals> totals = query.totals(db, &error, showsTotal());
    // No totals means that the count statement failed. The grid, the count label and the buttons
    // are then left as they were.
    if (!totals) {
        queryFailed(error, query.sql());
        return false;
    }
    if (!DBGrid1->openQuery(db, query.sql(), query.values())) {
        queryFailed(DBGrid1->lastError(), query.sql());
        return false;
    }
    // Tells the click tracker that its rows were replaced, so that it does not carry on from the
    // previous list.
    m_clicks->dataSetChanged();
    m_count = totals->count;
    del->setEnabled(m_count > 0);
    pri->setEnabled(m_count > 0);
    Pjcount->setText(QString::number(m_count));
    showTotals(*totals);
    return true;
}

void THistoryForm::showTotals(const HistoryQuery::Totals& totals)
{
    lbSumMoney->setText(m_member.totalCaption + totals.total);
    lbSumMoney->show();
}

void THistoryForm::queryFailed(const QString& error, const QString& sql)
{
    prompts().messageBox(u"数据库操作错误！"_s, u"查询"_s, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
    prompts().messageBox(sql, u"错误"_s, PromptIcon::Information, QMessageBox::Ok, QMessageBox::Ok);
}

// Lists the result of a statement given directly instead of one built from the boxes. It closes
// the old data set first, so after a failure the grid stays closed, unlike in runList. Pjcount,
// the total label and edtSQLQur are left alone.
bool THistoryForm::showView(const QString& sql, const QVariantList& values)
{
    const QSqlDatabase db = AppCore::instance().database();
    DBGrid1->closeDataSet();
    if (!DBGrid1->openQuery(db, sql, values)) {
        queryFailed(DBGrid1->lastError(), sql);
        return false;
    }
    m_clicks->dataSetChanged();
    m_count = countRows(sql, values);
    del->setEnabled(m_count > 0);
    pri->setEnabled(m_count > 0);
    GridColsWidthLoad(DBGrid1, objectName());
    return true;
}

int THistoryForm::countRows(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(AppCore::instance().database());
    // The statement is wrapped as a subquery and receives the same bound values, so it must be a
    // single select without a closing semicolon. A failure counts as 0 rows, which disables delete
    // and export in showView.
    if (!Db::exec(q, u"select count(*) from ("_s + sql + u')', values) || !q.next())
        return 0;
    return q.value(0).toInt();
}

// ---- presets ---------------------------------------------------------------------------------------------

void THistoryForm::btAllClick(bool byUser)
{
    // clear() removes the list entries as well as the text, so the numbers are loaded afresh when
    // the box is next entered.
    numberBox->clear();
    numberBox->setEditText(QString());
    setBoxColour(numberBox, Qt::white);
    ckNomatterRQ->setChecked(true);
    // Called directly because setChecked() emits nothing when the box was already ticked.
    ckNomatterRQClick();
    btClearSKRen->click();
    if (btClearOutComp)
        btClearOutComp->click();
    if (btClearJe)
        btClearJe->click();
    clearMemberBoxes();
    // Whether the last key is forgotten depends on the kind. Where it is kept, "全部" with
    // conditions that were already empty finds the same key and leaves the list as it is.
    if (m_member.allForgets == HistoryMember::AllForgets::Always
        || (m_member.allForgets == HistoryMember::AllForgets::WhenClicked && byUser))
        edtSQLQur->clear();
    if (byUser)
        btQurClick();
}

void THistoryForm::addLeftCommand(QPushButton* button)
{
    // Fills two columns from the left, using the number of buttons already placed: the fifth one
    // finds a count of 4 and goes to row 2, column 0.
    const int at = m_commands->count();
    m_commands->addWidget(button, at / 2, at % 2);
}

// Adds a node below the single top-level node, which must already exist, and refits the height so
// that the new node shows without scrolling.
QTreeWidgetItem* THistoryForm::addDateNode(const QString& text)
{
    auto* node = new QTreeWidgetItem(ATreeView1->topLevelItem(0), {text});
    fitDateTree();
    return node;
}

void THistoryForm::fitDateTree()
{
    // Every node shows without scrolling: as many rows as the tree has nodes, each as high as its tallest.
    int rows = 0;
    for (QTreeWidgetItemIterator it(ATreeView1); *it; ++it)
        ++rows;
    // The text height plus 4 is the lower bound for a row, and a larger size hint from any row
    // replaces it.
    int row = ATreeView1->fontMetrics().height() + 4;
    for (int i = 0; i < rows; ++i)
        row = qMax(row, ATreeView1->sizeHintForRow(i));
    // With the 10 standard nodes at 20 pixels and a frame of 1, the height is 10 * 20 + 2 + 4 =
    // 206.
    ATreeView1->setMinimumHeight(rows * row + 2 * ATreeView1->frameWidth() + 4);
}

void THistoryForm::ATreeView1Click(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString text = node->text(0);
    // The boxes are emptied without querying before the node is interpreted, so a preset is not
    // combined with conditions left from an earlier search.
    btAllClick(false);
    if (memberTreeNode(text))
        return;
    const QDate now = today();
    // Nodes that memberTreeNode did not handle are tried as date presets. setPickerDates does not
    // untick "不限日期", so that is done explicitly before the query; otherwise the chosen range would
    // be ignored.
    if (const std::optional<DayRange> range = datePresetRange(text, now)) {
        setPickerDates(Date1, Date2, range->from, range->to);
        ckNomatterRQ->setChecked(false);
        datePresetChosen();
        btQurClick();
        return;
    }
    // Only the tree's parent node carries no dates.
    if (!node->parent())
        return;
    // Reached by a child node without a preset range. It only prepares the pickers and leaves the
    // query to the user, who may still change the dates.
    prompts().inform(u"请选择右侧限定的起始年月日~再点击【查询】按钮"_s, u"提示"_s);
    ckNomatterRQ->setChecked(false);
    const DayRange other = otherDatesRange(now);
    setPickerDates(Date1, Date2, other.from, other.to);
    Date1->setFocus();
}

void THistoryForm::DBGrid1TitleClick(int column)
{
    const QString field = DBGrid1->fieldName(column);
    if (field.isEmpty())
        return;
    // Stores the field name, not the column position, because buildOrder hands the name to
    // setOrder.
    m_orderColumn = field;
    btQurClick();
}

// ---- reopening -------------------------------------------------------------------------------------------

static TBillForm* billFormOfTable(const QString& table)
{
    // Compares table names without regard to case and returns the first open form that writes to
    // this table, or null.
    for (TBillForm* f : TBillForm::openForms())
        if (f && f->billKind().historyTable.compare(table, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

void THistoryForm::DBGrid1DblClick(bool fromButton)
{
    if (!fromButton && !ckDBLClick->isChecked())
        return;
    if (!DBGrid1->isOpen() || DBGrid1->model()->rowCount() == 0)
        return;
    // Without a current row, the first row of the list is opened.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    const int keyColumn = DBGrid1->fieldIndex(kKey), variantColumn = DBGrid1->fieldIndex(kVariant);
    if (keyColumn < 0 || variantColumn < 0)
        return;
    bool ok = false;
    const int id = DBGrid1->value(row, keyColumn).toInt(&ok);
    if (!ok)
        return;
    const QString variant = DBGrid1->value(row, variantColumn).toString();
    // The history closes only once a bill form has taken the bill; after a refusal it stays open
    // with its list.
    if (reopenIntoBillForm(id, variant))
        close();
}

// Finds or creates the bill form for this kind and loads the stored bill into it. An open form of
// the same kind is reused after it agrees to give up its present bill. If only other windows are
// open, the user is asked to have them closed first. Returns false when the user declines or no
// form could be had.
bool THistoryForm::reopenIntoBillForm(int id, const QString& variant)
{
    TBillForm* form = billFormOfTable(m_member.table);
    QMdiArea* area = MainCommands::mdiArea();
    if (!form && area && !area->subWindowList().isEmpty()) {
        if (!alert(u"自动关闭已打开的单据吗？"_s, u"查看历史单据"_s, true)) {
            alert(u"请先关闭正在编辑的单据模块！"_s, u"查看历史单据"_s);
            return false;
        }
        MainCommands::run(u"m_CloseALL"_s);
        // Lets events queued by the closing windows run before the new form is requested.
        QApplication::processEvents();
    }
    // The kind's own form holds a bill it would ask about on closing: ask before replacing it.
    if (form && !form->confirmLeavingBill())
        return false;
    if (!form) {
        MainCommands::run(m_member.newBillCommand);
        // The command returns no form, so success is judged by searching the open forms again.
        form = billFormOfTable(m_member.table);
    }
    // No form: no usable template, another form still open, or the kind is not available.
    if (!form)
        return false;
    form->BrowseOldCheck(variant, QString::number(id));
    return true;
}

// ---- deleting, voiding, exporting ------------------------------------------------------------------------

void THistoryForm::delClick()
{
    GridSelectedDelete(DBGrid1, m_member.table, m_member.billName, u"Numeric"_s, kKey);
    // The conditions are the same as before the deletion, so without clearing the key btQurClick
    // would stop early and the deleted rows would stay on screen.
    edtSQLQur->clear();
    btQurClick();
}

void THistoryForm::btDeleteListClick()
{
    if (!confirmDeleteList())
        return;
    GridDeleteCurrentList(DBGrid1);
    // The count, total and buttons follow the rows that are left.
    edtSQLQur->clear();
    btQurClick();
}

void THistoryForm::DelAllClick()
{
    // Two questions come before anything is deleted: this general one and the one in
    // confirmClearAll(). Declining either leaves the table untouched.
    if (!alert(u"清空操作将删除所有保存的历史开票数据，确定要清空吗？"_s, u"确认"_s, true))
        return;
    if (!confirmClearAll())
        return;
    // For kinds where this returns true the button is disabled before the statement runs and so
    // stays disabled after a failure; for the others only success disables it.
    if (disableClearAllOnFailure())
        DelAll->setEnabled(false);
    QSqlQuery q(AppCore::instance().database());
    // A table name cannot be bound as a parameter, so the name found in the database is quoted
    // into the statement. An empty name is handled as a failed clearing.
    const QString table = Db::realTableName(AppCore::instance().database(), m_member.table);
    if (table.isEmpty() || !Db::exec(q, u"delete from "_s + Db::quoteIdent(table) + u' ')) {
        alert(u"清空失败！"_s, u"确认"_s);
        return;
    }
    DelAll->setEnabled(false);
    alert(u"清空成功！共删除"_s + QString::number(q.numRowsAffected()) + u"条记录"_s, u"提示"_s);
    edtSQLQur->clear();
    btQur->setFocus();
    btQurClick();
}

// Sets the status of all selected rows to void within one transaction, so either every selected
// row is updated or none is. The list is refreshed and the count reported only after the commit
// has succeeded.
void THistoryForm::voidClick()
{
    QString list;
    if (GridSelectedFetch(DBGrid1, kKey, list, u"Numeric"_s) <= 0) {
        alert(u"没有点中要作废的票据!（按住ctrl+点击，可多选哦）"_s, u"提示"_s);
        return;
    }
    QVariantList keys;
    // Every key is converted before the transaction begins, so one that is not a number stops the
    // command with nothing changed.
    for (const QString& part : list.split(u',')) {
        bool ok = false;
        const qlonglong key = part.toLongLong(&ok);
        if (!ok) {
            alert(u"错误,Error="_s + part, u"失败"_s);
            return;
        }
        keys << key;
    }
    QSqlDatabase db = AppCore::instance().database();
    const QString table = Db::realTableName(db, m_member.table);
    int affected = 0;
    QString error;
    if (table.isEmpty() || !db.transaction()) {
        error = table.isEmpty() ? u"no such table: "_s + m_member.table : db.lastError().text();
    } else {
        // Limits one statement to 501 bound values, the status and up to 500 keys. A selection of
        // 1200 rows is written as 500, 500 and 200.
        constexpr qsizetype chunk = 500;
        for (qsizetype from = 0; from < keys.size() && error.isEmpty(); from += chunk) {
            const QVariantList part = keys.mid(from, chunk);
            QStringList marks;
            marks.fill(u"?"_s, part.size());
            // The status comes first because its mark in the set clause stands before those of the
            // key list.
            QVariantList values{BillTexts::kVoid};
            values << part;
            QSqlQuery q(db);
            if (!Db::exec(q, u"update "_s + Db::quoteIdent(table) + u" set [票据状态] = ? where [流水号] in ("_s
                                 + marks.join(u',') + u')',
                          values))
                error = q.lastError().text();
            else
                affected += q.numRowsAffected();
        }
        // A failed commit is handled like a failed update: the error text is set, the transaction
        // is rolled back, and the message below is shown.
        if (error.isEmpty() && !db.commit())
            error = db.lastError().text();
        if (!error.isEmpty())
            db.rollback();
    }
    if (!error.isEmpty()) {
        alert(u"错误,Error="_s + error, u"失败"_s);
        return;
    }
    nRefreshClick();
    alert(u"成功作废"_s + QString::number(affected) + u"条记录！"_s, u"提示"_s);
}

void THistoryForm::priClick()
{
    ExportGrid2Excel(DBGrid1, m_member.billName + u"历史开票"_s + today().toString(u"yyyy-MM-dd"_s));
}

void THistoryForm::nRefreshClick()
{
    // An emptied key makes the same conditions count as a new query, so changes made to the table
    // elsewhere are picked up.
    edtSQLQur->clear();
    btQurClick();
}

void THistoryForm::nRemeberWidthClick()
{
    GridColsWidthSave(DBGrid1, objectName());
}

void THistoryForm::nHideShowColumnClick()
{
    GridColsConfigration(DBGrid1, objectName());
}

// ---- parties ---------------------------------------------------------------------------------------------

void THistoryForm::btChoosePayeeClick()
{
    if (const std::unique_ptr<TPerson> p = PartyPickers::fetchOnePerson(m_member.payeePickKind, m_member.payeePickTitle))
        filterSKR->setText(pickedName(*p));
}

QString THistoryForm::pickedName(const TPerson& person) const
{
    // For kinds that allow it, a person stored without a full name is represented by the contact
    // name, so that the filter box does not stay empty.
    if (m_member.pickContactWithoutName && person.FullName().isEmpty())
        return person.Contact();
    return person.FullName();
}

void THistoryForm::btChoosePayerClick()
{
    if (!payerBox)
        return;
    if (const std::unique_ptr<TPerson> p = PartyPickers::fetchOnePerson(m_member.payerPickKind, m_member.payerPickTitle))
        payerBox->setText(m_member.payerIsAccount ? p->BankAccount() : pickedName(*p));
}

// Handles Enter in a party box. The text is looked up as a mnemonic and replaced by the full name
// of the person found; without a match it stays as typed. An account filter has no mnemonics, so
// there Enter moves on to the query button.
void THistoryForm::filterKeyEnter(QLineEdit* box, bool payer)
{
    if (payer && m_member.payerIsAccount) {
        btQur->setFocus();
        return;
    }
    const QString text = trimText(box->text());
    box->setText(text);
    if (text.isEmpty())
        return;
    if (const std::unique_ptr<TPerson> p = TPerson::findByMnemonic(text))
        box->setText(p->FullName());
}

void THistoryForm::cb_PJBHEnter()
{
    // Loads the numbers on first entry only. The typed text is saved and restored because filling
    // an empty combo puts its first item into the edit field.
    if (numberBox->count() > 0)
        return;
    const QString typed = numberBox->currentText();
    numberBox->addItems(Lookups().loadCheckNOList(m_member.table, QString(), m_member.numberColumn));
    numberBox->setEditText(typed);
}

// ---- life cycle ------------------------------------------------------------------------------------------

void THistoryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The query button takes the focus: the number box fills its list only when the user enters it.
    btQur->setFocus();
    ckDBLClick->show();
    btOpenView->show();
    QString value;
    AppCore::instance().getINIConfigByname(m_member.dblOpenKey, value);
    // A setting not yet stored reads as empty and counts as ticked; after that only "1" ticks the
    // box.
    ckDBLClick->setChecked(value.isEmpty() || value == u"1"_s);
    FormFaceLoad(this);
}

void THistoryForm::closeEvent(QCloseEvent* event)
{
    // Set before anything else so that runModal can tell a closed form from one that was merely
    // hidden.
    m_closed = true;
    // Neither the database nor the saving of the layout may keep the window from closing, so an
    // exception from either is dropped here and the event still reaches the base class.
    try {
        DBGrid1->closeDataSet();
        FormFaceSave(this);
    } catch (const std::exception&) {
    }
    QDialog::closeEvent(event);
}

void THistoryForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The query rows wrap as the window narrows: without the height they need at this width the date tree
    // and its commands are stacked.
    WrapRowLayout::keepLeastHeight(this);
}

bool THistoryForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A click on the free area of the group box moves the focus out of the input boxes. The null
    // tests are needed because the filters are installed while buildForm is still creating
    // controls, so events can arrive before later members are set.
    if (GroupBox1 && watched == GroupBox1 && type == QEvent::MouseButtonRelease && btQur) {
        btQur->setFocus();
        return false;
    }
    if (numberBox && (watched == numberBox || watched == numberBox->lineEdit()) && type == QEvent::FocusIn)
        cb_PJBHEnter();
    // The choice is stored when the focus leaves the box, not at each toggle.
    if (ckDBLClick && watched == ckDBLClick && type == QEvent::FocusOut)
        AppCore::instance().setINIConfigByname(m_member.dblOpenKey, ckDBLClick->isChecked() ? u"1"_s : u"0"_s);
    if (filterSKR && (watched == filterSKR || (payerBox && watched == payerBox)) && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            filterKeyEnter(static_cast<QLineEdit*>(watched), watched == payerBox);
            // Enter is consumed here; passed on, it would reach the dialog, which may answer it by
            // pressing its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Chooses the colours of a whole row, so the column plays no part. Selection comes before status:
// a selected void row is blue, not red. Kinds without rowColours get an empty result, which makes
// the delegate paint the cell in the default way.
CellColours THistoryForm::cellColours(int row, int column, bool selected) const
{
    Q_UNUSED(column);
    if (!m_member.rowColours)
        return {};
    if (selected)
        return {QColor(Qt::blue), QColor(Qt::white)};
    // If the query returned no status column the status is empty, and the row gets the plain black
    // on white.
    const int statusColumn = DBGrid1->fieldIndex(kStatus);
    const QString status = statusColumn >= 0 ? DBGrid1->value(row, statusColumn).toString() : QString();
    if (status == BillTexts::kVoid)
        return {QColor(Qt::red), QColor(Qt::white)};
    if (status == BillTexts::kUsed)
        return {QColor(Qt::yellow), QColor(Qt::black)};
    return {QColor(Qt::white), QColor(Qt::black)};
}
