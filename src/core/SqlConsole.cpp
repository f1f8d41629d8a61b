#include "core/SqlConsole.h"

#include "core/Database.h"
#include "core/Functions.h"

#include <sqlite3.h>

#include <cstring>

namespace {

struct AuthState {
    bool refused = false;
};

bool oneOf(const char* name, std::initializer_list<const char*> names)
{
    if (!name)
        return false;
    for (const char* n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

// Pragmas that only report; anything else could change the connection beyond the transaction (query_only),
// the file's structure (writable_schema) or how it is written (journal_mode, synchronous).
bool readOnlyPragma(const char* name, const char* argument)
{
    if (oneOf(name, {"table_info", "table_xinfo", "table_list", "index_list", "index_info", "index_xinfo",
                     "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check", "database_list",
                     "collation_list", "function_list", "module_list", "pragma_list", "compile_options",
                     "page_count", "freelist_count", "data_version"}))
        return true;
    // These only read while no value is given.
    return !argument && oneOf(name, {"user_version", "schema_version", "application_id", "page_size", "encoding",
                                     "journal_mode", "foreign_keys", "auto_vacuum", "cache_size"});
}

int authorize(void* state, int action, const char* a, const char* b, const char*, const char*)
{
    bool deny = false;
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_CREATE_VTABLE:
        deny = true;
        break;
    case SQLITE_PRAGMA:
        deny = !readOnlyPragma(a, b);
        break;
    case SQLITE_FUNCTION:
        deny = oneOf(b, {"load_extension", "fts3_tokenizer"});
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

// The length limit stands for the one statement too: the connection is the program's and keeps its own.
class LengthLimitScope {
public:
    LengthLimitScope(sqlite3* h, int limit) : m_h(h), m_before(sqlite3_limit(h, SQLITE_LIMIT_LENGTH, limit)) {}
    ~LengthLimitScope() { sqlite3_limit(m_h, SQLITE_LIMIT_LENGTH, m_before); }
    LengthLimitScope(const LengthLimitScope&) = delete;
    LengthLimitScope& operator=(const LengthLimitScope&) = delete;

private:
    sqlite3* m_h;
    int m_before;
};

int g_timeLimitMs = SqlConsole::kTimeLimitMs;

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

void SqlConsole::setTimeLimit(int ms)
{
    g_timeLimitMs = ms;
}

int SqlConsole::timeLimit()
{
    return g_timeLimitMs;
}

SqlConsole::Result SqlConsole::run(const QSqlDatabase& db, const QString& statement, QString* error)
{
    return run(db, statement, Options(), error);
}

SqlConsole::Result SqlConsole::run(const QSqlDatabase& db, const QString& statement, const Options& options,
                                   QString* error)
{
    const QString sql = trimText(statement);
    if (sql.isEmpty())
        return Result::Empty;
    sqlite3* h = Db::handleOf(db);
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
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(h);
    AuthState state;
    Result result = Result::Done;
    QString message;
    bool writes = false;
    {
        AuthorizerScope scope(h, &state);
        LengthLimitScope length(h, kValueLimit);
        // A typed statement may make a value of many megabytes in one step: the clock is read every few.
        Db::StatementTimer timer(db, options.timeLimitMs, 8);
        Statement first;
        const char* tail = nullptr;
        auto refusedOr = [&](Result r) {
            if (state.refused)
                return Result::Refused;
            if (timer.expired())
                return Result::Stopped;
            return sqlite3_errcode(h) == SQLITE_TOOBIG ? Result::TooBig : r;
        };
        if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &first.stmt, &tail) != SQLITE_OK)
            result = refusedOr(Result::Failed);
        else if (!first.stmt)
            result = Result::Empty;
        else if (!onlyBlanksAndComments(h, tail))
            result = refusedOr(Result::NotOneStatement);
        else {
            writes = !sqlite3_stmt_readonly(first.stmt);
            timer.restart();
            int rc;
            while ((rc = sqlite3_step(first.stmt)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE)
                result = refusedOr(Result::Failed);
        }
        if (result == Result::Stopped)
            message = QStringLiteral("interrupted after %1 ms").arg(timer.limitMs());
        else if (result == Result::TooBig)
            message = QStringLiteral("a value over %1 bytes").arg(kValueLimit);
        else if (result != Result::Done)
            message = QString::fromUtf8(sqlite3_errmsg(h));
    }
    // The authorizer and the timer are gone: the transaction can end now.
    if (result == Result::Done && writes && options.confirm
        && !options.confirm(qint64(sqlite3_total_changes64(h) - changesBefore)))
        result = Result::RolledBack;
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
