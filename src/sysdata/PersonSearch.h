#pragma once
// The address book's list queries: the keyword, kind and group search, the one-column advanced search and
// the full list, each with its order. Column names that come from the grid are checked against the table's
// real columns before they reach the SQL; every search value is a bound parameter.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

struct PersonFilter {
    QString key;        // the search box; trimmed here
    QString kind;       // "", "我方单位" or "往来单位"
    QString group;      // "全部分组" (none), "默认出票人" or a group name
    bool advanced = false;
    QString advColumn;  // the advanced search's column
    QString advMode;    // "包含" or "等于"
    QString advKey;     // trimmed here
    QString sortColumn; // blank: 全称
    QString sortDirection; // "ASC" or "DESC"; anything else: DESC
};

struct PersonQuery {
    QString sql;
    QVariantList values;
};

class PersonSearch {
public:
    static const QString kTable;     // CKPersonalInfoTable
    static const QString kAllGroups; // 全部分组
    static const QString kDefaultDrawerGroup; // 默认出票人

    // The columns the search key is looked for in, in order.
    static const QStringList& keywordColumns();

    // Nothing to filter on: the form lists everything instead (the "全部" command).
    static bool isUnfiltered(const PersonFilter& filter);
    // The search. A key (outside the advanced search) drops the kind filter. Nothing when the advanced
    // column is not one of the table's columns.
    static std::optional<PersonQuery> build(const QSqlDatabase& db, const PersonFilter& filter);
    // Every party. A blank sort column orders by 排序, then 全称.
    static PersonQuery selectAll(const QSqlDatabase& db, const QString& sortColumn, const QString& direction);
    // " order by ..." for a comma list of columns; unknown columns are left out, and when none is left
    // the fallback list is used. Text columns sort by pinyin.
    static QString orderBy(const QSqlDatabase& db, const QString& columns, const QString& direction,
                           const QString& fallback);
    // The grid column names the advanced search offers: all but ID and 排序.
    static QStringList advancedColumns(const QStringList& gridColumns);
};
