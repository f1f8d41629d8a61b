/*
 * Edits drop-down dictionaries: choosing a template fills the name list, choosing a name fills the
 * value grid, and edits reach the database through Dictionaries. The grid model works on its own
 * copy of the rows and marks at most one row as not yet stored. postPending stores that row and
 * has to run before another row takes the mark or the rows are replaced. m_checkTypeId, 0 for all
 * templates, is the key that name loads, value loads and new rows share. A reload runs loadNames
 * first and loadValues second, because the values belong to the selected name.
 */
#include "sysdata/DMConfig.h"

#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/SystemDialogs.h"
#include "widgets/FormFace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Stands first in the template box. Index 0 is known by its position and means id 0, so this text
// is never looked up as a template name.
const QString kAllTemplates = QStringLiteral("<适用所有单据>");

} // namespace

int DictValuesModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks for the children of a cell with a valid parent; a flat table has to answer 0 there.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DictValuesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DictValuesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // A column outside the enum needs no check here: it ends in the default branch below and gives
    // an empty value.
    const DictRow& r = m_rows[index.row()];
    // The colour marks the template column even while that column is read-only.
    if (role == Qt::BackgroundRole && index.column() == ColTemplate)
        return QColor(Qt::yellow);
    // Display and edit share one raw value, so a cell editor opens with exactly the text the grid
    // shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColID: return r.id;
    case ColName: return r.name;
    case ColValue: return r.value;
    case ColTemplate: return r.checkTypeId;
    default: return {};
    }
}

QVariant DictValuesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and the other roles keep Qt's own answers, such as row numbers counted
    // from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColID: return QStringLiteral("ID");
    case ColName: return QStringLiteral("DMName");
    case ColValue: return QStringLiteral("字典内容");
    case ColTemplate: return QStringLiteral("单据号");
    default: return {};
    }
}

