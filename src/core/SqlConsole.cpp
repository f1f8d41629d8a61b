#include "core/SqlConsole.h"

#include "core/Functions.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

struct AuthState {
    bool refused = false;
};

int authorize(void* state, int action, const char* a, const char* b, const char*, const char*)
{
    bool deny = false;
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        deny = true;
        break;
    case SQLITE_FUNCTION:
        deny = b && sqlite3_stricmp(b, "load_extension") == 0;
        break;
    default:
        break;
    }
    if (deny)
        static_cast<AuthState*>(state)->refused = true;
    return deny ? SQLITE_DENY : SQLITE_OK;
}

// The authorizer stands for the one statement and is removed on every way out.
class AuthorizerScope {
public:
    AuthorizerScope(sqlite3* h, AuthState* state) : m_h(h) { sqlite3_set_authorizer(m_h, authorize, state); }
    ~AuthorizerScope() { sqlite3_set_authorizer(m_h, nullptr, nullptr); }
    AuthorizerScope(const AuthorizerScope&) = delete;
    AuthorizerScope& operator=(const AuthorizerScope&) = delete;

private:
    sqlite3* m_h;
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool onlyBlanksAndComments(sqlite3* h, const char* tail)
{
    // What follows the first statement may be blanks, ";" and comments; anything that prepares to a statement
    // (or fails to prepare) is a second statement.
    while (tail && *tail) {
        Statement next;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(h, tail, -1, &next.stmt, &rest) != SQLITE_OK)
            return false;
        if (next.stmt)
            return false;
        if (rest == tail)
            break;
        tail = rest;
    }
    return true;
}

} // namespace

SqlConsole::Result SqlConsole::run(const QSqlDatabase& db, const QString& statement, QString* error)
{
    const QString sql = trimText(statement);
    if (sql.isEmpty())
        return Result::Empty;
    sqlite3* h = handleOf(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("no open connection");
        return Result::Failed;
    }
    const QByteArray utf8 = sql.toUtf8();
    auto fail = [&](Result r) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(h));
        return r;
    };

    if (sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(Result::Failed);
    AuthState state;
    Result result = Result::Done;
    QString message;
    {
        AuthorizerScope scope(h, &state);
        Statement first;
        const char* tail = nullptr;
        auto refusedOr = [&](Result r) { return state.refused ? Result::Refused : r; };
        if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &first.stmt, &tail) != SQLITE_OK)
            result = refusedOr(Result::Failed);
        else if (!first.stmt)
            result = Result::Empty;
        else if (!onlyBlanksAndComments(h, tail))
            result = refusedOr(Result::NotOneStatement);
        else {
            int rc;
            while ((rc = sqlite3_step(first.stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                result = refusedOr(Result::Failed);
        }
        if (result != Result::Done)
            message = QString::fromUtf8(sqlite3_errmsg(h));
    }
    // The authorizer is gone: the transaction can end now.
    if (result != Result::Done) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        if (error)
            *error = message;
        return result;
    }
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const Result out = fail(Result::Failed);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return out;
    }
    return Result::Done;
}

bool SqlConsole::permitted(bool loginOn, const QString& roleName)
{
    return !loginOn || roleName == kAdministrator;
}
