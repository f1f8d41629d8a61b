// The import of a package's templates: each read and checked, then stored under a savepoint of its own in a
// transaction of many, and the result of the run in one text.
#include "core/TemplatePackage.h"

#include "core/Database.h"
#include "core/DbWrite.h"
#include "core/ImportLog.h"

#include <QSqlQuery>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace PackageFiles;

// The open transaction of a run, its templates' outcomes and the pictures to put back when it is not committed.
struct PackageImporter::Pending {
    std::optional<WriteTransaction> tx;
    QStringList names;
    QList<Outcome> outcomes;
    QList<TemplateRepository::PictureWrite> pictures;
    qint64 keptBytes = 0;
    // Ready for the next transaction (the open one, if any, rolled back).
    void clear()
    {
        tx.reset();
        names.clear();
        outcomes.clear();
        pictures.clear();
        keptBytes = 0;
    }
};

namespace {

const QString kSavepoint = u"package_template"_s;

// Undoes what the template wrote; nothing when undone, else why it could not be: the transaction itself is
// gone (a full disk or a lost lock can end it) or cannot be brought back.
std::optional<DbError> undoTemplate(const QSqlDatabase& db)
{
    sqlite3* handle = Db::handleOf(db);
    if (!handle || sqlite3_get_autocommit(handle))
        return DbError(u"数据库已撤销本次导入的写入"_s);
    QSqlQuery undo(db);
    if (!Db::exec(undo, u"rollback to "_s + kSavepoint) || !Db::exec(undo, u"release "_s + kSavepoint))
        return dbErrorOf(undo.lastError());
    return std::nullopt;
}

} // namespace

PackageImporter::PackageImporter(const TemplatePackage& package, TemplateRepository repository,
                                 int templatesPerCommit)
    : m_package(package), m_repository(std::move(repository)), m_place(m_repository.imageFolder()),
      m_templatesPerCommit(std::max(1, templatesPerCommit))
{
}

QString PackageImporter::checkedPicture(const QByteArray& bytes)
{
    // Copies of one template carry the same picture: bytes found sound once are not decoded again.
    if (m_soundPictures.contains(bytes))
        return QString();
    const QString problem = checkPicture(bytes);
    if (problem.isEmpty() && m_soundPictureBytes + bytes.size() <= kMostSoundPictureBytes) {
        m_soundPictures.insert(bytes);
        m_soundPictureBytes += bytes.size();
    }
    return problem;
}

PackageImporter::Outcome PackageImporter::failure(const QString& fullName, const QString& reason,
                                                  const QString& cause) const
{
    // The message names the cause; LASTERROR keeps the whole text.
    Outcome out;
    out.status = Status::Failed;
    out.failure = u"导入失败，单据："_s + fullName + u"\n"_s + (cause.isEmpty() ? reason : cause);
    recordLastError(reason);
    return out;
}

QList<PackageImporter::Outcome> PackageImporter::importTemplates(const QStringList& fullNames,
                                                                 const std::function<void(int)>& progress)
{
    QList<Outcome> outcomes;
    Pending pending;
    for (qsizetype i = 0; i < fullNames.size(); ++i) {
        const Outcome out = importOne(fullNames.at(i), pending, outcomes);
        if (out.locked) {
            // The templates before it keep what their commit gives them; the run ends here.
            commit(pending, outcomes);
            outcomes << out;
            break;
        }
        pending.names << fullNames.at(i);
        pending.outcomes << out;
        if (pending.names.size() >= m_templatesPerCommit || pending.keptBytes > kMostKeptPictureBytes)
            commit(pending, outcomes);
        if (!outcomes.isEmpty() && outcomes.last().locked)
            break;
        if (progress)
            progress(int(i + 1));
    }
    commit(pending, outcomes);
    return outcomes;
}

PackageImporter::Outcome PackageImporter::importTemplate(const QString& fullName)
{
    const QList<Outcome> outcomes = importTemplates({fullName});
    return outcomes.isEmpty() ? Outcome() : outcomes.first();
}

