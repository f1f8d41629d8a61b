/*
 * Edits the MatchColumn rows of one match type through a grid and three boxes that show the
 * current row. The four actions that write follow one path: close the grid's query, run the
 * change, then call loadList, which reads the table again, picks a row and refills the boxes. The
 * order box has a second job, because its text decides through showOrdChanged whether the item
 * name may be edited. What can be written therefore depends on the text in the boxes at the moment
 * of submitting.
 */
#include "waybills/ImportColumnCfg.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/SchemaUpgrade.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "waybills/ContactImport.h"
#include "widgets/DbGrid.h"
#include "widgets/FormControls.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using FormControls::namedButton;

QPointer<TfrmImportColumnCfg> frmImportColumnCfg;

TfrmImportColumnCfg::TfrmImportColumnCfg()
{
    setObjectName(u"frmImportColumnCfg"_s);
    // Closing deletes the form, so it has to be created with new, as showModal does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"导入列匹配-设置"_s);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"配置场景："_s, this));
    cbScene = new QComboBox(this);
    cbScene->setObjectName(u"cbScene"_s);
    // The disabled combo box holds this single entry, and its text is the MatchType that loadList
    // filters by and btAddClick inserts.
    cbScene->addItem(ContactImport::kMatchType);
    cbScene->setEnabled(false);
    top->addWidget(cbScene, 1);
    outer->addLayout(top);

    grid = new DbGrid(this);
    grid->setObjectName(u"DBGrid1"_s);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    outer->addWidget(grid, 1);

    auto* edit = new QFormLayout;
    edShowOrd = new QLineEdit(this);
    edShowOrd->setObjectName(u"edShowOrd"_s);
    edItemName = new QLineEdit(this);
    edItemName->setObjectName(u"edItemName"_s);
    edItemName->setReadOnly(true);
    edSourceName = new QLineEdit(this);
    edSourceName->setObjectName(u"edSourceName"_s);
    edit->addRow(u"顺序号："_s, edShowOrd);
    edit->addRow(u"项目名："_s, edItemName);
    edit->addRow(u"Excel、CSV对应列名："_s, edSourceName);
    outer->addLayout(edit);
    outer->addWidget(new QLabel(u"提示：多个列名以逗号分隔(例如： 联系人,收货人,收件人 ) 。"_s, this));

    auto* buttons = new QHBoxLayout;
    btAdd = namedButton(this, u"btAdd"_s, u"添加"_s);
    btDelete = namedButton(this, u"btDelete"_s, u"删除"_s);
    btSubmit = namedButton(this, u"btSubmit"_s, u"提交修改"_s);
    btReset = namedButton(this, u"btReset"_s, u"恢复原始设置"_s);
    btClose = namedButton(this, u"btClose"_s, u"关  闭(&X)"_s);
    btAdd->hide();
    btDelete->hide();
    for (QPushButton* b : {btAdd, btDelete, btSubmit, btReset, btClose})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    connect(btSubmit, &QPushButton::clicked, this, [this] { btSubmitClick(); });
    connect(btReset, &QPushButton::clicked, this, [this] { btResetClick(); });
    connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
    connect(btDelete, &QPushButton::clicked, this, [this] { btDeleteClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { close(); });
    // Connected before the first loadList, so the order text of the first row already passes
    // through showOrdChanged.
    connect(edShowOrd, &QLineEdit::textChanged, this, [this](const QString& t) { showOrdChanged(t); });
    loadList();
}

TfrmImportColumnCfg::~TfrmImportColumnCfg() = default;

void TfrmImportColumnCfg::showModal()
{
    auto* form = new TfrmImportColumnCfg;
    // The QPointer turns null when the form is destroyed, so the comparison after the modal run
    // tells whether the form still exists.
    frmImportColumnCfg = form;
    prompts().execModal(form);
    // However the modal run ended, the editor does not outlive it.
    if (frmImportColumnCfg == form)
        form->deleteLater();
}

// Selects the row whose ID is selectId, else the first one. With IDs 4, 7 and 9, selectId 7 gives
// row 1, while 8 or the default -1 gives row 0. An empty table gives -1 and blank boxes.
void TfrmImportColumnCfg::loadList(int selectId)
{
    grid->closeDataSet();
    grid->openQuery(AppCore::instance().database(),
                    u"select Id as [ID], ItemName as [项目名], SourceName as [Excel/CSV源列名], ShowOrd "
                    "from MatchColumn where MatchType = ? order by Id"_s,
                    {cbScene->currentText()});
    grid->setBaseTable(u"MatchColumn"_s, u"Id"_s);
    if (!grid->isOpen())
        return;
    // ShowOrd stays in the query because showCurrentRow reads column 3; only its display is
    // dropped.
    grid->setColumnHidden(3, true);
    // The connection of the previous load is dropped first; if the selection model survived the
    // reload, showCurrentRow would otherwise run twice for one move.
    disconnect(m_rowChanged);
    m_rowChanged =
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrentRow(); });
    const int rows = grid->recordCount();
    int row = rows > 0 ? 0 : -1;
    for (int r = 0; r < rows && selectId >= 0; ++r)
        if (grid->value(r, 0).toInt() == selectId)
            row = r;
    if (row >= 0)
        grid->setCurrentIndex(grid->model()->index(row, 1));
    // Called directly because currentRowChanged does not fire when there is no row to select or
    // the current row stays the same.
    showCurrentRow();
}

