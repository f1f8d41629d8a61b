#pragma once
// Realistic pasted addresses built from the shipped provinces and cities (DMTable2, kind 省市): every
// province and every one of its cities at least once, in the formats shops and chats give (blanks, commas,
// labelled lines, full-width commas, a name before or after, glued or apart, with and without labels),
// each with the fields a careful reader would take from it. Used by the recognition tests and benchmark.
#include "core/AppCore.h"
#include "core/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace recognition_table {

struct Paste {
    QString text;
    QString name, mobile, phone, zip;
    QString province; // its short form: 广东, 广西, 北京
    QString city;     // the official name; empty for a special region
    QString town;     // as written
    QString street;   // what the address must hold, whole
};

inline QString shortProvince(const QString& name)
{
    QString s = name;
    for (const QString& suffix :
         {QStringLiteral("特别行政区"), QStringLiteral("自治区"), QStringLiteral("省"), QStringLiteral("市")}) {
        if (s.endsWith(suffix)) {
            s.chop(suffix.size());
            break;
        }
    }
    return s.size() > 3 ? s.left(2) : s;
}

// The shipped rows of one kind of DMTable2, in the order they ship.
inline std::vector<std::pair<QString, QString>> shippedRows(const QString& kind)
{
    std::vector<std::pair<QString, QString>> rows;
    QSqlQuery q(AppCore::instance().database());
    Db::exec(q, QStringLiteral("select 一级代码, 二级代码 from DMTable2 where 类型=? order by rowid"), {kind});
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toString());
    return rows;
}

// Provinces and their cities (or a municipality's districts); cities and their counties.
inline std::vector<std::pair<QString, QString>> shippedRegions() { return shippedRows(QStringLiteral("省市")); }
inline std::vector<std::pair<QString, QString>> shippedCounties() { return shippedRows(QStringLiteral("区县")); }

// A seeded draw: the same tables on every run.
struct Draw {
    std::mt19937 rng;
    explicit Draw(unsigned seed) : rng(seed) {}
    unsigned operator()() { return unsigned(rng()); }
    QString pick(const QStringList& list) { return list.at(int(rng() % list.size())); }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + int(rng() % 10));
        return s;
    }
};

