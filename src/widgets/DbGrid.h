#pragma once
// A data grid: a table view over a Qt SQL model with multi-row selection. It knows the table its rows come
// from and that table's key, so the shared grid operations can delete listed rows in the database.
#include "core/ExportExcel.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTableView>
#include <QVariantList>

class QSqlQueryModel;

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);
    ~DbGrid() override;

    // Runs a select into the grid's own model, values bound in order; false on error (see lastError()).
    bool openQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    // Shows a model the caller keeps, such as a QSqlTableModel edited in place. A table model names its
    // table and primary key as the base table unless they were set.
    void setDataSet(QSqlQueryModel* model, const QSqlDatabase& db);
    // Runs the data set's query again (select() for a table model).
    bool refresh();
    // Lets go of the data set and of the connection: nothing of the grid uses the connection afterwards.
    void closeDataSet();
    // Qt makes a selection model for the grid and for each header at every model and keeps the ones replaced
    // as long as the grid lives; the grid deletes them.
    void setModel(QAbstractItemModel* model) override;

    QSqlQueryModel* dataSet() const { return m_model; }
    bool isOpen() const;
    QString lastError() const;
    // The connection of the data set, looked up by its name: the grid keeps no handle on it.
    QSqlDatabase database() const;

    void setBaseTable(const QString& table, const QString& keyField);
    QString baseTable() const { return m_baseTable; }
    QString keyField() const { return m_keyField; }

    // Fetches every row of the data set, then counts them.
    int recordCount();
    // Model columns in the order they are shown; the second leaves hidden columns out.
    QList<int> columnsInOrder() const;
    QList<int> visibleColumns() const;
    QString fieldName(int column) const;
    // The model column of a field (letter case ignored), -1 when there is none.
    int fieldIndex(const QString& field) const;
    QVariant value(int row, int column) const;
    // Selected rows, top to bottom, whatever order they were clicked in.
    QList<int> selectedRowsInOrder() const;

    // Suspends and resumes painting while a loop walks the rows.
    void disableControls();
    void enableControls();

    // The columns of the present fields count as fitted, so later refreshes leave their widths alone; with
    // rowsSeen false, the first rows to arrive still fit them once.
    void markColumnsFitted(bool rowsSeen);

private:
    void fitNewColumns();
    QStringList currentFields() const;

    QSqlQueryModel* m_model = nullptr;
    QSqlQueryModel* m_ownModel = nullptr;
    QString m_connection;
    QString m_sql;
    QVariantList m_values;
    QString m_error;
    QString m_baseTable;
    QString m_keyField;
    int m_suspended = 0;
    // The fields the columns were last fitted for, and whether rows were listed then.
    QStringList m_fittedFields;
    bool m_fittedRows = false;
};
