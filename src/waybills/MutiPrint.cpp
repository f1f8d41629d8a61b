/*
 * Keeps a list of waybill receivers on screen, where rows are filtered, sorted, selected,
 * bulk-edited, deleted and sent one after another to the open waybill form for printing. Rows come
 * from the ReceiverList table over a connection of the list's own; after an addition or deletion
 * the list is reloaded through ALoadGridData. Printing goes by record id: GridFieldIndexAdjust
 * first notes which columns are shown, then SendToCheckByID reads the row again and fills the
 * boxes of fmCheckKDD. That order matters, because the column map decides which boxes get filled.
 * A disabled grid serves as the busy sign that the button handlers check before they act.
 */
#include "waybills/MutiPrint.h"

#include "bankbills/BillBatchJob.h"
#include "core/AppCore.h"
#include "core/BatchSequencer.h"
#include "core/BoundFilter.h"
#include "core/DAOPerson.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "core/MainCommands.h"
#include "core/PrintBoxCheck.h"
#include "core/TemplateRepository.h"
#include "widgets/LimitNotice.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "waybills/CheckKDD.h"
#include "waybills/Import.h"
#include "waybills/MatchAddr.h"
#include "waybills/ReceiverList.h"
#include "widgets/DbGrid.h"
#include "widgets/ExportExcelForm.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/GridHelpers.h"
#include "widgets/Prompts.h"
#include "widgets/WrapRowLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The pointer clears itself when the window is deleted, so code that may run later, such as the
// recogniser's callback, can test it before use.
QPointer<TfrmMutiPrint> frmMutiPrint;
// The two entry points are replaceable functions and may be left empty. FormShow greys out the
// matching button in that case, and the click handlers test again before calling.
std::function<void()> TfrmMutiPrint::importReceivers = [] { TfrmImport::openForBatchList(); };
std::function<void(TfrmMutiPrint*)> TfrmMutiPrint::recogniseReceivers = [](TfrmMutiPrint*) {
    // Each recognised party is appended to the list, which reloads itself; nothing once the list is gone.
    TfrmMatchAddr::addReceiverAndGoods = [](const TPersonKDD& party) {
        return frmMutiPrint && frmMutiPrint->addReceiverAndGoods(&party);
    };
    // The callback is set before the window opens, so the first recognised party already has
    // somewhere to go.
    TfrmMatchAddr::openForBatch();
};

using FormControls::namedAction;
using FormControls::namedButton;

namespace {

const QString kFormName = u"frmMutiPrint"_s;
} // namespace

// The first call builds the window, and so does the first call after freeInstance, because the
// guarded pointer is null again by then.
TfrmMutiPrint* TfrmMutiPrint::instance()
{
    if (!frmMutiPrint)
        frmMutiPrint = new TfrmMutiPrint;
    return frmMutiPrint.data();
}

void TfrmMutiPrint::freeInstance()
{
    // Deleting a null pointer does nothing, so this may be called when the list was not opened.
    delete frmMutiPrint.data();
}

