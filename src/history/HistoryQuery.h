#pragma once
// The list query of a history form, built without a window: the conditions with their bound values, the
// order part, the key that tells whether the last query may be skipped, and the count and total of the
// listed rows from one statement under the same conditions.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class HistoryQuery {
public:
    explicit HistoryQuery(QString table);

    const QString& table() const { return m_table; }

    // The column equals the text (exact) or contains it; in contains mode "%" and "_" are plain text.
    void addText(const QString& column, const QString& text, bool exact);
    // Both days included, whatever time the stored ISO text carries. False, and nothing added, when the end
    // is before the start.
    bool addDayRange(const QString& column, const QDate& from, const QDate& to);

    enum class Bound { Empty, Accepted, Refused };
    // The number of an amount bound; nothing unless the text is one number of digits and at most one ".".
    static std::optional<double> amountBound(const QString& text);
    // The amount of 金额, read through its cleaned text, is at least (or at most) the bound.
    Bound addAmountBound(const QString& text, bool atLeast);

    // Orders by a column of the table in ASC or DESC; false (no order) for anything else.
    bool setOrder(const QSqlDatabase& db, const QString& column, const QString& direction);
    QString orderColumn() const { return m_orderColumn; }
    QString orderDirection() const { return m_orderDirection; }

    QString sql() const;
    const QVariantList& values() const { return m_values; }
    // The query with its values in one text; equal keys list the same rows in the same order.
    QString key() const;

    struct Totals {
        int count = 0;
        QString total; // the exact sum of 金额 over rows holding an amount; empty when none does
    };
    // Count and total of the rows the query lists, in one statement; nothing on a database error. Without
    // the sum only the count is read.
    std::optional<Totals> totals(const QSqlDatabase& db, QString* error = nullptr, bool withSum = true) const;

private:
    QString whereText() const;

    QString m_table;
    QStringList m_conditions;
    QVariantList m_values;
    QString m_orderColumn;
    QString m_orderDirection;
};

// The start and end days of a date-tree node; nothing for 其他日期 and any text not listed.
struct DayRange {
    QDate from, to;
};
std::optional<DayRange> datePresetRange(const QString& node, const QDate& today);
// The days 其他日期 preselects.
DayRange otherDatesRange(const QDate& today);
