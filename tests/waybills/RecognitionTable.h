#pragma once
// Realistic pasted addresses built from the shipped provinces and cities (DMTable2, kind 省市): every
// province and every one of its cities at least once, in the formats shops and chats give (blanks, commas,
// labelled lines, full-width commas, a name before or after, glued or apart, with and without labels),
// each with the fields a careful reader would take from it. Used by the recognition tests and benchmark.
#include "core/AppCore.h"
#include "core/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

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
    for (const QString& suffix : {QStringLiteral("特别行政区"), QStringLiteral("自治区"), QStringLiteral("省"),
                                  QStringLiteral("市")}) {
        if (s.endsWith(suffix)) {
            s.chop(suffix.size());
            break;
        }
    }
    return s.size() > 3 ? s.left(2) : s;
}

inline std::vector<std::pair<QString, QString>> shippedRegions()
{
    std::vector<std::pair<QString, QString>> rows;
    QSqlQuery q(AppCore::instance().database());
    Db::exec(q, QStringLiteral("select 一级代码, 二级代码 from DMTable2 where 类型='省市' order by rowid"));
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toString());
    return rows;
}

// The same table on every run.
inline std::vector<Paste> build(int count)
{
    using namespace Qt::StringLiterals;
    const auto rows = shippedRegions();
    std::mt19937 rng(58);
    auto pick = [&rng](const QStringList& list) { return list.at(int(rng() % list.size())); };
    auto digits = [&rng](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + int(rng() % 10));
        return s;
    };
    const QStringList surnames{u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s, u"黄"_s, u"林"_s, u"夏"_s,
                               u"江"_s, u"陆"_s, u"司马"_s, u"欧阳"_s, u"周"_s, u"何"_s, u"郭"_s};
    const QStringList given{u"小明"_s, u"建国"_s, u"佳"_s, u"丽娟"_s, u"轩华"_s, u"秀英"_s, u"志强"_s,
                            u"萍雨"_s, u"春辉"_s, u"鑫英"_s, u"文"_s, u"海燕"_s};
    // District and county names of the kinds that occur; a few cities are followed by none.
    const QStringList counties{u"成武县"_s, u"共和县"_s, u"市中区"_s, u"市南区"_s, u"武侯区"_s, u"新城区"_s,
                               u"城关镇"_s, u"东成镇"_s, u"昆山市"_s, u"石柱土家族自治县"_s, u"高新区"_s,
                               u"经济技术开发区"_s, u"高新技术产业开发区"_s, u"沙市区"_s, u"和平县"_s, u""_s};
    const QStringList banners{u"达拉特旗"_s, u"科尔沁右翼前旗"_s, u"新城区"_s};
    const QStringList streets{u"育才路1号27栋4单元803室"_s, u"红旗中路294号"_s, u"学府中路88号"_s,
                              u"胜利大道5号"_s, u"置地大厦16楼"_s, u"团结北路297号"_s, u"中山路1号商厦4楼"_s,
                              u"人民南路四段12号2101室"_s, u"上海街256号"_s, u"建设街道幸福村5组"_s,
                              u"东风西路66号院3号楼"_s, u"解放大道1800号"_s, u"北京路12号"_s,
                              u"南京东路8号"_s, u"红旗路3号"_s, u"市场街18号"_s, u"城市花园5栋1单元"_s,
                              u"华侨城创意园区C栋"_s, u"阳光小区3栋502"_s};

    std::vector<Paste> out;
    for (int i = 0; i < count; ++i) {
        const auto& [province, entry] = rows.at(i % rows.size());
        const bool municipality = province.endsWith(u'市');
        const bool special = province.endsWith(u"特别行政区"_s);
        Paste p;
        p.name = pick(surnames) + pick(given);
        p.mobile = u"1"_s + QString::number(3 + int(rng() % 7)) + digits(9);
        p.phone = u"0"_s + QString::number(1 + int(rng() % 9)) + digits(2) + u'-' + digits(8);
        p.zip = QString::number(1 + int(rng() % 8)) + digits(5);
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
            p.town = province.startsWith(u"内蒙古"_s) ? pick(banners) : pick(counties);
            if (p.town == u"高新技术产业开发区"_s)
                p.town = entry.left(2) + p.town;
        }
        p.street = pick(streets);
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
                     + writtenProvince + (city.isEmpty() ? QString() : u"\r\n市:"_s + city) + u"\r\n地址: "_s
                     + district + p.street + u"\r\n邮编:"_s + p.zip;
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

} // namespace recognition_table