inline std::vector<Paste> build(int count)
{
    using namespace Qt::StringLiterals;
    const auto rows = shippedRegions();
    Draw rng(58);
    const QStringList surnames{u"王"_s, u"李"_s, u"张"_s, u"刘"_s,   u"陈"_s,   u"杨"_s, u"黄"_s, u"林"_s,
                               u"夏"_s, u"江"_s, u"陆"_s, u"司马"_s, u"欧阳"_s, u"周"_s, u"何"_s, u"郭"_s};
    const QStringList given{u"小明"_s, u"建国"_s, u"佳"_s,   u"丽娟"_s, u"轩华"_s, u"秀英"_s,
                            u"志强"_s, u"萍雨"_s, u"春辉"_s, u"鑫英"_s, u"文"_s,   u"海燕"_s};
    // District and county names of the kinds that occur; a few cities are followed by none.
    const QStringList counties{u"成武县"_s,
                               u"共和县"_s,
                               u"市中区"_s,
                               u"市南区"_s,
                               u"武侯区"_s,
                               u"新城区"_s,
                               u"城关镇"_s,
                               u"东成镇"_s,
                               u"昆山市"_s,
                               u"石柱土家族自治县"_s,
                               u"高新区"_s,
                               u"经济技术开发区"_s,
                               u"高新技术产业开发区"_s,
                               u"沙市区"_s,
                               u"和平县"_s,
                               u""_s};
    const QStringList banners{u"达拉特旗"_s, u"科尔沁右翼前旗"_s, u"新城区"_s};
    const QStringList streets{u"育才路1号27栋4单元803室"_s,
                              u"红旗中路294号"_s,
                              u"学府中路88号"_s,
                              u"胜利大道5号"_s,
                              u"置地大厦16楼"_s,
                              u"团结北路297号"_s,
                              u"中山路1号商厦4楼"_s,
                              u"人民南路四段12号2101室"_s,
                              u"上海街256号"_s,
                              u"建设街道幸福村5组"_s,
                              u"东风西路66号院3号楼"_s,
                              u"解放大道1800号"_s,
                              u"北京路12号"_s,
                              u"南京东路8号"_s,
                              u"红旗路3号"_s,
                              u"市场街18号"_s,
                              u"城市花园5栋1单元"_s,
                              u"华侨城创意园区C栋"_s,
                              u"阳光小区3栋502"_s};

    std::vector<Paste> out;
    for (int i = 0; i < count; ++i) {
        const auto& [province, entry] = rows.at(i % rows.size());
        const bool municipality = province.endsWith(u'市');
        const bool special = province.endsWith(u"特别行政区"_s);
        Paste p;
        p.name = rng.pick(surnames) + rng.pick(given);
        p.mobile = u"1"_s + QString::number(3 + int(rng() % 7)) + rng.digits(9);
        p.phone = u"0"_s + QString::number(1 + int(rng() % 9)) + rng.digits(2) + u'-' + rng.digits(8);
        p.zip = QString::number(1 + int(rng() % 8)) + rng.digits(5);
        p.province = shortProvince(province);
        QString city;
        bool writtenMunicipalityShort = false;
        if (municipality) {
            p.city = province;
            p.town = entry;
            city = (i / 3) % 4 == 0 ? province : QString(); // written twice now and then
            if (i % 7 == 4 && city.isEmpty())
                writtenMunicipalityShort = true;
        } else if (special) {
            p.town = entry;
        } else {
            p.city = entry;
            city = entry;
            // Now and then without its 市.
            if (i % 7 == 3 && entry.endsWith(u'市') && entry.size() > 2)
                city.chop(1);
            p.town = province.startsWith(u"内蒙古"_s) ? rng.pick(banners) : rng.pick(counties);
            if (p.town == u"高新技术产业开发区"_s)
                p.town = entry.left(2) + p.town;
        }
        p.street = rng.pick(streets);
        // The province as shops write it: the official name, now and then the short one with 省.
        QString writtenProvince = province;
        if (!municipality && !special && province.endsWith(u'省') && i % 5 == 1)
            writtenProvince = p.province;
        if (writtenMunicipalityShort)
            writtenProvince = p.province;
        const QStringList parts{writtenProvince, city, p.town};
        QStringList spaced;
        for (const QString& s : parts) {
            if (!s.isEmpty())
                spaced << s;
        }
        const QString regionSpaced = spaced.join(u' ');
        const QString regionGlued = spaced.join(QString());
        switch (i % 9) {
        case 0: // name after the address
            p.text = regionSpaced + u' ' + p.street + u' ' + p.name + u' ' + p.mobile;
            break;
        case 1: // shop order: full-width commas
            p.text = p.name + u"，"_s + p.mobile + u"，"_s + regionSpaced + u' ' + p.street + u"，"_s + p.zip;
            break;
        case 2: // labelled lines
            p.text = u"收货人："_s + p.name + u"\n手机号码："_s + p.mobile + u"\n所在地区："_s + regionSpaced
                     + u"\n详细地址："_s + p.street + u"\n邮政编码："_s + p.zip;
            break;
        case 3: // name glued before the province
            p.text = p.name + regionGlued + p.street + u' ' + p.mobile;
            break;
        case 4: // labels at the end of the line
            p.text = regionSpaced + u' ' + p.street + u"  邮编："_s + p.zip + u"  收货人："_s + p.name + u"  电话："_s
                     + p.phone;
            break;
        case 5: // blanks, a landline and a mobile
            p.text = p.name + u' ' + p.phone + u' ' + p.mobile + u' ' + regionGlued + p.street;
            break;
        case 6: // commas, the name last
            p.text = regionSpaced + u' ' + p.street + u',' + p.zip + u',' + p.mobile + u',' + p.name;
            break;
        case 7: // chat: lines without labels
            p.text = p.name + u"\n"_s + p.mobile + u"\n"_s + regionSpaced + p.street;
            break;
        default: { // a form's lines, the district ahead of the street
            const QString district = p.town.isEmpty() ? QString() : p.town;
            p.text = u"姓名:"_s + p.name + u"\r\n电话:"_s + p.phone + u"\r\n手机:"_s + p.mobile + u"\r\n省:"_s
                     + writtenProvince + (city.isEmpty() ? QString() : u"\r\n市:"_s + city) + u"\r\n地址: "_s + district
                     + p.street + u"\r\n邮编:"_s + p.zip;
            break;
        }
        }
        const int format = i % 9;
        if (format != 1 && format != 2 && format != 4 && format != 6 && format != 8)
            p.zip.clear();
        if (format != 4 && format != 5 && format != 8)
            p.phone.clear();
        out.push_back(p);
    }
    return out;
}