Qt::ItemFlags DictValuesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The value column can be edited at all times, the template column only until
    // setTemplateColumnEditable(false). setData tests the same flag again, so the two conditions
    // must be changed together.
    if (index.column() == ColValue || (index.column() == ColTemplate && m_templateEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DictValuesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    DictRow& r = m_rows[index.row()];
    if (index.column() == ColValue) {
        r.value = value.toString();
    } else if (index.column() == ColTemplate && m_templateEditable) {
        // SQLite would keep any text in an integer column.
        int id = 0;
        // The number goes to a local first and into the row only when it parses. A refused text
        // therefore leaves both the row and the waiting mark as they were.
        if (!Dictionaries::parseTemplateNumber(value.toString(), id)) {
            emit refused(QLatin1Char('\'') + value.toString() + QStringLiteral("' 不是有效的单据号"));
            return false;
        }
        r.checkTypeId = id;
    } else {
        return false;
    }
    // One row number is all the model remembers, so a row changed earlier must be posted by now;
    // the dialog does that when the current row changes. An edit that leaves the text the same
    // sets the mark too.
    m_pending = index.row();
    emit dataChanged(index, index);
    return true;
}

// Replaces all rows and forgets the waiting one without storing it, so callers post first.
// m_templateEditable is left alone: a template column once made read-only stays so after a reload.
void DictValuesModel::reset(const QList<DictRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    m_pending = -1;
    endResetModel();
}

// Puts the row at the end and returns its number: with 3 rows present, r is 3. The new row takes
// the waiting mark, so an earlier waiting row has to be posted before this call.
int DictValuesModel::append(const DictRow& row)
{
    const int r = int(m_rows.size());
    beginInsertRows({}, r, r);
    m_rows.append(row);
    endInsertRows();
    m_pending = r;
    return r;
}

// r must be an existing row. The waiting mark follows its row: with row 4 waiting, removing row 2
// turns the mark into 3, and removing row 4 itself clears it.
void DictValuesModel::removeAt(int r)
{
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    endRemoveRows();
    if (m_pending == r)
        m_pending = -1;
    else if (m_pending > r)
        --m_pending;
}

// Succeeds at once when nothing waits. On a refusal the mark stays, so the next call tries the
// same row again.
bool DictValuesModel::post(QString& error)
{
    if (m_pending < 0)
        return true;
    DictRow& r = m_rows[m_pending];
    if (!Dictionaries().save(r, &error))
        return false;
    // The index has to be made before the mark is cleared, since row -1 would give an invalid one.
    // The whole row is then announced as changed, not just one cell.
    const QModelIndex first = index(m_pending, 0);
    m_pending = -1;
    emit dataChanged(first, index(first.row(), ColumnCount - 1));
    return true;
}

// Builds the widgets, connects them and loads names and values for id 0. A template given through
// setTemplate comes later and is applied by FormShow.
Tfm_DMConfig::Tfm_DMConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fm_DMConfig"));
    setWindowTitle(QStringLiteral("棠鹭软件-字典管理"));
    // The dialog deletes itself on close, so it must be made with new, and a pointer to it must
    // not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* title = new QLabel(QStringLiteral("下拉列表字典管理"), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    Co_CheckType = new QComboBox(this);
    Co_CheckType->setObjectName(QStringLiteral("Co_CheckType"));
    listBoxNames = new QListWidget(this);
    listBoxNames->setObjectName(QStringLiteral("listBoxNames"));
    edtNewName = new QComboBox(this);
    edtNewName->setObjectName(QStringLiteral("edtNewName"));
    edtNewName->setEditable(true);
    // Pressing Enter in the box must not add the typed text to its suggestions; a name is added
    // through btAddClick.
    edtNewName->setInsertPolicy(QComboBox::NoInsert);
    edtNewName->addItems({QStringLiteral("承兑是否提醒到期"), QStringLiteral("承兑到期提醒天数"), QStringLiteral("开票人"),
                          QStringLiteral("收款人"), QStringLiteral("始发站"), QStringLiteral("发件人签名"),
                          QStringLiteral("国家"), QStringLiteral("备注"), QStringLiteral("物品内容"),
                          QStringLiteral("自定义1"), QStringLiteral("自定义2")});
    // Filling an empty combo box makes its first entry current, so the text is cleared again.
    edtNewName->setEditText(QString());
    btAdd = makeButton(this, "btAdd", "2.1增加");
    lbValueHave = new QLabel(this);
    lbValueHave->setObjectName(QStringLiteral("lbValueHave"));
    m_values = new DictValuesModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model comes before the column settings and the selectionModel() connection below. The
    // header has no columns to hide without it, and setting a model later would replace the
    // selection model and lose that connection.
    DBGrid1->setModel(m_values);
    DBGrid1->setColumnHidden(DictValuesModel::ColID, true);
    DBGrid1->setColumnHidden(DictValuesModel::ColName, true);
    DBGrid1->setColumnWidth(DictValuesModel::ColValue, 290);
    DBGrid1->setColumnWidth(DictValuesModel::ColTemplate, 50);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    ckCommon = new QCheckBox(QStringLiteral("显示公共字典内容"), this);
    ckCommon->setObjectName(QStringLiteral("ckCommon"));
    ckCommon->setChecked(true);
    btNewContent = makeButton(this, "btNewContent", "+添加");
    Button2 = makeButton(this, "Button2", "E 修改");
    Button3 = makeButton(this, "Button3", "- 删除");
    Button4 = makeButton(this, "Button4", "保存并刷新");
    btClose = makeButton(this, "btClose", "4、关  闭 (&X)");

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("1、选择适用单据类型："), this));
    left->addWidget(Co_CheckType);
    left->addWidget(new QLabel(QStringLiteral("(若用于所有单据，请选择[适用所有单据])"), this));
    left->addWidget(new QLabel(QStringLiteral("2、选择字典名称："), this));
    left->addWidget(listBoxNames, 1);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(edtNewName, 1);
    addRow->addWidget(btAdd);
    left->addLayout(addRow);
    auto* right = new QVBoxLayout;
    right->addWidget(lbValueHave);
    right->addWidget(DBGrid1, 1);
    auto* gridButtons = new QHBoxLayout;
    gridButtons->addWidget(ckCommon);
    for (QPushButton* b : {btNewContent, Button2, Button3, Button4})
        gridButtons->addWidget(b);
    right->addLayout(gridButtons);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    layout->addWidget(btClose, 0, Qt::AlignRight);
    resize(760, 520);

    connect(Co_CheckType, &QComboBox::currentIndexChanged, this, [this] { Co_CheckTypeChange(); });
    // A click on the name that is already current causes no currentItemChanged, so this connection
    // is what reloads the values then.
    connect(listBoxNames, &QListWidget::itemClicked, this, [this] { loadValues(); });
    // The cursor keys choose a name just as a click does: the grid shows that name's values.
    connect(listBoxNames, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now) {
        // now is null when the list is cleared. While loadNames fills the list the flag holds the
        // reload back, and the caller loads the values once afterwards.
        if (now && !m_loadingNames)
            loadValues();
    });
    connect(ckCommon, &QCheckBox::toggled, this, [this] { loadValues(); });
    connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
    connect(btNewContent, &QPushButton::clicked, this, [this] { btNewContentClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(btClose, &QPushButton::clicked, this, [this] { close(); });
    connect(m_values, &DictValuesModel::refused, this, [](const QString& text) { showMessage(text, QString(), PromptIcon::Warning); });
    // Moving to another row posts the change of the row left.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // before is invalid when the grid had no current row, and then there is no row
                // left behind to post.
                if (before.isValid() && now.row() != before.row())
                    postPending();
            });

    {
        // Without the block the first addItem would make index 0 current and run
        // Co_CheckTypeChange, which loads from the database and changes the title, before the box
        // is complete.
        const QSignalBlocker block(Co_CheckType);
        Co_CheckType->addItem(kAllTemplates);
        Co_CheckType->addItems(Lookups().loadCheckTypeFullNameList(QString()));
        Co_CheckType->setCurrentIndex(0);
    }
    loadNames();
    loadValues();
}

