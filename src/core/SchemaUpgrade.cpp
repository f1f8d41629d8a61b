#include "core/SchemaUpgrade.h"

#include "core/AppCore.h"
#include "core/DBTable.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/TemplateRepository.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVersionNumber>

#include <optional>

#include <sqlite3.h>

namespace {

// The shipped schema (and the alias defaults) loaded into a private in-memory database, to read table
// statements and column collations from.
class ShippedSchema {
public:
    explicit ShippedSchema(const QStringList& files)
    {
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK || !Db::harden(m_db))
            return;
        for (const QString& f : files) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray sql = file.readAll();
            sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
        }
    }
    ~ShippedSchema() { sqlite3_close(m_db); }

    static ShippedSchema& main()
    {
        static ShippedSchema s({QStringLiteral(":/data/schema.sql"), QStringLiteral(":/data/rows/30-matchcolumn.sql")});
        return s;
    }
    static ShippedSchema& package()
    {
        static ShippedSchema s({QStringLiteral(":/data/package-schema.sql")});
        return s;
    }

    QString createStatement(const QString& table) const
    {
        return texts("select sql from sqlite_master where type = 'table' and name = ?1 collate nocase", {table}).value(0);
    }

    bool noCase(const QString& table, const QString& column) const
    {
        const char* type = nullptr;
        const char* collation = nullptr;
        const QByteArray t = table.toUtf8(), c = column.toUtf8();
        if (sqlite3_table_column_metadata(m_db, "main", t.constData(), c.constData(), &type, &collation, nullptr,
                                          nullptr, nullptr)
            != SQLITE_OK)
            return false;
        return collation && qstricmp(collation, "NOCASE") == 0;
    }

    // The DEFAULT of a column as the schema writes it ("1", "'否'"); empty when it has none.
    QString columnDefault(const QString& table, const QString& column) const
    {
        return texts("select dflt_value from pragma_table_info(?1) where name = ?2 collate nocase", {table, column})
            .value(0);
    }

    // The tables that hold a column of that name, letter case ignored.
    QStringList tablesWithColumn(const QString& column) const
    {
        return texts("select m.name from sqlite_master m, pragma_table_info(m.name) p "
                     "where m.type = 'table' and p.name = ?1 collate nocase",
                     {column});
    }

    // Id, MatchType, ItemName, SourceName, ShowOrd of the default aliases, in their order.
    QList<QVariantList> matchColumnRows() const
    {
        QList<QVariantList> rows;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "select Id, MatchType, ItemName, SourceName, ShowOrd from MatchColumn order by Id",
                               -1, &st, nullptr)
            != SQLITE_OK)
            return rows;
        auto text = [st](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.append({sqlite3_column_int(st, 0), text(1), text(2), text(3), sqlite3_column_int(st, 4)});
        sqlite3_finalize(st);
        return rows;
    }

private:
    // The first column of every row (empty for NULL), the values bound as ?1, ?2, ...
    QStringList texts(const char* sql, const QStringList& values) const
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            return out;
        QList<QByteArray> bytes;
        for (const QString& v : values)
            bytes << v.toUtf8();
        for (int i = 0; i < bytes.size(); ++i)
            sqlite3_bind_text(st, i + 1, bytes[i].constData(), int(bytes[i].size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

    sqlite3* m_db = nullptr;
};

const QString kWaybillKind = QStringLiteral("快递单");

} // namespace

// Runs the statements of one step in one transaction, so the step is written to disk once. The write lock
// is taken first (BEGIN IMMEDIATE waits on the busy handler; a deferred transaction that has read would fail
// at once on another program's lock). A failing statement is undone on its own and reported by its
// operation; the others of the step still count. Rolled back unless committed.
class StepBatch {
public:
    explicit StepBatch(QSqlDatabase db) : m_db(std::move(db))
    {
        QSqlQuery q(m_db);
        m_open = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!m_open)
            m_error = q.lastError().text();
    }
    ~StepBatch()
    {
        if (m_open)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    StepBatch(const StepBatch&) = delete;
    StepBatch& operator=(const StepBatch&) = delete;

    bool begun() const { return m_open; }
    const QString& error() const { return m_error; }
    // False when the step's changes did not reach the file (error() says why); they are undone then.
    bool commit()
    {
        if (!m_open)
            return false;
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("COMMIT"))) {
            m_open = false;
            return true;
        }
        m_error = q.lastError().text();
        return false;
    }

