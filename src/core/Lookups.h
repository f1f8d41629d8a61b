#pragma once
// The small questions every form asks about templates and reference data, one query each on the main
// connection: default and common templates of a kind, names by id, kind codes, currencies, provinces,
// bill numbers. Every value is bound; table and field names are checked against the database first.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class TemplateRepository;

class Lookups {
public:
    // On the application's main connection.
    Lookups();
    explicit Lookups(const QSqlDatabase& db);

    // Started when a template query fails on a column of the shipped schema that this database lacks;
    // the query runs once more after it.
    static std::function<void()> runSchemaUpgrade;
    // At start: a database whose stored version is older than programVersion (also one whose upgrade was
    // stopped before its end) is offered the upgrade; true when it was offered. Called once per start.
    static bool offerUpgradeForOlderVersion(const QString& programVersion);
    // Opens the dictionary manager modally on a template id (0 = all templates) at a dictionary name.
    static std::function<void(int templateId, const QString& dictionaryName)> openDictManager;

    // Template look-ups. Those marked "throws" raise DbError.
    // The first template with that kind and variant, else the one named kind（variant）, else 0. Throws.
    int loadCheckTypeIDByFirstAndLastName(const QString& kind, const QString& variant);
    // "0", or the id of the first template with that full name. Throws.
    void loadCheckTypeIDByTypeFullName(const QString& fullName, QString& idText);
    void loadCheckTypeFullNameByID(const QString& idText, QString& name);
    // TypeFirstName, else the kind read from TypeName; adds and fills a missing TypeFirstName column.
    void loadCheckTypeFirstNameByID(const QString& idText, QString& kind);
    void loadCheckTypeLastNameByID(const QString& idText, QString& variant);
    // The first kind of the item dictionary.
    void loadDefaultTypeFirstName(QString& kind);
    // The kinds of the item dictionary, sorted.
    QStringList loadCheckTypeFirstNameList();
    // Variants of the enabled common templates of a kind, the default first.
    QStringList loadCommonTypeLastNameList(const QString& kind);
    // Variants of the enabled templates of a kind, sorted.
    QStringList loadCheckTypeLastNameList(const QString& kind);
    // Full names of the enabled templates of a kind (of all kinds when empty), sorted.
    QStringList loadCheckTypeFullNameList(const QString& kind);
    // The default template of a kind, else (after a message) its lowest enabled id, else -1.
    int loadDefaultCheckTypeId(const QString& kind);
    // A template of that kind and variant exists, enabled or hidden. Throws "CheckTypeExists:" + message.
    bool CheckTypeExists(const QString& kind, const QString& variant);
    // Whole-print offset (0.1 mm) of the kind's first template by IsCommon, then IsDefault.
    // Throws "用户常用单据偏移参数获取失败!:" + message.
    bool loadUserXYMoveByFirstName(const QString& kind, int& x, int& y);
    // The next free template id as text. Throws "NewMaxCheckTypeId:" + message.
    void loadMaxNewCheckTypeId(QString& idText);
    // The short code of a kind that names its files; empty for a kind outside the table.
    void getTypeCodeByTypeName(const QString& kind, QString& code);
    static QString typeCodeByTypeName(const QString& kind);

    // Reference look-ups.
    // The code of a currency; unchanged when there is none.
    void getMoneyCodeByName(const QString& name, QString& code);
    // The currency of a code; unchanged when there is none. Throws.
    void getMoneyNameByCode(const QString& code, QString& name);
    // Currency names in list order (顺序 descending).
    QStringList loadMoneyTypeList();
    QStringList loadProvinces();
    QStringList loadCitysByProvince(const QString& province);
    // Distinct values of a field of a history table; with a status only of rows whose 票据状态 is it.
    QStringList loadCheckNOList(const QString& table, const QString& status, const QString& field);
    // Distinct 模板种类 of a history table.
    QStringList loadHistoryTypeNameList(const QString& table);
    // Rows of a table; 0 and a message on failure.
    int CountTableAllRows(const QString& table);
    // Opens the dictionary manager on template id 0 for "all" or an empty id text, else on that id.
    void gotoDictManage(const QString& idText, const QString& dictionaryName);

private:
    QSqlDatabase database() const;
    // Offers the schema upgrade for a query error on a missing shipped column; true when it was offered.
    bool offerUpgrade(const QString& errorText) const;
    template <class Query>
    auto upgrading(Query query) const -> decltype(query());
    TemplateRepository repository() const;

    QSqlDatabase m_db;
    bool m_useMain = false;
};
