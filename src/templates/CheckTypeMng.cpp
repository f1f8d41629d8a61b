/*
 * Runs the modal dialog that lists bill templates and lets the user make them default, common or
 * hidden, or delete, clone and rename them. open() keeps a single dialog, hands it a template id
 * and shows it. Most handlers take template ids from the grid's rows, write through
 * TemplateRepository and then rebuild the list, either directly or by switching the tab. refresh()
 * is the hub: it reopens the list's own connection, queries by tab, kind and key, and sets which
 * buttons are enabled. The context menu copies those states when it opens, and done() closes the
 * connection.
 */
#include "templates/CheckTypeMng.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/MainCommands.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "templates/ImageShow.h"
#include "widgets/DbGrid.h"
#include "widgets/FormControls.h"
#include "widgets/FormFace.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;
using ListTab = TemplateRepository::ListTab;

// Becomes null by itself when the dialog is deleted on closing, so open() knows to build a new
// one.
static QPointer<TfrmCheckTypeMng> g_checkTypeMng;

// Called with true to import and false to export. FormCreate() looks at it once per dialog, so it
// has to be set before the dialog is built for the import commands to be enabled.
std::function<void(bool)> TfrmCheckTypeMng::openPackages;

using FormControls::namedAction;
using FormControls::namedButton;

namespace {

// The first entry of the kind box. refresh() and kindChosen() recognise it by its text and treat
// it as no kind filter.
const QString kAllKinds = u"所有模板种类"_s;
// Name of the list's own database connection. It stays registered after the dialog closes, and the
// next refresh() reopens it.
const QString kConnection = u"templateManage"_s;

} // namespace

