#pragma once
// Template packages (.bpk): SQLite files that carry templates with their items, options and pictures from
// one installation to another. Reading opens the file read-only; writing starts from the empty package
// Data/Template.a01 and writes each template in a transaction of its own.
#include "core/Errors.h"
#include "core/TemplateRepository.h"

#include <QByteArray>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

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

inline const QString kOldFormatMessage = QStringLiteral("该票据包为旧版本格式，不能导入！");
inline const QString kAccessMessage = QStringLiteral(":),数据包访问异常！");

// A path the import accepts: it holds ".bpk" or ".tgl", in that letter case.
bool isPackagePath(const QString& path);
enum class FileKind { Sqlite, Jet, Other };
// What the file's first bytes say it is.
FileKind fileKind(const QString& path);

// Empty when the bytes are a JPEG picture within the limits (checked before decoding) that decodes whole and
// without damage; else the reason. The decoded picture goes to decoded when given.
QString checkPicture(const QByteArray& bytes, QImage* decoded = nullptr);
// Raises Qt's image allocation limit to kPictureAllocationMiB, so that pictures of the largest size load.
void allowLargestPictures();

// The item columns a package carries, in the package's order (CtlFontColor does not travel).
const QStringList& itemColumns();
// An item value as a package carries it: an empty line step, entry box, flag or type takes its default.
QVariant itemValue(const QString& column, const QVariant& value);

// Config.ini [ERROR] LASTERROR: the text of the last failed package step.
void recordLastError(const QString& text);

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
    // Full names of the carried templates, in table order. Throws DbError, also for more than kMaxTemplates.
    QStringList templateNames() const;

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
    QString failureText(const QSqlQuery& q) const;
    QString timeoutText() const;
    QString m_path;
    QString m_connection;
    bool m_withItems = false;
    std::unique_ptr<Db::StatementTimer> m_timer;
};

// Imports templates of one package into the main database (or another connection to it).
class PackageImporter {
public:
    PackageImporter(const TemplatePackage& package, TemplateRepository repository = TemplateRepository());

    enum class Status { Imported, NotImported, Failed };
    struct Outcome {
        Status status = Status::NotImported;
        int id = 0;
        QString failure;        // "导入失败，单据：" + name, a line break and the cause, shown; LASTERROR has it whole
        QString optionsFailure; // "导入配置项目失败-" + name, shown; the template is imported
        // Another program held the database past the lock wait: the failure says so, the run ends.
        bool locked = false;
    };
    // One template: read, its picture checked, then stored as one under the write lock, which waits as long
    // as a save does (Db::busyLimit). A failure changes nothing.
    Outcome importTemplate(const QString& fullName);

private:
    const TemplatePackage& m_package;
    TemplateRepository m_repository;
};

// Writes templates of the main database into a new package.
class PackageExporter {
public:
    // Starts the package from a copy of the empty package and writes the version row. The package is written
    // under a hidden name beside target and takes its name at finish(): an existing file is replaced only by a
    // whole package. Throws TemplateError when the copy cannot be made; started() is false when the package's
    // tables cannot be written (the existing file then stays).
    PackageExporter(const QString& emptyPackage, const QString& target, const QString& programVersion,
                    TemplateRepository repository = TemplateRepository());
    ~PackageExporter();
    PackageExporter(const PackageExporter&) = delete;
    PackageExporter& operator=(const PackageExporter&) = delete;

    bool started() const { return m_started; }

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
};
