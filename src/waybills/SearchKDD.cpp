/*
 * Sets up the shared history form for the waybill table, then adds a template filter and three row
 * actions of its own. The constructor passes a filled HistoryMember to the base, builds its
 * controls and calls FormCreate last. An edit of the template box starts the query through
 * btQurClick, and addMemberConditions turns the box into a condition; m_quiet is raised while the
 * form itself changes the box, so that such a change starts no query. The row actions find their
 * record through currentRow, and the two late entries share lateEntry, which updates by 流水号 and
 * then refreshes the grid.
 */
#include "waybills/SearchKDD.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "core/WebLinks.h"
#include "waybills/WaybillRules.h"
#include "widgets/DbGrid.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

// A QPointer turns null by itself once the form is destroyed, so test it before use.
QPointer<TfmSearch_KDD> fmSearch_KDD;

namespace {

// These names serve both as grid fields and as table columns, and lateEntry puts two of them into
// its update, so they must match the table exactly.
const QString kKey = u"流水号"_s;
const QString kVariant = u"模板种类"_s;
const QString kNumber = u"快递单号"_s;
const QString kRemark = u"备注"_s;

// Runs before the base constructor does, as its argument, so it is a free function that can touch
// nothing of the form.
HistoryMember kddMember()
{
    HistoryMember m;
    m.formName = u"fmSearch_KDD"_s;
    m.caption = u"快递单查询"_s;
    m.billName = u"快递单"_s;
    m.table = WaybillRules::kTable;
    m.dblOpenKey = u"KDDView_DBLOPEN"_s;
    m.newBillCommand = u"m_new_kdd"_s;
    m.numberLabel = u"快递单号："_s;
    m.numberColumn = kNumber;
    m.payerLabel = u"寄件人或单位："_s;
    m.payerColumn = u"寄件单位"_s;
    m.payerColumn2 = u"寄件联系人"_s;
    m.payeeLabel = u"收件人或单位："_s;
    m.payeeColumn = u"收件单位"_s;
    m.payeeColumn2 = u"收件联系人"_s;
    // Each box picks its own side: senders are our own units, receivers counterparties.
    m.payerPickKind = u"我方单位"_s;
    m.payerPickTitle = u"选择寄件单位"_s;
    m.payeePickKind = u"往来单位"_s;
    m.payeePickTitle = u"选择收件单位"_s;
    m.pickContactWithoutName = true;
    m.dateColumn = u"寄件日期"_s;
    m.dateLabel = u"寄件日期："_s;
    m.amountBoxes = false;
    m.totalColumn = u"总费用"_s;
    m.totalCaption = u"总费用汇总:￥"_s;
    m.allForgets = HistoryMember::AllForgets::Never;
    m.columnsPopup = u"【显示/隐藏数据列】"_s;
    return m;
}

} // namespace

TfmSearch_KDD::TfmSearch_KDD() : THistoryForm(kddMember())
{
    filterTemplate = new QComboBox(GroupBox1);
    filterTemplate->setObjectName(u"filterTemplate"_s);
    filterTemplate->setEditable(true);
    filterTemplate->setInsertPolicy(QComboBox::NoInsert);
    filterTemplate->setMinimumWidth(120);
    btClearTemplate = new QPushButton(u"清空"_s, GroupBox1);
    btClearTemplate->setObjectName(u"btClearTemplate"_s);
    btClearTemplate->setAutoDefault(false);
    // All three inserts use the same index, each pushing the earlier ones right: the row reads
    // label, box, 清空, then RadioMatch.
    const int at = m_dateRow->indexOf(RadioMatch);
    m_dateRow->insertWidget(at, btClearTemplate);
    m_dateRow->insertWidget(at, filterTemplate);
    m_dateRow->insertWidget(at, new QLabel(u"模板种类："_s, GroupBox1));
    connect(filterTemplate, &QComboBox::currentTextChanged, this, [this] { filterTemplateChange(); });
    connect(btClearTemplate, &QPushButton::clicked, this, [this] { btClearTemplateClick(); });

    // The change handler is already connected, and the first item added to an empty combo box
    // becomes current. Without m_quiet, filling the list would start a query before FormCreate has
    // run.
    m_quiet = true;
    filterTemplate->addItems(Lookups().loadHistoryTypeNameList(WaybillRules::kTable));
    // The blank entry lets the user drop the filter from the list as well as with the button.
    filterTemplate->addItem(QString());
    filterTemplate->setCurrentIndex(-1);
    filterTemplate->setEditText(QString());
    m_quiet = false;

    nInputDH = new QAction(u"补录入单号"_s, this);
    nInputDH->setObjectName(u"nInputDH"_s);
    nInputDH->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Z));
    nInputRemark = new QAction(u"补录备注"_s, this);
    nInputRemark->setObjectName(u"nInputRemark"_s);
    nInputRemark->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    N1 = new QAction(u"网上查单"_s, this);
    N1->setObjectName(u"N1"_s);
    N1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    for (QAction* a : {nInputDH, nInputRemark, N1}) {
        PopupMenu1->insertAction(nRefresh, a);
        addAction(a); // the shortcuts work with the menu closed
    }
    connect(nInputDH, &QAction::triggered, this, [this] { nInputDHClick(); });
    connect(nInputRemark, &QAction::triggered, this, [this] { nInputRemarkClick(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });

    // Keep this after the controls are built: addMemberConditions and clearMemberBoxes use
    // filterTemplate without a null test.
    FormCreate();
}