private:
    QSqlDatabase m_db;
    bool m_open = false;
    QString m_error;
};

namespace {

struct Item {
    const char* name;
    const char* label;
    int showOrd;
};

} // namespace

SchemaUpgrade::SchemaUpgrade() : m_main(AppCore::instance().database()) {}

SchemaUpgrade::~SchemaUpgrade()
{
    if (!m_packageConnection.isEmpty())
        Db::close(m_packageConnection);
}

QString SchemaUpgrade::shippedCreateStatement(const QString& table, bool package)
{
    return (package ? ShippedSchema::package() : ShippedSchema::main()).createStatement(table);
}

void SchemaUpgrade::advance(int by, const QString& step)
{
    m_position += by;
    if (onProgress)
        onProgress(m_position, kMaximum, step);
}

void SchemaUpgrade::message(const QString& text)
{
    if (onMessage)
        onMessage(text);
}

void SchemaUpgrade::fail(const QString& text)
{
    ++m_failures;
    message(text);
}

bool SchemaUpgrade::isPackage(const QSqlDatabase& db) const
{
    return !m_packageConnection.isEmpty() && db.connectionName() == m_packageConnection;
}

bool SchemaUpgrade::aIFExistsColumn(const QString& table, const QString& column, const QSqlDatabase& db) const
{
    return TDBTable::columnExists(table, column, db);
}

static bool addShippedColumn(const QString& table, const QString& column, const QString& type, const QString& size,
                             const QSqlDatabase& db, bool package, QString* error)
{
    const ShippedSchema& shipped = package ? ShippedSchema::package() : ShippedSchema::main();
    return TDBTable::addColumn(table, column, db, size, type, error, shipped.noCase(table, column),
                               shipped.columnDefault(table, column));
}

static QString columnError(const QString& column, const QString& error)
{
    return QStringLiteral("修改表结构(") + column + QStringLiteral(")错误,Error=") + error;
}

bool SchemaUpgrade::aAddColumn(const QString& table, const QString& column, const QString& type, const QString& size,
                               const QSqlDatabase& db)
{
    QString error;
    const bool ok = addShippedColumn(table, column, type, size, db, isPackage(db), &error);
    if (!ok)
        fail(columnError(column, error));
    advance(1, QStringLiteral("升级表存储结构...") + table);
    return ok;
}

bool SchemaUpgrade::ensureTypeFirstName(const QSqlDatabase& db, QString* addError, QString* fillError)
{
    const QString table = QStringLiteral("CKTypeTable"), column = QStringLiteral("TypeFirstName");
    StepBatch step(db);
    if (!step.begun()) {
        if (addError)
            *addError = step.error();
        return false;
    }
    if (!TDBTable::columnExists(table, column, db)
        && !addShippedColumn(table, column, QStringLiteral("String"), QStringLiteral("50"), db, false, addError))
        return false;
    try {
        TemplateRepository::fillTypeFirstNames(db, true);
    } catch (const DbError& e) {
        if (fillError)
            *fillError = e.message();
        return false;
    }
    if (step.commit())
        return true;
    if (fillError)
        *fillError = step.error();
    return false;
}