Tfm_DMConfig::~Tfm_DMConfig() = default;

// Only stores the wishes; FormShow turns them into selections on the first show. A later call
// would change m_checkTypeId while the box and both lists stay on the old template.
void Tfm_DMConfig::setTemplate(int checkTypeId, const QString& dictionaryName)
{
    m_checkTypeId = checkTypeId < 1 ? 0 : checkTypeId;
    m_selectName = dictionaryName;
}

void Tfm_DMConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes again each time a hidden form is shown. FormShow must run just once, or
    // it would move the form and reset the selection.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfm_DMConfig::FormShow()
{
    const QSize screen = screenSize();
    // The drop-down length follows the screen height: 768 gives 23 entries, 800 to 899 gives 30,
    // and 1080 gives 35.
    Co_CheckType->setMaxVisibleItems(screen.height() < 800 ? 23 : screen.height() < 900 ? 30 : 35);
    FormFaceLoad(this);
    // Centred sideways at a fixed height: a form 760 wide on a screen 1920 wide starts at x = 580.
    // FormFaceLoad runs first, so width() is read after it.
    move((screen.width() - width()) / 2, 100);
    // The box holds names, not ids, so the id is turned into its full name and that name is
    // searched. findText gives -1 when it is not there.
    int index = -1;
    if (m_checkTypeId > 0) {
        QString fullName;
        Lookups().loadCheckTypeFullNameByID(QString::number(m_checkTypeId), fullName);
        if (!fullName.isEmpty())
            index = Co_CheckType->findText(fullName);
    }
    // Index 0 is the entry for all templates, so only a higher one is a real template. Setting it
    // runs Co_CheckTypeChange, which reloads the names; that must happen before m_selectName is
    // searched below.
    if (index > 0) {
        Co_CheckType->setCurrentIndex(index);
    } else {
        // A template the list does not offer (hidden or deleted) is shown as all templates: work on id 0.
        m_checkTypeId = 0;
        if (Co_CheckType->currentIndex() != 0)
            Co_CheckType->setCurrentIndex(0);
    }
    if (!m_selectName.isEmpty()) {
        // A name that is not in the list leaves the selection as it was. The explicit load also
        // covers a name that was already current, where no change signal comes.
        const QList<QListWidgetItem*> found = listBoxNames->findItems(m_selectName, Qt::MatchExactly);
        if (!found.isEmpty()) {
            listBoxNames->setCurrentItem(found.first());
            loadValues();
        }
    }
}