// Never refuses the query: an empty box, or one holding only blanks, simply adds no condition. The
// colour shows the state, yellow for a filter in force and white for none.
void TfmSearch_KDD::addMemberConditions(HistoryQuery& query, bool& refused)
{
    Q_UNUSED(refused);
    const QString text = trimText(filterTemplate->currentText());
    if (text != filterTemplate->currentText()) {
        // The trimmed text goes back into the box, "abc " becoming "abc". That edit fires the
        // change handler, which would start a second query from within this one if m_quiet were
        // not set.
        m_quiet = true;
        filterTemplate->setEditText(text);
        m_quiet = false;
    }
    if (text.isEmpty()) {
        setBoxColour(filterTemplate, Qt::white);
        return;
    }
    query.addText(kVariant, text, rbExact->isChecked());
    setBoxColour(filterTemplate, Qt::yellow);
}

void TfmSearch_KDD::filterTemplateChange()
{
    if (!m_quiet)
        btQurClick();
}

// On a click the emptied text reaches filterTemplateChange, which runs the query; a box that was
// already empty changes nothing and so runs none.
void TfmSearch_KDD::btClearTemplateClick()
{
    filterTemplate->setCurrentIndex(-1);
    // Needed besides the index: when the index is already -1, setting it again does nothing and
    // typed text would stay.
    filterTemplate->setEditText(QString());
    setBoxColour(filterTemplate, Qt::white);
}

void TfmSearch_KDD::clearMemberBoxes()
{
    // "全 部" runs the query itself, and only when clicked.
    m_quiet = true;
    btClearTemplateClick();
    m_quiet = false;
}

// Covers the menu only. The shortcuts can fire without it being opened, so lateEntry checks for a
// row again through currentRow.
void TfmSearch_KDD::PopupMenu1Popup()
{
    const bool rows = DBGrid1->isOpen() && DBGrid1->model()->rowCount() > 0;
    nInputDH->setEnabled(rows);
    nInputRemark->setEnabled(rows);
}

// Gives -1 for a closed or empty grid. With rows but no current cell it falls back to row 0, so
// the actions then work on the first record.
int TfmSearch_KDD::currentRow() const
{
    if (!DBGrid1->isOpen() || DBGrid1->model()->rowCount() == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TfmSearch_KDD::nInputDHClick()
{
    lateEntry(u"补录,输入已发出的快递单号"_s, kNumber);
}

void TfmSearch_KDD::nInputRemarkClick()
{
    lateEntry(u"补录,输入备注内容:"_s, kRemark);
}

// Prompts with the stored value and writes the answer to one column of the current record. An
// empty answer writes nothing, so a stored value cannot be blanked this way.
void TfmSearch_KDD::lateEntry(const QString& title, const QString& column)
{
    const int row = currentRow();
    if (row < 0)
        return;
    bool ok = false;
    // Read before the prompt, so a key that does not convert to an integer stops here and the user
    // types nothing in vain.
    const qlonglong id = DBGrid1->value(row, DBGrid1->fieldIndex(kKey)).toLongLong(&ok);
    if (!ok)
        return;
    QString answer;
    giveMeAnValue(title, DBGrid1->value(row, DBGrid1->fieldIndex(column)).toString(), QString(), answer);
    if (answer.isEmpty())
        return;
    QSqlQuery q(AppCore::instance().database());
    // Names cannot be bound as parameters, so table and column are quoted into the text, while the
    // answer and the key are bound in the order of the question marks. If the update fails, the
    // grid is left as it was.
    if (!Db::exec(q, u"update "_s + Db::quoteIdent(WaybillRules::kTable) + u" set "_s + Db::quoteIdent(column)
                         + u" = ? where [流水号] = ?"_s,
                  {answer, id}))
        return;
    // Taken before the refresh, which may lose the current cell; with no current cell the column
    // is -1 and becomes 0.
    const int column0 = std::max(DBGrid1->currentIndex().column(), 0);
    DBGrid1->refresh();
    // The refreshed result can be shorter, for instance when the new value no longer meets the
    // filter, so the old row number is checked before it is selected again.
    if (DBGrid1->isOpen() && row < DBGrid1->model()->rowCount())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column0));
}

// Unlike the late entries this changes no data, and an empty waybill number is passed on as it
// stands.
void TfmSearch_KDD::N1Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString number = DBGrid1->value(row, DBGrid1->fieldIndex(kNumber)).toString();
    const QString variant = DBGrid1->value(row, DBGrid1->fieldIndex(kVariant)).toString();
    const QUrl url = WebLinks::siteUrl(
        WaybillRules::trackingPath(variant, number, WebLinks::productQuery(fileVersionText(2))));
    // No vendor site set: there is nothing to open.
    if (url.isEmpty())
        return;
    browseLink(url);
}
