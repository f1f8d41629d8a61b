/*
 * Answers look-ups about templates, currencies, provinces, cities and bill tables from the main
 * connection or a given one. Template queries mostly go through TemplateRepository inside
 * upgrading(), which on a database error may offer a schema upgrade and then runs the query once
 * more. Queries on the coins, DMTable2 and bill tables run directly and get no such offer.
 * Failures are not reported alike: some methods return an empty result, some show a message and
 * some throw DbError, so a caller has to know which kind it uses. The list of databases already
 * offered an upgrade is shared by all instances.
 */
#include "core/Lookups.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/SchemaUpgrade.h"
#include "core/TemplateRepository.h"
#include "core/Notices.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

// Both hooks may be unset, so they are tested before each call: without the first no upgrade is
// offered, without the second gotoDictManage does nothing.
std::function<void()> Lookups::runSchemaUpgrade;
std::function<void(int, const QString&)> Lookups::openDictManager;

namespace {

const QString kProvinceKind = QStringLiteral("省市");

void showMessage(const QString& text)
{
    Notices::tell(text);
}

// A template id given as text; nothing when it is no number.
std::optional<int> idFromText(const QString& idText)
{
    // The whole trimmed text has to be a number: "12" gives 12, while "12a" and an empty text give
    // nothing.
    bool ok = false;
    const int id = trimText(idText).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QString errorText(const QSqlQuery& q)
{
    return q.lastError().text();
}

// Every row's first column, as text; false when the statement failed (the rows read so far stay in out).
bool readList(QSqlQuery& q, const QString& sql, const QVariantList& values, QStringList& out)
{
    if (!Db::exec(q, sql, values))
        return false;
    while (q.next())
        out << q.value(0).toString();
    // next() also returns false when fetching a row fails, so the error is checked after the loop
    // to tell a broken read from the end of the rows.
    return q.lastError().type() == QSqlError::NoError;
}

} // namespace

Lookups::Lookups() : m_useMain(true) {}

Lookups::Lookups(const QSqlDatabase& db) : m_db(db) {}

QSqlDatabase Lookups::database() const
{
    // The main connection is asked for on each call instead of being kept in m_db, so the object
    // follows whatever connection AppCore holds at that moment.
    return m_useMain ? AppCore::instance().database() : m_db;
}

TemplateRepository Lookups::repository() const
{
    return m_useMain ? TemplateRepository() : TemplateRepository(m_db, QString());
}

namespace {

// The databases the upgrade was offered for in this run: a declined upgrade does not come back with every
// look-up.
QStringList& offeredUpgrades()
{
    static QStringList offered;
    return offered;
}

// True means the upgrade hook was run, not that the upgrade succeeded or was accepted; the caller
// finds that out by running its query again.
bool offerUpgradeNow(const QSqlDatabase& db)
{
    if (!Lookups::runSchemaUpgrade)
        return false;
    // The database is noted before the hook runs, so a look-up that fails while the upgrade is
    // under way does not offer it a second time.
    if (!offeredUpgrades().contains(db.databaseName()))
        offeredUpgrades() << db.databaseName();
    Lookups::runSchemaUpgrade();
    showMessage(QStringLiteral("请尝试重新启动软件！"));
    return true;
}

} // namespace

// True tells upgrading() to try again. The offer is made only for an error that names a missing
// shipped column, and once per database name in a run; other errors go back to the caller
// untouched.
bool Lookups::offerUpgrade(const QString& errorText) const
{
    const QSqlDatabase db = database();
    if (offeredUpgrades().contains(db.databaseName()) || !SchemaUpgrade::isMissingShippedColumn(db, errorText))
        return false;
    return offerUpgradeNow(db);
}

bool Lookups::offerUpgradeForOlderVersion(const QString& programVersion)
{
    // Runs once per start, so it asks every start until the version row says the upgrade is done.
    AppCore& core = AppCore::instance();
    if (!SchemaUpgrade::isOlderVersion(core.configValue(QStringLiteral("version")), programVersion))
        return false;
    // Skips the check of the offered list but still adds the database to it, so a look-up failing
    // later in the same run does not ask again.
    return offerUpgradeNow(core.database());
}

// The query may run twice, so it must be repeatable and leave nothing half done when it throws.
template <class Query>
auto Lookups::upgrading(Query query) const -> decltype(query())
{
    try {
        return query();
    } catch (const DbError& e) {
        // A bare throw passes on the original exception, so callers see the database's own
        // message.
        if (!offerUpgrade(e.message()))
            throw;
    }
    // This second attempt stands outside the try block: if it fails too, the error goes to the
    // caller instead of leading to another offer.
    return query();
}

int Lookups::loadCheckTypeIDByFirstAndLastName(const QString& kind, const QString& variant)
{
    return upgrading([&] { return repository().idByKindAndVariant(kind, variant); });
}

void Lookups::loadCheckTypeIDByTypeFullName(const QString& fullName, QString& idText)
{
    // Set before the query, so "0" stands both when no template has that name and when the query
    // throws; the exception itself is not caught here.
    idText = QStringLiteral("0");
    if (const std::optional<int> id = upgrading([&] { return repository().idByFullName(fullName); }))
        idText = QString::number(*id);
}

void Lookups::loadCheckTypeFullNameByID(const QString& idText, QString& name)
{
    name.clear();
    const std::optional<int> id = idFromText(idText);
    if (!id)
        return;
    try {
        if (const std::optional<TemplateRecord> r = upgrading([&] { return repository().load(*id); }))
            name = r->typeName;
    } catch (const DbError&) {
    }
}

// Does without upgrading(): a missing TypeFirstName column is repaired here instead of through the
// upgrade offer. The query is not repeated after the repair, so kind stays empty for this call and
// a later call reads the filled column.
void Lookups::loadCheckTypeFirstNameByID(const QString& idText, QString& kind)
{
    kind.clear();
    const std::optional<int> id = idFromText(idText);
    QSqlDatabase db = database();
    QString error;
    try {
        // Unlike the other look-ups by id, a text that is no number does not end the call; it is
        // passed to the query as it stands.
        const auto names = repository().kindColumns(id ? QVariant(*id) : QVariant(idText));
        if (names)
            kind = names->first;
        // A blank kind column falls back on the kind derived from the full type name; with no row
        // at all, the derivation gets an empty name.
        if (kind.isEmpty())
            kind = TemplateNames::kindFromTypeName(names ? names->second : QString());
        return;
    } catch (const DbError& e) {
        // Only the message is kept, so that the repair below runs after the exception has been
        // dealt with.
        error = e.message();
    }
    // An older database lacks the column: add it and fill it from the full names, without a word.
    if (!error.contains(QStringLiteral("TypeFirstName"), Qt::CaseInsensitive))
        return;
    QString fillError;
    if (!SchemaUpgrade::ensureTypeFirstName(db, nullptr, &fillError) && !fillError.isEmpty())
        showMessage(fillError);
}

void Lookups::loadCheckTypeLastNameByID(const QString& idText, QString& variant)
{
    variant.clear();
    const std::optional<int> id = idFromText(idText);
    if (!id)
        return;
    try {
        if (const std::optional<TemplateRecord> r = upgrading([&] { return repository().load(*id); }))
            variant = r->typeDescribe;
    } catch (const DbError&) {
    }
}

void Lookups::loadDefaultTypeFirstName(QString& kind)
{
    kind.clear();
    try {
        kind = upgrading([&] { return repository().firstKind(); });
    } catch (const DbError&) {
    }
}

QStringList Lookups::loadCheckTypeFirstNameList()
{
    try {
        return upgrading([&] { return repository().kinds(); });
    } catch (const DbError&) {
        return {};
    }
}

QStringList Lookups::loadCommonTypeLastNameList(const QString& kind)
{
    QStringList out;
    if (kind.isEmpty())
        return out;
    try {
        // An older database without the common flag gets the schema upgrade.
        for (const TemplateRepository::Variant& v : upgrading([&] { return repository().commonVariants(kind); })) {
            // The default variant goes to the front and the others keep the query's order: A, B
            // (default), C becomes B, A, C.
            if (v.isDefault)
                out.prepend(v.name);
            else
                out.append(v.name);
        }
        return out;
    } catch (const DbError&) {
    }
    return out;
}

QStringList Lookups::loadCheckTypeLastNameList(const QString& kind)
{
    if (kind.isEmpty()) {
        showMessage(QStringLiteral("没有指定单据类型，无法调入确定的模板种类！"));
        return {};
    }
    try {
        return upgrading([&] { return repository().enabledVariants(kind); });
    } catch (const DbError&) {
        return {};
    }
}

QStringList Lookups::loadCheckTypeFullNameList(const QString& kind)
{
    try {
        return upgrading([&] { return repository().enabledFullNames(kind); });
    } catch (const DbError&) {
        return {};
    }
}

// Tries the kind's default template, then its first enabled one, and answers -1 when there is
// neither. Falling back shows a message even if an enabled template is then found, whereas a
// database error gives -1 without any message.
int Lookups::loadDefaultCheckTypeId(const QString& kind)
{
    try {
        const TemplateRepository repo = repository();
        if (const std::optional<int> id = upgrading([&] { return repo.defaultId(kind); }))
            return *id;
        showMessage(QStringLiteral("没有设定默认的") + kind + QStringLiteral(",请到【系统管理】-【模板管理】，设定!"));
        if (const std::optional<int> id = upgrading([&] { return repo.firstEnabledId(kind); }))
            return *id;
    } catch (const DbError&) {
        return -1;
    }
    showMessage(QStringLiteral("没有找到任何启用的【") + kind + QStringLiteral("】模板！"));
    return -1;
}

bool Lookups::CheckTypeExists(const QString& kind, const QString& variant)
{
    try {
        return upgrading([&] { return repository().exists(kind, variant); });
    } catch (const DbError& e) {
        // The prefix is added outside upgrading(), which therefore tests the database's unchanged
        // message for a missing column.
        throw DbError(QStringLiteral("CheckTypeExists:") + e.message());
    }
}

// The offset is in tenths of a millimetre, handed over as plain ints. When the answer is false or
// an exception is thrown, x and y keep the caller's values.
bool Lookups::loadUserXYMoveByFirstName(const QString& kind, int& x, int& y)
{
    std::optional<std::pair<TenthMm, TenthMm>> offset;
    try {
        offset = upgrading([&] { return repository().usualOffset(kind); });
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("用户常用单据偏移参数获取失败!:") + e.message());
    }
    if (!offset)
        return false;
    x = offset->first.value;
    y = offset->second.value;
    return true;
}