// The build order counts: the panels and the action bar create the widgets that the layouts below
// take in, and signals that start a load are connected near the end.
TfrmMutiPrint::TfrmMutiPrint() : TBatchListForm(kFormName)
{
    setWindowTitle(u"棠鹭软件-批量打印快递单-收件人"_s);
    auto* outer = new QHBoxLayout(this);
    buildLeftPanel();
    outer->addWidget(leftPanel);
    auto* right = new QVBoxLayout;
    outer->addLayout(right, 1);
    buildFilterGroup();
    right->addWidget(filterGroup);
    buildActionBar();
    auto* actions = new WrapRowLayout;
    for (QPushButton* b : {btFirst, btLast, btSelectTop, btStartPrintAll, btFillColumn, btDelSelect})
        actions->addWidget(b);
    right->addLayout(actions);
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(u"TabControl1"_s);
    for (const QString& tab : {u"【所有】"_s, u"【未打印】"_s, u"【已打印】"_s, u"【临时打印】"_s})
        TabControl1->addTab(tab);
    right->addWidget(TabControl1);
    makeGrid(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGrid1->horizontalHeader()->setStyleSheet(u"QHeaderView::section { color: navy; font-weight: bold; }"_s);
    // Mouse events arrive at the viewport and not at the grid itself, so eventFilter needs to be
    // installed on both to see clicks as well as keys.
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    right->addWidget(DBGrid1, 1);
    auto* help = new QHBoxLayout;
    const QList<QPair<QString, QString>> helps = {
        {u"【怎样设置批打纸张?】"_s, QString()},
        {u"【批量打印其他注意】"_s, u"1.如果是从打印机后面链条自动走纸，打印前要添加和快递单一样大小的纸张规格，否则走纸会跳页。\n"
                                "  添加纸张规格说明请参见手册或软件右侧在线服务中心【纸张设置】的网页链接；\n\n"
                                "2.如果是从打印机前方平推进纸，请撕下快递单一张张放，打印一张退一张。"_s},
        {u"【怎样仅打印选中条目?】"_s, u"选中要打印的条目后，鼠标右击它们，在弹出的菜单中点击“【批量打印选中】条目”"_s},
        {u"【怎样点击多选?】"_s, u"按住Ctrl或Shift键不放开，然后鼠标左键点击表格中的条目可选中多个条目！"_s},
        {u"【怎样隐藏不用的数据列?】"_s,
         u"鼠标右击表格，在弹出的菜单中点击“【隐藏/显示】表格列”,把不需要的列加入到不需要的列表。"_s},
    };
    for (const auto& [caption, text] : helps) {
        auto* b = namedButton(this, QString(), caption, caption == u"【批量打印其他注意】"_s ? QString() : u"点击查看说明-有截图"_s);
        b->setFlat(true);
        help->addWidget(b);
        // The button's handler runs long after this loop and its table are gone, so it holds its
        // own copies of the text and title.
        const QString boxText = text, boxCaption = caption == u"【批量打印其他注意】"_s ? u"提示"_s : u"棠鹭提示"_s;
        connect(b, &QPushButton::clicked, this, [boxText, boxCaption] {
            // The paper help is the main window's own link command.
            if (boxText.isEmpty()) {
                MainCommands::run(u"N8"_s);
            } else {
                alert(boxText, boxCaption);
            }
        });
    }
    right->addLayout(help);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    right->addWidget(StatusBar1);
    buildFillPanel();
    buildPopupMenu();

    // Adding the first tab makes it current and emits this signal. Connecting after the tabs, the
    // status bar and the menu exist keeps a load from starting in a half-built window.
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
    _btRefreash->setFocus();
    // Until the user sizes it, the list opens with room for its rows; the screen fit trims it to the screen.
    resize(1000, 660);
    FormFaceLoad(this);
}

TfrmMutiPrint::~TfrmMutiPrint()
{
    // The list lets go of its rows before the connection under them is closed; the other order
    // would pull the database away from a query still in use.
    closeList();
    Db::close(kConnection);
}

void TfrmMutiPrint::buildLeftPanel()
{
    leftPanel = new QFrame(this);
    auto* l = new QVBoxLayout(leftPanel);
    l->addWidget(new QLabel(u"导入或创建日期："_s, leftPanel));
    ATreeView1 = new QTreeWidget(leftPanel);
    ATreeView1->setObjectName(u"ATreeView1"_s);
    ATreeView1->setHeaderHidden(true);
    for (const QString& node : {u"今天"_s, u"最近三天"_s, u"最近一周"_s, u"最近一个月"_s, u"最近三个月"_s, u"最近一年"_s,
                                u"本月内"_s, u"本年度内"_s, u"其他日期"_s})
        ATreeView1->addTopLevelItem(new QTreeWidgetItem({node}));
    connect(ATreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { ATreeView1Click(node); });
    l->addWidget(ATreeView1);
    btToExcel = namedButton(leftPanel, u"btToExcel"_s, u"导出到Excel(列出)"_s, u"导出为Excel备份"_s);
    auto* outside = new QGroupBox(u"1.外部数据获取  "_s, leftPanel);
    auto* ol = new QVBoxLayout(outside);
    btFromStr = namedButton(outside, u"btFromStr"_s, u"识别复制串或输入"_s, u"来自淘宝拍拍等的收获地址串识别"_s);
    btFromExcel = namedButton(outside, u"btFromExcel"_s, u"导入Excel "_s, u"从Excel批量导入收件人信息"_s);
    btFromAddr = namedButton(outside, u"btFromAddr"_s, u"选取地址本"_s, u"从地址薄选取一些地址"_s);
    for (QPushButton* b : {btFromStr, btFromExcel, btFromAddr})
        ol->addWidget(b);
    btDelListOut = namedButton(leftPanel, u"btDelListOut"_s, u"删除当前列出条目"_s);
    btClear = namedButton(leftPanel, u"btClear"_s, u"清空系统所有条目"_s);
    l->addWidget(btToExcel);
    l->addWidget(outside);
    l->addWidget(btDelListOut);
    l->addWidget(btClear);
    connect(btToExcel, &QPushButton::clicked, this, [this] { btToExcelClick(); });
    connect(btFromStr, &QPushButton::clicked, this, [this] { btFromStrClick(); });
    connect(btFromExcel, &QPushButton::clicked, this, [this] { btFromExcelClick(); });
    connect(btFromAddr, &QPushButton::clicked, this, [this] { btFromAddrClick(); });
    connect(btDelListOut, &QPushButton::clicked, this, [this] { btDelListOutClick(); });
    connect(btClear, &QPushButton::clicked, this, [this] { btClearClick(); });
}

void TfrmMutiPrint::buildFilterGroup()
{
    filterGroup = new QGroupBox(u"2.【过滤查询】(只列出想要的)"_s, this);
    auto* g = new WrapRowLayout(filterGroup);
    auto* filterCaption = new QLabel(u"筛选列:"_s, filterGroup);
    cbFilterFields = new QComboBox(filterGroup);
    cbFilterFields->setObjectName(u"cbFilterFields"_s);
    cbFilterFields->addItem(u"全称|联系人|电话"_s);
    cbEqualType = new QComboBox(filterGroup);
    cbEqualType->setObjectName(u"cbEqualType"_s);
    cbEqualType->addItems({u"包含"_s, u"等于"_s});
    keyEdit = new QLineEdit(filterGroup);
    keyEdit->setObjectName(u"keyEdit"_s);
    keyEdit->setToolTip(u"输入查询关键字"_s);
    _btRefreash = namedButton(filterGroup, u"_btRefreash"_s, u"查 询"_s);
    btAll = namedButton(filterGroup, u"btAll"_s, u"全 部"_s);
    edtOrder = new QComboBox(filterGroup);
    edtOrder->setObjectName(u"edtOrder"_s);
    ckOrderTypeDesc = new QCheckBox(u"倒序"_s, filterGroup);
    ckOrderTypeDesc->setObjectName(u"ckOrderTypeDesc"_s);
    Date1 = new QDateTimeEdit(filterGroup);
    Date1->setObjectName(u"Date1"_s);
    Date2 = new QDateTimeEdit(filterGroup);
    Date2->setObjectName(u"Date2"_s);
    Edit1 = new QLineEdit(u"00:00:00"_s, filterGroup);
    Edit1->setObjectName(u"Edit1"_s);
    Edit2 = new QLineEdit(u"59:59:59"_s, filterGroup);
    Edit2->setObjectName(u"Edit2"_s);
    for (QLineEdit* e : {Edit1, Edit2})
        e->setToolTip(u"时分"_s);
    ckNomatterRQ = new QCheckBox(u"不限日期时间"_s, filterGroup);
    ckNomatterRQ->setObjectName(u"ckNomatterRQ"_s);
    // The form starts without a date limit, and the two date boxes are disabled to match. The
    // state of the check box and of the boxes has to be kept in step by hand, which is the work of
    // ckNomatterRQClick.
    ckNomatterRQ->setChecked(true);
    Date1->setEnabled(false);
    Date2->setEnabled(false);
    edtListCount = new QLineEdit(u"0"_s, filterGroup);
    edtListCount->setObjectName(u"edtListCount"_s);
    edtSelectedCount = new QLineEdit(u"0"_s, filterGroup);
    edtSelectedCount->setObjectName(u"edtSelectedCount"_s);
    for (QLineEdit* e : {edtListCount, edtSelectedCount})
        e->setReadOnly(true);
    // The filter wraps at a narrow screen, each caption staying with its boxes.
    g->addGroup({filterCaption, cbFilterFields, cbEqualType, keyEdit, _btRefreash, btAll});
    g->addGroup({new QLabel(u"排序列:"_s, filterGroup), edtOrder, ckOrderTypeDesc});
    g->addGroup({new QLabel(u"录入日期:"_s, filterGroup), Date1, new QLabel(u"到"_s, filterGroup), Date2});
    g->addGroup({Edit1, Edit2, ckNomatterRQ});
    g->addGroup({new QLabel(u"共列出:"_s, filterGroup), edtListCount,
                 new QLabel(u"条,选中了      条。"_s, filterGroup), edtSelectedCount});
    connect(_btRefreash, &QPushButton::clicked, this, [this] { _btRefreashClick(); });
    connect(btAll, &QPushButton::clicked, this, [this] { btAllClick(); });
    // The activated and clicked signals come from the user's own choice and not from changes made
    // in code, so code can set these controls without setting off a reload.
    connect(edtOrder, &QComboBox::activated, this, [this] { _btRefreashClick(); });
    connect(ckOrderTypeDesc, &QCheckBox::clicked, this, [this] { _btRefreashClick(); });
    connect(ckNomatterRQ, &QCheckBox::clicked, this, [this] { ckNomatterRQClick(); });
    // Unlike clicked, this signal also fires when code changes the date. A method that sets Date2
    // and wants no date limit must therefore tick the box after setting the date, as FormShow
    // does.
    connect(Date2, &QDateTimeEdit::dateTimeChanged, this, [this] { ckNomatterRQ->setChecked(false); });
}

// Has to run before the constructor lays out the row of buttons, since that row takes the pointers
// filled in here.
void TfrmMutiPrint::buildActionBar()
{
    makeNavigation(u"第一条"_s, u"最后一条"_s);
    btSelectTop = namedButton(this, u"btSelectTop"_s, u"选中前 N 条"_s);
    btStartPrintAll = namedButton(this, u"btStartPrintAll"_s, u"3.【开始】批量打印列出条目"_s, u"通常是从打印机后面放入"_s);
    btFillColumn = namedButton(this, u"btFillColumn"_s, u"批量填充列"_s, u"将一下列表收件人的某项填入同一值"_s);
    btDelSelect = namedButton(this, u"btDelSelect"_s, u"删除选中条目"_s);
    // Stays off until afterOpen finds rows in a loaded list.
    btStartPrintAll->setEnabled(false);
    connect(btSelectTop, &QPushButton::clicked, this, [this] { btSelectTopClick(); });
    connect(btStartPrintAll, &QPushButton::clicked, this, [this] { btStartPrintClick(); });
    connect(btFillColumn, &QPushButton::clicked, this, [this] { btFillColumnClick(); });
    connect(btDelSelect, &QPushButton::clicked, this, [this] { btDelSelectClick(); });
}

void TfrmMutiPrint::buildFillPanel()
{
    makeFillPanel({.clearCaption = u"置空"_s,
                   .finishedCaption = u"关闭"_s,
                   .tips = {u"【技巧】：可进行多次拼合达到多列合并的目的！也可用于批量修改某列为固定文字或置空。"_s,
                            u"例如（多列拼加）：       @地址 = @省 + @市 + @地址"_s,
                            u"例如（前置特定句子）：   @地址 = 收货地址: + @地址 "_s,
                            u"例如（后置特定句子）：   @地址 = @地址 + 【务必本人签收】"_s,
                            u"例如（前后置特定句子）： @内件说明 = 光盘数: +  @数量  + 张."_s,
                            u"例如（置为特定句子）：   @内件说明 =  文件或发票"_s},
                   .floating = true});
    // Connected after makeFillPanel because the column box is part of the panel built there.
    connect(cbField, &QComboBox::activated, this, [this] { cbFieldChange(); });
}

void TfrmMutiPrint::buildPopupMenu()
{
    addPrintEntries(u"【批量打印选中】条目"_s, u"【批量打印所有】列出条目"_s);
    N5 = namedAction(PopupMenu1, u"N5"_s, u"【预览】第1个"_s);
    addRefreshEntry(u"【刷新】"_s, [this] { _btRefreashClick(); });
    PopupMenu1->addSeparator();
    QMenu* move = PopupMenu1->addMenu(u"【移动到】.."_s);
    nAdd2Printed = namedAction(move, u"nAdd2Printed"_s, u"【已打印】列表"_s);
    nAdd2NoPrinted = namedAction(move, u"nAdd2NoPrinted"_s, u"【未打印】列表"_s);
    nAdd2TempPrint = namedAction(move, u"nAdd2TempPrint"_s, u"【临时打印】列表"_s);
    PopupMenu1->addSeparator();
    nDeleteSel = namedAction(PopupMenu1, u"nDeleteSel"_s, u"【删除】选中条目"_s);
    nDeleteSearch = namedAction(PopupMenu1, u"nDeleteSearch"_s, u"【删除】所有列出条目"_s);
    nClearAll = namedAction(PopupMenu1, u"nClearAll"_s, u"【清空】系统所有条目"_s);
    PopupMenu1->addSeparator();
    N3 = addWidthsEntry(u"N3"_s, u"【记住】当前表格列宽"_s);
    nColumnConfig = addColumnsEntry(u"nColumnConfig"_s, u"【隐藏/显示】表格列"_s);
    connect(N5, &QAction::triggered, this, [this] { N5Click(); });
    // The menu entries share the handlers of the buttons, so the busy check and the reload
    // afterwards apply to both ways in.
    connect(nDeleteSel, &QAction::triggered, this, [this] { btDelSelectClick(); });
    connect(nDeleteSearch, &QAction::triggered, this, [this] { btDelListOutClick(); });
    connect(nClearAll, &QAction::triggered, this, [this] { btClearClick(); });
}

// ---- the list -----------------------------------------------------------------------------------------------

QSqlDatabase TfrmMutiPrint::connection() const
{
    // The false argument asks for the connection without opening it. If none of that name exists
    // yet, the result is an invalid handle whose isOpen is false, which openConnection relies on.
    return QSqlDatabase::database(kConnection, false);
}

// Reuses the connection while it is open. Otherwise it takes the database path from the
// application's connection string, first filling that string in from the run folder if it is still
// empty.
QSqlDatabase TfrmMutiPrint::openConnection()
{
    QSqlDatabase db = connection();
    if (db.isOpen())
        return db;
    AppCore& core = AppCore::instance();
    if (core.connectionString().isEmpty())
        core.setConnectionString(mainDbConnectionString(core.runPath()));
    return Db::open(kConnection, databasePathFromConnectionString(core.connectionString()));
}

// btStartPrintClick disables the grid for the length of a batch. Handlers that would reload,
// delete or add rows ask here first and return at once when it is off, so row numbers used by the
// batch stay valid.
bool TfrmMutiPrint::gridEnabled() const
{
    return DBGrid1->isEnabled();
}

void TfrmMutiPrint::ALoadGridData(const QString& group)
{
    // Both counts go to zero before anything can fail, so a load that breaks off does not leave
    // the numbers of the former list on screen.
    edtListCount->setText(u"0"_s);
    edtSelectedCount->setText(u"0"_s);
    closeList();
    QSqlDatabase db = openConnection();
    // The trimmed keyword is written back, so the box shows exactly what is searched for.
    keyEdit->setText(trimText(keyEdit->text()));
    // Here && joins two conditions into one and does not test them, so both sides are evaluated. A
    // row has to meet the group condition and the keyword condition. The table's columns are
    // passed along for the names chosen in the filter box.
    const BoundCondition condition =
        ReceiverList::groupCondition(group)
        && BoundFilter::keyword(cbFilterFields->currentText(), cbEqualType->currentText() == u"包含"_s, keyEdit->text(),
                                Db::columns(db, ReceiverList::kTable));
    loadList(db, ReceiverList::kTable, ReceiverList::kKey, condition, edtOrder->currentText(),
             ckOrderTypeDesc->isChecked(), edtListCount);
    // A view receives a new selection model when a model is set on it, so the selection count is
    // connected after loadList and not once in the constructor.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { showSelectedCount(); });
    afterOpen();
    // The constructor puts a single entry in this box, so the count is low on the first load and
    // the full choice is built then. Later loads find more than two entries and leave the user's
    // choice alone.
    if (cbFilterFields->count() <= 2) {
        cbFilterFields->clear();
        cbFilterFields->addItems({u"联系人|全称|电话"_s, u"电话|手机"_s, u"省|市|镇区"_s});
        const QList<int> order = DBGrid1->columnsInOrder();
        // Starts at 1, so the column in first place is not offered as a filter. The captions come
        // from the model, in the order the grid shows them.
        for (int i = 1; i < order.size(); ++i)
            cbFilterFields->addItem(m_model->headerData(order[i], Qt::Horizontal).toString());
        cbFilterFields->setCurrentIndex(0);
    }
}

void TfrmMutiPrint::afterOpen()
{
    // Printing is offered for a list with at least one row. This also runs at the end of a batch,
    // so the button comes back by the same rule.
    btStartPrintAll->setEnabled(DBGrid1->recordCount() > 0);
}

void TfrmMutiPrint::showSelectedCount()
{
    // A closed grid has no rows to ask for and counts as zero. The number shown here is read back
    // by PopupMenu1Popup.
    edtSelectedCount->setText(QString::number(DBGrid1->isOpen() ? DBGrid1->selectedRowsInOrder().size() : 0));
}

void TfrmMutiPrint::FormShow()
{
    // Setting Date2 may clear the no-limit box through its signal, so that box is ticked after
    // both dates are in.
    Date2->setDateTime(QDateTime::currentDateTime());
    Date1->setDateTime(QDateTime(QDate::currentDate().addDays(-3), QTime()));
    ckNomatterRQ->setChecked(true);
    // A std::function converts to true when it holds something to call, so an empty entry point
    // leaves its button greyed.
    btFromExcel->setEnabled(bool(importReceivers));
    btFromStr->setEnabled(bool(recogniseReceivers));
    _btRefreashClick();
}

void TfrmMutiPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmMutiPrint::_btRefreashClick()
{
    if (gridEnabled())
        ALoadGridData(ReceiverList::kAllGroups);
}

void TfrmMutiPrint::btAllClick()
{
    if (!gridEnabled())
        return;
    keyEdit->clear();
    ckNomatterRQ->setChecked(true);
    // Ticking the box in code does not emit clicked, so the handler that disables the date boxes
    // is called directly.
    ckNomatterRQClick();
    _btRefreashClick();
}

void TfrmMutiPrint::ckNomatterRQClick()
{
    const bool free = ckNomatterRQ->isChecked();
    Date1->setEnabled(!free);
    Date2->setEnabled(!free);
    if (!free)
        Date1->setFocus();
}

void TfrmMutiPrint::ATreeView1Click(QTreeWidgetItem* node)
{
    if (!gridEnabled() || !node)
        return;
    keyEdit->clear();
    ckNomatterRQ->setChecked(true);
    ckNomatterRQClick();
    const QDate today = QDate::currentDate();
    const QString name = node->text(0);
    // The number is how many days to go back from today, with today counted in. The three-day
    // entry holds 2: on the 10th the range runs from the 8th to the 10th.
    const QHash<QString, int> back = {{u"今天"_s, 0},        {u"最近三天"_s, 2},    {u"最近一周"_s, 6},
                                      {u"最近一个月"_s, 30}, {u"最近三个月"_s, 90}, {u"最近一年"_s, 365}};
    QDate first;
    if (back.contains(name))
        first = today.addDays(-back.value(name));
    else if (name == u"本月内"_s)
        first = QDate(today.year(), today.month(), 1);
    else if (name == u"本年度内"_s)
        first = QDate(today.year(), 1, 1);
    // The entry for other dates matches none of the cases, so the start date is still invalid
    // here. The date boxes are opened with a wide range as a starting point, and the user runs the
    // query after choosing.
    if (!first.isValid()) {
        inform(u"请选择右侧限定的起始年月日~再点击【查询】按钮"_s);
        ckNomatterRQ->setChecked(false);
        ckNomatterRQClick();
        Date2->setDate(today);
        Date1->setDate(today.addDays(-548));
        Date1->setFocus();
        return;
    }
    Date1->setDate(first);
    Date2->setDate(today);
    // Cleared explicitly, because Date2 emits nothing when it already holds today's date and the
    // box would then stay ticked.
    ckNomatterRQ->setChecked(false);
    Date1->setEnabled(true);
    Date2->setEnabled(true);
    _btRefreashClick();
}

void TfrmMutiPrint::TabControl1Change()
{
    StatusBar1->showMessage(u"当前页选框:"_s + TabControl1->tabText(TabControl1->currentIndex()));
    if (TabControl1->tabText(TabControl1->currentIndex()) == u"【临时打印】"_s) {
        ckNomatterRQ->setChecked(true);
        ckNomatterRQClick();
    }
    _btRefreashClick();
}

// Returns true once the row is stored. A null party and a refused append give false without a
// message, while a database error is told to the user first.
bool TfrmMutiPrint::addReceiverAndGoods(const TPersonKDD* party)
{
    if (!party)
        return false;
    // The party is stored as its waybill boxes take it, and what that cut is told.
    TPersonKDD fitted = *party;
    // Works on a copy, so the caller's party keeps its full texts. The returned list names what
    // was shortened and is empty when everything fitted.
    const QStringList cut = ReceiverList::fit(fitted);
    try {
        if (!ReceiverList::append(openConnection(), fitted))
            return false;
    } catch (const DbError&) {
        inform(u"添加失败！"_s);
        return false;
    }
    ALoadGridData(ReceiverList::kAllGroups);
    // The notice waits until the row is stored and the list reloaded, so a failed append does not
    // report cuts for a row that was not added.
    if (!cut.isEmpty())
        informCut(kLengthCutHeader, cut);
    return true;
}

// ---- selection ------------------------------------------------------------------------------------------------

void TfrmMutiPrint::btSelectTopClick()
{
    if (!gridEnabled() || !DBGrid1->isOpen() || DBGrid1->recordCount() == 0)
        return;
    QString answer;
    giveMeAnValue(u"请输入要选中的条数"_s, u"1"_s, u"integer"_s, answer);
    // An empty answer leaves the present selection as it is; the old selection is dropped only
    // after a valid number has been read.
    if (answer.isEmpty())
        return;
    bool ok = false;
    const int n = trimText(answer).toInt(&ok);
    if (!ok) {
        inform(u"输入错误的数字！"_s);
        return;
    }
    QItemSelectionModel* sel = DBGrid1->selectionModel();
    sel->clearSelection();
    // The number is capped at the row count. With 3 rows and an answer of 5, last is 3 and rows 0
    // to 2 are selected. Zero or a negative number just clears the selection.
    const int last = std::min(n, DBGrid1->recordCount());
    if (last > 0) {
        const QModelIndex top = m_model->index(0, 0), bottom = m_model->index(last - 1, m_model->columnCount() - 1);
        sel->select(QItemSelection(top, bottom), QItemSelectionModel::Select);
        // NoUpdate moves the current row without touching the selection just made.
        sel->setCurrentIndex(m_model->index(last - 1, 0), QItemSelectionModel::NoUpdate);
    }
    showSelectedCount();
}

// Applies the list's own selection rules for a left click. A plain click selects one row, Ctrl
// adds the row without toggling it, and Shift adds a range. A row of -1 means the click missed the
// rows and changes nothing.
void TfrmMutiPrint::DBGrid1MouseUp(int row, bool shift, bool ctrl)
{
    if (!DBGrid1->isOpen() || row < 0)
        return;
    QItemSelectionModel* sel = DBGrid1->selectionModel();
    const auto rowRange = [this](int a, int b) {
        return QItemSelection(m_model->index(std::min(a, b), 0),
                              m_model->index(std::max(a, b), m_model->columnCount() - 1));
    };
    m_lastRow = row;
    if (shift) {
        if (m_anchorRow < 0)
            m_anchorRow = 0;
        // The range is added to what is already selected and the anchor stays put. With the anchor
        // on row 2, Shift-clicking row 5 selects 2 to 5; Shift-clicking row 0 next adds 0 to 2,
        // and rows 3 to 5 remain selected.
        sel->select(rowRange(row, m_anchorRow), QItemSelectionModel::Select);
        sel->setCurrentIndex(m_model->index(m_anchorRow, 0), QItemSelectionModel::NoUpdate);
    } else {
        // Plain and Ctrl clicks both set the anchor from which a later Shift click measures.
        m_anchorRow = row;
        if (!ctrl)
            sel->clearSelection();
        sel->select(rowRange(row, row), QItemSelectionModel::Select);
    }
    showSelectedCount();
}

bool TfrmMutiPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1->viewport()) {
        // The grid's own selection is replaced by the list's rules on the mouse-up.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                const QModelIndex index = DBGrid1->indexAt(e->position().toPoint());
                if (index.isValid())
                    DBGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                // The press is swallowed here, so the grid's own double-click trigger does not see
                // it and the editor has to be opened by hand.
                if (event->type() == QEvent::MouseButtonDblClick)
                    DBGrid1->edit(index);
            }
            // Presses of the other buttons are swallowed too, so a right click leaves the selected
            // rows as they are for the menu that acts on them.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                const QModelIndex index = DBGrid1->indexAt(e->position().toPoint());
                DBGrid1MouseUp(index.isValid() ? index.row() : -1, e->modifiers() & Qt::ShiftModifier,
                               e->modifiers() & Qt::ControlModifier);
            }
            return true;
        }
    }
    return TBatchListForm::eventFilter(watched, event);
}

