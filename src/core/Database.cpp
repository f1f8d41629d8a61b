#include "core/Database.h"

#include "core/DecimalSum.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <chrono>
#include <cstring>

namespace Db {

// Blanks between digits are skipped too: "1 234.5abc" gives 1234.5, and "12e" gives 12 because no
// digit follows the e.
double jetVal(const QString& text)
{
    // Val reads the leading number, skipping blanks, and stops at the first character that does not fit.
    QString digits;
    bool seenDigit = false, seenPoint = false, seenExp = false;
    qsizetype i = 0;
    const QString s = text;
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        digits += s[i++];
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digits += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExp) {
            digits += c;
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit && !seenExp) {
            // An exponent counts only when digits follow it.
            qsizetype j = i + 1;
            if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
                ++j;
            if (j < s.size() && s[j].isDigit()) {
                seenExp = true;
                digits += c;
                // The sign is taken together with the e, so the loop goes on at the exponent's
                // first digit; "1e-3" gives 0.001.
                if (s[i + 1] == QLatin1Char('-') || s[i + 1] == QLatin1Char('+'))
                    digits += s[++i];
            } else {
                break;
            }
        } else {
            break;
        }
    }
    // A lone sign or point is no number.
    if (!seenDigit)
        return 0.0;
    return digits.toDouble();
}

// Gives a zero-padded text, so that results of the same form sort by date: "2024/3/5" becomes
// "2024-03-05", and "2024年3月5日 7:05" becomes "2024-03-05 07:05:00". Anything else gives a null
// QString.
QString jetCDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return QString();
    // The pattern checks only the shape; a day such as 2023-02-30 is refused here.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return QString();
    if (m.captured(4).isEmpty())
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    // Seconds left out are captured as an empty text, which toInt reads as 0.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!time.isValid())
        return QString();
    return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

static QString argText(sqlite3_value* v)
{
    // The text must be fetched before its length: sqlite3_value_bytes counts the bytes of the form
    // the value was last converted to.
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}

// Numbers pass through in their own type, so a large integer is not rounded by a trip through
// double; only other values are parsed.
static void sqlVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: sqlite3_result_double(ctx, jetVal(argText(argv[0])));
    }
}

static void sqlCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = jetCDate(argText(argv[0])).toUtf8();
    if (out.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLITE_TRANSIENT makes the engine copy the bytes, as out is gone when this function returns.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

static void sqlUCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = argText(argv[0]).toUpper().toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// moneyval: the number an amount text holds, whatever currency code and separators surround it.
static void sqlMoneyVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: sqlite3_result_double(ctx, amountTextValue(argText(argv[0])));
    }
}

// moneysum: the exact sum of the amount texts as a plain decimal text; null when no text holds a number.
static void sqlMoneySumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite hands out the same zeroed memory for each row of a group. It holds only a pointer,
    // and the sum itself is created at the first row.
    auto** sum = static_cast<DecimalSum**>(sqlite3_aggregate_context(ctx, sizeof(DecimalSum*)));
    if (!sum)
        return;
    if (!*sum)
        *sum = new DecimalSum;
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        (*sum)->add(argText(argv[0]));
}

static void sqlMoneySumFinal(sqlite3_context* ctx)
{
    // Size 0 allocates nothing, so a group without rows yields a null pointer and the result is
    // NULL.
    auto** sum = static_cast<DecimalSum**>(sqlite3_aggregate_context(ctx, 0));
    if (!sum || !*sum || (*sum)->empty()) {
        sqlite3_result_null(ctx);
    } else {
        const QByteArray out = (*sum)->text().toUtf8();
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    }
    // SQLite frees only the memory of the pointer; the sum it points to has to be deleted here.
    if (sum)
        delete *sum;
}