bool SchemaUpgrade::isMissingShippedColumn(const QSqlDatabase& db, const QString& errorText)
{
    static const QRegularExpression noSuchColumn(QStringLiteral("no such column:\\s*(?:[^\\s.]+\\.)?\\[?([^\\s\\]]+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = noSuchColumn.match(errorText);
    if (!m.hasMatch())
        return false;
    const QString column = m.captured(1);
    for (const QString& table : ShippedSchema::main().tablesWithColumn(column)) {
        if (Db::tableExists(db, table) && !Db::columnExists(db, table, column))
            return true;
    }
    return false;
}

bool SchemaUpgrade::aUpdateColumnValue(const QString& table, const QString& column, const QString& value,
                                       const QString& type, const QString& condition,
                                       const QVariantList& conditionValues)
{
    const QString t = type.trimmed().toLower();
    QVariant bound;
    if (t == QLatin1String("varchar") || t == QLatin1String("text") || t == QLatin1String("string"))
        bound = value;
    else if (t == QLatin1String("number"))
        bound = value.trimmed().toLongLong();
    else if (t == QLatin1String("numeric"))
        bound = value.trimmed().toDouble();
    else {
        fail(QStringLiteral("类型错误，不支持的类型-") + type);
        return false;
    }
    const QString realTable = Db::realTableName(m_main, table);
    const QString realColumn = realTable.isEmpty() ? QString() : Db::realColumnName(m_main, realTable, column);
    QString error;
    if (realColumn.isEmpty()) {
        error = QStringLiteral("no such column: ") + table + QLatin1Char('.') + column;
    } else {
        const QString where = trimText(condition).isEmpty() ? QStringLiteral(" 1=1 ") : condition;
        QSqlQuery q(m_main);
        QVariantList values{bound};
        values += conditionValues;
        if (Db::exec(q,
                     QStringLiteral("update ") + Db::quoteIdent(realTable) + QStringLiteral(" set ")
                         + Db::quoteIdent(realColumn) + QStringLiteral(" = ? where ") + where,
                     values)) {
            advance(5, table + QStringLiteral("升级数据"));
            return true;
        }
        error = q.lastError().text();
    }
    fail(table + QStringLiteral("表升级数据失败.") + error);
    return false;
}

bool SchemaUpgrade::CreateTableIFNotExists(const QString& table, const QString& createStatement, const QSqlDatabase& db)
{
    if (Db::tableExists(db, table))
        return true;
    QSqlQuery q(db);
    if (!createStatement.isEmpty() && q.exec(createStatement))
        return true;
    fail(QStringLiteral("创建表格失败") + table);
    return false;
}

bool SchemaUpgrade::aInsertNameDictItemIFLost(const QString& checkTypeName, const QString& ctlLabel,
                                              const QString& ctlName, int printItem, int showOrd,
                                              const QString& ctlType)
{
    const QString name = upperAscii(ctlName);
    QString error;
    {
        QSqlQuery q(m_main);
        if (!Db::exec(q, QStringLiteral("select count(*) from NameDict where CheckTypeName = ? and CtlName = ?"),
                      {checkTypeName, name})
            || !q.next()) {
            error = q.lastError().text();
        } else if (q.value(0).toInt() == 0) {
            q.finish();
            const QString type = trimText(ctlType).isEmpty() ? QStringLiteral("Text") : ctlType;
            if (!Db::exec(q,
                          QStringLiteral("insert into NameDict (CheckTypeName, CtlName, CtlLabel, PrintItem, ShowOrd, "
                                         "CtlType) values (?, ?, ?, ?, ?, ?)"),
                          {checkTypeName, name, ctlLabel, printItem, showOrd, type}))
                error = q.lastError().text();
        }
    }
    advance(1, QStringLiteral("升级单据模型..."));
    if (error.isEmpty())
        return true;
    fail(QStringLiteral("升级模型数据失败(") + checkTypeName + QLatin1Char(',') + name + QStringLiteral("):") + error);
    return false;
}

bool SchemaUpgrade::initTypeFirstNameValue()
{
    try {
        TemplateRepository::fillTypeFirstNames(m_main);
        return true;
    } catch (const DbError& e) {
        fail(e.message());
        return false;
    }
}

bool SchemaUpgrade::CreateMatchColumnTableIFNotExists()
{
    if (!CreateTableIFNotExists(QStringLiteral("MatchColumn"), shippedCreateStatement(QStringLiteral("MatchColumn")),
                                m_main))
        return false;
    const QList<QVariantList> rows = ShippedSchema::main().matchColumnRows();
    QString error;
    if (rows.isEmpty()) {
        error = QStringLiteral("no default rows");
    } else if (!m_main.transaction()) {
        error = m_main.lastError().text();
    } else {
        QSqlQuery q(m_main);
        bool ok = Db::exec(q, QStringLiteral("delete from MatchColumn"));
        for (int i = 0; ok && i < rows.size(); ++i)
            ok = Db::exec(q,
                          QStringLiteral("insert into MatchColumn (Id, MatchType, ItemName, SourceName, ShowOrd) "
                                         "values (?, ?, ?, ?, ?)"),
                          rows[i]);
        if (!ok) {
            error = q.lastError().text();
            q.finish();
            m_main.rollback();
        } else if (!m_main.commit()) {
            error = m_main.lastError().text();
            m_main.rollback();
        }
    }
    if (error.isEmpty())
        return true;
    fail(QStringLiteral("MatchColumn表格初始化数据失败!") + error);
    return false;
}

void SchemaUpgrade::addMissing(const QString& table, const QStringList& columns, const QString& type,
                               const QString& size, const QSqlDatabase& db)
{
    for (const QString& c : columns) {
        if (!aIFExistsColumn(table, c, db))
            aAddColumn(table, c, type, size, db);
    }
}

void SchemaUpgrade::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_main);
    if (!Db::exec(q, sql, values))
        throw Failure{q.lastError().text()};
}

