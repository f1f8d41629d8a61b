#include "core/LayoutCache.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "core/TemplateRepository.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kView = QStringLiteral("view");
const QString kCheckConfig = QStringLiteral("CheckConfig");

void run(QSqlQuery& q, const QString& sql, const QVariantList& values = {})
{
    if (!Db::exec(q, sql, values))
        throw DbError(q.lastError().text());
}

} // namespace

LayoutCache::LayoutCache() : m_useMain(true) {}

LayoutCache::LayoutCache(const QSqlDatabase& db, const QString& runPath) : m_db(db), m_runPath(runPath)
{
    if (!m_runPath.isEmpty() && !m_runPath.endsWith(QLatin1Char('/')))
        m_runPath += QLatin1Char('/');
}

QSqlDatabase LayoutCache::database() const
{
    return m_useMain ? AppCore::instance().database() : m_db;
}

QString LayoutCache::runPath() const
{
    return m_useMain ? AppCore::instance().runPath() : m_runPath;
}

QString LayoutCache::cacheFolder() const
{
    return runPath() + QStringLiteral("Temp/CheckIni/");
}

QString LayoutCache::cachePath(int id) const
{
    // The file always follows the id, whatever IniFile holds.
    return cacheFolder() + TemplateNames::cacheFileName(id);
}

std::unique_ptr<IniFile> LayoutCache::OpenCheckInif(int id)
{
    bool recorded = false;
    {
        QSqlQuery q(database());
        if (!Db::exec(q,
                      QStringLiteral("select IniFile from CKTypeTable where CheckTypeID = ? and IniFile <> '' and "
                                     "IniFile is not null"),
                      {id}))
            return nullptr;
        recorded = q.next();
    }
    QDir().mkpath(cacheFolder());
    auto ini = std::make_unique<IniFile>(cachePath(id));
    // A recorded cache whose file is gone (fresh folder, deleted Temp, database from another machine) would
    // hide every entry box: build it again.
    if (!recorded || !QFileInfo::exists(ini->path()))
        buildInto(*ini, id);
    return ini;
}

bool LayoutCache::buildCheckIniFile(int id)
{
    QDir().mkpath(cacheFolder());
    IniFile ini(cachePath(id));
    return buildInto(ini, id);
}

bool LayoutCache::buildInto(IniFile& ini, int id)
{
    for (const char* section : {"view", "viewx", "viewy", "viewh", "vieww", "viewv", "viewdv", "CheckConfig"})
        ini.eraseSection(QString::fromLatin1(section));
    QSqlDatabase db = database();
    try {
        QString kind;
        Lookups(db).loadCheckTypeFirstNameByID(QString::number(id), kind);
        const TemplateRepository repo(db, runPath());
        QString items;
        for (const DictItem& d : repo.dictItems(kind))
            items += d.ctlName + QLatin1Char(',');
        ini.writeString(kView, QStringLiteral("ConfigItems"), items);

        for (const TemplateItem& it : repo.items(id)) {
            const QString name = upperAscii(it.ctlName);
            ini.writeInteger(QStringLiteral("viewx"), name + QStringLiteral(".x"), it.srcX);
            ini.writeInteger(QStringLiteral("viewy"), name + QStringLiteral(".y"), it.srcY);
            ini.writeInteger(QStringLiteral("viewh"), name + QStringLiteral(".h"), it.srcH);
            ini.writeInteger(QStringLiteral("vieww"), name + QStringLiteral(".w"), it.srcW);
            ini.writeInteger(QStringLiteral("viewv"), name + QStringLiteral(".v"), it.needShow);
            ini.writeString(QStringLiteral("viewdv"), name + QStringLiteral(".dv"), it.initValue);
        }

        {
            QSqlQuery q(db);
            run(q, QStringLiteral("select DMName, DMValue from DMTable where CheckTypeID = ? and DMName like 'cfg%' "
                                  "order by ID"),
                {id});
            while (q.next())
                ini.writeString(kCheckConfig, q.value(0).toString(), q.value(1).toString());
        }

        if (!ini.flush())
            return false;
        QSqlQuery q(db);
        run(q, QStringLiteral("update CKTypeTable set IniFile = ? where CheckTypeID = ?"),
            {TemplateNames::cacheFileName(id), id});
        return true;
    } catch (const DbError&) {
        // What was written stays; IniFile stays empty, so the next opening builds again.
        ini.flush();
        return false;
    }
}

