#pragma once
// Finds the region a pasted address names, by the provinces, cities and counties the program ships
// (DMTable2, kinds 省市 and 区县): the province is one written ahead of one of its own prefectures or
// counties (or a municipality ahead of its district, or of itself again), so a province name inside a
// district, prefecture or road does not count; the district after the prefecture is one of its counties, or
// ends at a real district ending, so street words stay in the address. A region written at another level
// brings its parents: a district or county alone, a city by its official or unique short name, a county by
// its short name (瑞安) where the table makes it unique; a name several regions share is kept as written,
// the rest left for the user.
// Window-free: the recognition asks it before its pattern search of the region.
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class RegionResolver {
public:
    struct Found {
        qsizetype start = 0, end = 0; // the region in the text searched
        QString province;             // as written ("广东省", "北京" for a municipality), the official name, or
                                      // empty for a district kept as written
        QString city;                 // the official prefecture name; empty for a special region or none known
        QString town;                 // as written; may be empty
    };

    using Rows = std::vector<std::pair<QString, QString>>;
    // Province and entry rows, and city and county rows, in the order they ship.
    explicit RegionResolver(const Rows& rows = {}, const Rows& counties = {});
    // The rows of kinds 省市 and 区县 from this connection; none when they cannot be read.
    static RegionResolver fromDatabase(const QSqlDatabase& db);

    bool isEmpty() const { return m_provinces.empty(); }
    std::optional<Found> find(const QString& text) const;

    struct Province {
        QString name;      // official
        QStringList forms; // written forms, longest first
        QStringList entries;
        bool municipality = false; // its entries are districts and it is its own city
        bool special = false;      // its entries are districts and it has no city
        bool banners = false;      // its counties may be banners (旗)
    };
    // A district written at pos: a name with a street word in it, an entry of a municipality, or a name
    // ending in 区, 县, 市, 镇 (旗 with banners) that is not a street word; its length or 0. No province: any.
    static qsizetype districtAt(const Province* p, const QString& text, qsizetype pos);

private:
    // The entry of p written at pos (official or short), longest first; its length or 0.
    static qsizetype entryAt(const Province& p, const QString& text, qsizetype pos, QString* entry);
    // The region after a written province; weak when it holds the province alone.
    std::optional<Found> afterProvince(const Province& p, const QString& text, qsizetype start, qsizetype end,
                                       bool* weak) const;
    // No province written: a district, a city or a short name that the table makes unique, else a district
    // as written.
    std::optional<Found> withoutProvince(const QString& text) const;

    struct County {
        QString name, city;
        int province = 0;
    };
    enum class ShortForms { None, InPlace, Alone };
    // The counties written at pos that accept lets through: by the longest official name, else by a short
    // name with nothing of a street or another name after it, where it names one of them (InPlace) or is
    // the table's only name starting so (Alone). Their length, or 0.
    template <typename Accept>
    qsizetype countyAt(const QString& text, qsizetype pos, Accept accept, ShortForms shortForms,
                       QList<int>* found) const;
    // The district written after city, which ends at end: one of its counties, else a name with a district's
    // ending; sets f's town and end.
    void districtAfterCity(const Province& p, const QString& city, const QString& text, qsizetype end,
                           Found* f) const;
    // One of the city's counties written at pos, by its official or short name; its length, or 0.
    qsizetype countyOf(const QString& city, const QString& text, qsizetype pos, QString* name) const;
    // The one county found, as its city and official name; false where several share the name.
    bool takeCounty(const QList<int>& found, Found* f) const;

    std::vector<Province> m_provinces;
    std::vector<County> m_counties;
    QHash<QString, QList<int>> m_countyNames;   // official name → counties
    QHash<QString, QList<int>> m_countyShort;   // 瑞安 of 瑞安市, 惠来 of 惠来县 → counties
    QSet<QString> m_countyShortAlone;           // a short name that may stand without its province or city
    QHash<QString, int> m_entryCount;           // how many provinces list each entry
    QHash<QString, QStringList> m_shortEntries; // a city's short names, where only it has them
};
