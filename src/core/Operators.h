#pragma once
// Operators of UserTable: the login, the password change, the list's multi-row commands and the rights
// that guard them while the login option is on. Passwords are checked row by row (see Passwords), so a
// stored hash never takes part in a query.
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

    // The option "进入系统需验证" is on; when it cannot be read the login counts as on.
    bool loginRequired() const;

    enum class Outcome { Ok, NoMatch, Mismatch, Refused, Failed };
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
    // Mismatch: the new passwords differ; NoMatch: no row of the name has the old password. Writes the
    // verified rows, by ID.
    Result changePassword(const QString& typedName, const QString& oldPassword, const QString& newPassword1,
                          const QString& newPassword2);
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
    QSqlDatabase database() const;
    Result changeRows(const QString& sql, const QVariant& value, const QList<int>& ids);

    QSqlDatabase m_db;
    bool m_useMain = false;
};