void LayoutCache::getInifCheckConfigByName(const IniFile* cache, const QString& name, QString& value)
{
    value = cache ? cache->readString(kCheckConfig, name) : QString();
}

void LayoutCache::getDMValueByName(const QString& name, int id, QString& value)
{
    value.clear();
    QSqlQuery q(database());
    if (Db::exec(q,
                 QStringLiteral("select DMValue from DMTable where CheckTypeID = ? and ucase(DMName) = ucase(?) "
                                "order by ID limit 1"),
                 {id, name})
        && q.next())
        value = q.value(0).toString();
}

void LayoutCache::writeCheckConfig(QSqlQuery& q, int id, const QString& name, const QString& value)
{
    run(q,
        QStringLiteral("select ID from DMTable where CheckTypeID = ? and ucase(DMName) = ucase(?) order by ID "
                       "limit 1"),
        {id, name});
    const QVariant rowId = q.next() ? q.value(0) : QVariant();
    q.finish();
    if (rowId.isValid())
        run(q, QStringLiteral("update DMTable set DMValue = ? where ID = ?"), {value, rowId});
    else
        run(q, QStringLiteral("insert into DMTable (CheckTypeID, DMName, DMValue) values (?, ?, ?)"),
            {id, name, value});
}

bool LayoutCache::setCheckConfigs(int id, const QList<QPair<QString, QString>>& values, QString& error)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    try {
        QSqlQuery q(db);
        for (const auto& [name, value] : values)
            writeCheckConfig(q, id, name, value);
        q.finish();
        if (!db.commit())
            throw DbError(db.lastError().text());
        return true;
    } catch (const DbError& e) {
        db.rollback();
        error = e.message();
        return false;
    }
}

bool LayoutCache::setCheckConfigByName(int id, const QString& name, const QString& value)
{
    try {
        QSqlQuery q(database());
        writeCheckConfig(q, id, name, value);
        return true;
    } catch (const DbError& e) {
        prompts().messageBox(name + QStringLiteral("设置模板参数错误:") + e.message(), QString(), PromptIcon::None,
                             QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
}

QStringList LayoutCache::loadDMListByName(const QString& name, const QList<int>& ids)
{
    QStringList out;
    if (ids.isEmpty())
        return out;
    QStringList marks;
    QVariantList values{name};
    for (const int id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    QSqlQuery q(database());
    if (!Db::exec(q,
                  QStringLiteral("select DMValue, CheckTypeID from DMTable where DMName = ? collate nocase and "
                                 "CheckTypeID in (")
                      + marks.join(QLatin1Char(','))
                      + QStringLiteral(") group by DMValue, CheckTypeID order by CheckTypeID desc, "
                                       "DMValue collate PINYIN"),
                  values))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList LayoutCache::loadDMListByName(const QString& name, const QString& idList)
{
    QList<int> ids;
    for (const QString& piece : idList.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = trimText(piece).toInt(&ok);
        if (ok)
            ids << id;
    }
    return loadDMListByName(name, ids);
}

LayoutCache::ResetResult LayoutCache::resetTemps()
{
    ResetResult result;
    TemplateRepository repo = m_useMain ? TemplateRepository() : TemplateRepository(m_db, m_runPath);
    try {
        repo.resetCaches();
    } catch (const DbError& e) {
        result.ok = false;
        result.error = e.message();
    }
    try {
        result.removedPictures = repo.removeOrphanPictures();
    } catch (const std::exception&) {
    }
    return result;
}
