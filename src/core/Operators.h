#pragma once
// Operators of UserTable: the login, the password change, the list's multi-row commands and the rights
// that guard them while the login option is on. Passwords are checked row by row (see Passwords), so a
// stored hash never takes part in a query. The login, the password change and the operator list share one
// limit for names and passwords and one look-up of a name, so whatever the list or the change accepts the
// login can type and find.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace OperatorRoles {
inline const QString kAdmin = QStringLiteral("管理员");
inline const QString kOrders = QStringLiteral("订单处理员");
inline const QString kClerk = QStringLiteral("录单员");
QStringList all();
} // namespace OperatorRoles

class Operators {
public:
    // On the application's main connection.
    Operators();
    explicit Operators(const QSqlDatabase& db);

    // What the name and password boxes of the login, the password change and the list take, in GBK bytes.
    static constexpr int kNameBytes = 30;
    static constexpr int kPasswordBytes = 30;
    // A typed name as it is looked up: trimmed at both ends, every other character (quotes too) kept.
    static QString normaliseName(const QString& typed);
    static QString nameLimitMessage();
    static QString passwordLimitMessage();

    // The option "进入系统需验证" is on; when it cannot be read the login counts as on.
    bool loginRequired() const;

    enum class Outcome { Ok, NoMatch, Mismatch, TooLong, Refused, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString userName; // normalised
        QString roleName;
        QString error;    // database error text
        int rows = 0;     // rows written
    };

    // Exactly one row of the name whose password verifies. An older digest that verifies is replaced by
    // the new form.
    Result login(const QString& typedName, const QString& typedPassword);
    // Mismatch: the new passwords differ; TooLong: the login's box cannot take the new one; NoMatch: no row
    // of the name has the old password. Writes the verified rows, by ID.
    Result changePassword(const QString& typedName, const QString& oldPassword, const QString& newPassword1,
                          const QString& newPassword2);
    // Why the list cannot give row id (0 for a new row) this name, empty when it can: the login must be able
    // to type it and find that row alone (the look-up ignores letter case).
    QString nameRefusal(const QString& name, int id) const;
    // Distinct user names; nonBlank leaves blank ones out. False on a database error.
    bool userNames(QStringList& names, bool nonBlank = false) const;

    // One transaction each; the count of rows, or Failed with the error (rolled back).
    Result deleteUsers(const QList<int>& ids);
    Result resetPasswords(const QList<int>& ids);

    // Rights while the login option is on; each gives the refusal message, empty when allowed.
    enum class Action { Add, Edit, Delete, ResetPassword, SwitchLoginOff, SwitchLoginOn };
    QString refusal(Action action, const QString& currentRole, bool loginOn) const;
    // Deleting these rows, or giving row id the role newRole, would leave no 管理员.
    bool leavesNoAdmin(const QList<int>& deletedIds) const;
    bool demotesLastAdmin(int id, const QString& newRole) const;
    int adminCount() const;

    static QString onlyAdminMessage();
    static QString keepAdminMessage();
    static QString noAdminMessage();

private:
    struct Row {
        int id = 0;
        QString passwd;
        bool passwdIsNull = false;
        QString role;
    };
    // The rows the login finds for a normalised name; false with the error on a database error.
    bool rowsNamed(const QString& name, QList<Row>& rows, QString& error) const;
    // Those of them whose password verifies against a normalised password.
    bool rowsWithPassword(const QString& name, const QString& password, QList<Row>& matched, QString& error) const;
    QSqlDatabase database() const;
    Result changeRows(const QString& sql, const QVariant& value, const QList<int>& ids);

    QSqlDatabase m_db;
    bool m_useMain = false;
};