static int pinyinCompare(void*, int la, const void* a, int lb, const void* b)
{
    // The same text is equal without the collator's work (sorts over many rows compare mostly equal flags).
    if (la == lb && std::memcmp(a, b, size_t(la)) == 0)
        return 0;
    // Built once, at the first pair of texts that differ, since creating a collator for each
    // comparison would slow down sorting. Letter case is ignored, so "ABC" and "abc" are equal
    // under PINYIN.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), la);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lb);
    return collator.compare(sa, sb);
}

namespace {
int g_busyLimitMs = 5000;
// A static inside the function is built at first use, whatever the order in which other globals
// are initialised.
std::function<void()>& busyNotice()
{
    static std::function<void()> notice;
    return notice;
}
// Another program holds the file locked: wait in short steps, say so once the wait is noticeable, give up at
// the limit (the statement then fails with "database is locked").
int busyWait(void*, int count)
{
    constexpr int kStepMs = 10;
    constexpr int kNoticeAfterMs = 300;
    // count is the number of earlier calls for the same lock, so the time is reckoned from the
    // steps: call 30 stands for 300 ms, and call 500 reaches the default limit.
    const int waited = count * kStepMs;
    if (waited >= g_busyLimitMs)
        return 0;
    // The test for equality makes the notice run once per wait, and needs kNoticeAfterMs to be a
    // multiple of kStepMs. With a limit of 300 ms or less the wait ends before it.
    if (waited == kNoticeAfterMs && busyNotice())
        busyNotice()();
    sqlite3_sleep(kStepMs);
    return 1;
}
} // namespace

// The handle stays owned by the Qt connection and is valid only while that is open.
sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The type name is checked because another driver's handle would be misread by the cast below.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

static qint64 nowMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so deadlines hold.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool harden(sqlite3* handle)
{
    if (!handle)
        return false;
    // Each setting is read back: a library that ignores one is not taken for a hardened one.
    const auto set = [handle](int op, int on) {
        // Starts at a value that is neither on nor off, so a call that leaves it untouched cannot
        // pass as success.
        int now = -1;
        return sqlite3_db_config(handle, op, on, &now) == SQLITE_OK && now == on;
    };
    bool ok = set(SQLITE_DBCONFIG_DEFENSIVE, 1);
    // ok stands last so that each setting is still tried after an earlier one failed.
    ok = set(SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0) && ok;
    ok = set(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0) && ok;
    ok = set(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0) && ok;
    // The switch above covers the C interface; this call also turns off the SQL function
    // load_extension.
    ok = sqlite3_enable_load_extension(handle, 0) == SQLITE_OK && ok;
    return ok;
}

// The engine keeps a pointer to this object, and a connection has just one progress handler: a
// second timer on it replaces the first, and the end of either removes the handler. The connection
// must stay open while the timer lives. Without a handle nothing is timed.
StatementTimer::StatementTimer(const QSqlDatabase& db, int limitMs, int steps)
    : m_handle(handleOf(db)), m_limitMs(limitMs)
{
    restart();
    if (m_handle)
        sqlite3_progress_handler(m_handle, steps, &StatementTimer::check, this);
}

StatementTimer::~StatementTimer()
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

// Only the deadline moves; an expiry already noted stays noted.
void StatementTimer::restart()
{
    m_deadline = nowMs() + m_limitMs;
}

int StatementTimer::check(void* self)
{
    auto* t = static_cast<StatementTimer*>(self);
    if (nowMs() < t->m_deadline)
        return 0;
    // Returning non-zero makes SQLite interrupt the running statement.
    t->m_expired = true;
    return 1;
}

