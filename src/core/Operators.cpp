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

QString Operators::normaliseName(const QString& typed)
{
    return trimText(typed);
}

QString Operators::nameLimitMessage()
{
    return QStringLiteral("用户名最多%1个字节（一个汉字算两个）！").arg(kNameBytes);
}

QString Operators::passwordLimitMessage()
{
    return QStringLiteral("密码最多%1个字节（一个汉字算两个）！").arg(kPasswordBytes);
}

bool Operators::rowsNamed(const QString& name, QList<Row>& rows, QString& error) const
{
    rows.clear();
    QSqlQuery q(database());
    // The name is bound, never part of the statement; the column compares without regard to letter case.
    if (!Db::exec(q, QStringLiteral("select ID, Passwd, RoleName from UserTable where UserName = ?"), {name})) {
        error = q.lastError().text();
        return false;
    }
    while (q.next())
        rows.append(Row{q.value(0).toInt(), q.value(1).toString(), q.value(1).isNull(), q.value(2).toString()});
    if (q.lastError().type() != QSqlError::NoError) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

bool Operators::rowsWithPassword(const QString& name, const QString& password, QList<Row>& matched,
                                 QString& error) const
{
    matched.clear();
    QList<Row> rows;
    if (!rowsNamed(name, rows, error))
        return false;
    for (const Row& row : rows) {
        if (Passwords::verify(row.passwd, row.passwdIsNull, password))
            matched << row;
    }
    return true;
}

Operators::Result Operators::login(const QString& typedName, const QString& typedPassword)
{
    Result r;
    r.userName = normaliseName(typedName);
    const QString password = Passwords::normalise(typedPassword);
    QList<Row> matched;
    if (!rowsWithPassword(r.userName, password, matched, r.error))
        return r;
    if (matched.size() != 1) {
        r.outcome = Outcome::NoMatch;
        return r;
    }
    const Row& row = matched.first();
    if (Passwords::isLegacyDigest(row.passwd)) {
        bool hashed = false;
        const QString fresh = Passwords::hash(password, &hashed);
        QSqlQuery up(database());
        if (hashed)
            Db::exec(up, QStringLiteral("update UserTable set Passwd = ? where ID = ?"), {fresh, row.id});
    }
    r.outcome = Outcome::Ok;
    r.roleName = row.role;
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
    const QString newNormal = Passwords::normalise(newPassword1);
    // What the login's box cannot hold could never be typed there again.
    if (gbkLength(newNormal) > kPasswordBytes) {
        r.outcome = Outcome::TooLong;
        return r;
    }
    r.userName = normaliseName(typedName);
    const QString oldNormal = Passwords::normalise(oldPassword);
    bool hashed = false;
    const QString fresh = Passwords::hash(newNormal, &hashed);
    if (!hashed) {
        r.error = QStringLiteral("crypto_pwhash_str");
        return r;
    }
    QList<Row> matched;
    if (!rowsWithPassword(r.userName, oldNormal, matched, r.error))
        return r;
    QList<int> verified;
    for (const Row& row : matched)
        verified << row.id;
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

QString Operators::nameRefusal(const QString& name, int id) const
{
    const QString trimmed = normaliseName(name);
    if (trimmed.isEmpty())
        return QStringLiteral("请输入用户名！");
    // The login trims what is typed, so it would never find such a name.
    if (trimmed != name)
        return QStringLiteral("用户名的前后不能有空格！");
    if (gbkLength(name) > kNameBytes)
        return nameLimitMessage();
    QList<Row> rows;
    QString error;
    if (!rowsNamed(name, rows, error))
        return error;
    for (const Row& row : rows) {
        if (row.id != id)
            return QStringLiteral("用户名\"%1\"已经存在（不分大小写），请换一个用户名！").arg(name);
    }
    return QString();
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
