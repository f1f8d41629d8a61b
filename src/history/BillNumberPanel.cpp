/*
 * Turns typed numbers into bill rows and rewrites the numbers of rows already stored. The panel
 * only collects input: its start button passes the boxes to BillNumbers, which checks the range
 * and writes the rows, and then the panel reports refusals, runs refreshList and hides itself. The
 * two free functions at the end need no panel; they take the key and present number from the
 * grid's selection or current row, prompt for a number, write it through BillNumbers and refresh
 * the grid.
 */
#include "history/BillNumberPanel.h"

#include "bankbills/BillNumbers.h"
#include "core/AppCore.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "sysdata/PartyPickers.h"
#include "widgets/DbGrid.h"
#include "widgets/FormControls.h"
#include "widgets/GridHelpers.h"
#include "widgets/Prompts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

using FormControls::namedButton;

namespace {

const QString kNumber = u"票据编号"_s;

QLineEdit* readOnlyBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

// The grid's current row, or -1.
int currentRow(const DbGrid* grid)
{
    // A null, closed or empty grid is answered before currentIndex() is read, so callers can pass
    // their grid on without checks of their own.
    if (!grid || !grid->isOpen() || !grid->model() || grid->model()->rowCount() == 0)
        return -1;
    return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
}

// Gives an invalid QVariant when there is no current row or the grid lacks the field. Its
// toString() is empty and its toLongLong(&ok) sets ok to false, which is how the functions below
// notice that there is nothing to work on.
QVariant currentValue(const DbGrid* grid, const QString& field)
{
    const int row = currentRow(grid);
    const int column = grid ? grid->fieldIndex(field) : -1;
    return row >= 0 && column >= 0 ? grid->value(row, column) : QVariant();
}

} // namespace

TBillNumberPanel::TBillNumberPanel(NumberPanelKind kind, QWidget* parent)
    : QGroupBox(u"登记连号票据"_s, parent), m_kind(std::move(kind))
{
    setObjectName(u"panelImport"_s);
    auto* grid = new QGridLayout(this);

    edtBH1 = new QLineEdit(this);
    edtBH1->setObjectName(u"edtBH1"_s);
    edtBH2 = new QLineEdit(this);
    edtBH2->setObjectName(u"edtBH2"_s);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(u"编号从"_s, this));
    range->addWidget(edtBH1);
    range->addWidget(new QLabel(u"到"_s, this));
    range->addWidget(edtBH2);
    range->addWidget(new QLabel(u"(每批不能超过100张)"_s, this));
    grid->addLayout(range, 0, 0, 1, 4);

    cbCompany = readOnlyBox(this, u"cbCompany"_s);
    // The tooltip doubles as the "nothing chosen" marker: btRecordNOsClick may copy it into the
    // box, and btStartImportClick compares the box with it.
    cbCompany->setToolTip(kCompanyTip);
    Button5 = namedButton(this, u"Button5"_s, u"选取.."_s);
    grid->addWidget(new QLabel(u"出票单位："_s, this), 1, 0);
    grid->addWidget(cbCompany, 1, 1, 1, 2);
    grid->addWidget(Button5, 1, 3);
    cbKHH = readOnlyBox(this, u"cbKHH"_s);
    cbZH = readOnlyBox(this, u"cbZH"_s);
    grid->addWidget(new QLabel(u"开户行："_s, this), 2, 0);
    grid->addWidget(cbKHH, 2, 1);
    grid->addWidget(new QLabel(u"账号："_s, this), 2, 2);
    grid->addWidget(cbZH, 2, 3);

    cbTemplateName = new QComboBox(this);
    cbTemplateName->setObjectName(u"cbTemplateName"_s);
    cbTemplateName->setEditable(true);
    // Pressing Enter must not add the typed text as an item, because cbTemplateNameEnter loads the
    // list only while count() is 0.
    cbTemplateName->setInsertPolicy(QComboBox::NoInsert);
    cbTemplateName->installEventFilter(this);
    // Focus may be reported for the combo or for the line edit inside it, so both are watched. A
    // second call returns at once when the list has been filled.
    cbTemplateName->lineEdit()->installEventFilter(this);
    grid->addWidget(new QLabel(u"模板类别："_s, this), 3, 0);
    grid->addWidget(cbTemplateName, 3, 1, 1, 2);
    grid->addWidget(new QLabel(u"(非必选项)"_s, this), 3, 3);

    CtlLen = new QSpinBox(this);
    CtlLen->setObjectName(u"CtlLen"_s);
    // The spin box keeps the length handed to BillNumbers::range between 4 and 20.
    CtlLen->setRange(4, 20);
    CtlLen->setValue(8);
    edtQianZhui = new QLineEdit(this);
    edtQianZhui->setObjectName(u"edtQianZhui"_s);
    edtQianZhui->setMaxLength(3);
    edtQianZhui->installEventFilter(this);
    auto* length = new QHBoxLayout;
    length->addWidget(new QLabel(u"编号固定为"_s, this));
    length->addWidget(CtlLen);
    length->addWidget(new QLabel(m_kind.lengthNote, this));
    length->addWidget(edtQianZhui);
    grid->addLayout(length, 4, 0, 1, 4);

    btStartImport = namedButton(this, u"btStartImport"_s, u"开始登记"_s);
    btEndImport = namedButton(this, u"btEndImport"_s, u"结束登记"_s);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(u"lbStatus"_s);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btStartImport);
    actions->addWidget(btEndImport);
    actions->addWidget(lbStatus, 1);
    grid->addLayout(actions, 5, 0, 1, 4);

    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(btStartImport, &QPushButton::clicked, this, [this] { btStartImportClick(); });
    connect(btEndImport, &QPushButton::clicked, this, [this] { btEndImportClick(); });
    hide();
}

