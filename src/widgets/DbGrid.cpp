/*
 * Shows either a query the grid runs itself or a model lent by the caller, with m_model pointing
 * to the one in use. openQuery keeps the SQL and values so that refresh can run them again, while
 * a table model is selected anew. Both ways end in fitNewColumns, which remembers the fields it
 * fitted so that a refresh keeps the user's widths. The connection is kept by name only and looked
 * up when needed.
 */
#include "widgets/DbGrid.h"

#include "core/Database.h"
#include "widgets/GridFit.h"

#include <QHeaderView>
#include <QLocale>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>

#include <algorithm>

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridFit::showCutTextTips(this);
}

// The columns open fitted to their values the first time a query lists rows with them.
void DbGrid::fitNewColumns()
{
    if (!m_model)
        return;
    const QStringList fields = currentFields();
    const bool rows = m_model->rowCount() > 0;
    // Widths are left alone when the fields are the same and were already fitted with rows, or
    // there are still no rows. A query that opens empty is fitted to its headers, fitted once more
    // when, say, 5 rows arrive, and not again after that.
    if (m_fittedFields == fields && (m_fittedRows || !rows))
        return;
    m_fittedFields = fields;
    m_fittedRows = rows;
    GridFit::fitColumns(this);
}

QStringList DbGrid::currentFields() const
{
    QStringList fields;
    if (!m_model)
        return fields;
    const QSqlRecord record = m_model->record();
    for (int c = 0; c < m_model->columnCount(); ++c)
        fields << record.fieldName(c);
    return fields;
}

void DbGrid::markColumnsFitted(bool rowsSeen)
{
    m_fittedFields = currentFields();
    m_fittedRows = rowsSeen;
}

DbGrid::~DbGrid() = default;

bool DbGrid::openQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (!m_ownModel)
        m_ownModel = new QSqlQueryModel(this);
    m_connection = db.connectionName();
    m_sql = sql;
    m_values = values;
    m_error.clear();
    QSqlQuery q(db);
    const bool ok = Db::exec(q, sql, values);
    // The error is read here because the query is moved into the model below.
    if (!ok)
        m_error = q.lastError().text();
    m_ownModel->setQuery(std::move(q));
    // Setting the model only on a change keeps the view's header and selection model across
    // refreshes.
    if (m_model != m_ownModel) {
        m_model = m_ownModel;
        setModel(m_model);
    }
    // The model's error is taken only when the query itself ran, so it cannot replace the first
    // message.
    if (ok && m_ownModel->lastError().isValid())
        m_error = m_ownModel->lastError().text();
    fitNewColumns();
    return m_error.isEmpty();
}

void DbGrid::setDataSet(QSqlQueryModel* model, const QSqlDatabase& db)
{
    m_model = model;
    m_connection = db.connectionName();
    m_sql.clear();
    m_values.clear();
    m_error.clear();
    setModel(model);
    // Names already set win, including those taken from an earlier model, because closeDataSet
    // does not clear them. To show a different table, call setBaseTable first. A key of several
    // columns is not taken over.
    if (auto* table = qobject_cast<QSqlTableModel*>(model)) {
        if (m_baseTable.isEmpty())
            m_baseTable = table->tableName();
        if (m_keyField.isEmpty() && table->primaryKey().count() == 1)
            m_keyField = table->primaryKey().fieldName(0);
    }
    fitNewColumns();
}

bool DbGrid::refresh()
{
    // A table model runs its own select, the grid's own model repeats the stored query, and any
    // other model cannot be refreshed and gives false.
    if (auto* table = qobject_cast<QSqlTableModel*>(m_model)) {
        const bool ok = table->select();
        m_error = ok ? QString() : table->lastError().text();
        fitNewColumns();
        return ok;
    }
    if (m_model && m_model == m_ownModel)
        return openQuery(database(), m_sql, m_values);
    return false;
}

void DbGrid::closeDataSet()
{
    if (m_ownModel)
        m_ownModel->clear();
    // The grid's own empty model stands in for a data set of the caller's, which may go with its connection.
    if (m_model && m_model != m_ownModel)
        setModel(m_ownModel);
    // This is null if openQuery never ran, and otherwise a cleared model without columns; isOpen()
    // is false either way.
    m_model = m_ownModel;
}

void DbGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    // Read after the base call, so these are the selection models now in use. Deleting one of them
    // would leave the view or a header with a dangling pointer.
    const QList<QItemSelectionModel*> used = {selectionModel(), horizontalHeader()->selectionModel(),
                                              verticalHeader()->selectionModel()};
    for (QObject* owner : {static_cast<QObject*>(this), static_cast<QObject*>(horizontalHeader()),
                           static_cast<QObject*>(verticalHeader())})
        for (QItemSelectionModel* m : owner->findChildren<QItemSelectionModel*>(Qt::FindDirectChildrenOnly))
            if (!used.contains(m))
                delete m;
}

QSqlDatabase DbGrid::database() const
{
    // The false keeps the lookup from opening a closed connection.
    return m_connection.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_connection, false);
}

bool DbGrid::isOpen() const
{
    return m_model && m_model->columnCount() > 0;
}

QString DbGrid::lastError() const
{
    return m_error;
}

void DbGrid::setBaseTable(const QString& table, const QString& keyField)
{
    m_baseTable = table;
    m_keyField = keyField;
}

int DbGrid::recordCount()
{
    if (!m_model)
        return 0;
    // Qt's SQL models may load rows in batches, so rowCount() alone can be too low. On a large
    // result this loads everything.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    return m_model->rowCount();
}

QList<int> DbGrid::columnsInOrder() const
{
    QList<int> out;
    if (!m_model)
        return out;
    const QHeaderView* header = horizontalHeader();
    // If the third column was dragged to the front, this gives 2, 0, 1.
    for (int visual = 0; visual < header->count(); ++visual)
        out << header->logicalIndex(visual);
    return out;
}

QList<int> DbGrid::visibleColumns() const
{
    QList<int> out;
    for (int c : columnsInOrder()) {
        if (!isColumnHidden(c))
            out << c;
    }
    return out;
}

QString DbGrid::fieldName(int column) const
{
    return m_model ? m_model->record().fieldName(column) : QString();
}

int DbGrid::fieldIndex(const QString& field) const
{
    return m_model ? m_model->record().indexOf(field) : -1;
}

QVariant DbGrid::value(int row, int column) const
{
    return m_model ? m_model->record(row).value(column) : QVariant();
}

QList<int> DbGrid::selectedRowsInOrder() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // Walk the ranges rather than selectedRows(): hidden columns can split a row's selection.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    }
    // unique() removes only neighbouring duplicates, hence the sort. Ranges giving 4, 5, 1, 2, 4,
    // 5 become 1, 2, 4, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void DbGrid::disableControls()
{
    // Calls nest: only the first turns painting off, and only the matching last enableControls
    // turns it on again. Each call needs its partner.
    if (m_suspended++ == 0)
        setUpdatesEnabled(false);
}

void DbGrid::enableControls()
{
    // A surplus call is ignored and does not take the counter below zero.
    if (m_suspended > 0 && --m_suspended == 0)
        setUpdatesEnabled(true);
}