void Lookups::loadMaxNewCheckTypeId(QString& idText)
{
    try {
        idText = QString::number(upgrading([&] { return repository().newId(); }));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("NewMaxCheckTypeId:") + e.message());
    }
}

// The name must match exactly; an unlisted one gives an empty code. Two names share "fpiv", so a
// code cannot be turned back into a single name.
QString Lookups::typeCodeByTypeName(const QString& kind)
{
    static const QList<QPair<QString, QString>> codes = {
        {QStringLiteral("电汇单"), QStringLiteral("dhd")},
        {QStringLiteral("支票"), QStringLiteral("zp")},
        {QStringLiteral("进账单"), QStringLiteral("jzd")},
        {QStringLiteral("汇票申请书"), QStringLiteral("hp")},
        {QStringLiteral("承兑汇票"), QStringLiteral("diva")},
        {QStringLiteral("缴款单"), QStringLiteral("jkd")},
        {QStringLiteral("境外汇款申请书"), QStringLiteral("jwh")},
        {QStringLiteral("贷记凭证"), QStringLiteral("djpz")},
        {QStringLiteral("快递单"), QStringLiteral("kdd")},
        {QStringLiteral("海关缴款单"), QStringLiteral("hgjkd")},
        {QStringLiteral("海关载货单"), QStringLiteral("hgzhd")},
        {QStringLiteral("普通发票收据"), QStringLiteral("fpiv")},
        {QStringLiteral("发票及收据"), QStringLiteral("fpiv")},
        {QStringLiteral("货运发票"), QStringLiteral("hyfp")},
        {QStringLiteral("出口商品发票"), QStringLiteral("cksp")},
        {QStringLiteral("国际货运发票"), QStringLiteral("ivIntel")},
        {QStringLiteral("定制单"), QStringLiteral("def")},
    };
    for (const auto& [name, code] : codes) {
        if (name == kind)
            return code;
    }
    return QString();
}

