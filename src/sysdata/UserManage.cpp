/*
 * Maintains the operators in UserTable and changes their passwords. The list dialog edits name,
 * role and remark through plain input boxes: showCurrent copies the current row into them,
 * btPostClick writes them back through the manually submitted m_model, and openList reloads.
 * m_mode decides whether the boxes follow the grid or hold unsaved input. Deleting users and
 * resetting or changing passwords go past the model to Operators, so a reload has to follow each
 * of them. The password form is one shared instance that is hidden, not freed, between uses.
 */
#include "sysdata/UserManage.h"

#include "core/AppCore.h"
#include "core/Operators.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/OperatorBoxes.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/DbGrid.h"
#include "widgets/GbkLimit.h"
#include "widgets/GridHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVBoxLayout>

// Becomes null by itself when the form is deleted, so create() builds a new one instead of
// returning a dangling pointer.
static QPointer<TfrmModifyPassword> g_modifyPassword;

namespace {

const QString kHint = QStringLiteral("提示");

QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    limitPasswordBox(e);
    return e;
}

} // namespace

// The form gets no parent, so no other widget frees it; it lives until freeForm.
TfrmModifyPassword* TfrmModifyPassword::create()
{
    if (!g_modifyPassword)
        g_modifyPassword = new TfrmModifyPassword;
    return g_modifyPassword;
}

// Does nothing when the form was never created, since deleting null is allowed. A later create()
// starts with a new form.
void TfrmModifyPassword::freeForm()
{
    delete g_modifyPassword.data();
}

TfrmModifyPassword::TfrmModifyPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModifyPassword"));
    setWindowTitle(QStringLiteral("更改系统登录密码"));
    auto* title = new QLabel(QStringLiteral("登录密码修改"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    cbUserName = new QComboBox(this);
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    cbUserName->setEditable(true);
    limitNameBox(cbUserName);
    edtOldPwd = passwordBox(this, "edtOldPwd");
    lePassword1 = passwordBox(this, "lePassword1");
    lePassword2 = passwordBox(this, "lePassword2");
    btModify = makeButton(this, "btModify", "修改");
    btClose = makeButton(this, "btClose", "关闭");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(cbUserName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("输入旧密码："), this), 1, 0);
    grid->addWidget(edtOldPwd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(初始密码为空)"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("输入新密码："), this), 2, 0);
    grid->addWidget(lePassword1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("确认新密码："), this), 3, 0);
    grid->addWidget(lePassword2, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btModify);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(btModify, &QPushButton::clicked, this, [this] { btModifyClick(); });
    // Hiding ends a modal run but keeps the form and the name typed in it for the next create().
    connect(btClose, &QPushButton::clicked, this, [this] { hide(); });
}

// Refills the names while keeping the text in the name box, which btModifyPasswordClick may have
// preset. The text is read first because clear() empties an editable box, and put back last
// because adding items to an empty box makes the first one current. Without this order the form
// would open on the first operator instead of the one chosen in the grid.
void TfrmModifyPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QString text = cbUserName->currentText();
    QStringList names;
    Operators().userNames(names, true);
    cbUserName->clear();
    cbUserName->addItems(names);
    cbUserName->setEditText(text);
    edtOldPwd->setFocus();
}

// Leaves all checking to Operators::changePassword and only turns its outcome into a message and a
// focus. Outcomes without a case of their own end in the default branch, which shows the error
// text.
void TfrmModifyPassword::btModifyClick()
{
    const Operators::Result r =
        Operators().changePassword(cbUserName->currentText(), edtOldPwd->text(), lePassword1->text(), lePassword2->text());
    switch (r.outcome) {
    case Operators::Outcome::Mismatch:
        showMessage(QStringLiteral("密码两次输入不一致！"));
        return;
    case Operators::Outcome::TooLong:
        showMessage(Operators::passwordLimitMessage(), QString(), PromptIcon::Warning);
        lePassword1->setFocus();
        return;
    // Only the old password is emptied, so the new one need not be typed twice again.
    case Operators::Outcome::NoMatch:
        showMessage(QStringLiteral("用户名或密码输入有错误，请重新输入."), QStringLiteral("密码错误"));
        edtOldPwd->clear();
        edtOldPwd->setFocus();
        return;
    case Operators::Outcome::Ok:
        showMessage(QStringLiteral("密码修改成功,请牢记新密码。"), QStringLiteral("消息"));
        // Two different fillers, so a second click without new input reports the mismatch.
        lePassword1->setText(QStringLiteral("***************"));
        lePassword2->setText(QStringLiteral("123456789012345"));
        return;
    default:
        showMessage(QStringLiteral("密码修改失败，错误=") + r.error, QString(), PromptIcon::Critical);
    }
}

