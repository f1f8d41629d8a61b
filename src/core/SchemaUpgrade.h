#pragma once
// Brings a database of an older release up to the current schema in place: missing columns of the main
// database and of the empty package database Data/Template.a01, the newer waybill items of NameDict, item
// names and types, the common templates of five couriers and the version rows. Also the operations other
// parts use: column probe and adder, value updater, table creator, the TypeFirstName fill and the reset of
// the column-alias table MatchColumn. Table and column definitions come from the shipped schema, so an
// upgraded database has what a fresh one has. Works on the application's main connection.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class StepBatch;

class SchemaUpgrade {
public:
    SchemaUpgrade();
    ~SchemaUpgrade();
    SchemaUpgrade(const SchemaUpgrade&) = delete;
    SchemaUpgrade& operator=(const SchemaUpgrade&) = delete;

    static constexpr int kMaximum = 150;

    // After every step: the position, the maximum and the step text (empty for none).
    std::function<void(int position, int maximum, const QString& step)> onProgress;
    // Messages the operations show; the run goes on after them.
    std::function<void(const QString& text)> onMessage;
    // Lets the user interface process its events inside the template loop.
    std::function<void()> onIdle;

    int position() const { return m_position; }
    // The operations that failed in this run (or since the object was made).
    int failures() const { return m_failures; }

    // The operations. Each reports its own failure through onMessage and returns false.
    bool aIFExistsColumn(const QString& table, const QString& column, const QSqlDatabase& db) const;
    // Type "text"/"string" (size 50 when blank), "number"/"numeric" (long) or any plain type name. A text
    // column gets COLLATE NOCASE where the shipped schema declares it so.
    bool aAddColumn(const QString& table, const QString& column, const QString& type, const QString& size,
                    const QSqlDatabase& db);
    // Sets a column on the rows of a condition (written by the program; its values are bound).
    bool aUpdateColumnValue(const QString& table, const QString& column, const QString& value, const QString& type,
                            const QString& condition, const QVariantList& conditionValues = {});
    bool CreateTableIFNotExists(const QString& table, const QString& createStatement, const QSqlDatabase& db);
    bool aInsertNameDictItemIFLost(const QString& checkTypeName, const QString& ctlLabel, const QString& ctlName,
                                   int printItem, int showOrd, const QString& ctlType);
    bool initTypeFirstNameValue();
    // Adds CKTypeTable.TypeFirstName when it is missing and fills it for the templates without a kind, in one
    // transaction: both are done or neither. addError or fillError tells which part failed.
    static bool ensureTypeFirstName(const QSqlDatabase& db, QString* addError = nullptr, QString* fillError = nullptr);
    // The error of a query names a column that the shipped schema has and this database lacks (an older
    // release's database); letter case is ignored.
    static bool isMissingShippedColumn(const QSqlDatabase& db, const QString& errorText);
    // Creates MatchColumn when missing and puts back its 37 default rows, in one transaction.
    bool CreateMatchColumnTableIFNotExists();

    // The stored version is a version number below the program's ("0.9" < "1.0"); an empty or unreadable
    // one is not taken for older.
    static bool isOlderVersion(const QString& stored, const QString& programVersion);

    // Called after each step of run() has reached the file; returning false stops the run there, with
    // nothing more written, as a kill between the steps would (for tests).
    std::function<bool()> onStepDone;

    enum class Outcome { Upgraded, AlreadyCurrent, Incomplete, Failed };
    // The whole upgrade. With checkVersion a database already at programVersion is left alone.
    // Incomplete: failures() operations failed (each reported); the version row is not written, so the next
    // run does what this one left. Failed: the run ended early, error has the text; steps done stay done.
    Outcome run(const QString& programVersion, bool checkVersion, QString* error = nullptr);

    // The create statement of a table in the shipped main or package schema; empty when it has none.
    static QString shippedCreateStatement(const QString& table, bool package = false);

private:
    struct Failure {
        QString text;
    };
    void advance(int by, const QString& step);
    void message(const QString& text);
    // Reports a failed operation and counts it.
    void fail(const QString& text);
    // A step's transaction; a step that cannot take the write lock ends the run.
    void beginStep(std::optional<StepBatch>& batch, const QSqlDatabase& db);
    void endStep(std::optional<StepBatch>& batch);
    // The end of a step: onStepDone may stop the run here.
    void stepDone();
    bool isPackage(const QSqlDatabase& db) const;
    void addMissing(const QString& table, const QStringList& columns, const QString& type, const QString& size,
                    const QSqlDatabase& db);
    void exec(const QString& sql, const QVariantList& values = {});

    QSqlDatabase m_main;
    QString m_packageConnection;
    int m_position = 0;
    int m_failures = 0;
};