void TfrmMutiPrint::PopupMenu1Popup()
{
    // The count comes from the box that showSelectedCount fills. The captions are rebuilt from
    // their plain text each time, so counts from earlier openings do not pile up in them.
    const int n = edtSelectedCount->text().toInt();
    const bool any = DBGrid1->isOpen() && n > 0;
    nDeleteSel->setText(any ? u"【删除】选中条目("_s + edtSelectedCount->text() + u"条)"_s : u"【删除】选中条目"_s);
    nPrintSel->setText(any ? u"【批量打印选中】条目("_s + edtSelectedCount->text() + u"条)"_s : u"【批量打印选中】条目"_s);
    nDeleteSel->setEnabled(any);
    nPrintSel->setEnabled(any);
    const QString tab = TabControl1->tabText(TabControl1->currentIndex());
    if (tab == u"【未打印】"_s) {
        nAdd2TempPrint->setVisible(true);
        nAdd2Printed->setVisible(true);
        nAdd2NoPrinted->setVisible(false);
    } else if (tab == u"【已打印】"_s) {
        nAdd2NoPrinted->setVisible(true);
        nAdd2TempPrint->setVisible(true);
        nAdd2Printed->setVisible(false);
    } else if (tab == u"【临时打印】"_s) {
        nAdd2NoPrinted->setVisible(true);
        nAdd2Printed->setVisible(true);
        nAdd2TempPrint->setVisible(false);
        nDeleteSel->setVisible(false);
    }
}

