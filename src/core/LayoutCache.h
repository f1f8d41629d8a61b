#pragma once
// The per-template layout cache Temp/CheckIni/<id>.ini, built from ckControl, NameDict and the template's
// remembered options in DMTable, and the DMTable accessors the forms use.
//
// Sections, in the order written: "view" ("ConfigItems": every item name of the kind, each followed by
// ","), "viewx", "viewy", "viewh", "vieww", "viewv", "viewdv" (keys <NAME>.x … <NAME>.dv per ckControl row,
// the name upper-cased) and "CheckConfig" (the template's DMTable rows named cfg…).
#include "core/IniFile.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <QPair>

#include <memory>

class TemplateRepository;

class LayoutCache {
public:
    // The main connection and the run folder of the application.
    LayoutCache();
    LayoutCache(const QSqlDatabase& db, const QString& runPath);

    // Temp/CheckIni/ of the run folder, and a template's cache file in it.
    QString cacheFolder() const;
    QString cachePath(int id) const;

    // The template's cache, built first when CKTypeTable.IniFile is empty or the file is missing. The
    // caller owns the result; nothing when the template table cannot be read.
    std::unique_ptr<IniFile> OpenCheckInif(int id);
    // Writes the cache from the tables and records it in CKTypeTable.IniFile; false when any step failed
    // (IniFile then stays as it was, so a later opening builds again).
    bool buildCheckIniFile(int id);

    // Section "CheckConfig" of an open cache; empty without a cache.
    static void getInifCheckConfigByName(const IniFile* cache, const QString& name, QString& value);

    // The first DMValue of the template's row of that name (letter case ignored); empty when none.
    void getDMValueByName(const QString& name, int id, QString& value);
    // Updates the template's row of that name, or adds one in the caller's spelling. A failure shows
    // name + "设置模板参数错误:" + the error and answers false.
    bool setCheckConfigByName(int id, const QString& name, const QString& value);
    // The same for several rows in one transaction: all are stored or none. Shows nothing; false with the
    // database's message in error.
    bool setCheckConfigs(int id, const QList<QPair<QString, QString>>& values, QString& error);
    // The distinct values of a dictionary over the given template ids, a higher id first (so a template's
    // own values come before those of id 0), then by value.
    QStringList loadDMListByName(const QString& name, const QList<int>& ids);
    // The same with the ids as a comma list ("12,0"); pieces that are no whole number are left out.
    QStringList loadDMListByName(const QString& name, const QString& idList);

    struct ResetResult {
        bool ok = true;
        QString error;             // the database's message when the table clean-up failed
        QStringList removedPictures;
    };
    // Marks every cache for rebuilding and removes orphaned template rows, then deletes the pictures no
    // template shows. The picture clean-up runs even when the tables could not be cleaned.
    ResetResult resetTemps();

private:
    QSqlDatabase database() const;
    QString runPath() const;
    TemplateRepository repository() const;
    bool buildInto(IniFile& ini, int id);

    QSqlDatabase m_db;
    QString m_runPath;
    bool m_useMain = false;
};
