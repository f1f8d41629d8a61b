#pragma once
// Template packages (.bpk): SQLite files that carry templates with their items, options and pictures from
// one installation to another. Reading opens the file read-only; writing starts from the empty package
// Data/Template.a01 and writes each template in a transaction of its own.
#include "core/Errors.h"
#include "core/TemplateRepository.h"

#include "core/ImportCuts.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace PackageFiles {

inline constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
// The longest value the package connection reads: a picture of the largest size with room to spare.
inline constexpr qint64 kMaxValueBytes = kMaxPictureBytes + 1024 * 1024;
inline constexpr int kMaxPictureSide = 8000;
// What a package may hold, and how long one of its statements may run.
inline constexpr int kMaxTemplates = 1000;
inline constexpr int kMaxItems = 10000;
inline constexpr int kStatementLimitMs = 5000;
// Qt's image allocation limit (MiB) that lets a picture of the largest size be shown.
inline constexpr int kPictureAllocationMiB = 256;

// The longest name a package template may have (a name column's width).
inline constexpr int kMaxNameLength = 255;

inline const QString kOldFormatMessage = QStringLiteral("该票据包为旧版本格式，不能导入！");
inline const QString kAccessMessage = QStringLiteral(":),数据包访问异常！");

// A path the import accepts: it holds ".bpk" or ".tgl", in that letter case.
bool isPackagePath(const QString& path);
enum class FileKind { Sqlite, Jet, Other };
// What the file's first bytes say it is.
FileKind fileKind(const QString& path);

// Empty when the bytes are a JPEG picture within the limits (checked before decoding) whose data decodes
// whole and without damage (read at an eighth of its size); else the reason. The picture decoded at its own
// size goes to decoded when given.
QString checkPicture(const QByteArray& bytes, QImage* decoded = nullptr);
// Raises Qt's image allocation limit to kPictureAllocationMiB, so that pictures of the largest size load.
void allowLargestPictures();

// The item columns a package carries, in the package's order (CtlFontColor does not travel).
const QStringList& itemColumns();
// An item value as a package carries it: an empty line step, entry box, flag or type takes its default.
QVariant itemValue(const QString& column, const QVariant& value);

// Config.ini [ERROR] LASTERROR: the text of the last failed package step.
void recordLastError(const QString& text);

// Why a template's numbers cannot be taken (the first out of range, with its item); empty when all are in
// range.
QString numbersProblem(const TemplateRepository::PackagedTemplate& t);
// Cuts the template's texts to what their columns and boxes hold; each cut goes to cuts under that row.
void fitTexts(TemplateRepository::PackagedTemplate& t, int row, QList<ImportCut>& cuts);

// ":),数据包访问异常！" with the file and the reason (the reason may name the file already).
QString accessMessage(const QString& path, const QString& reason);

// What the runs report at their end.
QString importReport(int imported, int failed);
QString exportReport(int exported, int failed);
// The file name the export proposes for the chosen templates.
QString proposedFileName(const QStringList& chosen);

} // namespace PackageFiles

// A package that cannot be opened; the text is the message to show, reason what went wrong.
class PackageError : public DbError {
public:
    PackageError(const QString& message, const QString& reason) : DbError(message), m_reason(reason) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

namespace Db {
class StatementTimer;
}

// A package opened for reading, through its real tables only; SQLite may take at most kStatementLimitMs
// for a statement to start or to find its next row.
class TemplatePackage {
public:
    // Opens the file read-only; a file that is no SQLite package, or whose _CKTypeTable, _ckControl or
    // _Config is no plain table, throws PackageError.
    explicit TemplatePackage(const QString& path);
    ~TemplatePackage();
    TemplatePackage(const TemplatePackage&) = delete;
    TemplatePackage& operator=(const TemplatePackage&) = delete;