// Builds the widgets, then connects them, then calls FormCreate(), which needs both. No list is
// loaded here; that waits for FormShow(), when open() has stored the template id.
TfrmCheckTypeMng::TfrmCheckTypeMng(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmCheckTypeMng"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"票据模板管理"_s);
    auto* main = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(u"TabControl1"_s);
    for (const QString& tab : {u"所有可用模板"_s, u"常用的模板"_s, u"默认的模板"_s, u"隐藏的模板"_s})
        TabControl1->addTab(tab);
    main->addWidget(TabControl1);
    cbCheckTypeFirstName = new QComboBox(this);
    cbCheckTypeFirstName->setObjectName(u"cbCheckTypeFirstName"_s);
    edtKey = new QLineEdit(this);
    edtKey->setObjectName(u"edtKey"_s);
    btRefresh = namedButton(this, u"btRefresh"_s, u"过滤模板(&F)"_s);
    btALL = namedButton(this, u"btALL"_s, u"全部模板列表"_s);
    btSearch = namedButton(this, u"btSearch"_s, u"查询"_s);
    filter->addWidget(cbCheckTypeFirstName);
    filter->addWidget(btRefresh);
    filter->addWidget(edtKey);
    filter->addWidget(btSearch);
    filter->addWidget(btALL);
    main->addLayout(filter);

    auto* body = new QHBoxLayout;
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter() turn wheel events on the grid into moves of the current row.
    DBGrid1->installEventFilter(this);
    body->addWidget(DBGrid1, 1);
    auto* side = new QVBoxLayout;
    btSetToDefault = namedButton(this, u"btSetToDefault"_s, u"设置为【默认票据模板】"_s);
    btSet2Common = namedButton(this, u"btSet2Common"_s, u"设置为【常用】票据模板"_s);
    btNoCommon = namedButton(this, u"btNoCommon"_s, u"从常用模板【移出】(&M)"_s);
    btHide = namedButton(this, u"btHide"_s, u"【隐藏选中】票据模版(&H)"_s);
    btShow = namedButton(this, u"btShow"_s, u"【启用】选中票据模版(&H)"_s);
    btDelete = namedButton(this, u"btDelete"_s, u"【删除选中】票据模板(&K)"_s);
    btImportTMP = namedButton(this, u"btImportTMP"_s, u"外部【导入】模板"_s);
    btExportTMP = namedButton(this, u"btExportTMP"_s, u"模板导出"_s);
    btClose = namedButton(this, u"btClose"_s, u"  关   闭 (&X)"_s);
    for (QPushButton* b : {btSetToDefault, btSet2Common, btNoCommon, btHide, btShow, btDelete, btImportTMP, btExportTMP})
        side->addWidget(b);
    // Both start hidden. FormCreate() shows the import button again, while the export button stays
    // hidden like its menu action.
    btImportTMP->hide();
    btExportTMP->hide();
    side->addStretch(1);
    lbMore = new QLabel(u"<a href=\"#\">更多模板到棠鹭网站下载或定制>></a>"_s, this);
    lbMore->setObjectName(u"lbMore"_s);
    lbShop = new QLabel(u"<a href=\"#\">棠鹭提供更多票据模板的下载与定制服务，点此进入棠鹭网店>></a>"_s, this);
    lbShop->setObjectName(u"lbShop"_s);
    lbShop->setWordWrap(true);
    side->addWidget(lbMore);
    side->addWidget(lbShop);
    side->addWidget(btClose);
    body->addLayout(side);
    main->addLayout(body, 1);
    main->addWidget(new QLabel(u"【技巧提示】1、按住Ctrl+鼠标左击 可同时选中多个模板;"_s, this));
    main->addWidget(new QLabel(u"2、模板列表支持右键菜单操作。"_s, this));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    nDefault = namedAction(PopupMenu1, u"nDefault"_s, u"设为默认模板"_s);
    nCommon = namedAction(PopupMenu1, u"nCommon"_s, u"设为常用模板"_s);
    nNoCommon = namedAction(PopupMenu1, u"nNoCommon"_s, u"移出常用模板"_s);
    PopupMenu1->addSeparator();
    nHide = namedAction(PopupMenu1, u"nHide"_s, u"隐藏模板-停用"_s);
    nShowing = namedAction(PopupMenu1, u"nShowing"_s, u"启用模板-不隐藏"_s);
    nDelete = namedAction(PopupMenu1, u"nDelete"_s, u"删除选中模板"_s);
    PopupMenu1->addSeparator();
    nCloneTemplate = namedAction(PopupMenu1, u"nCloneTemplate"_s, u"克隆为新模板"_s);
    N1 = namedAction(PopupMenu1, u"N1"_s, u"模板重命名"_s);
    nProperty = namedAction(PopupMenu1, u"nProperty"_s, u"模板设计"_s);
    PopupMenu1->addSeparator();
    nImport = namedAction(PopupMenu1, u"nImport"_s, u"导入模板"_s);
    nExport = namedAction(PopupMenu1, u"nExport"_s, u"导出模板"_s);
    nExport->setVisible(false);
    nRefresh = namedAction(PopupMenu1, u"nRefresh"_s, u"刷新"_s);

    connect(btRefresh, &QPushButton::clicked, this, [this] { refresh(); });
    connect(nRefresh, &QAction::triggered, this, [this] { refresh(); });
    connect(btALL, &QPushButton::clicked, this, [this] { btALLClick(); });
    connect(btSearch, &QPushButton::clicked, this, [this] { btSearchClick(); });
    connect(edtKey, &QLineEdit::returnPressed, this, [this] { btSearchClick(); });
    // Connected after the tabs were added: the first addTab() makes a tab current and emits this
    // signal, which would run refresh() before the grid exists.
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { refresh(); });
    // activated comes from the user's choice alone, so the setCurrentIndex() calls in refresh()
    // and btALLClick() do not run this handler.
    connect(cbCheckTypeFirstName, &QComboBox::activated, this, [this] {
        // Dropped first, or refresh() would put the box back to the kind of the template the
        // dialog was opened for.
        FCheckTypeID = 0;
        kindChosen();
        refresh();
    });
    // Buttons with their menu twins. Entry i belongs to entry i of commands below, so both arrays
    // must keep the same order: index 3 joins btHide and nHide to btHideClick().
    const std::pair<QPushButton*, QAction*> pairs[] = {
        {btSetToDefault, nDefault}, {btSet2Common, nCommon}, {btNoCommon, nNoCommon}, {btHide, nHide},
        {btShow, nShowing},         {btDelete, nDelete},     {btImportTMP, nImport},  {btExportTMP, nExport},
    };
    const std::function<void()> commands[] = {
        [this] { btSetToDefaultClick(); }, [this] { btSet2CommonClick(); }, [this] { btNoCommonClick(); },
        [this] { btHideClick(); },         [this] { btShowClick(); },       [this] { btDeleteClick(); },
        [this] { btImportTMPClick(); },    [this] { btExportTMPClick(); },
    };
    // The 8 is the length of both arrays; a new pair needs a new command and a higher bound.
    for (int i = 0; i < 8; ++i) {
        connect(pairs[i].first, &QPushButton::clicked, this, commands[i]);
        connect(pairs[i].second, &QAction::triggered, this, commands[i]);
    }
    connect(nCloneTemplate, &QAction::triggered, this, [this] { nCloneTemplateClick(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(nProperty, &QAction::triggered, this, [this] { nPropertyClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { close(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // The menu's enabled states are stale until updateMenu() copies them, so that comes before the
    // popup.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateMenu();
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    connect(lbMore, &QLabel::linkActivated, this, [] { MainCommands::run(u"updates"_s); });
    FormControls::siteLink(lbMore);
    connect(lbShop, &QLabel::linkActivated, this, [this] { shopAddressClick(); });
    FormCreate();
}

TfrmCheckTypeMng::~TfrmCheckTypeMng() = default;

// Null while no dialog exists.
TfrmCheckTypeMng* TfrmCheckTypeMng::instance()
{
    return g_checkTypeMng;
}

// A positive id makes the first list show that template's kind; with 0 the kind box is left alone.
// FormShow() is called by hand before the modal loop, so the list is filled when the dialog
// appears.
void TfrmCheckTypeMng::open(int checkTypeId)
{
    if (!g_checkTypeMng)
        g_checkTypeMng = new TfrmCheckTypeMng;
    g_checkTypeMng->FCheckTypeID = checkTypeId;
    g_checkTypeMng->FormShow();
    prompts().execModal(g_checkTypeMng);
}

void TfrmCheckTypeMng::FormCreate()
{
    resize(900, 600);
    // Added before the sorted kinds so that it holds index 0, which btALLClick() selects to drop
    // the filter.
    cbCheckTypeFirstName->addItem(kAllKinds);
    try {
        // If the kinds cannot be read, the box keeps the all-kinds entry alone and the dialog
        // still opens.
        QStringList kinds = TemplateRepository().kinds();
        kinds.sort();
        cbCheckTypeFirstName->addItems(kinds);
    } catch (const std::exception&) {
    }
    cbCheckTypeFirstName->setCurrentIndex(0);
    // The shop's address is a setting; without one there is nothing to click.
    lbShop->setVisible(!AppCore::instance().userIni().readString(u"Config"_s, u"ShopAddress"_s).trimmed().isEmpty());
    const bool packages = bool(openPackages);
    btImportTMP->setVisible(true);
    btImportTMP->setEnabled(packages);
    nImport->setEnabled(packages);
}

// Lists first: refresh() sets column widths and the window title, and running it after
// FormFaceLoad() could overwrite what that applied.
void TfrmCheckTypeMng::FormShow()
{
    refresh();
    FormFaceLoad(this);
}

void TfrmCheckTypeMng::refresh()
{
    // A connection of its own, reopened, so changes made on the main connection are seen.
    DBGrid1->closeDataSet();
    QSqlDatabase db;
    try {
        const QString file = AppCore::instance().database().databaseName();
        // The first call registers the connection; later ones fetch it unopened and set the file
        // name again, so the list follows the main database if its file has changed.
        if (!QSqlDatabase::contains(kConnection)) {
            db = Db::open(kConnection, file);
        } else {
            db = QSqlDatabase::database(kConnection, false);
            db.close();
            db.setDatabaseName(file);
            if (db.open())
                Db::setUpOpened(db);
        }
    } catch (const std::exception& e) {
        // The grid was closed above, so the list stays empty, while the title, the button states
        // and the typed key keep their former values.
        prompts().inform(u"模板列表失败:Error="_s + QString::fromUtf8(e.what()));
        return;
    }
    if (FCheckTypeID > 0) {
        try {
            const std::optional<TemplateRecord> r = TemplateRepository(db, AppCore::instance().runPath()).load(FCheckTypeID);
            // Gives -1 when the template no longer exists or its kind is not in the box; the
            // current filter then stays.
            const int at = r ? cbCheckTypeFirstName->findText(r->kind()) : -1;
            if (at >= 0)
                cbCheckTypeFirstName->setCurrentIndex(at);
            // Selecting an entry by code does not emit activated, so the button captions are
            // brought in line here.
            kindChosen();
            // Only the first list after opening is preselected.
            FCheckTypeID = 0;
        } catch (const std::exception&) {
        }
    }
    const QString kind = cbCheckTypeFirstName->currentText();
    // Tab positions are used directly as ListTab values, here and in the handlers that switch
    // tabs, so the tabs must be added in the enum's order. The bounds turn an index of -1, no
    // current tab, into 0.
    const auto tab = ListTab(qBound(0, TabControl1->currentIndex(), 3));
    // The all-kinds entry is passed as an empty kind, not as its caption.
    const TemplateRepository::ListQuery list =
        TemplateRepository::managementList(tab, kind == kAllKinds ? QString() : kind, trimText(edtKey->text()));
    if (!DBGrid1->openQuery(db, list.sql, list.values)) {
        prompts().inform(u"模板列表失败:Error="_s + DBGrid1->lastError());
    } else {
        // At least wide enough for the title and the values listed.
        const int widths[] = {35, 200, 30, 30, 50};
        // Each column takes the largest of its minimum, its title's width and its contents' width.
        // With a minimum of 200, a title of 90 and contents of 260, column 1 becomes 260 wide. The
        // cast is needed because QTableView makes sizeHintForColumn() protected, while its base
        // class leaves it public.
        for (int c = 0; c < 5; ++c)
            DBGrid1->setColumnWidth(c, std::max({widths[c], DBGrid1->horizontalHeader()->sectionSizeHint(c),
                                                 static_cast<QAbstractItemView*>(DBGrid1)->sizeHintForColumn(c)}));
        // Hidden from view but still part of the query's result.
        DBGrid1->setColumnHidden(DBGrid1->fieldIndex(u"TypeFirstName"_s), true);
    }
    setWindowTitle(cbCheckTypeFirstName->currentText() + u"模板管理(查询"_s + QString::number(listedRows()) + u"个)"_s);
    // Which commands make sense for the templates of one tab.
    struct States {
        bool def, common, ordinary, hide, show, del;
    };
    // One row per tab, in ListTab order. On the hidden tab, index 3, default, common, enable and
    // delete are on, while moving out of common and hiding are off. On the default tab, index 2,
    // all six are off.
    static const States states[] = {
        {true, true, false, true, false, true},
        {true, false, true, true, false, true},
        {false, false, false, false, false, false},
        {true, true, false, false, true, true},
    };
    const States& s = states[int(tab)];
    btSetToDefault->setEnabled(s.def);
    btSet2Common->setEnabled(s.common);
    btNoCommon->setEnabled(s.ordinary);
    btHide->setEnabled(s.hide);
    btShow->setEnabled(s.show);
    btDelete->setEnabled(s.del);
    // A key filters one list only: the next refresh, for instance by a tab change, starts with an
    // empty key.
    edtKey->clear();
}

// Puts the chosen kind into the captions of the default and common buttons, or a general word when
// no single kind is chosen.
void TfrmCheckTypeMng::kindChosen()
{
    const QString kind = cbCheckTypeFirstName->currentText();
    const bool all = kind.isEmpty() || kind == kAllKinds;
    btSetToDefault->setText(u"设置为【默认】"_s + (all ? u"模板"_s : kind));
    btSet2Common->setText(u"设置为【常用】"_s + (all ? u"模板"_s : kind));
}

// The buttons hold the states refresh() worked out for the tab; the menu copies them rather than
// deciding again. Design and clone have no button, so their rules stand here: no design on the
// hidden tab, no clone from an empty list.
void TfrmCheckTypeMng::updateMenu()
{
    nDefault->setEnabled(btSetToDefault->isEnabled());
    nCommon->setEnabled(btSet2Common->isEnabled());
    nNoCommon->setEnabled(btNoCommon->isEnabled());
    nHide->setEnabled(btHide->isEnabled());
    nShowing->setEnabled(btShow->isEnabled());
    nDelete->setEnabled(btDelete->isEnabled());
    nImport->setEnabled(btImportTMP->isEnabled());
    nProperty->setEnabled(TabControl1->currentIndex() != int(ListTab::Hidden));
    nCloneTemplate->setEnabled(listedRows() > 0);
}

void TfrmCheckTypeMng::btALLClick()
{
    FCheckTypeID = 0;
    cbCheckTypeFirstName->setCurrentIndex(0);
    btSetToDefault->setText(u"设置为【默认】模板"_s);
    btSet2Common->setText(u"设置为【常用】模板"_s);
    // Setting the index a tab bar already has emits no signal, so on tab 0 the list is refreshed
    // directly. From another tab the change of index triggers refresh() through currentChanged;
    // calling it as well would query twice.
    if (TabControl1->currentIndex() == 0)
        refresh();
    else
        TabControl1->setCurrentIndex(0);
}

void TfrmCheckTypeMng::btSearchClick()
{
    // An empty key still runs the query, which then filters by tab and kind alone; the focus moves
    // to the box for typing.
    edtKey->setText(trimText(edtKey->text()));
    if (edtKey->text().isEmpty())
        edtKey->setFocus();
    refresh();
}

// Returns 0 while the grid is closed, as after a failed refresh(), so callers need no check of
// their own before looping.
int TfrmCheckTypeMng::listedRows() const
{
    return DBGrid1->isOpen() ? DBGrid1->dataSet()->rowCount() : 0;
}

// Template ids in the order the list shows them.
QList<int> TfrmCheckTypeMng::listedIds() const
{
    QList<int> ids;
    for (int r = 0; r < listedRows(); ++r)
        ids << rowValue(r, u"编号"_s).toInt();
    return ids;
}

// Looks the column up by its field name, so callers do not depend on the column order of the
// query.
QVariant TfrmCheckTypeMng::rowValue(int row, const QString& field) const
{
    return DBGrid1->value(row, DBGrid1->fieldIndex(field));
}

// Returns -1 only for an empty list. When rows exist but none is current, row 0 is taken, so
// single-row commands then act on the first template.
int TfrmCheckTypeMng::currentRow() const
{
    if (listedRows() == 0)
        return -1;
    const int row = DBGrid1->currentIndex().row();
    return row < 0 ? 0 : row;
}

// Falls back to the current row when nothing is selected, so the result is empty only for an empty
// list.
QList<int> TfrmCheckTypeMng::selectedRows() const
{
    QList<int> rows = DBGrid1->selectedRowsInOrder();
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow();
    return rows;
}

// Works on the current row alone, even if several are selected.
void TfrmCheckTypeMng::btSetToDefaultClick()
{
    const int row = currentRow();
    if (row < 0) {
        prompts().inform(u"没有选中要设置的票据模板！"_s);
        return;
    }
    try {
        const QSqlDatabase db = QSqlDatabase::database(kConnection);
        // Returns the kind whose default was set, used in the message. Without a kind nothing is
        // reported and the tab stays.
        const std::optional<QString> kind =
            TemplateRepository(db, AppCore::instance().runPath()).makeDefault(rowValue(row, u"编号"_s).toInt());
        if (!kind)
            return;
        prompts().inform(u"默认【"_s + *kind + u"票据】模板设置成功！"_s);
    } catch (const std::exception&) {
        return;
    }
    // Ends on the default tab with a fresh list. Already being there needs a direct refresh(),
    // since an unchanged index emits no signal.
    if (TabControl1->currentIndex() == int(ListTab::Default))
        refresh();
    else
        TabControl1->setCurrentIndex(int(ListTab::Default));
}

// Marks the selected templates as common or takes the mark away. The grid is not reloaded inside
// the loop, so the row numbers stay valid until the tab switch or refresh at the end.
void TfrmCheckTypeMng::setCommonFlags(bool common)
{
    int n = 0;
    try {
        TemplateRepository repo;
        for (const int row : selectedRows()) {
            const int id = rowValue(row, u"编号"_s).toInt();
            try {
                // Only rows reported as Written are counted. Of three rows, one written, one
                // refused as the default template and one failing, the closing message says 1.
                const auto result = common ? repo.setCommon(id) : repo.setOrdinary(id);
                if (result == TemplateRepository::CommonResult::RefusedDefault)
                    prompts().inform(u"默认模板不能从常用模板移出！"_s);
                else if (result == TemplateRepository::CommonResult::Written)
                    ++n;
            } catch (const DbError&) {
                // That row failed; the others go on.
            }
        }
    } catch (const std::exception&) {
        // Reached by errors other than a single row's DbError; the loop is abandoned and the list
        // is left as it was.
        prompts().inform(u"模板设置失败,中止！~"_s);
        return;
    }
    if (common)
        prompts().inform(u"共添加 "_s + QString::number(n) + u" 个模板为常用模板！\n\r\n\r新设置常用快递后，请重开快递单填开界面生效~"_s);
    else
        prompts().inform(u"共从常用模板移出 "_s + QString::number(n) + u" 个模板为普通模板！"_s);
    // Shows the common tab with a new list, by refresh() if it is already current and by the tab
    // signal otherwise.
    if (TabControl1->currentIndex() == int(ListTab::Common))
        refresh();
    else
        TabControl1->setCurrentIndex(int(ListTab::Common));
}

void TfrmCheckTypeMng::btSet2CommonClick()
{
    setCommonFlags(true);
}

void TfrmCheckTypeMng::btNoCommonClick()
{
    setCommonFlags(false);
}

// Enables or disables the selected templates through the list's own connection. Unlike
// setCommonFlags(), the first exception ends the loop and the remaining rows are not tried; the
// list is refreshed in either case.
void TfrmCheckTypeMng::setVisibility(bool enabled)
{
    try {
        TemplateRepository repo(QSqlDatabase::database(kConnection), AppCore::instance().runPath());
        for (const int row : selectedRows())
            repo.setEnabled(rowValue(row, u"编号"_s).toInt(), enabled);
    } catch (const std::exception& e) {
        prompts().inform(QString::fromUtf8(e.what()));
    }
    refresh();
    if (!enabled)
        prompts().inform(u"隐藏的模板，可在【隐藏的模板】中重新启用。"_s);
}

void TfrmCheckTypeMng::btHideClick()
{
    setVisibility(false);
}

void TfrmCheckTypeMng::btShowClick()
{
    setVisibility(true);
}

void TfrmCheckTypeMng::btDeleteClick()
{
    int n = 0;
    try {
        // One question covers the whole selection; each template is then asked about again by
        // name, so single ones can still be kept.
        if (prompts().askYesNo(u"确认要删除选中的模板吗?删除的模板无法找回，如果暂时不用，可先设置为隐藏。"_s,
                               u"删除确认"_s)) {
            // Ids are collected before anything is deleted, so the loop below no longer relies on
            // grid rows or the selection.
            QList<int> ids;
            for (const int row : selectedRows())
                ids << rowValue(row, u"编号"_s).toInt();
            TemplateRepository repo;
            for (const int id : ids) {
                try {
                    const std::optional<TemplateRecord> r = repo.load(id);
                    // Already gone from the database: skipped without a message or a count.
                    if (!r)
                        continue;
                    // A type name from which no kind can be derived is reported and not deleted.
                    if (TemplateNames::kindFromTypeName(r->typeName).isEmpty()) {
                        prompts().inform(u"获取单据类型失败："_s + r->typeName);
                        continue;
                    }
                    if (!prompts().askYesNo(u"确认删除票据模板【"_s + r->typeName + u"】吗？"_s, u"警告"_s))
                        continue;
                    // Only a confirmed deletion is counted; any other result leaves the total
                    // unchanged.
                    if (repo.deleteTemplate(id) == TemplateRepository::DeleteResult::Deleted)
                        ++n;
                } catch (const DbError&) {
                    // Not deleted; the next row goes on.
                }
            }
        }
        prompts().inform(u"共删除 "_s + QString::number(n) + u" 个模板！"_s);
    } catch (const std::exception&) {
        prompts().inform(u"模板删除失败,中止！~"_s);
    }
    refresh();
}

namespace {

using NameStatus = TemplateRepository::NameStatus;

// Asks a new name for template id over the given default, hands it to apply and says why a name was refused;
// taken runs when the name was taken.
void askNewName(int id, const QString& question, const std::function<QString(const TemplateRecord&)>& defaultAnswer,
                const std::function<NameStatus(TemplateRepository&, const QString&)>& apply,
                const QString& existsMessage, const std::function<void()>& taken)
{
    // Clone and rename share this flow and differ in the default answer, the apply call and the
    // texts. A template that no longer exists ends it silently.
    try {
        TemplateRepository repo;
        const std::optional<TemplateRecord> r = repo.load(id);
        if (!r)
            return;
        QString answer;
        giveMeAnValue(question, defaultAnswer(*r), u"STRING"_s, answer);
        // The answer is not checked here: apply returns the verdict as a NameStatus. Statuses
        // without a case of their own end without a message.
        switch (apply(repo, answer)) {
        case NameStatus::Invalid:
            prompts().inform(TemplateNames::kInvalidVariantMessage);
            return;
        case NameStatus::Exists:
            prompts().inform(existsMessage);
            return;
        case NameStatus::Done:
            taken();
            return;
        default:
            return;
        }
    } catch (const std::exception& e) {
        prompts().inform(u"修改失败，错误="_s + QString::fromUtf8(e.what()));
    }
}

} // namespace

void TfrmCheckTypeMng::nCloneTemplateClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const int id = rowValue(row, u"编号"_s).toInt();
    // Offers the template's own description as the starting text. The id is captured by value, so
    // the callbacks do not depend on the grid's current row.
    askNewName(
        id, u"输入新模板名(15个汉字以内)："_s, [](const TemplateRecord& r) { return r.typeDescribe; },
        [id](TemplateRepository& repo, const QString& answer) { return repo.cloneTemplate(id, answer).status; },
        u"模板名字已经存在,请确认是否输入了重复的名字或该模版正被隐藏。"_s,
        [this] {
            alert(u"克隆模板成功，已新增一个同类模板~"_s, u"提示"_s);
            refresh();
        });
}

void TfrmCheckTypeMng::N1Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const int id = rowValue(row, u"编号"_s).toInt();
    // The default answer is derived from the full type name and the kind, not taken from the
    // description as for a clone.
    askNewName(
        id, u"输入新模板名(15个汉字以内):"_s,
        [](const TemplateRecord& r) { return TemplateNames::renameDefaultAnswer(r.typeName, r.kind()); },
        [id](TemplateRepository& repo, const QString& answer) { return repo.rename(id, answer); },
        u"模板名字已经存在,请确认是否输入了重复的名字或者改模版正被隐藏。"_s,
        [this] {
            prompts().inform(u"重名名成功~"_s);
            refresh();
        });
}

// Hands the id to the main command; the list is not refreshed afterwards.
void TfrmCheckTypeMng::nPropertyClick()
{
    const int row = currentRow();
    if (row >= 0)
        MainCommands::run(u"mTemplateProperty"_s, rowValue(row, u"编号"_s).toInt());
}

void TfrmCheckTypeMng::btImportTMPClick()
{
    if (!openPackages)
        return;
    // An import can add templates, so the list is rebuilt; the export below leaves it as it is.
    openPackages(true);
    refresh();
}

void TfrmCheckTypeMng::btExportTMPClick()
{
    if (openPackages)
        openPackages(false);
}

// Opens the picture viewer for the current row. The template is identified by the text in its name
// column, not by its id, and any exception ends the attempt without a message.
void TfrmCheckTypeMng::DBGrid1DblClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    try {
        TfrmImageShow* viewer = TfrmImageShow::create();
        viewer->loadPictureByFullName(rowValue(row, u"模板种类"_s).toString());
        prompts().execModal(viewer);
    } catch (...) {
    }
}

void TfrmCheckTypeMng::shopAddressClick()
{
    // Read again at each click. An empty setting gives an invalid URL, which the check below turns
    // away.
    const QUrl url(AppCore::instance().userIni().readString(u"Config"_s, u"ShopAddress"_s).trimmed());
    // Only a web page leaves the program.
    if (url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s))
        browseLink(url);
}

bool TfrmCheckTypeMng::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::Wheel && listedRows() > 0) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Each wheel event moves one row, however large its delta: negative goes down, otherwise
        // up. The bounds stop it at the ends, so in a list of 10 rows, row 9 stays 9.
        const int row = qBound(0, currentRow() + (wheel->angleDelta().y() < 0 ? 1 : -1), listedRows() - 1);
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, 1));
        // Consumes the event so the grid does not scroll as well. With an empty list the event
        // takes the normal path.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Closing the window also ends here, since QDialog turns it into a reject. The dataset is closed
// before its connection, because the query still uses it.
void TfrmCheckTypeMng::done(int result)
{
    try {
        DBGrid1->closeDataSet();
        // Checked first because the connection does not exist if no refresh() ever opened it;
        // passing false keeps the lookup from opening it again.
        if (QSqlDatabase::contains(kConnection))
            QSqlDatabase::database(kConnection, false).close();
        FormFaceSave(this);
    } catch (...) {
        prompts().inform(u"资源关闭异常~"_s);
    }
    // Outside the try block, so a failed clean-up is reported but cannot keep the dialog open.
    QDialog::done(result);
}
