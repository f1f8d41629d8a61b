// The acceptance-draft history in pick mode: rows copied into the batch list.
#include "history/SearchDIVA.h"
#include "widgets/Prompts.h"

#include "core/AppCore.h"
#include "core/Errors.h"
#include "history/DivaBatchList.h"
#include "platform/PromptService.h"
#include "platform/Services.h"
#include "widgets/DbGrid.h"
#include "widgets/FormControls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

// The rows of one pick go into the list together.
class PickTransaction {
public:
    PickTransaction() : m_db(AppCore::instance().database()) { m_open = m_db.transaction(); }
    ~PickTransaction()
    {
        if (m_open && !m_db.commit())
            m_db.rollback();
    }
    // Commits now; a commit the database refuses is rolled back and throws DbError.
    void commit()
    {
        if (!m_open)
            return;
        m_open = false;
        if (!m_db.commit()) {
            const QString error = m_db.lastError().text();
            m_db.rollback();
            throw DbError(error);
        }
    }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace

void TfmSearch_DIVA::showEvent(QShowEvent* event)
{
    THistoryForm::showEvent(event);
    if (!FBatchPickMode)
        return;
    if (!btAddSel2MultiPrint) {
        btAddSel2MultiPrint = FormControls::namedButton(this, u"btAddSel2MultiPrint"_s, u"添加选中到批打"_s);
        btAddALL2MultiPrint = FormControls::namedButton(this, u"btAddALL2MultiPrint"_s, u"添加所有到批打"_s);
        for (QPushButton* b : {btAddSel2MultiPrint, btAddALL2MultiPrint})
            m_buttons->insertWidget(0, b);
        connect(btAddSel2MultiPrint, &QPushButton::clicked, this, [this] { btAddSel2MultiPrintClick(); });
        connect(btAddALL2MultiPrint, &QPushButton::clicked, this, [this] { btAddALL2MultiPrintClick(); });
    }
    // A double click must not open a draft while rows are picked.
    ckDBLClick->setChecked(false);
    ckDBLClick->hide();
    btOpenView->hide();
    btAddSel2MultiPrint->show();
    btAddALL2MultiPrint->show();
}

int TfmSearch_DIVA::add2MultiPrintByID(const QString& serial)
{
    return DivaBatchList::addFromHistory(AppCore::instance().database(), serial, FBatchGroupName);
}

void TfmSearch_DIVA::btAddSel2MultiPrintClick()
{
    const QList<int> rows = DBGrid1->isOpen() ? DBGrid1->selectedRowsInOrder() : QList<int>();
    if (rows.isEmpty()) {
        inform(u"未选中任何有效的列表记录！"_s);
        return;
    }
    const int serialColumn = DBGrid1->fieldIndex(u"流水号"_s);
    int added = 0;
    {
        PickTransaction transaction;
        for (int r : rows)
            added += add2MultiPrintByID(gridValueText(DBGrid1->value(r, serialColumn)));
    }
    // The count is what went into the list, not what was asked for.
    inform(u"本次共成功添加 "_s + QString::number(added) + u" 个批打记录!"_s);
    close();
}

void TfmSearch_DIVA::btAddALL2MultiPrintClick()
{
    if (!DBGrid1->isOpen())
        return;
    // Every row, also those the grid has not fetched yet.
    DBGrid1->recordCount();
    DBGrid1->selectAll();
    DBGrid1->setFocus();
    const QList<int> rows = DBGrid1->selectedRowsInOrder();
    const int serialColumn = DBGrid1->fieldIndex(u"流水号"_s);
    int added = 0;
    try {
        PickTransaction transaction;
        for (int r : rows)
            added += DivaBatchList::addFromHistoryOrThrow(AppCore::instance().database(),
                                                          gridValueText(DBGrid1->value(r, serialColumn)), FBatchGroupName);
        try {
            transaction.commit();
        } catch (const DbError&) {
            // Nothing of this pick is in the list.
            added = 0;
            throw;
        }
    } catch (const std::exception&) {
        inform(u"添加出现异常中断,已经成功添加"_s + QString::number(added) + u"个批打记录！"_s);
        return;
    }
    inform(u"本次共添加"_s + QString::number(added) + u"个批打记录！"_s);
    close();
}
