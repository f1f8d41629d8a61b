#pragma once
// The currencies of coins and the provinces and cities of DMTable2 (kind 省市) as their editors keep them.
// Each write reports the rows it touched, so the editors never report a change that did not happen.
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <QStringList>

class Currencies {
public:
    Currencies();
    explicit Currencies(const QSqlDatabase& db);

    // (name, code) in list order, 顺序 descending.
    bool list(QList<QPair<QString, QString>>& out) const;
    // Rows written, -1 on a database error. Names compare exactly: "Euro" and "EURO" are two currencies.
    int add(const QString& name, const QString& code);
    int remove(const QString& name);
    int changeCode(const QString& name, const QString& code);
    // The code the table holds for the name (compared exactly); nothing without such a row or on an error.
    std::optional<QString> code(const QString& name) const;

private:
    QSqlDatabase database() const;
    QSqlDatabase m_db;
    bool m_useMain = false;
};

class Regions {
public:
    Regions();
    explicit Regions(const QSqlDatabase& db);

    static QString kind();
    // Distinct provinces of kind 省市, in the order the database gives them.
    bool provinces(QStringList& out) const;
    // Distinct cities of a province (trimmed names compared; rows of any kind), ordered.
    bool cities(const QString& province, QStringList& out) const;
    // A row of kind 省市 with exactly these stored values.
    bool exists(const QString& province, const QString& city) const;
    // Rows written, -1 on a database error.
    int add(const QString& province, const QString& city);
    int rename(const QString& province, const QString& oldCity, const QString& newCity);
    int remove(const QString& province, const QString& city);

private:
    QSqlDatabase database() const;
    QSqlDatabase m_db;
    bool m_useMain = false;
};