void Tfm_DMConfig::Co_CheckTypeChange()
{
    const QString fullName = Co_CheckType->currentText();
    int id = 0;
    if (Co_CheckType->currentIndex() > 0) {
        QString idText;
        try {
            Lookups().loadCheckTypeIDByTypeFullName(fullName, idText);
        } catch (const std::exception&) {
        }
        // Text that is not a number, the empty string included, gives 0, the id of all templates.
        // The window title shows the id in use.
        id = idText.toInt();
    }
    m_checkTypeId = id;
    setWindowTitle(QStringLiteral("字典设置-") + fullName + QStringLiteral("(单据号=") + QString::number(id)
                   + QLatin1Char(')'));
    // A row still waiting is posted inside loadValues, after the id has changed. It carries its
    // own name and template number, so the new m_checkTypeId does not alter it.
    loadNames();
    loadValues();
}

QString Tfm_DMConfig::selectedName() const
{
    const QListWidgetItem* item = listBoxNames->currentItem();
    return item ? item->text() : QString();
}

void Tfm_DMConfig::loadNames()
{
    QStringList names;
    Dictionaries().names(m_checkTypeId, names);
    {
        // Both clear() and setCurrentRow() change the current item. The flag keeps these steps
        // from loading values, and the rollback restores it even on an exception. Each caller runs
        // loadValues later.
        const QScopedValueRollback loading(m_loadingNames, true);
        listBoxNames->clear();
        listBoxNames->addItems(names);
        if (!names.isEmpty())
            listBoxNames->setCurrentRow(0);
    }
}

void Tfm_DMConfig::loadValues()
{
    // A value typed but not posted yet is kept, not dropped with the list.
    if (m_values->hasPending())
        postPending();
    if (!listBoxNames->currentItem() && listBoxNames->count() > 0)
        listBoxNames->setCurrentRow(0);
    const QString name = selectedName();
    // Each load replaces the text typed in the name box, so btAddClick reads the box before it
    // reloads anything.
    edtNewName->setEditText(name);
    lbValueHave->setText(QStringLiteral("3、[") + name + QStringLiteral("]已有字典内容：(") + QLatin1Char('"')
                         + QStringLiteral("单据号=0") + QLatin1Char('"') + QStringLiteral("表示公用内容)"));
    QList<DictRow> rows;
    const bool withCommon = ckCommon->isChecked();
    if (!Dictionaries().rows(m_checkTypeId, name, withCommon, rows)) {
        // The heading already names the new dictionary, so the grid is emptied rather than left
        // with rows of another name.
        m_values->reset({});
        showMessage(QStringLiteral("错误,sql=") + Dictionaries::rowsStatement(withCommon), QString(), PromptIcon::Critical);
        return;
    }
    m_values->reset(rows);
}

void Tfm_DMConfig::btAddClick()
{
    const QString name = trimText(edtNewName->currentText());
    if (name.isEmpty()) {
        showMessage(QStringLiteral("请输入字典名称"));
        edtNewName->setFocus();
        return;
    }
    Dictionaries dict;
    bool exists = false;
    QString error;
    // Two different answers: a false result means the check itself failed, while exists tells
    // whether the name is taken. Only a check that worked and found nothing leads on to addName.
    if (!dict.nameExists(m_checkTypeId, name, exists, &error)) {
        showMessage(error, QString(), PromptIcon::Critical);
        return;
    }
    if (exists) {
        showMessage(QStringLiteral("字典项目【") + name + QStringLiteral("】已经存在"));
        return;
    }
    if (!dict.addName(m_checkTypeId, name, &error)) {
        showMessage(error, QString(), PromptIcon::Critical);
        return;
    }
    loadNames();
    // The new name is the one chosen now, and the grid shows its values, not those of the name shown before.
    const QList<QListWidgetItem*> added = listBoxNames->findItems(name, Qt::MatchExactly);
    if (!added.isEmpty()) {
        // The selection changes under the flag so that the values are loaded once, by the call
        // below.
        const QScopedValueRollback loading(m_loadingNames, true);
        listBoxNames->setCurrentItem(added.first());
    }
    loadValues();
}