TfrmUserManage::TfrmUserManage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserManage"));
    setWindowTitle(QStringLiteral("用户及权限管理"));
    auto* title = new QLabel(QStringLiteral("用户及权限管理"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbName = new QLineEdit(this);
    dbName->setObjectName(QStringLiteral("dbName"));
    limitNameBox(dbName);
    dbPasswd = passwordBox(this, "dbPasswd");
    // Display only: showCurrent puts the stored Passwd value here, and btPostClick does not write
    // it back.
    dbPasswd->setReadOnly(true);
    dbPasswd->setEnabled(false);
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems(OperatorRoles::all());
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    setGbkLimit(DBMemo1, 200);
    btAdd = makeButton(this, "btAdd", "添加");
    btDelete = makeButton(this, "btDelete", "删除选中");
    btEdit = makeButton(this, "btEdit", "修改");
    btClose = makeButton(this, "btClose", "关闭");
    btReset = makeButton(this, "btReset", "重置密码");
    btPost = makeButton(this, "btPost", "提交刷新");
    btModifyPassword = makeButton(this, "btModifyPassword", "修改密码");

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("用户名:"), this), 0, 0);
    boxes->addWidget(dbName, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("密码:"), this), 1, 0);
    boxes->addWidget(dbPasswd, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("角色:"), this), 2, 0);
    boxes->addWidget(DBComboBox1, 2, 1);
    boxes->addWidget(new QLabel(QStringLiteral("备注:"), this), 3, 0, Qt::AlignTop);
    boxes->addWidget(DBMemo1, 3, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btAdd, btDelete, btEdit, btReset, btPost, btModifyPassword, btClose})
        buttons->addWidget(b);
    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid1, 2);
    body->addLayout(boxes, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body);
    layout->addLayout(buttons);
    resize(760, 420);

    m_model = new QSqlTableModel(this, AppCore::instance().database());
    m_model->setTable(QStringLiteral("UserTable"));
    // Changes stay in the model until submitAll, so name, role and remark are saved as one row and
    // revertAll can still drop them.
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // The titles come before the grid first fits its columns to them.
    static const char* const titles[][2] = {
        {"UserName", "用户名"}, {"RoleName", "操作角色"}, {"lastlogin", "最后登录时间"}, {"Remark", "备注"}};
    for (const auto& t : titles)
        m_model->setHeaderData(m_model->fieldIndex(QString::fromLatin1(t[0])), Qt::Horizontal, QString::fromUtf8(t[1]));
    DBGrid1->setDataSet(m_model, AppCore::instance().database());
    DBGrid1->setBaseTable(QStringLiteral("UserTable"), QStringLiteral("ID"));

    connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
    connect(btDelete, &QPushButton::clicked, this, [this] { btDeleteClick(); });
    connect(btEdit, &QPushButton::clicked, this, [this] { btEditClick(); });
    connect(btReset, &QPushButton::clicked, this, [this] { btResetClick(); });
    connect(btPost, &QPushButton::clicked, this, [this] { btPostClick(); });
    connect(btModifyPassword, &QPushButton::clicked, this, [this] { btModifyPasswordClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { close(); });
    // Connected after setDataSet, because a view gets its selection model together with its data
    // model. The mode test protects typed text: submitAll reselects the table while the mode is
    // still Adding or Editing, and a row change at that moment must not overwrite the boxes.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_mode == Mode::Browse)
            showCurrent();
    });
    openList();
    setMode(Mode::Browse);
}

TfrmUserManage::~TfrmUserManage() = default;

// Reloads the list and brings the boxes in line with it. The sort order is set on each call
// because it is lost when btDeleteClick clears the model, and it comes before the refresh because
// setSort alone fetches nothing. The first row becomes current only if no row is. The final
// showCurrent also covers the case where the current row did not change and no signal came.
void TfrmUserManage::openList()
{
    m_model->setSort(m_model->fieldIndex(QStringLiteral("UserName")), Qt::AscendingOrder);
    // The grid fits its columns once, when the first rows arrive; later lists keep the widths the user set.
    DBGrid1->refresh();
    for (const char* hidden : {"ID", "Passwd"})
        DBGrid1->setColumnHidden(m_model->fieldIndex(QString::fromLatin1(hidden)), true);
    if (m_model->rowCount() > 0 && !DBGrid1->currentIndex().isValid())
        DBGrid1->setCurrentIndex(m_model->index(0, m_model->fieldIndex(QStringLiteral("UserName"))));
    showCurrent();
}

