#include "core/Operators.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "core/Passwords.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList OperatorRoles::all()
{
    return {kAdmin, kOrders, kClerk};
}

Operators::Operators() : m_useMain(true) {}

Operators::Operators(const QSqlDatabase& db) : m_db(db) {}

QSqlDatabase Operators::database() const
{
    return m_useMain ? AppCore::instance().database() : m_db;
}

QString Operators::onlyAdminMessage()
{
    return QStringLiteral("只有管理员才能进行此操作！");
}

QString Operators::keepAdminMessage()
{
    return QStringLiteral("至少需要保留一个管理员！");
}

QString Operators::noAdminMessage()
{
    return QStringLiteral("没有管理员用户，不能启用登录验证！");
}

bool Operators::loginRequired() const
{
    QString value;
    switch (AppCore::instance().readConfig(QStringLiteral("进入系统需验证"), value)) {
    case AppCore::ConfigRead::Found: return AppCore::isOnValue(value);
    case AppCore::ConfigRead::Missing: return false;
    case AppCore::ConfigRead::Failed: break;
    }
    // A security option fails closed.
    return true;
}

Operators::Result Operators::login(const QString& typedName, const QString& typedPassword)
{
    Result r;
    r.userName = Passwords::normalise(typedName);
    const QString password = Passwords::normalise(typedPassword);
    QSqlDatabase db = database();
    QList<int> matched;
    QString role, stored;
    {
        QSqlQuery q(db);
        if (!Db::exec(q, QStringLiteral("select ID, Passwd, RoleName from UserTable where UserName = ?"), {r.userName})) {
            r.error = q.lastError().text();
            return r;
        }
        while (q.next()) {
            if (Passwords::verify(q.value(1).toString(), q.value(1).isNull(), password)) {
                matched << q.value(0).toInt();
                role = q.value(2).toString();
                stored = q.value(1).toString();
            }
        }
        if (q.lastError().type() != QSqlError::NoError) {
            r.error = q.lastError().text();
            return r;
        }
    }
    if (matched.size() != 1) {
        r.outcome = Outcome::NoMatch;
        return r;
    }
    if (Passwords::isLegacyDigest(stored)) {
        bool hashed = false;
        const QString fresh = Passwords::hash(password, &hashed);
        QSqlQuery up(db);
        if (hashed)
            Db::exec(up, QStringLiteral("update UserTable set Passwd = ? where ID = ?"), {fresh, matched.first()});
    }
    r.outcome = Outcome::Ok;
    r.roleName = role;
    return r;
}

Operators::Result Operators::changePassword(const QString& typedName, const QString& oldPassword,
                                            const QString& newPassword1, const QString& newPassword2)
{
    Result r;
    if (trimText(newPassword1) != trimText(newPassword2)) {
        r.outcome = Outcome::Mismatch;
        return r;
    }
    r.userName = Passwords::normalise(typedName);
    const QString oldNormal = Passwords::normalise(oldPassword);
    bool hashed = false;
    const QString fresh = Passwords::hash(Passwords::normalise(newPassword1), &hashed);
    if (!hashed) {
        r.error = QStringLiteral("crypto_pwhash_str");
        return r;
    }
    QSqlDatabase db = database();
    QList<int> verified;
    {
        QSqlQuery q(db);
        if (!Db::exec(q, QStringLiteral("select ID, Passwd from UserTable where UserName = ?"), {r.userName})) {
            r.error = q.lastError().text();
            return r;
        }
        while (q.next()) {
            if (Passwords::verify(q.value(1).toString(), q.value(1).isNull(), oldNormal))
                verified << q.value(0).toInt();
        }
    }
    if (verified.isEmpty()) {
        r.outcome = Outcome::NoMatch;
        return r;
    }
    const Result written = changeRows(QStringLiteral("update UserTable set Passwd = ? where ID = ?"), fresh, verified);
    if (written.outcome != Outcome::Ok) {
        r.error = written.error;
        return r;
    }
    r.outcome = Outcome::Ok;
    r.rows = int(verified.size());
    return r;
}

bool Operators::userNames(QStringList& names, bool nonBlank) const
{
    names.clear();
    QSqlQuery q(database());
    const QString sql = nonBlank ? QStringLiteral("select distinct UserName from UserTable where trim(UserName) <> '' "
                                                  "order by UserName")
                                 : QStringLiteral("select distinct UserName from UserTable order by UserName");
    if (!Db::exec(q, sql))
        return false;
    while (q.next())
        names << q.value(0).toString();
    return q.lastError().type() == QSqlError::NoError;
}

Operators::Result Operators::changeRows(const QString& sql, const QVariant& value, const QList<int>& ids)
{
    Result r;
    QSqlDatabase db = database();
    if (!db.transaction()) {
        r.error = db.lastError().text();
        return r;
    }
    for (int id : ids) {
        QSqlQuery q(db);
        const QVariantList values = value.isValid() ? QVariantList{value, id} : QVariantList{id};
        if (!Db::exec(q, sql, values)) {
            r.error = q.lastError().text();
            db.rollback();
            return r;
        }
        r.rows += q.numRowsAffected();
    }
    if (!db.commit()) {
        r.error = db.lastError().text();
        db.rollback();
        r.rows = 0;
        return r;
    }
    r.outcome = Outcome::Ok;
    return r;
}

Operators::Result Operators::deleteUsers(const QList<int>& ids)
{
    return changeRows(QStringLiteral("delete from UserTable where ID = ?"), QVariant(), ids);
}

Operators::Result Operators::resetPasswords(const QList<int>& ids)
{
    return changeRows(QStringLiteral("update UserTable set Passwd = ? where ID = ?"), QString(QLatin1String("")), ids);
}

int Operators::adminCount() const
{
    QSqlQuery q(database());
    if (Db::exec(q, QStringLiteral("select count(*) from UserTable where RoleName = ?"), {OperatorRoles::kAdmin})
        && q.next())
        return q.value(0).toInt();
    return 0;
}

bool Operators::leavesNoAdmin(const QList<int>& deletedIds) const
{
    int remaining = 0;
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select ID from UserTable where RoleName = ?"), {OperatorRoles::kAdmin}))
        return true;
    while (q.next()) {
        if (!deletedIds.contains(q.value(0).toInt()))
            ++remaining;
    }
    return remaining == 0;
}

bool Operators::demotesLastAdmin(int id, const QString& newRole) const
{
    if (trimText(newRole) == OperatorRoles::kAdmin)
        return false;
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select RoleName from UserTable where ID = ?"), {id}) || !q.next())
        return false;
    if (q.value(0).toString() != OperatorRoles::kAdmin)
        return false;
    return leavesNoAdmin({id});
}

QString Operators::refusal(Action action, const QString& currentRole, bool loginOn) const
{
    if (action == Action::SwitchLoginOn)
        return adminCount() == 0 ? noAdminMessage() : QString();
    if (!loginOn)
        return QString();
    return currentRole == OperatorRoles::kAdmin ? QString() : onlyAdminMessage();
}
