#include "core/LayoutCache.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Functions.h"
#include "core/Lookups.h"
#include "core/Notices.h"
#include "core/TemplateRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kView = QStringLiteral("view");
const QString kCheckConfig = QStringLiteral("CheckConfig");

// A template that names no picture size is measured against the largest picture a form shows.
constexpr int kLargestPicture = 10000;

// Every box position and size in the cache lies on the picture: a damaged or hand-edited file would place a
// box far outside it, or make a box so large that laying it out freezes the form.
bool fitsPicture(const IniFile& ini, int width, int height)
{
    if (width <= 0)
        width = kLargestPicture;
    if (height <= 0)
        height = kLargestPicture;
    const struct { const char* section; int bound; } sections[] = {
        {"viewx", width}, {"viewy", height}, {"vieww", width}, {"viewh", height}};
    for (const auto& s : sections) {
        const QString section = QString::fromLatin1(s.section);
        for (const QString& key : ini.keys(section)) {
            bool ok = false;
            const qint64 v = ini.readString(section, key).trimmed().toLongLong(&ok);
            if (!ok || v < 0 || v > s.bound)
                return false;
        }
    }
    return true;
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

TemplateRepository LayoutCache::repository() const
{
    return m_useMain ? TemplateRepository() : TemplateRepository(m_db, m_runPath);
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
    std::optional<TemplateRecord> record;
    try {
        record = repository().load(id);
    } catch (const DbError&) {
        return nullptr;
    }
    // A built cache is marked in the template's IniFile column, read with the picture's size.
    const bool recorded = record && !record->iniFile.isEmpty();
    QDir().mkpath(cacheFolder());
    auto ini = std::make_unique<IniFile>(cachePath(id));
    // A recorded cache whose file is gone (fresh folder, deleted Temp, database from another machine) would
    // hide every entry box, and one with a box off the picture misplaces it: build it again.
    if (!recorded || !QFileInfo::exists(ini->path())
        || !fitsPicture(*ini, record ? record->screenWidth.value : 0, record ? record->screenHeight.value : 0))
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
        TemplateRepository repo = repository();
        QString items;
        for (const DictItem& d : repo.dictItems(kind))
            items += d.ctlName + QLatin1Char(',');
        ini.writeString(kView, QStringLiteral("ConfigItems"), items);

        for (const TemplateItem& it : repo.items(id)) {
            const QString name = upperAscii(it.ctlName);
            ini.writeInteger(QStringLiteral("viewx"), name + QStringLiteral(".x"), it.srcX.value);
            ini.writeInteger(QStringLiteral("viewy"), name + QStringLiteral(".y"), it.srcY.value);
            ini.writeInteger(QStringLiteral("viewh"), name + QStringLiteral(".h"), it.srcH.value);
            ini.writeInteger(QStringLiteral("vieww"), name + QStringLiteral(".w"), it.srcW.value);
            ini.writeInteger(QStringLiteral("viewv"), name + QStringLiteral(".v"), it.needShow);
            ini.writeString(QStringLiteral("viewdv"), name + QStringLiteral(".dv"), it.initValue);
        }

        for (const auto& [name, value] : repo.configOptions(id))
            ini.writeString(kCheckConfig, name, value);

        if (!ini.flush()) {
            // The cache on disk is the old layout, kept whole; without it the next opening builds again.
            QFile::remove(ini.path());
            return false;
        }
        repo.markCacheBuilt(id);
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
    try {
        value = repository().option(id, name).value_or(QString());
    } catch (const DbError&) {
    }
}

bool LayoutCache::setCheckConfigs(int id, const QList<QPair<QString, QString>>& values, QString& error)
{
    try {
        repository().setOptions(id, values);
        return true;
    } catch (const DbError& e) {
        error = e.message();
        return false;
    }
}

bool LayoutCache::setCheckConfigByName(int id, const QString& name, const QString& value)
{
    try {
        repository().setOption(id, name, value);
        return true;
    } catch (const DbError& e) {
        Notices::tell(name + QStringLiteral("设置模板参数错误:") + e.message());
        return false;
    }
}

QStringList LayoutCache::loadDMListByName(const QString& name, const QList<int>& ids)
{
    try {
        return repository().optionValues(name, ids);
    } catch (const DbError&) {
        return {};
    }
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
    TemplateRepository repo = repository();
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