// Zero stands for no row, and btEditClick relies on that. A row whose ID is null gives 0 as well,
// because toInt turns it into 0.
int TfrmUserManage::currentID() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return 0;
    return m_model->record(i.row()).value(QStringLiteral("ID")).toInt();
}

// Without a current row the model's empty record is used, so the boxes are emptied rather than
// left with the previous operator. A stored role that is not in the role list gives index -1 from
// findText and leaves the role box unselected.
void TfrmUserManage::showCurrent()
{
    const QModelIndex i = DBGrid1->currentIndex();
    const QSqlRecord r = i.isValid() ? m_model->record(i.row()) : m_model->record();
    dbName->setText(r.value(QStringLiteral("UserName")).toString());
    dbPasswd->setText(r.value(QStringLiteral("Passwd")).toString());
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(r.value(QStringLiteral("RoleName")).toString()));
    setLimitedPlainText(DBMemo1, r.value(QStringLiteral("Remark")).toString());
}

// The grid is disabled while editing because btPostClick takes the row to save from the grid's
// current index; a click on another row would redirect the save. The buttons stay enabled, so
// their handlers check the state themselves.
void TfrmUserManage::setMode(Mode mode)
{
    m_mode = mode;
    const bool edit = mode != Mode::Browse;
    dbName->setReadOnly(!edit);
    DBComboBox1->setEnabled(edit);
    DBMemo1->setReadOnly(!edit);
    DBGrid1->setEnabled(!edit);
}

// An empty refusal text means the action is permitted. Role and login option are read anew on each
// call, so a change to either counts from the next click. The cast holds only for numbers taken
// from Operators::Action, as the callers here pass them.
bool TfrmUserManage::allowed(int action)
{
    Operators ops;
    const QString why =
        ops.refusal(Operators::Action(action), AppCore::instance().CurrentRoleName, ops.loginRequired());
    if (why.isEmpty())
        return true;
    showMessage(why, kHint, PromptIcon::Warning);
    return false;
}

// Only the boxes are prepared; the model gets its new row in btPostClick, so an addition that is
// not posted leaves nothing to undo.
void TfrmUserManage::btAddClick()
{
    if (!allowed(int(Operators::Action::Add)))
        return;
    DBGrid1->clearSelection();
    dbName->clear();
    dbPasswd->clear();
    DBComboBox1->setCurrentIndex(-1);
    DBMemo1->clear();
    setMode(Mode::Adding);
    dbName->setFocus();
}

// The row test comes first: with no current row the click is ignored without a message, whatever
// the operator's role.
void TfrmUserManage::btEditClick()
{
    if (currentID() == 0 || !allowed(int(Operators::Action::Edit)))
        return;
    setMode(Mode::Editing);
    dbName->setFocus();
}

// Saves the boxes in the order name check, administrator check, write, reload. Every refusal
// returns before the model is touched and leaves the mode as it is, so the operator can correct
// the input and post again.
void TfrmUserManage::btPostClick()
{
    if (m_mode == Mode::Browse)
        return;
    const QString name = dbName->text();
    const QString role = DBComboBox1->currentText();
    const QString remark = DBMemo1->toPlainText();
    Operators ops;
    // An ID of 0 marks an operator that is not stored yet.
    const int id = m_mode == Mode::Editing ? currentID() : 0;
    const QString stored = m_mode == Mode::Editing
                               ? m_model->record(DBGrid1->currentIndex().row()).value(QStringLiteral("UserName")).toString()
                               : QString();
    // A name kept as it was is saved back whole; a new one must be one the login can find.
    if (m_mode == Mode::Adding || name != stored) {
        const QString why = ops.nameRefusal(name, id);
        if (!why.isEmpty()) {
            showMessage(why, kHint, PromptIcon::Warning);
            dbName->setFocus();
            return;
        }
    }
    int row = -1;
    if (m_mode == Mode::Editing) {
        // Asked for edits only, since adding an operator takes the role from nobody, and only
        // while the login is required.
        if (ops.loginRequired() && ops.demotesLastAdmin(id, role)) {
            showMessage(Operators::keepAdminMessage(), kHint, PromptIcon::Warning);
            return;
        }
        row = DBGrid1->currentIndex().row();
    } else {
        // The row count is taken before inserting, so it is the index of the appended row: with 3
        // rows, numbered 0 to 2, the new one is row 3.
        row = m_model->rowCount();
        m_model->insertRow(row);
    }
    // Just these three columns are written; the password is left to resetPasswords and
    // changePassword.
    m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("UserName"))), name);
    m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("RoleName"))), role);
    m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("Remark"))), remark);
    if (!m_model->submitAll()) {
        const QString error = m_model->lastError().text();
        // Drops the cached change, including a row inserted above, so that it is not submitted
        // along with the next post. The boxes keep their text because the mode is not yet Browse.
        m_model->revertAll();
        showMessage(error, QString(), PromptIcon::Critical);
        return;
    }
    int posted = m_model->record(row).value(QStringLiteral("ID")).toInt();
    if (m_mode == Mode::Adding && posted == 0)
        posted = m_model->query().lastInsertId().toInt();
    setMode(Mode::Browse);
    openList();
    selectId(posted);
}