// Pastes as people write them from chat, shops and forms, again from every shipped province: a region alone
// (a municipality's district, a city, a county), one level off (a province and its county, the city left
// out), a short city or county name (温州, 瑞安), names with street words, fillers of the official list, a
// municipality's short name alone; mobiles in groups or with an extension, postcodes glued to their label;
// the name before or after. Each with what a user expects: a region brings its parents where the shipped
// table makes it one region; a name several regions share is kept as written and the rest left empty.
inline std::vector<Paste> buildLoose(int count)
{
    using namespace Qt::StringLiterals;
    const auto rows = shippedRegions();
    const auto countyRows = shippedCounties();
    Draw rng(66);
    QStringList entries, aboveNames; // cities and districts of the 省市 rows; those and the provinces' names
    QHash<QString, QString> provinceOf;
    for (const auto& [province, entry] : rows) {
        entries << entry;
        aboveNames << entry << province << shortProvince(province);
        provinceOf.insert(entry, province);
    }
    QHash<QString, QStringList> countiesOf;
    QHash<QString, int> countyCount;
    QHash<QString, QStringList> provincesOfCounty;
    for (const auto& [city, county] : countyRows) {
        countiesOf[city] << county;
        ++countyCount[county];
        provincesOfCounty[county] << provinceOf.value(city);
    }
    auto startsAName = [&](const QString& s, const QStringList& names, const QString& except) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& n) { return n != except && n.startsWith(s); });
    };
    QStringList allCounties;
    for (const auto& row : countyRows)
        allCounties << row.second;
    // A county's short name (瑞安 of 瑞安市) where no province or city name starts with it; empty else.
    auto countyShort = [&](const QString& county) {
        if (!(county.endsWith(u'市') || county.endsWith(u'县')) || county.size() < 3 || county.contains(u"自治"_s))
            return QString();
        const QString s = county.left(county.size() - 1);
        return startsAName(s, aboveNames, QString()) ? QString() : s;
    };
    auto shortOf = [](const QString& e) {
        for (const QString& suffix : {u"市"_s, u"地区"_s, u"盟"_s}) {
            if (e.endsWith(suffix) && e.size() - suffix.size() >= 2)
                return e.left(e.size() - suffix.size());
        }
        return QString();
    };
    // A city's short name that no other name of the table starts with, and no province's.
    auto uniqueShort = [&](const QString& e) {
        const QString s = shortOf(e);
        if (s.isEmpty() || startsAName(s, aboveNames, e) || startsAName(s, allCounties, QString()))
            return QString();
        return s;
    };
    // Names with street words and where they lie.
    struct Lying {
        QString province, city, name;
    };
    const Lying streetWordNames[] = {
        {u"吉林省"_s, u"长春市"_s, u"二道区"_s},         {u"吉林省"_s, u"长春市"_s, u"绿园区"_s},
        {u"吉林省"_s, u"通化市"_s, u"二道江区"_s},       {u"河南省"_s, u"商丘市"_s, u"梁园区"_s},
        {u"河南省"_s, u"郑州市"_s, u"上街区"_s},         {u"河北省"_s, u"张家口市"_s, u"下花园区"_s},
        {u"黑龙江省"_s, u"鸡西市"_s, u"滴道区"_s},       {u"黑龙江省"_s, u"大庆市"_s, u"让胡路区"_s},
        {u"湖南省"_s, u"怀化市"_s, u"通道侗族自治县"_s}, {u"云南省"_s, u"德宏傣族景颇族自治州"_s, u"芒市"_s},
    };
    const QStringList surnames{u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"黄"_s,  u"吴"_s,
                               u"许"_s, u"赵"_s, u"孙"_s, u"周"_s, u"何"_s, u"郭"_s, u"欧阳"_s};
    const QStringList given{u"丽睿"_s, u"建国"_s, u"静"_s, u"晓峰"_s, u"海燕"_s, u"志强"_s, u"敏"_s, u"春辉"_s};
    const QStringList streets{u"东门中路1011号"_s,
                              u"工人西路8号"_s,
                              u"文三路90号"_s,
                              u"前进中路1号"_s,
                              u"新华街6号"_s,
                              u"罗凤街88号"_s,
                              u"金纬路12号"_s,
                              u"建国路1号"_s,
                              u"迎宾路3号"_s,
                              u"漕溪北路88号"_s,
                              u"人民大道200号"_s,
                              u"解放碑民族路101号"_s,
                              u"育才路1号27栋4单元803室"_s,
                              u"幸福小区3栋502"_s};
    // A county's short name alone is followed by its town.
    const QStringList towns{u"塘下镇"_s, u"城关镇"_s, u"新华乡"_s, u"东城街道"_s};
    // County-level cities and districts the official list puts directly under their province.
    const QStringList directlyUnder{u"仙桃市"_s,   u"潜江市"_s,   u"天门市"_s,     u"神农架林区"_s, u"济源市"_s,
                                    u"五指山市"_s, u"琼海市"_s,   u"文昌市"_s,     u"万宁市"_s,     u"东方市"_s,
                                    u"石河子市"_s, u"阿拉尔市"_s, u"图木舒克市"_s, u"五家渠市"_s,   u"北屯市"_s,
                                    u"铁门关市"_s, u"双河市"_s,   u"可克达拉市"_s, u"昆玉市"_s,     u"胡杨河市"_s,
                                    u"新星市"_s,   u"白杨市"_s};
    // A municipality's short name alone is followed by a place of its own, not by a street word.
    const QStringList landmarks{u"解放碑民族路101号"_s, u"观音桥步行街8号"_s, u"五角场国定路6号"_s};

    std::vector<Paste> out;
    for (int i = 0; i < count; ++i) {
        const auto& [province, entry] = rows.at((i * 7) % rows.size());
        const bool municipality = province.endsWith(u'市');
        const bool special = province.endsWith(u"特别行政区"_s);
        const QStringList counties = countiesOf.value(entry);
        const bool withCounties = !counties.isEmpty();
        Paste p;
        p.name = rng.pick(surnames) + rng.pick(given);
        p.mobile = u"1"_s + QString::number(3 + int(rng() % 7)) + rng.digits(9);
        p.province = shortProvince(province);
        p.street = rng.pick(streets);
        const QString county = withCounties ? rng.pick(counties) : QString();
        QString region; // as written
        switch (i % 8) {
        case 0: // a region alone: a municipality's district, else a city or one of its counties by its name
            if (municipality || special) {
                region = entry;
                const bool shared = entry.size() < 3 || entries.count(entry) > 1 || countyCount.contains(entry);
                p.province = shared ? QString() : p.province;
                p.city = municipality && !shared ? province : QString();
                p.town = entry;
            } else if (withCounties && (i / 8) % 2 == 1 && county.size() >= 3) {
                region = county;
                p.town = county;
                if (countyCount.value(county) == 1 && !entries.contains(county)) {
                    p.city = entry;
                } else {
                    p.province.clear();
                }
            } else if (const QString s = withCounties ? countyShort(county) : QString();
                       !s.isEmpty() && (i / 8) % 4 == 2 && !startsAName(s, allCounties, county)) {
                // Its short name alone, before its town.
                region = s;
                p.city = entry;
                p.town = county;
                p.street = rng.pick(towns) + p.street;
            } else {
                region = entry;
                p.city = entry;
            }
            break;
        case 1: // the official list's fillers
            if (municipality) {
                region = province + u"市辖区"_s + entry;
                p.city = province;
                p.town = entry;
            } else if (special) {
                region = province + entry;
                p.town = entry;
            } else if (directlyUnder.contains(entry) || entry.endsWith(u'县')) {
                const QString filler =
                    province.endsWith(u"自治区"_s) ? u"自治区直辖县级行政区划"_s : u"省直辖县级行政区划"_s;
                region = province + filler + entry;
                p.city = entry;
            } else {
                p.town = county;
                region = province + entry + (withCounties ? u"市辖区"_s : QString()) + county;
                p.city = entry;
            }
            break;
        case 2: // a province and its county, the city left out
        case 3:
            if (municipality || special) {
                region = province + entry;
                p.city = municipality ? province : QString();
                p.town = entry;
            } else if (withCounties) {
                p.town = county;
                region = (i % 3 == 0 ? shortProvince(province) : province) + county;
                // The city where the province has one county of that name.
                p.city = provincesOfCounty.value(county).count(province) == 1 ? entry : QString();
            } else {
                region = province + entry;
                p.city = entry;
            }
            break;
        case 4: { // a short city name before its county
            const QString s = municipality || special || !withCounties ? QString() : uniqueShort(entry);
            if (s.isEmpty()) {
                region = province + entry;
                p.city = municipality ? province : special ? QString() : entry;
                p.town = municipality || special ? entry : QString();
            } else {
                p.town = county;
                region = s + county;
                p.city = entry;
            }
            break;
        }
        case 5: { // a name with a street word, after its province and city
            const Lying& l = streetWordNames[(i / 8) % std::size(streetWordNames)];
            p.province = shortProvince(l.province);
            p.city = l.city;
            p.town = l.name;
            region = (i % 3 == 0 ? shortProvince(l.province) : l.province) + l.city + l.name;
            break;
        }
        case 6: // a municipality's short name alone, else a county after its city, now and then by its short name
            if (municipality) {
                region = shortProvince(province);
                p.city = province;
                p.street = rng.pick(landmarks);
            } else if (special) {
                region = province + entry;
                p.town = entry;
            } else {
                const QString s = countyShort(county);
                p.town = county;
                region = entry + ((i / 8) % 2 == 1 && !s.isEmpty() ? s : county);
                p.city = entry;
            }
            break;
        default: // the region spelt out, blanks between its parts
            if (municipality || special) {
                region = province + u' ' + entry + u' ';
                p.city = municipality ? province : QString();
                p.town = entry;
            } else {
                p.town = county;
                region = province + u' ' + entry + u' ' + (county.isEmpty() ? QString() : county + u' ');
                p.city = entry;
            }
            break;
        }
        // The mobile as typed: whole, in groups, or with an extension; now and then a postcode glued to its
        // label.
        QString mobile = p.mobile;
        switch ((i / 8) % 4) {
        case 1:
            mobile = p.mobile.left(3) + u' ' + p.mobile.mid(3, 4) + u' ' + p.mobile.mid(7);
            break;
        case 2:
            mobile = p.mobile.left(3) + u'-' + p.mobile.mid(3, 4) + u'-' + p.mobile.mid(7);
            break;
        case 3:
            mobile = p.mobile + u"转"_s + rng.digits(3);
            break;
        default:
            break;
        }
        QString zip;
        if (i % 5 == 2) {
            p.zip = QString::number(1 + int(rng() % 8)) + rng.digits(5);
            zip = u" 邮编"_s + p.zip;
        }
        switch ((i / 3) % 3) {
        case 0: // the name after the address
            p.text = region + p.street + u' ' + p.name + u' ' + mobile + zip;
            break;
        case 1: // the name first
            p.text = p.name + u' ' + mobile + u' ' + region + p.street + zip;
            break;
        default: // chat lines
            p.text = p.name + u'\n' + mobile + u'\n' + region + p.street + zip;
            break;
        }
        out.push_back(p);
    }
    return out;
}

} // namespace recognition_table