    const QString& path() const { return m_path; }
    // "V928" packages carry items (they have _Config); "V927" ones do not.
    bool carriesItems() const { return m_withItems; }
    // Full names of the carried templates, in table order. A template without a name, or with one longer
    // than a name column holds, is listed by its position instead (see refusal). Throws DbError, also for
    // more than kMaxTemplates.
    QStringList templateNames() const;
    // Why a listed name cannot be imported (no name, a name too long); empty for a real name.
    QString refusal(const QString& listed) const;
    // The 1-based place of a listed name in the package; 0 when it was not listed.
    int position(const QString& listed) const;

    struct Entry {
        int packageId = 0;
        TemplateRepository::PackagedTemplate data;
    };
    // The carried template of that full name with its items and options; nothing when the package lacks
    // it. Throws DbError for a failed read.
    std::optional<Entry> entry(const QString& fullName) const;
    // The picture bytes of a carried template; empty when it has none.
    QByteArray pictureBytes(const QString& fullName) const;

private:
    QSqlDatabase database() const;
    // Runs a statement of the package under the time limit; throws DbError.
    void query(QSqlQuery& q, const QString& sql, const QVariantList& values = {}) const;
    // The next row, with the time limit counted afresh.
    bool nextRow(QSqlQuery& q) const;
    // A statement of the package, prepared once for the package's life (its templates are read with the same
    // few), run with values under the time limit; throws DbError. Its rows are read forward only.
    QSqlQuery& statement(const QString& sql, const QVariantList& values) const;
    mutable QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QString failureText(const QSqlQuery& q) const;
    QString timeoutText() const;
    QString m_path;
    QString m_connection;
    bool m_withItems = false;
    mutable QHash<QString, int> m_positions;
    mutable QHash<QString, QString> m_refusals;
    // Where each template's rows lie (rowids by template name and by package id), found in one pass over each
    // table the first time a template is read: the tables have no index, and a scan for each of a thousand
    // templates would read every table a thousand times. Empty when a table has no rowid or is too large.
    void buildIndex() const;
    mutable bool m_indexed = false;
    mutable bool m_indexBuilt = false;
    mutable QHash<QString, qint64> m_templateRows;
    mutable QHash<int, QList<qint64>> m_itemRows, m_optionRows;
    std::unique_ptr<Db::StatementTimer> m_timer;
};

// Imports templates of one package into the main database (or another connection to it).
class PackageImporter {
public:
    // Templates a transaction of a run holds at most, and the most bytes of replaced pictures it keeps to put
    // back: past either it is committed and the next begins.
    static constexpr int kTemplatesPerCommit = 100;
    static constexpr qint64 kMostKeptPictureBytes = 32 * 1024 * 1024;

    PackageImporter(const TemplatePackage& package, TemplateRepository repository = TemplateRepository(),
                    int templatesPerCommit = kTemplatesPerCommit);

    enum class Status { Imported, NotImported, Failed };
    struct Outcome {
        Status status = Status::NotImported;
        int id = 0;
        QString failure;        // "导入失败，单据：" + name, a line break and the cause, shown; LASTERROR has it whole
        QString optionsFailure; // "导入配置项目失败-" + name, shown; the template is imported
        // Another program held the database past the lock wait: the failure says so, the run ends.
        bool locked = false;
        // Texts cut to what their columns and boxes hold (the row is the template's place in the package).
        QList<ImportCut> cuts;
    };
    // The templates in order. Each is read and its picture checked, then stored under a savepoint of its own in
    // a transaction that takes the write lock first and waits as long as a save does (Db::busyLimit); a
    // template that fails is undone alone and the run goes on. A transaction holds templatesPerCommit templates
    // (fewer when the kept pictures pass kMostKeptPictureBytes), and the lock is free between two. A template
    // is imported only once its transaction is committed: when the commit fails, or an error ends the whole
    // transaction, its pictures are put back and each of its templates is tried again in a transaction of its
    // own (a lock held past the wait fails them all). The run ends at a lock held past the wait; the outcomes
    // are of the templates reached. progress(n) after the n-th template, after its commit when it ended a
    // transaction.
    QList<Outcome> importTemplates(const QStringList& fullNames,
                                   const std::function<void(int handled)>& progress = {});
    // One template, in a transaction of its own.
    Outcome importTemplate(const QString& fullName);

private:
    struct Pending;
    // Reads, checks and stores one template in the open transaction (opened first when none is). When the
    // transaction is lost, what it held goes to outcomes as failures.
    Outcome importOne(const QString& fullName, Pending& pending, QList<Outcome>& outcomes);
    // Commits the open transaction, if any; its outcomes go to outcomes.
    void commit(Pending& pending, QList<Outcome>& outcomes);
    // The transaction did not stand: its pictures are put back and each of its templates fails with that cause.
    void lose(Pending& pending, const DbError& error, QList<Outcome>& outcomes);
    Outcome failure(const QString& fullName, const QString& reason, const QString& cause = QString()) const;
    // checkPicture, once for the same bytes within the run.
    QString checkedPicture(const QByteArray& bytes);