void TBillNumberPanel::btRecordNOsClick()
{
    // The hint goes in as ordinary text, not as a placeholder, so btStartImportClick has to take
    // it out again before it reads the company.
    if (m_kind.companyShowsTooltip)
        cbCompany->setText(cbCompany->toolTip());
    show();
    edtBH1->setFocus();
}

void TBillNumberPanel::Button5Click()
{
    // When the picker returns no person the boxes keep their contents. Otherwise all three are
    // replaced together, so name, bank and account come from the same person.
    if (const std::unique_ptr<TPerson> p = PartyPickers::fetchOnePerson(u"我方单位"_s, m_kind.pickTitle)) {
        cbCompany->setText(p->FullName());
        cbKHH->setText(p->BankName());
        cbZH->setText(p->BankAccount());
    }
}

void TBillNumberPanel::cbTemplateNameEnter()
{
    // The list is loaded on first entry and kept. If the lookup gave no entries, count() is still
    // 0 and the next entry asks again.
    if (cbTemplateName->count() > 0)
        return;
    // Adding items to an empty combo selects the first one and overwrites the edit text, so the
    // typed text is saved here and put back afterwards.
    const QString typed = cbTemplateName->currentText();
    cbTemplateName->addItems(Lookups().loadCheckTypeLastNameList(m_kind.templateKind));
    cbTemplateName->setEditText(typed);
}

void TBillNumberPanel::edtQianZhuiExit()
{
    if (m_kind.trimsPrefix)
        edtQianZhui->setText(trimText(edtQianZhui->text()));
}