// Looks the row up by ID because row numbers do not survive a reload sorted by UserName: renaming
// an operator can move it. If no row matches, the current row stays. The boxes are filled
// explicitly, since setting the row that is already current sends no signal.
void TfrmUserManage::selectId(int id)
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->record(r).value(QStringLiteral("ID")).toInt() == id) {
            DBGrid1->setCurrentIndex(m_model->index(r, m_model->fieldIndex(QStringLiteral("UserName"))));
            break;
        }
    }
    showCurrent();
}

// GridSelectedFetch fills a comma-separated list, so "3,7" becomes 3 and 7. Empty parts are
// skipped, because toInt would turn them into the ID 0.
QList<int> TfrmUserManage::selectedIds()
{
    QString list;
    QList<int> ids;
    if (GridSelectedFetch(DBGrid1, QStringLiteral("ID"), list, QString()) == 0)
        return ids;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << part.toInt();
    return ids;
}

// Runs through permission, selection, confirmation and the administrator rule before anything is
// deleted. After the permission test, each way out clears the selection, so a later click cannot
// act on rows picked for this one.
void TfrmUserManage::btDeleteClick()
{
    if (!allowed(int(Operators::Action::Delete)))
        return;
    const QList<int> ids = selectedIds();
    if (ids.isEmpty()) {
        showMessage(QStringLiteral("没有选中任何要删除的用户"), kHint);
        DBGrid1->clearSelection();
        return;
    }
    if (!prompts().askYesNo(QStringLiteral("用户删除将无法找回，用户处理的订单等数据并不会删除，确认删除这些用户吗？"),
                            QStringLiteral("删除确认"))) {
        DBGrid1->clearSelection();
        return;
    }
    Operators ops;
    // The IDs are tested as one set: of two administrators either may go alone, but not both
    // together.
    if (ops.loginRequired() && ops.leavesNoAdmin(ids)) {
        showMessage(Operators::keepAdminMessage(), kHint, PromptIcon::Warning);
        DBGrid1->clearSelection();
        return;
    }
    // Clearing releases the model's query on UserTable before the rows are deleted. setTable then
    // restores the column names, which openList needs for its fieldIndex calls; it runs whether or
    // not the deletion succeeded.
    m_model->clear();
    const Operators::Result r = ops.deleteUsers(ids);
    m_model->setTable(QStringLiteral("UserTable"));
    if (r.outcome == Operators::Outcome::Ok)
        showMessage(QString::number(r.rows) + QStringLiteral("个用户删除成功！"));
    else
        showMessage(r.error, QString(), PromptIcon::Critical);
    openList();
    DBGrid1->clearSelection();
}

// Needs no administrator check, as roles do not change, and the model can stay open. The reload
// fetches the new Passwd values for the rows.
void TfrmUserManage::btResetClick()
{
    if (!allowed(int(Operators::Action::ResetPassword)))
        return;
    const QList<int> ids = selectedIds();
    if (ids.isEmpty()) {
        showMessage(QStringLiteral("没有选中任何重置的用户"), kHint);
        DBGrid1->clearSelection();
        return;
    }
    if (!prompts().askYesNo(QStringLiteral("确定要重置选中用户的密码为空吗？"), QStringLiteral("确认"))) {
        DBGrid1->clearSelection();
        return;
    }
    const Operators::Result r = Operators().resetPasswords(ids);
    if (r.outcome == Operators::Outcome::Ok)
        showMessage(QString::number(r.rows) + QStringLiteral("个用户密码重置成功！"));
    else
        showMessage(r.error, QString(), PromptIcon::Critical);
    openList();
    DBGrid1->clearSelection();
}

// The name is preset before the form is shown, because its showEvent keeps whatever text it finds.
// Without a current row, the name left from the last use stays. The list is reloaded after the
// modal run, since a password change goes past m_model.
void TfrmUserManage::btModifyPasswordClick()
{
    TfrmModifyPassword* form = TfrmModifyPassword::create();
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid())
        form->cbUserName->setEditText(m_model->record(i.row()).value(QStringLiteral("UserName")).toString());
    prompts().execModal(form);
    openList();
}