int TfrmImportColumnCfg::currentId() const
{
    // A closed query also gives -1, so the handlers take the ID before they call closeDataSet.
    const QModelIndex at = grid->currentIndex();
    return grid->isOpen() && at.isValid() ? grid->value(at.row(), 0).toInt() : -1;
}

// Setting the order text fires showOrdChanged when the text differs from the row before, so moving
// between rows normally locks the item name again. Equal order texts fire nothing and leave the
// lock as it was.
void TfrmImportColumnCfg::showCurrentRow()
{
    const QModelIndex at = grid->currentIndex();
    const bool any = grid->isOpen() && at.isValid();
    edShowOrd->setText(any ? grid->value(at.row(), 3).toString() : QString());
    edItemName->setText(any ? grid->value(at.row(), 1).toString() : QString());
    edSourceName->setText(any ? grid->value(at.row(), 2).toString() : QString());
}

// Runs on each change of the order box. The two buttons stay visible once shown, but the name lock
// follows the text: one more character after the code makes the name read-only again.
void TfrmImportColumnCfg::showOrdChanged(const QString& text)
{
    const bool maintainer = text == ContactImport::maintainerCode();
    if (maintainer) {
        btAdd->show();
        btDelete->show();
    }
    edItemName->setReadOnly(!maintainer);
}

void TfrmImportColumnCfg::btSubmitClick()
{
    const int id = currentId();
    if (id < 0 || trimText(edItemName->text()).isEmpty())
        return;
    const QString aliases = ContactImport::cleanAliasList(edSourceName->text());
    if (aliases.isEmpty()) {
        inform(u"请输入有效的Excel/csv列名"_s);
        edSourceName->setFocus();
        return;
    }
    // The statement and its values grow side by side, so each added column must append its value
    // at once and the ID must come last. A read-only name with order 5 gives "set SourceName = ?,
    // ShowOrd = ? where Id = ?", bound to the aliases, 5 and the ID.
    QString sql = u"update MatchColumn set SourceName = ?"_s;
    QVariantList values{aliases};
    if (!edItemName->isReadOnly()) {
        sql += u", ItemName = ?"_s;
        values << trimText(edItemName->text());
    }
    // The maintainer code only unlocks the editor; stored as the order it would unlock the next opening.
    bool isNumber = false;
    // Empty or non-numeric text fails the conversion, and the stored order is left as it is.
    const int order = edShowOrd->text().trimmed().toInt(&isNumber);
    if (isNumber && edShowOrd->text() != ContactImport::maintainerCode()) {
        sql += u", ShowOrd = ?"_s;
        values << order;
    }
    values << id;
    // The grid's read ends before the table is changed. loadList opens it again even after a
    // failed update, with the same row selected.
    grid->closeDataSet();
    QSqlQuery q(AppCore::instance().database());
    if (!Db::exec(q, sql + u" where Id = ?"_s, values))
        inform(q.lastError().text());
    loadList(id);
}

void TfrmImportColumnCfg::btResetClick()
{
    grid->closeDataSet();
    SchemaUpgrade up;
    // Set before the call so that messages raised during it reach the user. The list is reloaded
    // whether or not the call succeeds.
    up.onMessage = [](const QString& text) { inform(text); };
    if (up.CreateMatchColumnTableIFNotExists())
        inform(u"重置成功！"_s);
    loadList();
}

// Inserts a row with blank names and order 0, then selects it by its new ID. btSubmitClick ignores
// the row until it has an item name.
void TfrmImportColumnCfg::btAddClick()
{
    grid->closeDataSet();
    QSqlQuery q(AppCore::instance().database());
    if (!Db::exec(q, u"insert into MatchColumn (MatchType, ItemName, SourceName, ShowOrd) values (?, '', '', 0)"_s,
                  {cbScene->currentText()})) {
        inform(q.lastError().text());
        loadList();
        return;
    }
    loadList(q.lastInsertId().toInt());
    // Must follow loadList, because showing the new row can fire showOrdChanged, which would lock
    // the name again.
    edItemName->setReadOnly(false);
    edItemName->setFocus();
}

void TfrmImportColumnCfg::btDeleteClick()
{
    const int id = currentId();
    if (id < 0)
        return;
    grid->closeDataSet();
    QSqlQuery q(AppCore::instance().database());
    if (!Db::exec(q, u"delete from MatchColumn where Id = ?"_s, {id}))
        inform(q.lastError().text());
    // Without an ID the selection goes to the first remaining row, or the boxes are emptied when
    // none is left.
    loadList();
}