// ---- deleting and adding ------------------------------------------------------------------------------------

void TfrmMutiPrint::btDelSelectClick()
{
    if (!gridEnabled())
        return;
    GridSelectedDelete(DBGrid1, ReceiverList::kTable, u"收件条目"_s, u"Num"_s, ReceiverList::kKey);
    // The reload follows whatever the outcome was, so the grid shows what is in the table even if
    // nothing was deleted.
    _btRefreashClick();
}

void TfrmMutiPrint::btDelListOutClick()
{
    if (!gridEnabled())
        return;
    GridDeleteCurrentList(DBGrid1);
    _btRefreashClick();
}

void TfrmMutiPrint::btClearClick()
{
    if (!gridEnabled())
        return;
    if (!prompts().askYesNo(u"提示：确认要【清空系统所有列表】的收件人吗？清除后流水ID后会重置，清除操作将无法恢复！"_s, QString()))
        return;
    // The list is closed before its table is emptied, so the grid does not go on holding rows that
    // are about to disappear. This happens after the user has agreed; a refusal leaves the list
    // open.
    closeList();
    try {
        ReceiverList::clear(openConnection());
    } catch (const DbError&) {
        inform(u"清空失败！"_s, u"确认"_s);
    }
    // Runs after a failed clearing as well, because the list was closed above and has to be opened
    // again.
    _btRefreashClick();
}

