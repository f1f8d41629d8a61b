#include "core/SqlConsole.h"

#include "core/Database.h"
#include "core/Functions.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>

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

// SQLite's printf and format give NULL without an error when their text would pass the value cap, and spend
// seconds on a width of hundreds of millions first. On the console's connection they are replaced by the same
// functions that first add up the widths the format asks for, refuse a text past the cap as too big, and
// otherwise let SQLite's own function make it on a connection of their own.
qint64 leastFormattedLength(int argc, sqlite3_value** argv)
{
    const auto* f = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!f)
        return 0;
    constexpr qint64 kFar = qint64(1) << 40;
    int next = 1;
    const auto intArg = [&]() -> qint64 {
        if (next >= argc)
            return 0;
        const qint64 v = sqlite3_value_int64(argv[next++]);
        return v < 0 ? (v == std::numeric_limits<qint64>::min() ? kFar : -v) : v;
    };
    const auto number = [&](const char*& p) {
        qint64 n = 0;
        while (*p >= '0' && *p <= '9')
            n = std::min(n * 10 + (*p++ - '0'), kFar);
        return n;
    };
    qint64 total = 0;
    for (const char* p = f; *p; ++p) {
        if (*p != '%') {
            ++total;
            continue;
        }
        ++p;
        while (*p && std::strchr("-+ #0!,", *p))
            ++p;
        qint64 width = 0;
        qint64 precision = 0;
        if (*p == '*') {
            width = intArg();
            ++p;
        } else {
            width = number(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = intArg();
                ++p;
            } else {
                precision = number(p);
            }
        }
        while (*p == 'l')
            ++p;
        if (!*p)
            break;
        // The precision is a least length for a repeated character and for numbers, a most one for texts.
        const bool least = std::strchr("cdiuxXopfeEgG", *p) != nullptr;
        total = std::min(total + std::max(width, least ? precision : 0), kFar);
        if (*p == '%')
            ++total;
        else
            ++next;
    }
    return total;
}

struct PlainConnection {
    sqlite3* db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> statements;
    ~PlainConnection()
    {
        for (sqlite3_stmt* s : std::as_const(statements))
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
};

sqlite3_stmt* plainStatement(const char* function, int argc)
{
    thread_local PlainConnection plain;
    if (!plain.db) {
        if (sqlite3_open_v2(":memory:", &plain.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK
            || !Db::harden(plain.db)) {
            sqlite3_close(plain.db);
            plain.db = nullptr;
            return nullptr;
        }
    }
    const QByteArray key = QByteArray(function) + QByteArray::number(argc);
    if (sqlite3_stmt* s = plain.statements.value(key))
        return s;
    QByteArray sql = QByteArray("select ") + function + '(';
    for (int i = 1; i <= argc; ++i)
        sql += (i > 1 ? ",?" : "?") + QByteArray::number(i);
    sql += ')';
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(plain.db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        return nullptr;
    plain.statements.insert(key, s);
    return s;
}

void boundedPrintf(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 1)
        return sqlite3_result_null(ctx);
    const int cap = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
    if (leastFormattedLength(argc, argv) > cap)
        return sqlite3_result_error_toobig(ctx);
    sqlite3_stmt* s = plainStatement(static_cast<const char*>(sqlite3_user_data(ctx)), argc);
    if (!s)
        return sqlite3_result_error(ctx, "printf is not available", -1);
    sqlite3_limit(sqlite3_db_handle(s), SQLITE_LIMIT_LENGTH, cap);
    // Texts and blobs are lent, not copied: the arguments outlive the step.
    for (int i = 0; i < argc; ++i) {
        sqlite3_value* v = argv[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_value_text(v);
            sqlite3_bind_text(s, i + 1, reinterpret_cast<const char*>(text), sqlite3_value_bytes(v), SQLITE_STATIC);
            break;
        }
        case SQLITE_BLOB:
            sqlite3_bind_blob(s, i + 1, sqlite3_value_blob(v), sqlite3_value_bytes(v), SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_value(s, i + 1, v);
        }
    }
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW)
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_db_handle(s)), -1);
    else if (sqlite3_column_type(s, 0) == SQLITE_NULL && sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_error_toobig(ctx); // its text passed the cap after all
    else
        sqlite3_result_value(ctx, sqlite3_column_value(s, 0));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

void bindPrintfCap(sqlite3* h)
{
    // Registered again on every run; while the connection has statements open a second registration is
    // refused, and the first one stands.
    static const char* const names[] = {"printf", "format"};
    for (const char* name : names)
        sqlite3_create_function_v2(h, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   const_cast<char*>(name), boundedPrintf, nullptr, nullptr, nullptr);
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

    bindPrintfCap(h);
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
