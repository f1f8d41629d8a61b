#pragma once
// Schema probe: whether a column exists, and adding a missing one. Table and column names are checked
// against the database (or, for a new column, against the identifier rules) before they reach a statement.
#include <QSqlDatabase>
#include <QString>

class TDBTable {
public:
    TDBTable() = delete;

    // True when the table exists and has the column (letter case ignored); false on any error.
    static bool columnExists(const QString& table, const QString& column, const QSqlDatabase& db);
    // Adds a column. The type is mapped: "text"/"string" -> varchar(length, 50 when blank),
    // "numeric"/"number" -> long, anything else is used as given (trimmed). False on any error,
    // including a missing table, an existing column or a type or length that is not a plain type name;
    // error then holds the reason. A text column compares without regard to letter case when noCase is set;
    // a default (a number or a quoted text, as the shipped schema writes it) is also what the rows there get.
    static bool addColumn(const QString& table, const QString& column, const QSqlDatabase& db,
                          const QString& length, const QString& type, QString* error = nullptr, bool noCase = false,
                          const QString& defaultValue = QString());
    // The column type addColumn would write; empty when the type or length is refused.
    static QString columnTypeFor(const QString& length, const QString& type);
};
