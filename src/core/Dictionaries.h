#pragma once
// The drop-down dictionaries of DMTable as the dictionary manager keeps them: names per template (rows
// named cfg… are remembered options, never listed), values of one name, and the writes of its grid.
// Names, values and ids are always bound.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

struct DictRow {
    int id = 0;          // 0 for a row not stored yet
    int checkTypeId = 0; // 0 = all templates
    QString name;
    QString value;
};

class Dictionaries {
public:
    // On the application's main connection.
    Dictionaries();
    explicit Dictionaries(const QSqlDatabase& db);

    // The value a new name is stored with.
    static QString emptyValue();
    // A typed 单据号: a whole number of at least 0.
    static bool parseTemplateNumber(const QString& text, int& id);

    // The template's own names; the common ones (id 0) when it has none. False on a database error.
    bool names(int checkTypeId, QStringList& out, QString* error = nullptr) const;
    bool nameExists(int checkTypeId, const QString& name, bool& exists, QString* error = nullptr) const;
    bool addName(int checkTypeId, const QString& name, QString* error = nullptr);
    // The rows of a name for a template, with the common ones when asked, ordered by value.
    bool rows(int checkTypeId, const QString& name, bool withCommon, QList<DictRow>& out,
              QString* error = nullptr) const;
    // Stores a new row (its id is set) or changes a stored one.
    bool save(DictRow& row, QString* error = nullptr);
    bool remove(int id, QString* error = nullptr);
    // The text of the select the value list runs, for the error message.
    static QString rowsStatement(bool withCommon);

private:
    QSqlDatabase database() const;

    QSqlDatabase m_db;
    bool m_useMain = false;
};