bool isLockCode(int code)
{
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is
    // 5, SQLITE_BUSY.
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// busyWait reads the limit at each step, so a change also reaches a wait in progress; 0 gives up
// at once.
void setBusyLimit(int ms)
{
    g_busyLimitMs = ms;
}

int busyLimit()
{
    return g_busyLimitMs;
}

// The notice runs inside the waiting statement, on its thread. An empty function turns it off.
void setBusyNotice(std::function<void()> notice)
{
    busyNotice() = std::move(notice);
}

bool registerFunctions(QSqlDatabase& db)
{
    sqlite3* handle = handleOf(db);
    if (!handle)
        return false;
    // Pure functions: usable in views and indexes even with trusted_schema off.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    bool ok = sqlite3_create_function(handle, "val", 1, flags, nullptr, sqlVal, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_create_function(handle, "cdate", 1, flags, nullptr, sqlCDate, nullptr, nullptr) == SQLITE_OK && ok;
    ok = sqlite3_create_function(handle, "ucase", 1, flags, nullptr, sqlUCase, nullptr, nullptr) == SQLITE_OK && ok;
    ok = sqlite3_create_function(handle, "moneyval", 1, flags, nullptr, sqlMoneyVal, nullptr, nullptr) == SQLITE_OK && ok;
    ok = sqlite3_create_function(handle, "moneysum", 1, flags, nullptr, nullptr, sqlMoneySumStep, sqlMoneySumFinal)
             == SQLITE_OK
         && ok;
    ok = sqlite3_create_collation(handle, "PINYIN", SQLITE_UTF8, nullptr, pinyinCompare) == SQLITE_OK && ok;
    return ok;
}

// The returned connection may be closed (missing file, failed open or failed hardening), so the
// caller has to check isOpen.
QSqlDatabase open(const QString& connectionName, const QString& path, bool readOnly)
{
    close(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Lock waits are handled by busyWait, installed once the file is open.
    if (readOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    // SQLite would create a missing file; a missing database is an error here.
    if (!QFileInfo::exists(path))
        return db;
    if (db.open())
        setUpOpened(db);
    return db;
}

bool setUpOpened(QSqlDatabase& db)
{
    sqlite3* handle = handleOf(db);
    if (!harden(handle)) {
        db.close();
        return false;
    }
    // A connection has one busy handler; this replaces the timeout that Qt sets while opening, so
    // it must come after the open.
    sqlite3_busy_handler(handle, busyWait, nullptr);
    registerFunctions(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // History searches scan whole tables; a page cache of 64 MiB keeps them from reading the file again.
    q.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    return true;
}

void close(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The inner block drops this copy before removeDatabase, which warns when a connection is
        // still in use. The false keeps Qt from opening the connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString quoteIdent(const QString& name)
{
    // Bracket quoting has no escape for a closing bracket, so such a name cannot be quoted.
    if (name.contains(QLatin1Char(']')) || name.isEmpty())
        return QString();
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString realTableName(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    // Views count as tables here. The nocase collation folds ASCII letters only.
    q.prepare(QStringLiteral("select name from sqlite_master where type in ('table','view') and name = ? collate nocase"));
    q.addBindValue(table);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return QString();
}

bool tableExists(const QSqlDatabase& db, const QString& table)
{
    return !realTableName(db, table).isEmpty();
}

QStringList columns(const QSqlDatabase& db, const QString& table)
{
    QStringList out;
    const QString real = realTableName(db, table);
    if (real.isEmpty())
        return out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoteIdent(real) + QLatin1Char(')')))
        return out;
    // Field 1 of a table_info row is the column's name.
    while (q.next())
        out << q.value(1).toString();
    return out;
}

QString realColumnName(const QSqlDatabase& db, const QString& table, const QString& column)
{
    for (const QString& c : columns(db, table)) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    return QString();
}

bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return !realColumnName(db, table, column).isEmpty();
}

// In Qt 6 a variant holding a null QString is itself not null, so the text inside has to be looked
// at.
QVariant bound(const QVariant& value)
{
    // A text taken from an empty box is a null QString; a variant made null on purpose stays NULL.
    if (!value.isNull() && value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return false;
    // Values are bound in list order, one to each placeholder.
    for (const QVariant& v : values)
        query.addBindValue(bound(v));
    return query.exec();
}

} // namespace Db
