#pragma once
// The keyword filter and sort order of a list window over one table, without a window: the keyword is a
// bound value, column names are used only when they are real columns of the table.
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct BoundCondition {
    QString sql; // empty for no condition
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
    // "a and (b)", the values in order.
    BoundCondition operator&&(const BoundCondition& other) const;
};

namespace BoundFilter {

// The columns text split at "|"; each real column (letter case ignored) gives "column contains the
// keyword" (contains) or "column equals the keyword", joined with " or ", each in parentheses. A keyword
// holding "%" or "_" matches them literally. Empty for an empty keyword or when no name is a column.
BoundCondition keyword(const QString& columnsText, bool contains, const QString& keyword, const QStringList& columns);

// " order by [column] ASC|DESC"; the fallback column when the name is empty or no column.
QString orderBy(const QString& column, bool descending, const QStringList& columns, const QString& fallback);

} // namespace BoundFilter

// A table model that edits in place while its filter keeps bound values (setFilter takes only text).
class BoundTableModel : public QSqlTableModel {
    Q_OBJECT
public:
    BoundTableModel(QObject* parent, const QSqlDatabase& db);

    // Takes effect at the next select().
    void setCondition(const BoundCondition& condition, const QString& orderBy);
    const BoundCondition& condition() const { return m_condition; }

    bool select() override;
    // A cell edit is stored at once.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    QString selectStatement() const override;

private:
    BoundCondition m_condition;
    QString m_orderBy;
    bool m_probe = false;
};