PackageImporter::Outcome PackageImporter::importOne(const QString& fullName, Pending& pending,
                                                    QList<Outcome>& outcomes)
{
    Outcome out;
    try {
        const QString refused = m_package.refusal(fullName);
        if (!refused.isEmpty())
            return failure(fullName, refused + u":"_s + m_package.path());
        std::optional<TemplatePackage::Entry> e = m_package.entry(fullName);
        if (!e)
            return failure(fullName, u"票据包里没有该单据:"_s + fullName);
        if (e->packageId == -1)
            return out;
        const QString numbers = numbersProblem(e->data);
        if (!numbers.isEmpty())
            return failure(fullName, numbers);
        const QString pictureProblem = checkedPicture(e->data.picture);
        if (!pictureProblem.isEmpty())
            return failure(fullName, pictureProblem + u"（单据的图片，票据包："_s + m_package.path() + u"）"_s);
        QList<ImportCut> cuts;
        fitTexts(e->data, m_package.position(fullName), cuts);

        const QSqlDatabase db = m_repository.database();
        if (!pending.tx)
            pending.tx.emplace(db);
        QSqlQuery q(db);
        runOrThrow(q, u"savepoint "_s + kSavepoint);
        TemplateRepository::PackageImport r;
        try {
            r = m_repository.importPackaged(e->data, m_place);
            if (r.imported)
                runOrThrow(q, u"release "_s + kSavepoint);
        } catch (const DbError& failed) {
            if (r.written)
                TemplateRepository::putBack(*r.written);
            if (undoTemplate(db))
                lose(pending, failed, outcomes);
            throw;
        }
        if (!r.imported) {
            // Refused, or nothing to store: what it removed comes back.
            if (const std::optional<DbError> lost = undoTemplate(db)) {
                lose(pending, *lost, outcomes);
                throw *lost;
            }
            return r.refusal.isEmpty() ? out : failure(fullName, r.refusal);
        }
        if (r.written) {
            pending.keptBytes += r.written->before ? r.written->before->size() : 0;
            pending.pictures << *r.written;
        }
        out.status = Status::Imported;
        out.id = r.id;
        out.cuts = cuts;
        if (!r.optionsError.isEmpty()) {
            out.optionsFailure = u"导入配置项目失败-"_s + fullName;
            recordLastError(r.optionsError);
        }
    } catch (const DbError& e) {
        out = failure(fullName, e.message(), failureReason(e));
        // The wait for another program's lock ran out; what was written of this template is undone.
        out.locked = Db::isLockCode(e.code());
    }
    return out;
}

void PackageImporter::commit(Pending& pending, QList<Outcome>& outcomes)
{
    if (pending.tx) {
        try {
            pending.tx->commit();
        } catch (const DbError& e) {
            lose(pending, e, outcomes);
            return;
        }
    }
    outcomes << pending.outcomes;
    pending.clear();
}

void PackageImporter::lose(Pending& pending, const DbError& error, QList<Outcome>& outcomes)
{
    // Rolled back (if anything is left of it) before the pictures its rows named are put back.
    pending.tx.reset();
    for (qsizetype i = pending.pictures.size() - 1; i >= 0; --i)
        TemplateRepository::putBack(pending.pictures.at(i));
    const QStringList names = pending.names;
    const QList<Outcome> held = pending.outcomes;
    pending.clear();
    DbError cause = error;
    bool locked = Db::isLockCode(error.code());
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held.at(i).status != Status::Imported) {
            outcomes << held.at(i);
        } else if (locked || held.size() == 1) {
            Outcome out = failure(names.at(i), cause.message(), failureReason(cause));
            out.locked = locked;
            outcomes << out;
        } else {
            // Each tried again in a transaction of its own (on a full disk, as many as there is room for come
            // in): one template's failure does not take the others with it.
            Pending alone;
            alone.outcomes << importOne(names.at(i), alone, outcomes);
            alone.names << names.at(i);
            commit(alone, outcomes);
            // A lock held past the wait fails the rest as it ends the run.
            if (outcomes.last().locked) {
                locked = true;
                cause = DbError(outcomes.last().failure.section(u'\n', 1), SQLITE_BUSY);
            }
        }
    }
}

void PackageImportRun::add(const QString& listed, int position, const PackageImporter::Outcome& out)
{
    Q_UNUSED(listed);
    if (out.status == PackageImporter::Status::Imported)
        ++m_imported;
    else
        ++m_failed;
    for (const QString& text : {out.failure, out.optionsFailure}) {
        if (!text.isEmpty()) {
            m_failures << text;
            m_positions << position;
        }
    }
    for (const ImportCut& c : out.cuts)
        m_cuts.add(c.sheetRow, c.column, c.maxBytes);
}

QString PackageImportRun::finish(const QString& logPath)
{
    QString text = importReport(m_imported, m_failed);
    if (m_failures.isEmpty() && m_cuts.isEmpty())
        return text;
    ImportLog log(logPath.isEmpty() ? ImportLog::defaultPath() : logPath);
    log.begin();
    for (qsizetype i = 0; i < m_failures.size(); ++i)
        log.failed(m_positions.at(i), m_failures.at(i));
    m_cuts.writeTo(log);
    log.info(u"Finish"_s, text);
    const bool logged = log.flush();
    for (qsizetype i = 0; i < m_failures.size() && i < kListed; ++i)
        text += u"\n"_s + QString(m_failures.at(i)).replace(u"\n"_s, u"："_s);
    if (m_failures.size() > kListed) {
        text += u"\n……另有 %1 处未能导入"_s.arg(m_failures.size() - kListed);
        if (logged)
            text += u"，见导入日志：%1"_s.arg(log.path());
    }
    for (const QString& line : m_cuts.summary(m_imported + m_failed, log.path()))
        text += u"\n"_s + line;
    return text;
}