void SchemaUpgrade::beginStep(std::optional<StepBatch>& batch, const QSqlDatabase& db)
{
    batch.emplace(db);
    if (!batch->begun())
        throw Failure{batch->error()};
}

void SchemaUpgrade::endStep(std::optional<StepBatch>& batch)
{
    if (!batch->commit())
        throw Failure{batch->error()};
    batch.reset();
    stepDone();
}

void SchemaUpgrade::stepDone()
{
    if (onStepDone && !onStepDone())
        throw Failure{QStringLiteral("stopped")};
}

bool SchemaUpgrade::isOlderVersion(const QString& stored, const QString& programVersion)
{
    qsizetype end = 0;
    const QVersionNumber have = QVersionNumber::fromString(trimText(stored), &end);
    if (have.isNull() || end != trimText(stored).size())
        return false;
    return have.normalized() < QVersionNumber::fromString(programVersion).normalized();
}

SchemaUpgrade::Outcome SchemaUpgrade::run(const QString& programVersion, bool checkVersion, QString* error)
{
    AppCore& core = AppCore::instance();
    m_main = core.database();
    m_position = 0;
    m_failures = 0;
    if (checkVersion && core.configValue(QStringLiteral("version")) == programVersion)
        return Outcome::AlreadyCurrent;
    std::optional<StepBatch> batch;
    QSqlDatabase package;
    try {
        if (!m_main.isOpen())
            throw Failure{m_main.lastError().text()};
        const QString longType = QStringLiteral("long"), textType = QStringLiteral("text");
        // 3. The main database.
        beginStep(batch, m_main);
        addMissing(QStringLiteral("ckControl"),
                   {QStringLiteral("CtlLH"), QStringLiteral("CtlH"), QStringLiteral("CtlW"), QStringLiteral("NeedShow"),
                    QStringLiteral("NeedPrint"), QStringLiteral("SrcX"), QStringLiteral("SrcY"), QStringLiteral("SrcW"),
                    QStringLiteral("SrcH")},
                   longType, QString(), m_main);
        addMissing(QStringLiteral("ckControl"), {QStringLiteral("CtlType")}, textType, QStringLiteral("30"), m_main);
        addMissing(QStringLiteral("ckControl"), {QStringLiteral("InitValue")}, textType, QStringLiteral("80"), m_main);
        addMissing(QStringLiteral("NameDict"), {QStringLiteral("CtlData")}, textType, QStringLiteral("100"), m_main);
        addMissing(QStringLiteral("NameDict"), {QStringLiteral("CtlType")}, textType, QStringLiteral("20"), m_main);
        addMissing(QStringLiteral("CKTypeTable"), {QStringLiteral("IsCommon")}, textType, QStringLiteral("10"), m_main);
        addMissing(QStringLiteral("CKTypeTable"), {QStringLiteral("PWidth"), QStringLiteral("PHeight")}, longType,
                   QString(), m_main);
        const QStringList fees{QStringLiteral("手续费"), QStringLiteral("保价金额"), QStringLiteral("保价费"),
                               QStringLiteral("运费"),   QStringLiteral("加急费"),   QStringLiteral("包装费"),
                               QStringLiteral("送货费"), QStringLiteral("其他费"),   QStringLiteral("金额大写1")};
        const QStringList tail{QStringLiteral("自定义3"), QStringLiteral("自定义4"), QStringLiteral("自定义5")};
        for (const QString& table : {QStringLiteral("ReceiverList"), QStringLiteral("DataKDDTable")}) {
            addMissing(table, {QStringLiteral("体积")}, textType, QStringLiteral("50"), m_main);
            addMissing(table, {QStringLiteral("代收金额")}, textType, QStringLiteral("30"), m_main);
            QStringList rest = fees;
            if (table == QLatin1String("DataKDDTable"))
                rest << QStringLiteral("自定义1") << QStringLiteral("自定义2");
            addMissing(table, rest + tail, textType, QStringLiteral("50"), m_main);
        }
        endStep(batch);

        // 4. The empty package database beside it.
        advance(1, QStringLiteral("升级模板样本结构"));
        m_packageConnection = QStringLiteral("upgrade-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        package = Db::open(m_packageConnection, core.runPath() + QStringLiteral("Data/Template.a01"));
        if (!package.isOpen())
            throw Failure{QStringLiteral("Data/Template.a01: ") + package.lastError().text()};
        beginStep(batch, package);
        addMissing(QStringLiteral("_ckControl"),
                   {QStringLiteral("SrcX"), QStringLiteral("SrcY"), QStringLiteral("SrcH"), QStringLiteral("SrcW"),
                    QStringLiteral("NeedShow"), QStringLiteral("NeedPrint"), QStringLiteral("CtlLH")},
                   longType, QString(), package);
        addMissing(QStringLiteral("_ckControl"), {QStringLiteral("CtlType")}, textType, QStringLiteral("30"), package);
        addMissing(QStringLiteral("_ckControl"), {QStringLiteral("InitValue")}, textType, QStringLiteral("60"), package);
        addMissing(QStringLiteral("_CKTypeTable"), {QStringLiteral("PWidth"), QStringLiteral("PHeight")}, longType,
                   QString(), package);
        endStep(batch);

        // 5. Template file and kind. The kind column and its fill go in together, so no template is ever left
        // without a kind; templates whose kind is still empty are filled on every run.
        beginStep(batch, m_main);
        addMissing(QStringLiteral("CKTypeTable"), {QStringLiteral("IniFile")}, textType, QStringLiteral("50"), m_main);
        endStep(batch);
        const bool hadKinds = aIFExistsColumn(QStringLiteral("CKTypeTable"), QStringLiteral("TypeFirstName"), m_main);
        QString addError, fillError;
        if (!ensureTypeFirstName(m_main, &addError, &fillError))
            fail(addError.isEmpty() ? fillError : columnError(QStringLiteral("TypeFirstName"), addError));
        if (!hadKinds)
            advance(1, QStringLiteral("升级表存储结构...CKTypeTable"));
        stepDone();

        // 6. The package's version row.
        bool packageVersion = false;
        if (CreateTableIFNotExists(QStringLiteral("_Config"), shippedCreateStatement(QStringLiteral("_Config"), true),
                                   package)) {
            QSqlQuery q(package);
            packageVersion = Db::exec(q, QStringLiteral("update _Config set DMValue = ? where DMName = ?"),
                                      {programVersion, QStringLiteral("version")});
            if (packageVersion && q.numRowsAffected() == 0)
                packageVersion = Db::exec(q, QStringLiteral("insert into _Config (DMName, DMValue) values (?, ?)"),
                                          {QStringLiteral("version"), programVersion});
            if (!packageVersion)
                fail(QStringLiteral("Data/Template.a01: ") + q.lastError().text());
        }
        package = QSqlDatabase();
        Db::close(m_packageConnection);
        m_packageConnection.clear();
        stepDone();

        // 7. The newer waybill items.
        beginStep(batch, m_main);
        static const Item items[] = {
            {"ZDTIJI", "体积", 357},      {"ZDDAISJE", "代收金额", 357}, {"ZDSHOUXUFEE", "手续费", 358},
            {"ZDBJJE", "保价金额", 359},  {"ZDBJFEE", "保价费", 360},    {"ZDYUNFEE", "运费", 361},
            {"ZDJFKHBM", "寄方编码", 29}, {"ZDJIAJIFEE", "加急费", 362}, {"ZDBAOZFEE", "包装费", 363},
            {"ZDSONGHFEE", "送货费", 364}, {"ZDQITAFEE", "其他费", 365}, {"ZDJEDX1", "金额大写1", 366},
        };
        const QString textItem = QStringLiteral("Text");
        for (const Item& it : items)
            aInsertNameDictItemIFLost(kWaybillKind, QString::fromUtf8(it.label), QString::fromLatin1(it.name), 1,
                                      it.showOrd, textItem);
        for (int n = 0; n <= 12; ++n)
            aInsertNameDictItemIFLost(kWaybillKind, QStringLiteral("勾选") + QString::number(n),
                                      QStringLiteral("DEFCHECK") + QString::number(n), 1, 409 + n, textItem);
        for (int n = 3; n <= 5; ++n)
            aInsertNameDictItemIFLost(kWaybillKind, QStringLiteral("自定义") + QString::number(n),
                                      QStringLiteral("ZDDEF") + QString::number(n), 1, 467 + n, textItem);
        endStep(batch);

        // 8. Names in capitals; types in capitals, TEXT only where none is given, tick items CHECKBOX.
        exec(QStringLiteral("update NameDict set CtlName = upper(CtlName), CtlType = upper(CtlType)"));
        advance(1, QStringLiteral("编码大小写修正..."));
        stepDone();
        exec(QStringLiteral("update NameDict set CtlType = 'TEXT' where CtlType is null or trim(CtlType) = ''"));
        advance(1, QStringLiteral("编码修正，控件类型TEXT..."));
        stepDone();
        exec(QStringLiteral("update NameDict set CtlType = 'CHECKBOX' where CtlName like 'DEFCHECK%'"));
        advance(1, QStringLiteral("编码修正，控件类型CHECKBOX..."));
        stepDone();

        // 9. One step per template.
        int templates = 0;
        {
            QSqlQuery q(m_main);
            if (!Db::exec(q, QStringLiteral("select count(*) from CKTypeTable")) || !q.next())
                throw Failure{q.lastError().text()};
            templates = q.value(0).toInt();
        }
        for (int i = 0; i < templates; ++i) {
            advance(1, QStringLiteral("升级模板数据.."));
            if (onIdle)
                onIdle();
        }

        // 10. The common templates of the couriers, and the default of every kind.
        for (const char* courier : {"邮政快递", "申通速递", "圆通速递", "韵达快运", "顺丰速运"}) {
            aUpdateColumnValue(QStringLiteral("CKTypeTable"), QStringLiteral("IsCommon"), TemplateNames::kCommon,
                               QStringLiteral("varchar"), QStringLiteral("Visiable = ? and TypeName like ?"),
                               {TemplateNames::kEnabled,
                                QLatin1Char('%') + QString::fromUtf8(courier) + QLatin1Char('%')});
            stepDone();
        }
        aUpdateColumnValue(QStringLiteral("CKTypeTable"), QStringLiteral("IsCommon"), TemplateNames::kCommon,
                           QStringLiteral("varchar"), QStringLiteral("IsDefault = ?"), {TemplateNames::kDefault});
        stepDone();

        // 11. The version row, only over a database that has everything: it stops the next run.
        if (m_failures > 0)
            return Outcome::Incomplete;
        try {
            core.setConfigByname(QStringLiteral("version"), programVersion);
        } catch (const DbError& e) {
            fail(e.message());
            return Outcome::Incomplete;
        }
        m_position = kMaximum;
        return Outcome::Upgraded;
    } catch (const Failure& f) {
        batch.reset();
        package = QSqlDatabase();
        if (!m_packageConnection.isEmpty()) {
            Db::close(m_packageConnection);
            m_packageConnection.clear();
        }
        if (error)
            *error = f.text;
        return Outcome::Failed;
    }
}