void TfrmMutiPrint::btFromExcelClick()
{
    // Calling an empty std::function throws, hence the test in addition to the busy check.
    if (gridEnabled() && importReceivers)
        importReceivers();
}

void TfrmMutiPrint::btFromStrClick()
{
    if (gridEnabled() && recogniseReceivers)
        recogniseReceivers(this);
}

void TfrmMutiPrint::btFromAddrClick()
{
    if (!gridEnabled())
        return;
    const std::unique_ptr<TPerson> picked = PartyPickers::fetchOnePerson(u"往来单位"_s, u"选择收件人资料"_s);
    if (!picked)
        return;
    TPersonKDD party;
    // Copies just the TPerson part of the picked party. What TPersonKDD adds keeps its initial
    // value, and the group and the time stamp are then set for the new entry.
    static_cast<TPerson&>(party) = *picked;
    party.setGroup(QString());
    party.setStampText(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    addReceiverAndGoods(&party);
}

void TfrmMutiPrint::btToExcelClick()
{
    if (gridEnabled())
        ExportGrid2Excel(DBGrid1, u"批量打印导出Excel"_s);
}

// ---- the fill panel -----------------------------------------------------------------------------------------

void TfrmMutiPrint::btFillColumnClick()
{
    if (!gridEnabled())
        return;
    if (!DBGrid1->isOpen()) {
        inform(u"列表为空，没法儿修改，加点批打收件人资料再试吧 :)"_s);
        return;
    }
    // The columns are offered before the panel is shown or hidden, and this needs an open list,
    // which was checked above.
    offerFillColumns(ReceiverList::kKey);
    panelModify->setVisible(!panelModify->isVisible());
    if (panelModify->isVisible()) {
        showMaximized();
        panelModify->adjustSize();
        panelModify->move(leftPanel->width() + 20, DBGrid1->y() + 100 + filterGroup->height());
        // The panel floats above the grid and is not part of a layout, so it is sized, placed and
        // brought to the front by hand.
        panelModify->raise();
    }
}

void TfrmMutiPrint::cbFieldChange()
{
    // Refills the first operand box for the chosen target: stored phrases come first when the
    // target has a dictionary, followed by the names of the columns.
    cbField1->clear();
    const QString target = cbField->currentText();
    QString dictionary;
    if (target == u"@备注"_s)
        dictionary = u"备注"_s;
    else if (target == u"@内件说明"_s || target == u"@物品内容"_s)
        dictionary = u"物品内容"_s;
    if (!dictionary.isEmpty()) {
        try {
            // The phrases are a convenience. If they cannot be read, the error is dropped and the
            // box still gets the column names.
            cbField1->addItems(TemplateRepository().dictionaryValues({dictionary}));
        } catch (const DbError&) {
        }
    }
    for (int i = 0; i < cbField->count(); ++i)
        cbField1->addItem(cbField->itemText(i));
    // Filling an empty box makes its first entry current. Blanking the text keeps that entry from
    // being taken as an operand the user did not choose.
    cbField1->setCurrentText(QString());
}

void TfrmMutiPrint::btModifyFieldClick()
{
    const QString target = fillTarget();
    if (target.isEmpty())
        return;
    // The trimmed operands go to both the question and the update, so what the user confirms is
    // what gets written.
    QStringList parts = operandTexts();
    for (QString& part : parts)
        part = trimText(part);
    if (!confirmFill(target, parts))
        return;
    const ReceiverList::FillResult result = ReceiverList::fill(openConnection(), target, parts);
    // A refusal takes precedence over an error when choosing the message. Either way the panel
    // stays open, so the operands can be corrected and tried again.
    if (!result.refusal.isEmpty() || !result.error.isEmpty()) {
        inform(result.refusal.isEmpty() ? result.error : result.refusal);
        return;
    }
    DBGrid1->refresh();
    if (result.changed <= 0)
        inform(u"没有修改任何记录或修改失败~"_s);
    else
        inform(QString::number(result.changed) + u"条收件人的【"_s + target + u"】修改成功！"_s);
    panelModify->hide();
}

// ---- printing -----------------------------------------------------------------------------------------------

void TfrmMutiPrint::GridFieldIndexAdjust()
{
    // Rebuilt before each print or preview, since the user may have moved or hidden columns. With
    // the order key, 目的地, hidden 备注, the map holds the key at 0 and 目的站 at 1, and columnSlot gives
    // -1 for 备注.
    m_columnIndex.clear();
    const QList<int> order = DBGrid1->columnsInOrder();
    for (int i = 0; i < order.size(); ++i) {
        QString name = DBGrid1->fieldName(order[i]);
        // The list calls this column 目的地 while the copying code asks for 目的站, so it is entered
        // under the second name.
        if (name == u"目的地"_s)
            name = u"目的站"_s;
        // The key column is entered even when hidden; other hidden columns are left out, which
        // keeps their values off the waybill.
        if (name.compare(ReceiverList::kKey, Qt::CaseInsensitive) == 0 || !DBGrid1->isColumnHidden(order[i]))
            m_columnIndex.insert(name, i);
    }
}

int TfrmMutiPrint::columnSlot(const QString& field) const
{
    return m_columnIndex.value(field, -1);
}

// Fills the waybill form from one stored row and returns whether that worked. GridFieldIndexAdjust
// must have run first, as an outdated map would copy hidden columns or skip shown ones. Problems
// other than a missing form are told to the user.
bool TfrmMutiPrint::SendToCheckByID(const QString& id)
{
    TfmCheckKDD* form = fmCheckKDD.data();
    if (!form)
        return false;
    if (id.isEmpty()) {
        inform(u"没有选中有效的记录~"_s);
        return false;
    }
    std::optional<QSqlRecord> row;
    try {
        // The row is read from the main database by id and not taken from the grid, so columns the
        // grid hides are still at hand.
        row = ReceiverList::row(AppCore::instance().database(), id);
    } catch (const DbError& e) {
        inform(u"错误，"_s + e.message());
        return false;
    }
    if (!row) {
        inform(u"调用错误，找不到记录，编号="_s + id);
        return false;
    }
    const auto value = [&row](const QString& column) { return row->value(column).toString(); };
    for (const ReceiverList::Copied& c : ReceiverList::receiverColumns()) {
        // Receiver columns are copied whether or not the grid shows them; the destination is the
        // exception and needs a slot above 0.
        if (c.column == u"目的站"_s && columnSlot(c.column) <= 0)
            continue;
        // Telephone and mobile are handed over together, along with whether the form shows a
        // separate mobile box, because the text for the telephone box depends on all three.
        const QString text = c.column == u"电话"_s
                                 ? ReceiverList::phoneText(value(u"电话"_s), value(u"手机"_s),
                                                           form->fieldShown(u"skrHandset"_s))
                                 : value(c.column);
        form->setFieldText(c.box, text);
        // Runs right after the city is in its box, before the remaining columns are copied, so the
        // form's response is based on this row's city.
        if (c.column == u"市"_s)
            form->zdSKRXSChange();
    }
    for (const ReceiverList::Copied& c : ReceiverList::shipmentColumns()) {
        // Shipment columns follow the grid: a slot of 0 or below, with -1 for hidden or absent,
        // leaves the box on the form untouched.
        if (columnSlot(c.column) <= 0)
            continue;
        if (c.column == u"金额大写1"_s) {
            form->setFieldText(c.box, ReceiverList::amountFigures(value(c.column)));
            // Called once the figures are in the box, so the form works on the amount of this row
            // and not on that of the row before.
            form->zdJEDX1Exit();
        } else {
            form->setFieldText(c.box, value(c.column));
        }
    }
    return true;
}

// Callers come here after a row has been copied into the form; when nothing was copied the form
// keeps its own waybill and its flags.
void TfrmMutiPrint::leaveAsNewWaybill(TfmCheckKDD* form)
{
    // The form shows a listed row now, not the waybill it had open: a later save must not overwrite that one.
    form->FCheckID = -1;
    form->FFromHistory = false;
    form->FSaved = false;
    form->setFormCaption();
}

void TfrmMutiPrint::btStartPrintClick()
{
    TfmCheckKDD* form = fmCheckKDD.data();
    if (!form || !DBGrid1->isOpen())
        return;
    btStartPrintAll->setEnabled(false);
    DBGrid1->setEnabled(false);
    // The destructor runs on each way out, an exception included, so the grid cannot stay disabled
    // and block the other handlers.
    struct Reenable {
        TfrmMutiPrint* self;
        ~Reenable()
        {
            self->DBGrid1->setEnabled(true);
            self->afterOpen();
        }
    } reenable{this};
    GridFieldIndexAdjust();
    const int count = DBGrid1->recordCount();
    const int idColumn = DBGrid1->fieldIndex(ReceiverList::kKey);
    int last = -1;
    // Rows are read from the grid by number while the batch runs, which works because the disabled
    // grid keeps the handlers here from reloading it. The second function supplies the text that
    // names a row by its id.
    const bool printed = printBillBatch(form, count, [this, form, idColumn, &last](int row) {
        // The flag is raised for just the copying, so the form can tell boxes filled by code from
        // boxes filled by the user.
        form->FLoading = true;
        const bool copied = SendToCheckByID(gridValueText(DBGrid1->value(row, idColumn)));
        form->FLoading = false;
        if (copied)
            last = row;
        return copied;
    }, [this, idColumn](int row) { return u"ID "_s + gridValueText(DBGrid1->value(row, idColumn)); });
    // A batch that printed nothing gave the form back as it was; one that printed leaves the last row shown, in
    // the form and as the list's current row. Nothing repaints while the batch runs, so the grid moves once.
    if (printed) {
        // A missing key column gives a negative index, which is raised to 0 so that the model
        // index stays valid.
        DBGrid1->setCurrentIndex(m_model->index(last, std::max(idColumn, 0)));
        leaveAsNewWaybill(form);
    }
}

void TfrmMutiPrint::nPrintSelClick()
{
    TfmCheckKDD* form = fmCheckKDD.data();
    if (!form || !DBGrid1->isOpen())
        return;
    GridFieldIndexAdjust();
    const QList<int> rows = DBGrid1->selectedRowsInOrder();
    const int idColumn = DBGrid1->fieldIndex(ReceiverList::kKey);
    QList<QString> ids;
    // The ids are collected up front, so the batch depends on this fixed list and not on the
    // selection, which could change meanwhile.
    for (int r : rows)
        ids << gridValueText(DBGrid1->value(r, idColumn));
    DBGrid1->disableControls();
    // Pairs with disableControls above and runs on each way out, so the grid is not left with its
    // updates held back.
    struct Resume {
        DbGrid* grid;
        ~Resume() { grid->enableControls(); }
    } resume{DBGrid1};
    int last = -1;
    const bool printed = printBillBatch(form, int(ids.size()), [this, form, &ids, &last](int k) {
        form->FLoading = true;
        const bool copied = SendToCheckByID(ids[k]);
        form->FLoading = false;
        if (copied)
            last = k;
        return copied;
    }, [&ids](int k) { return u"ID "_s + ids[k]; });
    if (printed) {
        // The batch counts positions in the id list, so the last one is mapped back to a grid row:
        // with rows 2, 5 and 9 selected and last at 1, the current row becomes 5. NoUpdate keeps
        // the user's selection.
        DBGrid1->selectionModel()->setCurrentIndex(m_model->index(rows[last], std::max(idColumn, 0)),
                                                  QItemSelectionModel::NoUpdate);
        leaveAsNewWaybill(form);
    }
}

void TfrmMutiPrint::N5Click()
{
    TfmCheckKDD* form = fmCheckKDD.data();
    if (!form || !DBGrid1->isOpen() || DBGrid1->recordCount() == 0)
        return;
    GridFieldIndexAdjust();
    // Without a current row the index is -1, and the first row is used instead.
    const int row = std::max(DBGrid1->currentIndex().row(), 0);
    if (SendToCheckByID(gridValueText(DBGrid1->value(row, DBGrid1->fieldIndex(ReceiverList::kKey)))))
        leaveAsNewWaybill(form);
    // The list steps aside so the waybill form can be seen. It is hidden and not deleted, so its
    // filter and column layout are still there when it is shown again.
    hide();
}

void TfrmMutiPrint::listClosed()
{
    // The connection lasts as long as the list is open; the next openConnection finds it closed
    // and opens it again.
    Db::close(kConnection);
}
