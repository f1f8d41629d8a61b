#pragma once
// Finds the region a pasted address names, by the provinces and cities the program ships (DMTable2, kind
// 省市): the province is one written ahead of one of its own prefectures (or a municipality ahead of its
// district, or of itself again), so a province name inside a district, prefecture or road does not count;
// the district after the prefecture ends at a real district ending, so street words stay in the address.
// A region written at another level brings what the table knows of its parents: a municipality's district
// alone, a city by its official or unique short name; a district the table lists under no city (it ships
// prefectures, not their counties) is kept as written, its city left for the user.
// Window-free: the recognition asks it before its pattern search of the region.
#include <QHash>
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

    // Province and entry rows, in the order they ship.
    explicit RegionResolver(const std::vector<std::pair<QString, QString>>& rows = {});
    // The rows of kind 省市 from this connection; none when it cannot be read.
    static RegionResolver fromDatabase(const QSqlDatabase& db);

    bool isEmpty() const { return m_provinces.empty(); }
    std::optional<Found> find(const QString& text) const;

    struct Province {
        QString name;       // official
        QStringList forms;  // written forms, longest first
        QStringList entries;
        bool municipality = false; // its entries are districts and it is its own city
        bool special = false;      // its entries are districts and it has no city
        bool banners = false;      // its counties may be banners (旗)
    };
    // A district written at pos: a name with a street word in it, an entry of a municipality, or a name
    // ending in 区, 县, 市, 镇 (旗 with banners) that is not a street word; its length or 0. No province: any.
    static qsizetype districtAt(const Province* p, const QString& text, qsizetype pos);

private:
    // The entry of p written at pos (official or without its 市/地区/盟), longest first; its length or 0.
    static qsizetype entryAt(const Province& p, const QString& text, qsizetype pos, QString* entry);
    // The region after a written province; weak when it holds the province alone.
    std::optional<Found> afterProvince(const Province& p, const QString& text, qsizetype start, qsizetype end,
                                       bool* weak) const;
    // No province written: a district, a city or a short name that the table makes unique, else a district
    // as written.
    std::optional<Found> withoutProvince(const QString& text) const;

    std::vector<Province> m_provinces;
    QHash<QString, int> m_entryCount;       // how many provinces list each entry
    QHash<QString, QString> m_shortEntries; // a city's short name, where only it has that name
};