    const TemplatePackage& m_package;
    TemplateRepository m_repository;
    TemplateRepository::ImportPlace m_place;
    int m_templatesPerCommit;
    // Pictures found sound in this run, kept up to kMostSoundPictureBytes.
    static constexpr qint64 kMostSoundPictureBytes = 16 * 1024 * 1024;
    QSet<QByteArray> m_soundPictures;
    qint64 m_soundPictureBytes = 0;
};

// The result of one import run: the count, then the templates that failed and the texts that were cut,
// in one text however many there were. Every failure goes whole into the import log.
class PackageImportRun {
public:
    void add(const QString& listed, int position, const PackageImporter::Outcome& out);
    // The templates not reached (the lock wait ran out) count as failed.
    void addNotReached(int count) { m_failed += count; }
    int imported() const { return m_imported; }
    int failed() const { return m_failed; }
    const QStringList& failures() const { return m_failures; }
    // The report, at most kListed failures and how many more, and the cuts; written to the log too.
    QString finish(const QString& logPath = QString());

    static constexpr int kListed = 15;

private:
    int m_imported = 0, m_failed = 0;
    QStringList m_failures;
    QList<int> m_positions;
    ImportCuts m_cuts;
};

// Writes templates of the main database into a new package.
class PackageExporter {
public:
    // Starts the package from a copy of the empty package and writes the version row. The package is written
    // under a hidden name beside target and takes its name at finish(): an existing file is replaced only by a
    // whole package, and a journal a stopped export left beside target goes with the file it belonged to.
    // Throws TemplateError when the copy cannot be made; started() is false when the package's
    // tables cannot be written (the existing file then stays).
    PackageExporter(const QString& emptyPackage, const QString& target, const QString& programVersion,
                    TemplateRepository repository = TemplateRepository());
    ~PackageExporter();
    PackageExporter(const PackageExporter&) = delete;
    PackageExporter& operator=(const PackageExporter&) = delete;

    bool started() const { return m_started; }
    // Why the package could not be started (the empty package's tables could not be written); empty when
    // started.
    const QString& failure() const { return m_failure; }

    enum class Status { Empty, Exported, Failed };
    struct Outcome {
        Status status = Status::Empty;
        QStringList messages; // to show, in order
    };
    // One template in one package transaction: on any failure nothing of it stays in the package.
    Outcome exportTemplate(const QString& fullName);
    // Closes the package and puts it in place of target, unless every template failed: then, as when it
    // could not be written whole, the part goes and an existing file stays as it was. True when the package
    // is in place; false with the file and the cause in error when it could not be put there.
    bool finish(QString* error = nullptr);

private:
    Outcome writeTemplate(const QString& fullName);
    TemplateRepository m_repository;
    QString m_connection;
    QString m_target, m_part;
    int m_exported = 0, m_failed = 0;
    bool m_started = false;
    QString m_failure;
};
