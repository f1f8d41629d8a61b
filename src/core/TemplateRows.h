#pragma once
// Template, item and dictionary rows read from a result by column name, for the repository and the print
// loop's reader.
#include "core/TemplateRepository.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// Column positions of one statement's result, looked up at its first row and kept for the rest: the print
// loop reads every item of every bill, and a lookup by name compares the name with every column.
// Keyed by the name literal's address (the readers pass literals).
class ResultColumns {
public:
    int index(const QSqlQuery& q, const char* name);

private:
    bool m_read = false;
    QSqlRecord m_record;
    QHash<const char*, int> m_index;
};

// A result row read by column name, through a statement's ResultColumns or, without one, through the
// row's own record.
class Row {
public:
    explicit Row(const QSqlQuery& q, ResultColumns* columns = nullptr);
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    QVariant field(const char* name) const;
    QString text(const char* name) const { return field(name).toString(); }
    // Val of the text; 0 for NULL.
    double number(const char* name) const;
    // Val of the text, truncated and kept to the range of an int; 0 for NULL.
    int integer(const char* name) const;
    // The same kept to the range of the column's unit (StoredRanges).
    int bounded(const char* name) const;

private:
    const QSqlQuery& m_q;
    ResultColumns* m_columns;
    ResultColumns m_own;
};

TemplateRecord readTemplate(const QSqlQuery& q);
TemplateItem readItem(const QSqlQuery& q, ResultColumns* columns = nullptr);
DictItem readDictItem(const QSqlQuery& q, ResultColumns* columns = nullptr);