void Lookups::getTypeCodeByTypeName(const QString& kind, QString& code)
{
    code = typeCodeByTypeName(kind);
}

// When the currency is unknown or the query fails, code keeps what the caller put in it, so it
// should be initialised beforehand.
void Lookups::getMoneyCodeByName(const QString& name, QString& code)
{
    QSqlQuery q(database());
    if (Db::exec(q, QStringLiteral("select [缩写] from coins where [币种] = ? order by rowid limit 1"), {name})
        && q.next())
        code = q.value(0).toString();
}

// In contrast to getMoneyCodeByName, a failed query throws here; an unknown code still leaves name
// unchanged.
void Lookups::getMoneyNameByCode(const QString& code, QString& name)
{
    QSqlQuery q(database());
    if (!Db::exec(q, QStringLiteral("select [币种] from coins where [缩写] = ? order by rowid limit 1"), {code}))
        throw DbError(errorText(q));
    if (q.next())
        name = q.value(0).toString();
}

QStringList Lookups::loadMoneyTypeList()
{
    QStringList out;
    QSqlQuery q(database());
    // Grouping lists a currency once even if it has several rows, placed by its highest order
    // number: rows with 5 and null count as 5. PINYIN is not built into SQLite, so the connection
    // needs that collation registered or the statement fails and the list is empty.
    readList(q,
             QStringLiteral("select [币种] from coins group by [币种] "
                            "order by max(coalesce([顺序], 0)) desc, [币种] collate PINYIN"),
             {}, out);
    return out;
}

