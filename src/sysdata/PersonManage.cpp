/*
 * Runs the address-book window: tree clicks, keywords, the one-column search and title clicks set
 * a shared filter and sort state, and one search routine turns that state into a query for the
 * grid. Commands that change records go back through that search or rebuild the tree, so counts
 * and groups follow the data. The window object outlives its showings: closing it closes the list,
 * and openers set the mode first, then call FormShow(), then show it modally. In select mode the
 * chosen row is copied into SelectedPerson before the window closes, because closing drops the
 * rows.
 */
#include "sysdata/PersonManage.h"

#include "core/AppCore.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "sysdata/PersonBook.h"
#include "sysdata/PersonInfo.h"
#include "sysdata/PersonSearch.h"
#include "widgets/DbGrid.h"
#include "widgets/ExportExcelForm.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/GridHelpers.h"
#include "widgets/GridRowClicks.h"
#include "widgets/Prompts.h"
#include "widgets/WrapRowLayout.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

// The QPointer turns null by itself when the window is destroyed, so instance() then returns null
// and create() builds a new window instead of handing out a dangling pointer.
static QPointer<Tfm_PersonManage> g_personManage;

// These captions double as keys: tree nodes are made from them and TreeView1Click() compares node
// texts with them. The first two also travel through edtZHType into the search filter as the kind,
// so a change of wording changes what is searched for, not just what is displayed.
static const QString kOwnUnit = QStringLiteral("我方单位");
static const QString kCounterparty = QStringLiteral("往来单位");
static const QString kByRegion = QStringLiteral("[按地区分组]");
static const QString kByGroup = QStringLiteral("[按其他分组]");
static const QString kTell = QStringLiteral("提示");