// Gives true when nothing waits as well. The direct call of the delegate's commitData makes
// setData run before post looks at the mark; a queued call would come too late.
bool Tfm_DMConfig::postPending()
{
    // An open cell editor hands its text to the model first.
    for (QLineEdit* editor : DBGrid1->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            QMetaObject::invokeMethod(DBGrid1->itemDelegate(), "commitData", Qt::DirectConnection,
                                  Q_ARG(QWidget*, editor));
    QString error;
    if (m_values->post(error))
        return true;
    showMessage(error, QString(), PromptIcon::Critical);
    return false;
}

void Tfm_DMConfig::btNewContentClick()
{
    // The new row takes the single waiting mark, so the earlier change must be stored first. When
    // it is refused, no row is added and the user stays with that change.
    if (!postPending())
        return;
    // Id 0 says that the row is not in the database yet, which Button3Click relies on. The value
    // starts as one space.
    const int r = m_values->append({0, m_checkTypeId, selectedName(), QStringLiteral(" ")});
    // The first new row may be given another 单据号; after it the column is read-only.
    m_values->setTemplateColumnEditable(false);
    const QModelIndex cell = m_values->index(r, DictValuesModel::ColValue);
    // If another row was current, this move also posts the new row, still holding its single
    // space. Text typed afterwards marks the row as waiting again.
    DBGrid1->setCurrentIndex(cell);
    DBGrid1->edit(cell);
}

void Tfm_DMConfig::Button2Click()
{
    if (m_values->rowCount() == 0)
        return;
    QModelIndex cell = DBGrid1->currentIndex();
    if (!cell.isValid())
        cell = m_values->index(0, DictValuesModel::ColValue);
    // Only the row of the current cell counts: editing goes to the value column even when the
    // template column is current. Without a current cell the first row is taken.
    cell = m_values->index(cell.row(), DictValuesModel::ColValue);
    DBGrid1->setCurrentIndex(cell);
    DBGrid1->edit(cell);
}

void Tfm_DMConfig::Button4Click()
{
    // After a refusal the reload is skipped, so the typed text stays in the grid and can be
    // corrected.
    if (postPending())
        loadValues();
}

void Tfm_DMConfig::Button3Click()
{
    // Without a current cell row 0 is meant. In an empty grid r is then not below rowCount(), so
    // the question names no value and the check after it ends the deletion.
    const int r = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    // The question names what goes: the dictionary and the value of the current row.
    QString question = QStringLiteral("确认删除字典项目吗？");
    if (r < m_values->rowCount()) {
        const DictRow shown = m_values->row(r);
        question += QStringLiteral("\n【") + shown.name + QStringLiteral("】") + shown.value;
    }
    if (!prompts().askYesNo(question, QString()))
        return;
    if (m_values->rowCount() == 0) {
        showMessage(QStringLiteral("对不起，没有内容可删除！"));
        return;
    }
    // A second question, with Cancel as its default button, so pressing Enter twice without
    // reading does not confirm here.
    if (prompts().messageBox(QStringLiteral("Delete record?"), QString(), PromptIcon::Question,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // Taken as a copy, because row() returns a reference into the list that removeAt changes. A
    // row with id 0 has no record to remove and just leaves the grid.
    const DictRow row = m_values->row(r);
    QString error;
    if (row.id != 0 && !Dictionaries().remove(row.id, &error)) {
        showMessage(error, QString(), PromptIcon::Critical);
        return;
    }
    // The grid row goes only after the database has accepted the removal, so a refused one stays
    // visible.
    m_values->removeAt(r);
    // With its last shown value gone the name itself may have vanished, so the names are read
    // again. If it is still there it is selected again; otherwise the first name, chosen by
    // loadNames, stays current.
    if (m_values->rowCount() == 0) {
        const QString name = selectedName();
        loadNames();
        const QList<QListWidgetItem*> found = listBoxNames->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty())
            listBoxNames->setCurrentItem(found.first());
    }
    loadValues();
}

void Tfm_DMConfig::closeEvent(QCloseEvent* event)
{
    // A failure to save the form's look must not keep the form from closing.
    try {
        FormFaceSave(this);
    } catch (...) {
    }
    QDialog::closeEvent(event);
}