QStringList Lookups::loadProvinces()
{
    QStringList out;
    QSqlQuery q(database());
    readList(q,
             QStringLiteral("select distinct [一级代码] from DMTable2 where [类型] = ? order by [一级代码] collate PINYIN"),
             {kProvinceKind}, out);
    return out;
}

QStringList Lookups::loadCitysByProvince(const QString& province)
{
    QStringList out;
    const QString p = trimText(province);
    if (p.isEmpty())
        return out;
    QSqlQuery q(database());
    readList(q,
             QStringLiteral("select distinct [二级代码] from DMTable2 where [类型] = ? and trim([一级代码]) = ? "
                            "order by [二级代码] collate PINYIN"),
             {kProvinceKind, p}, out);
    return out;
}

// Table and column names cannot be bound as parameters, so they are resolved to the database's
// real names and quoted, while the status is bound as a value. An empty status lists the numbers
// of all rows.
QStringList Lookups::loadCheckNOList(const QString& table, const QString& status, const QString& field)
{
    QStringList out;
    QSqlDatabase db = database();
    const QString realTable = Db::realTableName(db, table);
    if (realTable.isEmpty())
        return out;
    const QString column = Db::quoteIdent(Db::realColumnName(db, realTable, field));
    if (column.isEmpty())
        return out;
    QSqlQuery q(db);
    QString sql = QStringLiteral("select distinct ") + column + QStringLiteral(" from ") + Db::quoteIdent(realTable);
    QVariantList values;
    if (!status.isEmpty()) {
        sql += QStringLiteral(" where [票据状态] = ?");
        values << status;
    }
    sql += QStringLiteral(" order by ") + column + QStringLiteral(" collate PINYIN");
    readList(q, sql, values, out);
    return out;
}

QStringList Lookups::loadHistoryTypeNameList(const QString& table)
{
    QStringList out;
    QSqlDatabase db = database();
    const QString realTable = Db::realTableName(db, table);
    if (realTable.isEmpty())
        return out;
    QSqlQuery q(db);
    readList(q,
             QStringLiteral("select distinct [模板种类] from ") + Db::quoteIdent(realTable)
                 + QStringLiteral(" order by [模板种类] collate PINYIN"),
             {}, out);
    return out;
}

// A result of 0 can mean an empty table or a failure; only the failure shows a message.
int Lookups::CountTableAllRows(const QString& table)
{
    QSqlDatabase db = database();
    const QString realTable = Db::realTableName(db, table);
    QString error;
    if (realTable.isEmpty()) {
        error = QStringLiteral("no such table: ") + table;
    } else {
        QSqlQuery q(db);
        if (Db::exec(q, QStringLiteral("select count(*) from ") + Db::quoteIdent(realTable)) && q.next())
            return q.value(0).toInt();
        error = errorText(q);
    }
    showMessage(QStringLiteral("计算表格总数失败:") + table + QStringLiteral("-") + error);
    return 0;
}

// An empty text or "all" opens the manager with id 0; any other text that is no number opens
// nothing.
void Lookups::gotoDictManage(const QString& idText, const QString& dictionaryName)
{
    const QString t = trimText(idText);
    int id = 0;
    if (!t.isEmpty() && t != QLatin1String("all")) {
        const std::optional<int> parsed = idFromText(t);
        if (!parsed)
            return;
        id = *parsed;
    }
    if (openDictManager)
        openDictManager(id, dictionaryName);
}