void TBillNumberPanel::btStartImportClick()
{
    // Equality with the tooltip means that no company was picked. Without this step the hint text
    // would be registered as the company name.
    if (cbCompany->text() == cbCompany->toolTip())
        cbCompany->clear();
    const BillNumbers::Range range =
        BillNumbers::range(edtBH1->text(), edtBH2->text(), CtlLen->value(), edtQianZhui->text());
    // A refused range ends here with nothing written; the panel stays open with its input so that
    // it can be corrected.
    if (!range.refusal.isEmpty()) {
        prompts().inform(range.refusal);
        return;
    }
    BillNumbers::Registration where;
    where.table = m_kind.table;
    where.variant = cbTemplateName->currentText();
    where.company = cbCompany->text();
    where.account = cbZH->text();
    where.bank = cbKHH->text();
    const BillNumbers::Registered done =
        BillNumbers::registerNumbers(AppCore::instance().database(), where, range.numbers, [this](const QString& n) {
            // setText() alone only schedules a paint for the next return to the event loop;
            // repaint() draws each number while the registration is still running.
            lbStatus->setText(u"登记编号为："_s + n + u"的票据!"_s);
            lbStatus->repaint();
        });
    lbStatus->clear();
    // An error ends the run with the panel still open and the list not refreshed. The entries in
    // messages, by contrast, are shown one by one and the run still counts as finished.
    if (!done.error.isEmpty()) {
        alert(done.error, u"失败"_s);
        return;
    }
    for (const QString& refused : done.messages)
        prompts().inform(refused);
    // Calling an empty std::function throws, so a panel without a refresh command skips this.
    if (refreshList)
        refreshList();
    hide();
    prompts().inform(u"登记结束！"_s);
}

void TBillNumberPanel::btEndImportClick()
{
    hide();
}

bool TBillNumberPanel::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cbTemplateName || watched == cbTemplateName->lineEdit()) && event->type() == QEvent::FocusIn)
        cbTemplateNameEnter();
    if (watched == edtQianZhui && event->type() == QEvent::FocusOut)
        edtQianZhuiExit();
    // The filter only observes: the events go on to the base class, so the boxes still handle
    // their own focus changes.
    return QGroupBox::eventFilter(watched, event);
}

void changeCurrentRowNumber(DbGrid* grid, const QString& table)
{
    bool ok = false;
    // The conversion fails when there is no current row or the list has no 流水号 column, and the
    // function then ends before prompting.
    const qint64 key = currentValue(grid, u"流水号"_s).toLongLong(&ok);
    if (!ok)
        return;
    QString number;
    // The number starts empty, and an empty answer leaves the row as it is.
    giveMeAnValue(u"输入新的票据编号"_s, currentValue(grid, kNumber).toString(), QString(), number);
    if (number.isEmpty())
        return;
    if (BillNumbers::updateCheckNOByIDs(AppCore::instance().database(), table, {key}, {number}))
        prompts().inform(u"成功修改票据编号."_s);
    grid->refresh();
}

void writeNumbersIntoSelectedRows(DbGrid* grid, const QString& table)
{
    const QString keyColumn = BillNumbers::keyColumn(table);
    if (!grid || keyColumn.isEmpty())
        return;
    QString list;
    // The selection comes back as keys joined by commas. Only when it is empty does the current
    // row stand in for it.
    GridSelectedFetch(grid, keyColumn, list, u"Numeric"_s);
    if (list.isEmpty())
        list = currentValue(grid, keyColumn).toString();
    if (list.isEmpty())
        return;
    QList<qint64> keys;
    // All keys are converted before the prompt appears. One unreadable part, as in "12,x", drops
    // the whole operation, so no selection is written in part.
    for (const QString& part : list.split(u',')) {
        bool ok = false;
        keys << part.toLongLong(&ok);
        if (!ok)
            return;
    }
    const QString current = currentValue(grid, kNumber).toString();
    QString number;
    const QSqlDatabase db = AppCore::instance().database();
    // A single key, such as "12", gets the number exactly as typed. Several, such as "12,15,20",
    // are passed to renumber in that order with the typed text as the start number.
    if (keys.size() == 1) {
        giveMeAnValue(u"补录,输入实际打印票据的票据编号:"_s, current, QString(), number);
        if (number.isEmpty())
            return;
        BillNumbers::updateCheckNOByIDs(db, table, keys, {number});
    } else {
        giveMeAnValue(u"输入第1个条目的的票据编号[起始号](可含首尾字母哦):"_s, current, QString(), number);
        if (number.isEmpty())
            return;
        BillNumbers::renumber(db, table, keys, number);
    }
    grid->refresh();
}