// The application's general error box, for errors no handler of the form expects.
static void showGeneralError(const QString& text)
{
    // Goes through prompts() rather than straight to QMessageBox, as the modal editors of this
    // form do.
    prompts().messageBox(text, QStringLiteral("错误"), PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

// The node's path: the texts from the root down, joined by "\".
static QString nodePath(const QTreeWidgetItem* item)
{
    // The walk runs upwards, so each text is put in front of those found before. A root yields its
    // own text alone, with no backslash.
    QStringList parts;
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        parts.prepend(i->text(0));
    return parts.join(QLatin1Char('\\'));
}

Tfm_PersonManage* Tfm_PersonManage::create()
{
    // The window is built without a parent, so no other widget deletes it; filter, sort order and
    // open panel carry over from one showing to the next.
    if (!g_personManage)
        g_personManage = new Tfm_PersonManage;
    return g_personManage;
}

Tfm_PersonManage* Tfm_PersonManage::instance()
{
    return g_personManage.data();
}

Tfm_PersonManage::Tfm_PersonManage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fm_PersonManage"));
    setWindowTitle(QStringLiteral("单位及客户资料管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // The Latin-1 name becomes the object name and the caption stays separate, so the wording of a
    // button can change without changing its name.
    auto button = [](const char* name, const QString& caption, QWidget* parent, const QString& hint = QString()) {
        return FormControls::namedButton(parent, QString::fromLatin1(name), caption, hint);
    };

    lbTitle = new QLabel(QStringLiteral("单位、客户资料管理"), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont big = lbTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbTitle->setFont(big);

    // The search line.
    auto* searchBar = new QFrame(this);
    searchBar->setObjectName(QStringLiteral("panelSearch"));
    Label2 = new QLabel(QStringLiteral("?查找关键字："), searchBar);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its clicks are picked up in eventFilter(); Label5 is
    // wired the same way.
    Label2->installEventFilter(this);
    KeyEdit = new QLineEdit(searchBar);
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    KeyEdit->setToolTip(QStringLiteral("默认查找单位、联系人、电话、手机、地址、助记码几项。"));
    KeyEdit->installEventFilter(this);
    btQur = button("btQur", QStringLiteral("查询(&C)"), searchBar);
    btShowAdv = button("btShowAdv", QStringLiteral("高级"), searchBar, QStringLiteral("高级查询"));
    btSelAll = button("btSelAll", QStringLiteral("全部(&A)"), searchBar);
    // Hidden on purpose: the field is storage for the current kind. A tree click fills it, a
    // keyword or one-column search empties it, and btInsertClick() and btClearAllClick() read it
    // to learn which kind they work on.
    edtZHType = new QLineEdit(searchBar);
    edtZHType->setObjectName(QStringLiteral("edtZHType"));
    edtZHType->hide();
    auto* searchLayout = new QHBoxLayout(searchBar);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(Label2);
    searchLayout->addWidget(KeyEdit, 1);
    searchLayout->addWidget(btQur);
    searchLayout->addWidget(btShowAdv);
    searchLayout->addWidget(btSelAll);

    panelAdv = new QFrame(this);
    panelAdv->setObjectName(QStringLiteral("panelAdv"));
    panelAdv->setFrameShape(QFrame::StyledPanel);
    Column1 = new QComboBox(panelAdv);
    Column1->setObjectName(QStringLiteral("Column1"));
    Column1->setMinimumContentsLength(10);
    // Watched for FocusIn, which fills the box late: the column names are not known until a list
    // has been opened.
    Column1->installEventFilter(this);
    EqualOrContain1 = new QComboBox(panelAdv);
    EqualOrContain1->setObjectName(QStringLiteral("EqualOrContain1"));
    EqualOrContain1->addItems({QStringLiteral("包含"), QStringLiteral("等于")});
    key1 = new QLineEdit(panelAdv);
    key1->setObjectName(QStringLiteral("key1"));
    key1->installEventFilter(this);
    btAdvQur = button("btAdvQur", QStringLiteral("精确查询"), panelAdv);
    auto* advLayout = new QHBoxLayout(panelAdv);
    advLayout->addWidget(Column1);
    advLayout->addWidget(EqualOrContain1);
    advLayout->addWidget(key1, 1);
    advLayout->addWidget(btAdvQur);
    panelAdv->hide();

    // The tree and the list side by side.
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Together with the ban on collapsing below, these limits let the splitter shrink the tree to
    // 5 pixels or widen it to 400, but not make it vanish.
    TreeView1->setMinimumWidth(5);
    TreeView1->setMaximumWidth(400);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The order is a contract: btSelAllClick() takes index 0 as the node for the whole list, and
    // rebuildTree() renames indexes 0 to 3 and fills 4 with regions and 5 with groups. A node
    // inserted in the middle would shift all of these.
    for (const QString& text : {PersonSearch::kAllGroups, kOwnUnit, kCounterparty, PersonSearch::kDefaultDrawerGroup,
                                kByRegion, kByGroup}) {
        auto* item = new QTreeWidgetItem(TreeView1, QStringList(text));
        m_roots << item;
    }

    auto* right = new QWidget(this);
    TabControl1 = new QTabBar(right);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->addTab(QStringLiteral("【") + PersonSearch::kAllGroups + QStringLiteral("】"));
    DBGrid1 = new DbGrid(right);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setBaseTable(PersonSearch::kTable, QStringLiteral("ID"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    // The colours are set for the inactive group too, so selected rows keep their highlight when
    // the focus moves to another field or window.
    QPalette pal = DBGrid1->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Highlight, QColor(12, 147, 220));
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
        pal.setColor(g, QPalette::Base, Qt::white);
        pal.setColor(g, QPalette::Text, Qt::black);
    }
    DBGrid1->setPalette(pal);
    m_clicks = new GridRowClicks(DBGrid1);
    // Double clicks and single clicks arrive through these two callbacks, not through signals of
    // the grid.
    m_clicks->onDoubleClick = [this] { DBGrid1DblClick(); };
    m_clicks->onClicked = [this](int row) { rowClicked(row); };
    // In the picker, Enter on a row chooses it as a double click does.
    DBGrid1->installEventFilter(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(TabControl1);
    rightLayout->addWidget(DBGrid1, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(TreeView1);
    splitter->addWidget(right);
    // Extra width goes to the list; the tree keeps its size when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 750});
    splitter->setChildrenCollapsible(false);

    // The command buttons.
    panelButtons = new QFrame(this);
    panelButtons->setObjectName(QStringLiteral("panelButtons"));
    btFirst = button("btFirst", QStringLiteral("|<"), panelButtons, QStringLiteral("第一条"));
    btLast = button("btLast", QStringLiteral(">|"), panelButtons, QStringLiteral("最后一条"));
    btInsert = button("btInsert", QStringLiteral("添 加"), panelButtons);
    btEdit = button("btEdit", QStringLiteral("修 改"), panelButtons);
    btDelete = button("btDelete", QStringLiteral("删除选中"), panelButtons);
    btRefresh = button("btRefresh", QStringLiteral("刷新(&R)"), panelButtons);
    // There is nothing to refresh yet; openList() enables the button after the first query that
    // succeeds.
    btRefresh->setEnabled(false);
    btSetDefault = button("btSetDefault", QStringLiteral("设为默认出票人"), panelButtons);
    btDeleteList = button("btDeleteList", QStringLiteral("删除列出"), panelButtons);
    btImprt = button("btImprt", QStringLiteral("Excel导入"), panelButtons);
    btExport = button("btExport", QStringLiteral("Excel导出"), panelButtons);
    btClose = button("btClose", QStringLiteral("关 闭(&X)"), panelButtons);
    Label5 = new QLabel(QStringLiteral("删除所有点击我->>"), panelButtons);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->installEventFilter(this);
    btClearAll = button("btClearAll", QStringLiteral("删除所有"), panelButtons, QStringLiteral("删除所有的帐户资料"));
    for (QPushButton* b : {btFirst, btLast})
        b->setFixedWidth(32);
    // One row where the window is wide enough, else rows of whole groups: every command stays in view.
    auto* buttonsLayout = new WrapRowLayout(panelButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->addGroup({btFirst, btLast});
    buttonsLayout->addGroup({btInsert, btEdit, btDelete, btRefresh});
    buttonsLayout->addGroup({btSetDefault, btDeleteList});
    buttonsLayout->addGroup({btImprt, btExport, btClose});
    buttonsLayout->addStretch();
    buttonsLayout->addGroup({Label5, btClearAll});

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 shows the selection count, panel 1 the size of the table, and panel 2 a fixed tip
    // that takes the remaining width.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusBar1->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    m_panels[0]->setMinimumWidth(120);
    m_panels[1]->setMinimumWidth(140);
    m_panels[2]->setText(QStringLiteral("【技巧】1.鼠标单击选中,双击选取;  2.按住Ctrl+点击，同时选中多个条目."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(lbTitle);
    layout->addWidget(searchBar);
    layout->addWidget(panelAdv);
    layout->addWidget(splitter, 1);
    layout->addWidget(panelButtons);
    layout->addWidget(StatusBar1);

    // Menus.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, void (Tfm_PersonManage::*slot)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    miSelect = item(PopupMenu1, "miSelect", QStringLiteral("选择该单位"), nullptr);
    miSelect->setEnabled(false);
    miInsert = item(PopupMenu1, "miInsert", QStringLiteral("添加新单位"), &Tfm_PersonManage::btInsertClick);
    miEdit = item(PopupMenu1, "miEdit", QStringLiteral("修改单位信息"), &Tfm_PersonManage::btEditClick);
    miDelete = item(PopupMenu1, "miDelete", QStringLiteral("删除该单位"), &Tfm_PersonManage::btDeleteClick);
    PopupMenu1->addSeparator();
    miRefresh = item(PopupMenu1, "miRefresh", QStringLiteral("【刷新】"), &Tfm_PersonManage::btRefreshClick);
    miSetDefault = item(PopupMenu1, "miSetDefault", QStringLiteral("设为默认出票人"), &Tfm_PersonManage::btSetDefaultClick);
    PopupMenu1->addSeparator();
    miSaveWidths = item(PopupMenu1, "miSaveWidths", QStringLiteral("【记住列宽】当前数据"), nullptr);
    connect(miSaveWidths, &QAction::triggered, this, [this] { GridColsWidthSave(DBGrid1, objectName()); });
    miColumns = item(PopupMenu1, "miColumns", QStringLiteral("【显示/隐藏】数据列"), nullptr);
    connect(miColumns, &QAction::triggered, this, [this] { GridColsConfigration(DBGrid1, objectName()); });
    // Runs on each opening of the menu, because the list may have emptied or the mode changed
    // since the last time.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &Tfm_PersonManage::updateMenus);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    miExpandAll = item(PopupMenu2, "miExpandAll", QStringLiteral("全部展开"), nullptr);
    connect(miExpandAll, &QAction::triggered, TreeView1, &QTreeWidget::expandAll);
    miCollapseAll = item(PopupMenu2, "miCollapseAll", QStringLiteral("全部关闭"), nullptr);
    connect(miCollapseAll, &QAction::triggered, TreeView1, &QTreeWidget::collapseAll);
    miTreeRefresh = item(PopupMenu2, "miTreeRefresh", QStringLiteral("【刷新】"), &Tfm_PersonManage::rebuildTree);
    miGroupHelp = item(PopupMenu2, "miGroupHelp", QStringLiteral("分组如何添加?"), nullptr);
    connect(miGroupHelp, &QAction::triggered, this, [] {
        const QString dq = QStringLiteral("\"");
        alert(QStringLiteral("分组无需添加，当有一个单位的分组属性设置为") + dq + QStringLiteral("分组A") + dq
                  + QStringLiteral("时，就会自动添加一个") + dq + QStringLiteral("分组A") + dq + QStringLiteral("的组。"),
              kTell);
    });

    // For scroll areas Qt reports this position in viewport coordinates, so it is mapped from the
    // viewport. Mapping from the widget itself would shift the menu by the height of the headers.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(TreeView1->viewport()->mapToGlobal(p)); });
    // itemClicked comes from the mouse alone. runSearch() and btSelAllClick() move the current
    // node themselves; with a signal for changes of the current item, those moves would start
    // another search.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfm_PersonManage::DBGrid1TitleClick);

    connect(btQur, &QPushButton::clicked, this, &Tfm_PersonManage::btQurClick);
    connect(btShowAdv, &QPushButton::clicked, this, &Tfm_PersonManage::btShowAdvClick);
    connect(btAdvQur, &QPushButton::clicked, this, &Tfm_PersonManage::btAdvQurClick);
    connect(btSelAll, &QPushButton::clicked, this, &Tfm_PersonManage::btSelAllClick);
    connect(btImprt, &QPushButton::clicked, this, &Tfm_PersonManage::btImprtClick);
    connect(btExport, &QPushButton::clicked, this, &Tfm_PersonManage::btExportClick);
    connect(btClose, &QPushButton::clicked, this, &Tfm_PersonManage::btCloseClick);
    connect(btInsert, &QPushButton::clicked, this, &Tfm_PersonManage::btInsertClick);
    connect(btEdit, &QPushButton::clicked, this, &Tfm_PersonManage::btEditClick);
    connect(btDelete, &QPushButton::clicked, this, &Tfm_PersonManage::btDeleteClick);
    connect(btRefresh, &QPushButton::clicked, this, &Tfm_PersonManage::btRefreshClick);
    connect(btSetDefault, &QPushButton::clicked, this, &Tfm_PersonManage::btSetDefaultClick);
    connect(btDeleteList, &QPushButton::clicked, this, &Tfm_PersonManage::btDeleteListClick);
    connect(btClearAll, &QPushButton::clicked, this, &Tfm_PersonManage::btClearAllClick);
    connect(btFirst, &QPushButton::clicked, this, &Tfm_PersonManage::btFirstClick);
    connect(btLast, &QPushButton::clicked, this, &Tfm_PersonManage::btLastClick);

    // Wide enough for the commands in one row; a smaller screen narrows it and the rows wrap.
    resize(qMax(900, sizeHint().width()), 560);
    // Has to stay last: it fills the tree roots and a status panel, which must exist by then.
    FormCreate();
}

Tfm_PersonManage::~Tfm_PersonManage() = default;

// Sets the starting state without opening a list; the grid stays closed until FormShow(). The
// order starts as DESC, so the first click on a column title gives ASC.
void Tfm_PersonManage::FormCreate()
{
    rebuildTree();
    m_sortColumn = QStringLiteral("全称");
    m_sortDirection = QStringLiteral("DESC");
    m_group = PersonSearch::kAllGroups;
    showTotalCount();
}

// SelectMode must be set before this call, since the hint and the default-drawer commands are
// adjusted to it here. The keyword is cleared, while group, kind and sort order remain from the
// previous showing.
void Tfm_PersonManage::FormShow()
{
    KeyEdit->clear();
    runSearch(SearchFrom::Other);
    lbTitle->setText(QStringLiteral("单位及客户资料管理(") + QString::number(listedRows()) + QLatin1Char(')'));
    DBGrid1->setToolTip(SelectMode ? QStringLiteral("鼠标双击选择指定的单位！") : QString());
    // A bill form waits on the picker: closing the bill forms would close the very form that waits.
    btSetDefault->setEnabled(!SelectMode);
    miSetDefault->setEnabled(!SelectMode);
    // The import is a hook that may be unset; the button is then greyed out, and btImprtClick()
    // tests the hook again before calling it.
    btImprt->setEnabled(bool(PartyPickers::importContacts));
    // A layout that can't be restored is no reason to keep the window from opening, so the failure
    // is swallowed.
    try {
        FormFaceLoad(this);
    } catch (const std::exception&) {
    }
}

// The base class lays the window out first. A narrower window can wrap the command buttons into
// more rows, so the least height is worked out again after a resize.
void Tfm_PersonManage::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    WrapRowLayout::keepLeastHeight(this);
}

// accept() and reject() both end here, so this is the common exit. Widths are saved while the
// query is still open, and QDialog::done() stands outside the try block so that a failed save
// can't keep the window open.
void Tfm_PersonManage::done(int result)
{
    try {
        GridColsWidthSave(DBGrid1, objectName());
        DBGrid1->closeDataSet();
        FormFaceSave(this);
    } catch (const std::exception&) {
    }
    QDialog::done(result);
}

QLabel* Tfm_PersonManage::statusPanel(int i) const
{
    return i >= 0 && i < 3 ? m_panels[i] : nullptr;
}

// A closed grid counts as zero rows, which lets callers ask after a failed search without testing
// for it.
int Tfm_PersonManage::listedRows() const
{
    return DBGrid1->isOpen() ? DBGrid1->dataSet()->rowCount() : 0;
}

int Tfm_PersonManage::selectedRows() const
{
    return int(DBGrid1->selectedRowsInOrder().size());
}

// Gives -1 for an empty or closed list. With rows but no current cell it falls back to row 0, so
// the commands that use currentID() then act on the first row.
int Tfm_PersonManage::currentRow() const
{
    if (listedRows() == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

int Tfm_PersonManage::currentID() const
{
    const int row = currentRow();
    // The ID column is looked up by name, not by position; a list without that field gives 0, the
    // same as a list without rows.
    const int column = DBGrid1->fieldIndex(QStringLiteral("ID"));
    if (row < 0 || column < 0)
        return 0;
    return DBGrid1->value(row, column).toInt();
}

// Two rows selected out of fifteen listed read "选中[2/15]条".
void Tfm_PersonManage::showSelectionCount()
{
    m_panels[0]->setText(QStringLiteral("选中[") + QString::number(selectedRows()) + QLatin1Char('/')
                         + QString::number(listedRows()) + QStringLiteral("]条"));
}

// Counts the whole table, whatever the filter shows: with 15 rows listed out of 120 this panel
// says 120.
void Tfm_PersonManage::showTotalCount()
{
    m_panels[1]->setText(QStringLiteral("系统共有[") + QString::number(Lookups().CountTableAllRows(PersonSearch::kTable))
                         + QStringLiteral("]条."));
}

// Replaces the grid's contents and restores the saved column widths. The callers here don't use
// the result; they read listedRows(), which is 0 after a failure.
bool Tfm_PersonManage::openList(const QString& sql, const QVariantList& values)
{
    // The anchor belongs to a row of the old list and would mean another record in the new one.
    m_clicks->resetAnchor();
    // A failed search leaves the list closed and says nothing.
    if (!DBGrid1->openQuery(AppCore::instance().database(), sql, values)) {
        DBGrid1->closeDataSet();
        return false;
    }
    DBGrid1->recordCount();
    btRefresh->setEnabled(true);
    GridColsWidthLoad(DBGrid1, objectName());
    return true;
}

// Single place that changes the panel, so the button's arrows stay in step with it: ">>" while
// shown, "<<" while hidden.
void Tfm_PersonManage::setAdvancedShown(bool shown)
{
    panelAdv->setVisible(shown);
    btShowAdv->setText(shown ? QStringLiteral(">>") : QStringLiteral("<<"));
}

// Collects the fields and the stored state into one filter and lists the result. Button drops the
// one-column search and folds its panel; Advanced uses the panel's column, mode and key; Other
// runs the plain search but leaves the panel and its text as they are.
void Tfm_PersonManage::runSearch(SearchFrom from)
{
    if (from == SearchFrom::Button) {
        setAdvancedShown(false);
        key1->clear();
    }
    // TreeView1Click() empties the group before it sets a new one, so an empty group here means no
    // restriction.
    if (m_group.isEmpty())
        m_group = PersonSearch::kAllGroups;

    PersonFilter filter;
    filter.key = KeyEdit->text();
    filter.kind = edtZHType->text();
    filter.group = m_group;
    filter.advanced = from == SearchFrom::Advanced;
    filter.advColumn = Column1->currentText();
    filter.advMode = EqualOrContain1->currentText();
    filter.advKey = key1->text();
    filter.sortColumn = m_sortColumn;
    filter.sortDirection = m_sortDirection;
    // A filter that restricts nothing is handed to btSelAllClick(), which resets the fields and
    // lists by itself. It doesn't call back into this method, so there is no loop. A one-column
    // search skips this test.
    if (!filter.advanced && PersonSearch::isUnfiltered(filter)) {
        btSelAllClick();
        return;
    }
    // Remembered for btRefreshClick() and btSetDefaultClick(), which repeat the same sort of
    // search. The branch above needs no such line because btSelAllClick() clears the flag itself.
    m_lastAdvanced = filter.advanced;
    // A search key looks through every kind.
    if (!filter.advanced && !trimText(filter.key).isEmpty())
        edtZHType->clear();
    // Marks the kind's node in the tree to match the list; setting the current item is no click
    // and starts no search.
    if (const QString kind = edtZHType->text(); !kind.isEmpty()) {
        if (QTreeWidgetItem* node = rootNamed(kind))
            TreeView1->setCurrentItem(node);
    }
    // No query means the filter can't be turned into a search: the list is closed and the counts
    // below then show zero rows.
    const std::optional<PersonQuery> q = PersonSearch::build(AppCore::instance().database(), filter);
    if (q)
        openList(q->sql, q->values);
    else
        DBGrid1->closeDataSet();
    showSelectionCount();
    showListedInTitle();
    // The form outlives its first showing: the total is counted again with every list.
    showTotalCount();
}

void Tfm_PersonManage::showListedInTitle()
{
    // The title's count follows what the list shows, whichever command set its wording.
    static const QRegularExpression count(QStringLiteral("\\(\\d+\\)$"));
    // With 5 rows listed, a title ending in "(12)" becomes one ending in "(5)". A title without a
    // trailing number, such as the first one set in the constructor, is left alone.
    QString title = lbTitle->text();
    if (title.contains(count))
        lbTitle->setText(title.replace(count, QLatin1Char('(') + QString::number(listedRows()) + QLatin1Char(')')));
}

void Tfm_PersonManage::btQurClick()
{
    runSearch(SearchFrom::Button);
}

// Needs both a column and a key and puts the focus on whichever is missing. The trimmed key is
// written back into the field, so a key of blanks counts as empty and the user sees what is
// searched for.
void Tfm_PersonManage::btAdvQurClick()
{
    edtZHType->clear();
    key1->setText(trimText(key1->text()));
    if (Column1->currentText().isEmpty()) {
        alert(QStringLiteral("请选择要查询的列."), kTell);
        Column1->setFocus();
        return;
    }
    if (key1->text().isEmpty()) {
        alert(QStringLiteral("请输入精确查询的关键字"), kTell);
        key1->setFocus();
        return;
    }
    runSearch(SearchFrom::Advanced);
}

// Clears keyword, kind, group and the one-column search but keeps the sort order. It serves the
// button and also runSearch() when the filter restricts nothing.
void Tfm_PersonManage::btSelAllClick()
{
    key1->clear();
    edtZHType->clear();
    KeyEdit->clear();
    setAdvancedShown(false);
    m_group = PersonSearch::kAllGroups;
    m_lastAdvanced = false;
    TreeView1->setCurrentItem(m_roots.value(0));
    const PersonQuery q = PersonSearch::selectAll(AppCore::instance().database(), m_sortColumn, m_sortDirection);
    openList(q.sql, q.values);
    lbTitle->setText(QStringLiteral("单位及客户资料管理(") + QString::number(listedRows()) + QLatin1Char(')'));
    showTotalCount();
    showSelectionCount();
}

void Tfm_PersonManage::btShowAdvClick()
{
    // isHidden() looks at the panel's own flag, while isVisible() would also be false whenever the
    // window itself is not shown.
    setAdvancedShown(panelAdv->isHidden());
}

// Fills the box once, from the fields of the open list, and does nothing later because the entries
// stay. It needs the panel shown and a list open.
void Tfm_PersonManage::fillColumnList()
{
    if (Column1->count() > 0 || panelAdv->isHidden() || !DBGrid1->isOpen())
        return;
    QStringList names;
    for (int c = 0; c < DBGrid1->dataSet()->columnCount(); ++c)
        names << DBGrid1->fieldName(c);
    Column1->addItems(PersonSearch::advancedColumns(names));
    // Adding to an empty combo box selects the first entry; -1 undoes that, so btAdvQurClick()
    // asks for a column until the user picks one.
    Column1->setCurrentIndex(-1);
}

void Tfm_PersonManage::btImprtClick()
{
    if (PartyPickers::importContacts)
        PartyPickers::importContacts();
}

void Tfm_PersonManage::btExportClick()
{
    ExportGrid2Excel(DBGrid1, QStringLiteral("单位信息导出"));
}

void Tfm_PersonManage::btCloseClick()
{
    reject();
}

// Opens the editor blank, with the kind and group being viewed filled in as a start. The presets
// come after btClearClick(), and the names of the two fixed nodes are not passed on as a group.
void Tfm_PersonManage::btInsertClick()
{
    Tfrm_PersonInfo* editor = Tfrm_PersonInfo::create();
    editor->edtID->clear();
    editor->btClearClick();
    if (edtZHType->text() == kOwnUnit)
        editor->cbAcountType->setCurrentText(kOwnUnit);
    if (!m_group.isEmpty() && m_group != PersonSearch::kDefaultDrawerGroup && m_group != PersonSearch::kAllGroups)
        editor->edtGroup->setEditText(m_group);
    editor->OpenedFromList = true;
    editor->FormShow();
    prompts().execModal(editor);
    // execModal() returns when the editor closes; a party saved there may bring a new region or
    // group into the tree.
    rebuildTree();
}

void Tfm_PersonManage::btEditClick()
{
    if (listedRows() == 0) {
        alert(QStringLiteral("没有单位可修改，请先选中一个要修改的单位！"), kTell);
        return;
    }
    Tfrm_PersonInfo* editor = Tfrm_PersonInfo::create();
    if (const int id = currentID(); id > 0)
        editor->edtID->setText(QString::number(id));
    // The record is loaded before the editor is shown, so a database error ends in a message and
    // not in a half-filled form.
    try {
        editor->btLoadByIDClick();
    } catch (const DbError& e) {
        showGeneralError(e.message());
        return;
    }
    editor->OpenedFromList = true;
    editor->FormShow();
    prompts().execModal(editor);
    rebuildTree();
}

void Tfm_PersonManage::btDeleteClick()
{
    GridSelectedDelete(DBGrid1, PersonSearch::kTable, QStringLiteral("单位信息"), QString(), QStringLiteral("ID"));
    // The list is searched again whatever the outcome of the deletion, which also updates the
    // counts and the groups in the tree.
    btRefreshClick();
}

void Tfm_PersonManage::btDeleteListClick()
{
    GridDeleteCurrentList(DBGrid1);
    btRefreshClick();
}

void Tfm_PersonManage::btClearAllClick()
{
    // Read before anything else runs, since the refresh at the end can empty the field. The same
    // value goes into the warning and into the deletion, so the user confirms the kind that is
    // then passed on.
    const QString kind = edtZHType->text();
    if (!alert(QStringLiteral("警告:此操作将删除所有") + kind
                   + QStringLiteral("的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？"),
               QStringLiteral("确认"), true))
        return;
    try {
        // The list lets go of its rows before they are deleted.
        DBGrid1->closeDataSet();
        PersonBook::deleteParties(AppCore::instance().database(), kind);
    } catch (const DbError&) {
        alert(QStringLiteral("清空失败！"), QStringLiteral("确认"));
    }
    // Runs after a failure as well: the list was closed before the deletion and has to be opened
    // again.
    btRefreshClick();
}

// Repeats the last sort of search, keyword or one-column, with the current fields. The title is
// set after the search because it quotes the new row count.
void Tfm_PersonManage::btRefreshClick()
{
    runSearch(m_lastAdvanced ? SearchFrom::Advanced : SearchFrom::Other);
    lbTitle->setText(QStringLiteral("单位、客户管理(") + QString::number(listedRows()) + QLatin1Char(')'));
    showTotalCount();
    rebuildTree();
}

// Stores the current row as default drawer, then replaces the copy held in AppCore, and only then
// lists again. When bill forms are open they are closed along with this window, as they were
// started with the former drawer.
void Tfm_PersonManage::btSetDefaultClick()
{
    // The button is disabled in select mode too; the test also covers direct calls of this public
    // method.
    if (SelectMode)
        return;
    if (listedRows() == 0) {
        alert(QStringLiteral("没有单位资料可设置，请先选中一个要设置的单位资料！"), kTell);
        return;
    }
    try {
        PersonBook::setDefaultDrawer(AppCore::instance().database(), currentID());
    } catch (const DbError& e) {
        showGeneralError(e.message());
        return;
    }
    alert(QStringLiteral("默认出票人设置成功！"), kTell);
    AppCore::instance().defaultDrawer = TPerson::loadDefaultDrawer();
    runSearch(m_lastAdvanced ? SearchFrom::Advanced : SearchFrom::Other);
    if (PartyPickers::billFormsOpen && PartyPickers::billFormsOpen()) {
        alert(QStringLiteral("默认出票人已经修改，请重新填开票据！"), kTell);
        if (PartyPickers::closeAllBillForms)
            PartyPickers::closeAllBillForms();
        reject();
    }
}

void Tfm_PersonManage::btFirstClick()
{
    if (listedRows() == 0)
        return;
    const QModelIndex first = DBGrid1->model()->index(0, 0);
    // NoUpdate moves the current row without touching the selection, so rows picked with Ctrl stay
    // selected. currentRow() does follow the move, so an edit started next opens this row.
    DBGrid1->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    DBGrid1->scrollTo(first);
}

void Tfm_PersonManage::btLastClick()
{
    const int rows = listedRows();
    if (rows == 0)
        return;
    // Rows count from zero: in a list of 15 the last one is index 14.
    const QModelIndex last = DBGrid1->model()->index(rows - 1, 0);
    DBGrid1->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    DBGrid1->scrollTo(last);
}

// Widens or narrows the window by 120 pixels. With btClearAll at x 800 a width of 900 is below 920
// and grows to 1020; with it at x 700 the same width is not below 820 and shrinks to 780.
void Tfm_PersonManage::Label5Click()
{
    if (isMaximized())
        return;
    if (width() < btClearAll->x() + 120)
        resize(width() + 120, height());
    else
        resize(width() - 120, height());
}

void Tfm_PersonManage::Label2Click()
{
    // The help shown here is the keyword field's own hint, so the two texts can't drift apart.
    alert(KeyEdit->toolTip(), kTell);
}

// Searches the top level alone, by exact text, and gives null when no root matches.
QTreeWidgetItem* Tfm_PersonManage::rootNamed(const QString& text) const
{
    for (QTreeWidgetItem* root : m_roots) {
        if (root->text(0) == text)
            return root;
    }
    return nullptr;
}

// Turns the clicked node into filter fields: a kind goes to edtZHType, a region to the keyword and
// a group to m_group. The former filter is emptied first, so clicks don't add up. The node for the
// whole list sets nothing, which runSearch() reads as no restriction.
void Tfm_PersonManage::TreeView1Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    const QString text = node->text(0);
    const QString path = nodePath(node);
    KeyEdit->clear();
    key1->clear();
    m_group.clear();
    edtZHType->clear();
    if (text == kOwnUnit || text == kCounterparty)
        edtZHType->setText(text);
    if (text == PersonSearch::kDefaultDrawerGroup)
        m_group = PersonSearch::kDefaultDrawerGroup;
    // These two nodes are headings for their children: a click on one leaves the list and the tab
    // caption as they were.
    if (text == kByRegion || text == kByGroup)
        return;
    QTreeWidgetItem* top = node;
    while (top->parent())
        top = top->parent();
    if (top != node && top->text(0) == kByRegion) {
        QString key = path;
        // Cuts the heading and its backslash: "[按地区分组]\广东" leaves "广东", which is then searched as
        // an ordinary keyword. The extra 1 in the length is the backslash.
        key.replace(key.indexOf(kByRegion + QLatin1Char('\\')), kByRegion.size() + 1, QString());
        KeyEdit->setText(key);
    } else if (top != node && top->text(0) == kByGroup) {
        // The same cut for groups: "[按其他分组]\分组A" leaves "分组A", which becomes the group filter and
        // not a keyword.
        QString group = path;
        group.remove(kByGroup + QLatin1Char('\\'));
        m_group = group;
    }
    TabControl1->setTabText(0, QStringLiteral("【") + path + QStringLiteral("】"));
    runSearch(SearchFrom::Button);
}

// Renews the fixed captions and replaces the children under the region and group headings. The
// filter isn't held in the nodes, so it survives even when the clicked node is deleted here.
void Tfm_PersonManage::rebuildTree()
{
    const QStringList fixed = {PersonSearch::kAllGroups, kOwnUnit, kCounterparty, PersonSearch::kDefaultDrawerGroup};
    for (int i = 0; i < fixed.size(); ++i)
        m_roots[i]->setText(0, fixed[i]);
    auto fill = [](QTreeWidgetItem* root, const QStringList& names) {
        // takeChildren() hands the old nodes over to the caller, so they must be deleted here; the
        // new ones belong to the root passed to their constructor.
        qDeleteAll(root->takeChildren());
        for (const QString& n : names)
            new QTreeWidgetItem(root, QStringList(n));
    };
    fill(m_roots[4], PartyPickers::loadPersonTableProvinceList());
    fill(m_roots[5], PartyPickers::loadPersonTableGroupList());
    TreeView1->expandAll();
}

// Acts on the grid's current row. With no rows the list mode still calls btEditClick(), for its
// message that there is nothing to edit, while the picker stays silent.
void Tfm_PersonManage::DBGrid1DblClick()
{
    const int row = currentRow();
    if (row < 0) {
        if (!SelectMode)
            btEditClick();
        return;
    }
    if (!SelectedPerson)
        SelectedPerson = std::make_unique<TPerson>();
    // The party is read in full before accept(), since accept() ends in done(), which closes the
    // list; afterwards the ID could no longer be taken from the grid.
    SelectedPerson->setID(currentID());
    SelectedPerson->reload();
    if (SelectMode)
        accept();
    else
        btEditClick();
}

void Tfm_PersonManage::DBGrid1TitleClick(int column)
{
    const QString field = DBGrid1->fieldName(column);
    if (field.isEmpty())
        return;
    m_sortColumn = field;
    // The direction flips whichever column is clicked: from 全称 DESC a click on ID gives ID ASC,
    // and a click back on 全称 gives 全称 DESC.
    m_sortDirection = m_sortDirection == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // As a Button search this folds the one-column panel and empties its key, so the sorted list
    // follows keyword, kind and group.
    runSearch(SearchFrom::Button);
}

void Tfm_PersonManage::DBGrid1MouseUp(int row, Qt::KeyboardModifiers modifiers)
{
    // Row numbers past the end of the list are dropped, which also covers a closed list with its
    // zero rows.
    if (row < listedRows())
        m_clicks->clickRow(row, modifiers);
}

void Tfm_PersonManage::rowClicked(int row)
{
    // The name is found by field name; without that column the title ends after the colon.
    const int nameColumn = DBGrid1->fieldIndex(QStringLiteral("全称"));
    const QString name = nameColumn >= 0 ? DBGrid1->value(row, nameColumn).toString() : QString();
    setWindowTitle((SelectMode ? QStringLiteral("选择单位-当前选中:") : QStringLiteral("单位、客户管理-当前选中:")) + name);
    showSelectionCount();
}

void Tfm_PersonManage::updateMenus()
{
    const bool rows = listedRows() > 0;
    miEdit->setEnabled(rows);
    miDelete->setEnabled(rows);
    // The same rule as for the button in FormShow(), plus the need for at least one row.
    miSetDefault->setEnabled(rows && !SelectMode);
}

// Handles the clicks and keys for which the watched widgets have no signal connected. True means
// the event is used up; the rest goes on to QDialog.
bool Tfm_PersonManage::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == Label5 || watched == Label2) && type == QEvent::MouseButtonRelease) {
        if (watched == Label5)
            Label5Click();
        else
            Label2Click();
        return true;
    }
    if (watched == KeyEdit || watched == key1) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (watched == KeyEdit)
                    btQurClick();
                else
                    btAdvQurClick();
                // Enter must stop here: passed on, it could reach the dialog and press its default
                // button as well.
                return true;
            }
        } else if (type == QEvent::MouseButtonDblClick && watched == KeyEdit) {
            KeyEdit->selectAll();
            return true;
        }
    }
    if (watched == DBGrid1 && type == QEvent::KeyPress && SelectMode) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a row the key is passed on, so Enter in an empty picker does not choose
        // anything.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentRow() >= 0) {
            DBGrid1DblClick();
            return true;
        }
    }
    // Fills the box before it handles the focus itself, and lets the event go on so that the box
    // still reacts as usual.
    if (watched == Column1 && type == QEvent::FocusIn)
        fillColumnList();
    return QDialog::eventFilter(watched, event);
}
