#include "waybills/RegionResolver.h"

#include "core/Database.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A region name is written in Chinese characters only: anything else ends it.
bool endsName(QChar c)
{
    return c.unicode() < 0x3400 || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

// Blanks, commas and line breaks between the parts of a region, and the labels of a form's lines
// (省:广东省, 市:广州市, 地址: 天河区…).
qsizetype skipSeparators(const QString& text, qsizetype pos)
{
    static const QStringList labels{u"市:"_s, u"市/县:"_s, u"县:"_s, u"区:"_s, u"镇:"_s, u"镇/区:"_s, u"地址:"_s};
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == u' ' || c == u',' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000' || c == u'，') {
            ++pos;
            continue;
        }
        const QStringView rest = QStringView(text).mid(pos);
        const auto label =
            std::find_if(labels.begin(), labels.end(), [&](const QString& l) { return rest.startsWith(l); });
        if (label == labels.end() || (pos > 0 && !endsName(text.at(pos - 1))))
            break;
        pos += label->size();
    }
    return pos;
}

// Region names that hold a street word or a place ending (道, 街, 路, 园区): taken as names first.
const QStringList& namesWithStreetWords()
{
    static const QStringList names{u"通道侗族自治县"_s, u"下花园区"_s, u"二道江区"_s, u"让胡路区"_s, u"二道区"_s,
                                   u"梁园区"_s,         u"绿园区"_s,   u"上街区"_s,   u"滴道区"_s,   u"芒市"_s};
    return names;
}

// Districts of the shipped municipalities whose names other cities' districts share (长春's 朝阳区, 南通's
// 通州区, 沈阳's 和平区, 临沂's 河东区, 舟山's 普陀区, 双鸭山's 宝山区, 宁波's 江北区): alone they name no
// municipality.
bool sharedDistrictName(const QString& name)
{
    static const QStringList names{u"朝阳区"_s, u"通州区"_s, u"和平区"_s, u"河东区"_s,
                                   u"普陀区"_s, u"宝山区"_s, u"江北区"_s};
    return names.contains(name);
}

// The official list's fillers between the levels (北京市市辖区朝阳区): no region of their own.
qsizetype placeholderAt(const QString& text, qsizetype pos)
{
    static const QStringList fillers{u"自治区直辖县级行政区划"_s, u"省直辖县级行政区划"_s, u"直辖县级行政区划"_s,
                                     u"市辖区"_s};
    const QStringView rest = QStringView(text).mid(pos);
    for (const QString& f : fillers) {
        if (rest.startsWith(f))
            return f.size();
    }
    return 0;
}

// Separators and fillers after pos; the position of the next name.
qsizetype skipFillers(const QString& text, qsizetype pos);

bool isStreetChar(QChar c)
{
    return QStringView(u"路街道巷弄号胡").contains(c);
}

// A street word starts at pos: 路, 街, …, or a direction then one of them (红旗中路, 人民北街).
bool streetFollows(const QString& text, qsizetype pos)
{
    if (pos >= text.size())
        return false;
    if (isStreetChar(text.at(pos)))
        return true;
    return QStringView(u"中东西南北").contains(text.at(pos)) && pos + 1 < text.size() && isStreetChar(text.at(pos + 1));
}

QString shortProvince(const QString& name)
{
    QString s = name;
    for (const QString& suffix : {u"特别行政区"_s, u"自治区"_s, u"省"_s, u"市"_s}) {
        if (s.endsWith(suffix)) {
            s.chop(suffix.size());
            break;
        }
    }
    // 广西壮族, 宁夏回族, 新疆维吾尔: the two characters everyone writes.
    return s.size() > 3 ? s.left(2) : s;
}

qsizetype skipFillers(const QString& text, qsizetype pos)
{
    for (;;) {
        pos = skipSeparators(text, pos);
        const qsizetype f = placeholderAt(text, pos);
        if (f == 0)
            return pos;
        pos += f;
    }
}

// The end of a region extended over fillers written after it, so they leave the address too.
qsizetype overFillers(const QString& text, qsizetype end)
{
    const qsizetype pos = skipFillers(text, end);
    return pos > skipSeparators(text, end) ? pos : end;
}

// A name ending in 市 at pos, of length n, followed by a district.
bool cityBeforeDistrict(const QString& text, qsizetype pos, qsizetype n);

// Standing apart: at the start, or after anything that is not part of a name.
bool standsApart(const QString& text, qsizetype pos)
{
    return pos == 0 || endsName(text.at(pos - 1));
}

// A town (塘下镇, 稠城街道) written at pos, as a county's short name alone is followed by.
bool townAt(const QString& text, qsizetype pos)
{
    for (qsizetype n = 2; n <= 5 && pos + n <= text.size(); ++n) {
        const QStringView name = QStringView(text).mid(pos, n);
        if (endsName(name.back()))
            return false;
        if (name.endsWith(u'镇') || name.endsWith(u'乡') || (n >= 3 && name.endsWith(u"街道")))
            return true;
    }
    return false;
}

// A short county name (瑞安) ends at pos: a town follows, or no street, market or longer name goes on.
bool shortNameEndsAt(const QString& text, qsizetype pos)
{
    if (pos >= text.size() || townAt(text, pos))
        return true;
    if (streetFollows(text, pos) || QStringView(u"市区县镇乡村场城").contains(text.at(pos)))
        return false;
    const QStringView next = QStringView(text).mid(pos, 2);
    return next != u"大道" && next != u"大街" && next != u"大厦" && next != u"广场";
}

// A city as people write it short: without 市, 地区 or 盟 (温州, 大兴安岭); an autonomous prefecture by its
// place name, with or without 州 (凉山州, 凉山).
QStringList cityShortForms(const QString& e)
{
    for (const QString& suffix : {u"市"_s, u"地区"_s, u"盟"_s}) {
        if (e.endsWith(suffix) && e.size() - suffix.size() >= 2)
            return {e.left(e.size() - suffix.size())};
    }
    if (!e.endsWith(u"自治州"_s))
        return {};
    static const QStringList peoples{u"彝族"_s, u"朝鲜族"_s, u"苗族"_s,   u"侗族"_s,   u"土家族"_s, u"傣族"_s,
                                     u"蒙古"_s, u"藏族"_s,   u"羌族"_s,   u"布依族"_s, u"哈尼族"_s, u"壮族"_s,
                                     u"白族"_s, u"景颇族"_s, u"傈僳族"_s, u"回族"_s,   u"哈萨克"_s, u"柯尔克孜"_s};
    for (qsizetype k = 2; k < e.size(); ++k) {
        const QStringView rest = QStringView(e).mid(k);
        if (std::any_of(peoples.begin(), peoples.end(), [&](const QString& n) { return rest.startsWith(n); }))
            return {e.left(k) + u'州', e.left(k)};
    }
    return {};
}

constexpr qsizetype kLongestName = 16; // 双江拉祜族佤族布朗族傣族自治县, 信阳高新技术产业开发区

} // namespace

RegionResolver::RegionResolver(const Rows& rows, const Rows& counties)
{
    for (const auto& [province, entry] : rows) {
        if (province.isEmpty() || entry.isEmpty())
            continue;
        auto it =
            std::find_if(m_provinces.begin(), m_provinces.end(), [&](const Province& p) { return p.name == province; });
        if (it == m_provinces.end()) {
            Province p;
            p.name = province;
            p.municipality = province.endsWith(u'市');
            p.special = province.endsWith(u"特别行政区"_s);
            p.banners = province.startsWith(u"内蒙古"_s);
            const QString s = shortProvince(province);
            p.forms << province << s << s + u'省';
            if (province.endsWith(u"自治区"_s))
                p.forms << s + u"自治区"_s;
            // The spelling the normalisation writes.
            if (province.contains(u"维吾尔自治区"_s))
                p.forms << QString(province).replace(u"维吾尔自治区"_s, u"维吾尔族自治区"_s);
            p.forms.removeDuplicates();
            std::stable_sort(p.forms.begin(), p.forms.end(),
                             [](const QString& a, const QString& b) { return a.size() > b.size(); });
            m_provinces.push_back(p);
            it = std::prev(m_provinces.end());
        }
        it->entries << entry;
        ++m_entryCount[entry];
    }
    // The starts of the provinces' and entries' names (two characters or more), for the short names below.
    QSet<QString> forms, formStarts;
    QHash<QString, int> entryStarts; // how many entries start so
    auto addStarts = [](const QString& name, auto add) {
        for (qsizetype k = 2; k <= name.size(); ++k)
            add(name.left(k));
    };
    for (const Province& p : m_provinces) {
        for (const QString& form : p.forms) {
            forms.insert(form);
            addStarts(form, [&](const QString& s) { formStarts.insert(s); });
        }
        for (const QString& e : p.entries)
            addStarts(e, [&](const QString& s) { ++entryStarts[s]; });
    }
    // Short names: no province's form, no other entry's short name and the start of no other name (朝阳 of
    // 朝阳区).
    QHash<QString, int> shortCount;
    QHash<QString, QStringList> shortOf;
    for (const Province& p : m_provinces) {
        if (p.municipality || p.special)
            continue;
        for (const QString& e : p.entries) {
            shortOf.insert(e, cityShortForms(e));
            for (const QString& s : shortOf.value(e))
                ++shortCount[s];
        }
    }
    for (auto it = shortOf.cbegin(); it != shortOf.cend(); ++it) {
        for (const QString& s : it.value()) {
            // Entries of its own name start so too (凉山彝族自治州 does not start with 凉山州).
            const int others = entryStarts.value(s) - (it.key().startsWith(s) ? m_entryCount.value(it.key()) : 0);
            if (shortCount.value(s) == 1 && !forms.contains(s) && others == 0)
                m_shortEntries[it.key()] << s;
        }
    }

    // Counties of the cities listed above; a municipality's or special region's districts are its entries.
    QHash<QString, int> provinceOfCity;
    for (int i = 0; i < int(m_provinces.size()); ++i) {
        if (m_provinces[size_t(i)].municipality || m_provinces[size_t(i)].special)
            continue;
        for (const QString& e : m_provinces[size_t(i)].entries)
            provinceOfCity.insert(e, i);
    }
    for (const auto& [city, county] : counties) {
        const auto province = provinceOfCity.constFind(city);
        if (county.isEmpty() || province == provinceOfCity.cend())
            continue;
        const int index = int(m_counties.size());
        m_counties.push_back({county, city, *province});
        m_countyNames[county] << index;
        // 瑞安 of 瑞安市, 惠来 of 惠来县; an autonomous county is written by its official name.
        if ((county.endsWith(u'市') || county.endsWith(u'县')) && county.size() >= 3 && !county.contains(u"自治"_s))
            m_countyShort[county.left(county.size() - 1)] << index;
    }
    // A short name serves where no province or city name starts with it (安阳 of 安阳县 is 安阳市's, 昌吉 of
    // 昌吉市 the prefecture's), and stands alone where besides one county has it and no other county's name
    // starts with it.
    QHash<QString, int> startsCounty;
    for (const County& c : m_counties)
        addStarts(c.name, [&](const QString& s) { ++startsCounty[s]; });
    for (auto it = m_countyShort.begin(); it != m_countyShort.end();) {
        if (formStarts.contains(it.key()) || entryStarts.contains(it.key())) {
            it = m_countyShort.erase(it);
            continue;
        }
        if (it.value().size() == 1 && startsCounty.value(it.key()) == 1)
            m_countyShortAlone.insert(it.key());
        ++it;
    }
}

RegionResolver RegionResolver::fromDatabase(const QSqlDatabase& db)
{
    auto read = [&db](const QString& kind) {
        Rows rows;
        QSqlQuery q(db);
        if (Db::exec(q, u"select 一级代码, 二级代码 from DMTable2 where 类型=? order by rowid"_s, {kind})) {
            while (q.next())
                rows.emplace_back(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
        }
        return rows;
    };
    return RegionResolver(read(u"省市"_s), read(u"区县"_s));
}

template <typename Accept>
qsizetype RegionResolver::countyAt(const QString& text, qsizetype pos, Accept accept, ShortForms shortForms,
                                   QList<int>* found) const
{
    found->clear();
    if (m_counties.empty())
        return 0;
    qsizetype longest = 0;
    while (pos + longest < text.size() && longest < kLongestName && !endsName(text.at(pos + longest)))
        ++longest;
    for (qsizetype n = longest; n >= 2; --n) {
        const auto it = m_countyNames.constFind(text.mid(pos, n));
        // A market named after the county (海城市场) is not the county.
        if (it == m_countyNames.cend() || text.mid(pos + n, 1) == u"场"_s)
            continue;
        for (int i : *it) {
            if (accept(m_counties[size_t(i)]))
                *found << i;
        }
        if (!found->isEmpty())
            return n;
    }
    if (shortForms == ShortForms::None)
        return 0;
    for (qsizetype n = std::min<qsizetype>(longest, 6); n >= 2; --n) {
        const QString key = text.mid(pos, n);
        const auto it = m_countyShort.constFind(key);
        if (it == m_countyShort.cend() || !shortNameEndsAt(text, pos + n))
            continue;
        if (shortForms == ShortForms::Alone && !m_countyShortAlone.contains(key))
            continue;
        for (int i : *it) {
            if (accept(m_counties[size_t(i)]))
                *found << i;
        }
        if (found->size() == 1)
            return n;
        found->clear();
    }
    return 0;
}

bool RegionResolver::takeCounty(const QList<int>& found, Found* f) const
{
    if (found.size() != 1)
        return false;
    const County& c = m_counties[size_t(found.first())];
    f->city = c.city;
    f->town = c.name;
    return true;
}

qsizetype RegionResolver::entryAt(const Province& p, const QString& text, qsizetype pos, QString* entry)
{
    const QStringView rest = QStringView(text).mid(pos);
    qsizetype best = 0;
    for (const QString& e : p.entries) {
        if (e.size() > best && rest.startsWith(e)) {
            best = e.size();
            *entry = e;
        }
        // Written short; a road named after the city (中山路) is not the city.
        for (const QString& s : cityShortForms(e)) {
            const qsizetype n = s.size();
            if (n > best && rest.startsWith(s) && !streetFollows(text, pos + n)) {
                best = n;
                *entry = e;
            }
        }
    }
    return best;
}

qsizetype RegionResolver::districtAt(const Province* p, const QString& text, qsizetype pos)
{
    const QStringView rest = QStringView(text).mid(pos);
    for (const QString& n : namesWithStreetWords()) {
        if (rest.startsWith(n))
            return n.size();
    }
    if (p && (p->municipality || p->special)) {
        qsizetype best = 0;
        for (const QString& e : p->entries) {
            if (e.size() > best && rest.startsWith(e))
                best = e.size();
        }
        if (best > 0)
            return best;
    }
    for (qsizetype k = pos; k < text.size() && k - pos < kLongestName; ++k) {
        const QChar c = text.at(k);
        if (endsName(c))
            return 0;
        const qsizetype length = k - pos + 1;
        const bool ending = c == u'区' || c == u'县' || c == u'镇' || (c == u'旗' && p && p->banners);
        if (c == u'市') {
            // 沙市区, 市中区; a market (市场) or 城市 is not a city.
            if (length < 3 || (k + 1 < text.size() && (text.at(k + 1) == u'区' || text.at(k + 1) == u'场')))
                continue;
        } else if (!ending || length < 2) {
            continue;
        }
        // A town is two or three characters and 镇: 瑞安塘下镇 is a county and its town, not one name.
        if (c == u'镇' && length > 4)
            return 0;
        const QStringView name = QStringView(text).mid(pos, length);
        for (const char16_t* place : {u"小区", u"社区", u"校区", u"景区", u"园区", u"厂区"}) {
            if (name.endsWith(QStringView(place)))
                return 0;
        }
        for (qsizetype i = 1; i < name.size(); ++i) {
            if (isStreetChar(name.at(i)))
                return 0;
        }
        return streetFollows(text, k + 1) ? 0 : length;
    }
    return 0;
}

std::optional<RegionResolver::Found> RegionResolver::afterProvince(const Province& p, const QString& text,
                                                                   qsizetype start, qsizetype end, bool* weak) const
{
    const QString written = text.mid(start, end - start);
    const bool fullName = written == p.name || written.endsWith(u'省') || written.endsWith(u"自治区"_s);
    *weak = false;
    Found f;
    f.start = start;
    qsizetype pos = skipFillers(text, end);
    if (p.municipality) {
        // Written once or twice: 北京市北京市朝阳区.
        bool twice = false;
        const QString again = p.name;
        if (QStringView(text).mid(pos).startsWith(again)) {
            end = pos + again.size();
            pos = skipFillers(text, end);
            twice = true;
        }
        const qsizetype d = districtAt(&p, text, pos);
        if (d == 0 && !twice && !written.endsWith(u'市')) {
            // 重庆解放碑: the short name alone names the city where it stands apart, before no street word.
            if (!standsApart(text, start) || streetFollows(text, end))
                return std::nullopt;
            *weak = true;
        }
        f.province = shortProvince(p.name);
        f.city = p.name;
        if (d > 0) {
            f.town = text.mid(pos, d);
            end = pos + d;
        }
        f.end = overFillers(text, end);
        return f;
    }
    if (p.special) {
        const qsizetype d = districtAt(&p, text, pos);
        if (d == 0 && written != p.name)
            return std::nullopt;
        f.province = written;
        if (d > 0) {
            f.town = text.mid(pos, d);
            end = pos + d;
        }
        f.end = overFillers(text, end);
        return f;
    }
    f.province = written;
    QString entry;
    const qsizetype c = entryAt(p, text, pos, &entry);
    // 吉林市: the province's short name begins a longer one (山东省市中区 is 山东省 and 市中区).
    const bool beginsLonger =
        !fullName && pos == end && pos < text.size() && QStringView(u"市区县州盟").contains(text.at(pos));
    const int index = int(&p - m_provinces.data());
    QList<int> counties;
    const qsizetype k = beginsLonger ? 0
                                     : countyAt(
                                         text, pos, [index](const County& x) { return x.province == index; },
                                         ShortForms::InPlace, &counties);
    if (k > c) {
        // A county after its province, the city left out (浙江省西湖区, 江苏省昆山市, 辽宁省朝阳县): the city
        // where only one county of the province has that name, else the name as written.
        if (!takeCounty(counties, &f))
            f.town = text.mid(pos, k);
        f.end = overFillers(text, pos + k);
        return f;
    }
    if (c == 0) {
        // A district the table does not list: the province and the district as written; the city is left
        // for the user.
        if ((!fullName && !standsApart(text, start)) || beginsLonger)
            return std::nullopt;
        if (const qsizetype d = districtAt(&p, text, pos); d > 0) {
            // A city the table lacks, followed by its district (广东省 云海市 青石区), is left to the
            // pattern search, which takes both.
            if (cityBeforeDistrict(text, pos, d))
                return std::nullopt;
            f.town = text.mid(pos, d);
            f.end = overFillers(text, pos + d);
            return f;
        }
        return std::nullopt;
    }
    f.city = entry;
    districtAfterCity(p, entry, text, pos + c, &f);
    return f;
}

void RegionResolver::districtAfterCity(const Province& p, const QString& city, const QString& text, qsizetype end,
                                       Found* f) const
{
    // 济南市中区 is 济南 and its 市中区: no city has a district 中区, 南区 or 北区.
    if (city.endsWith(u'市') && end > 0 && text.at(end - 1) == u'市') {
        const QStringView next = QStringView(text).mid(end, 2);
        if (next == u"中区" || next == u"南区" || next == u"北区")
            --end;
    }
    const qsizetype pos = skipFillers(text, end);
    if (const qsizetype d = countyOf(city, text, pos, &f->town); d > 0) {
        end = pos + d;
    } else if (const qsizetype d = districtAt(&p, text, pos); d > 0) {
        f->town = text.mid(pos, d);
        end = pos + d;
    }
    f->end = overFillers(text, end);
}

qsizetype RegionResolver::countyOf(const QString& city, const QString& text, qsizetype pos, QString* name) const
{
    QList<int> found;
    const qsizetype n = countyAt(
        text, pos, [&city](const County& x) { return x.city == city; }, ShortForms::InPlace, &found);
    if (n > 0)
        *name = m_counties[size_t(found.first())].name;
    return n;
}

namespace {

bool cityBeforeDistrict(const QString& text, qsizetype pos, qsizetype n)
{
    if (text.at(pos + n - 1) != u'市')
        return false;
    const qsizetype next = skipFillers(text, pos + n);
    const qsizetype d = RegionResolver::districtAt(nullptr, text, next);
    return d > 0 && text.at(next + d - 1) != u'镇';
}

} // namespace

std::optional<RegionResolver::Found> RegionResolver::withoutProvince(const QString& text) const
{
    std::optional<Found> best;
    auto better = [&](qsizetype start, qsizetype length) {
        return !best || start < best->start || (start == best->start && length > best->end - best->start);
    };
    const auto anyCounty = [](const County&) { return true; };
    QList<int> counties;
    for (const Province& p : m_provinces) {
        for (const QString& e : p.entries) {
            if (p.municipality || p.special) {
                // A municipality's or special region's district alone, where no other city shares its name.
                if (e.size() < 3 || sharedDistrictName(e) || m_entryCount.value(e) > 1 || m_countyNames.contains(e))
                    continue;
                qsizetype i = text.indexOf(e);
                while (i >= 0 && (!standsApart(text, i) || streetFollows(text, i + e.size())))
                    i = text.indexOf(e, i + 1);
                if (i < 0 || !better(i, e.size()))
                    continue;
                Found f;
                f.start = i;
                f.province = p.municipality ? shortProvince(p.name) : p.name;
                f.city = p.municipality ? p.name : QString();
                f.town = e;
                f.end = overFillers(text, i + e.size());
                best = f;
                continue;
            }
            // A prefecture by its official name names its province; standing apart, not inside a word or a
            // road (中山市场路).
            if (e.size() >= 3) {
                qsizetype i = text.indexOf(e);
                while (i >= 0
                       && (!standsApart(text, i) || streetFollows(text, i + e.size())
                           || text.mid(i + e.size(), 1) == u"场"_s))
                    i = text.indexOf(e, i + 1);
                if (i >= 0 && better(i, e.size())) {
                    Found f;
                    f.start = i;
                    f.province = p.name;
                    f.city = e;
                    f.end = i + e.size();
                    districtAfterCity(p, e, text, f.end, &f);
                    best = f;
                }
            }
            // Its short name (温州, 福州, 凉山州) where no other region has it, followed by a district.
            for (const QString& s : m_shortEntries.value(e))
                for (qsizetype i = text.indexOf(s); i >= 0; i = text.indexOf(s, i + 1)) {
                    // 长沙县 is a county, not 长沙 and a district.
                    if (!standsApart(text, i) || !better(i, s.size())
                        || countyAt(text, i, anyCounty, ShortForms::None, &counties) > s.size())
                        continue;
                    Found f;
                    f.start = i;
                    f.end = i + s.size();
                    districtAfterCity(p, e, text, f.end, &f);
                    if (f.town.isEmpty())
                        continue;
                    f.province = p.name;
                    f.city = e;
                    best = f;
                    break;
                }
        }
    }
    // A county alone (罗湖区, 义乌市), or by its short name before its town (瑞安塘下镇), where the table
    // makes it one county; standing apart, before no street word.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (endsName(text.at(i)) || !standsApart(text, i) || (best && i >= best->start))
            continue;
        qsizetype n = countyAt(text, i, anyCounty, ShortForms::None, &counties);
        if (n > 0 && (n < 3 || m_entryCount.contains(text.mid(i, n)) || streetFollows(text, i + n)))
            n = 0;
        if (n == 0) {
            n = countyAt(text, i, anyCounty, ShortForms::Alone, &counties);
            if (n > 0 && !townAt(text, skipSeparators(text, i + n)))
                n = 0;
        }
        Found f;
        if (n == 0 || !takeCounty(counties, &f))
            continue;
        f.start = i;
        f.province = m_provinces[size_t(m_counties[size_t(counties.first())].province)].name;
        f.end = overFillers(text, i + n);
        best = f;
        break;
    }
    if (best)
        return best;

    // A district or county-level city the table does not list (罗湖区, 义乌市), the first name standing
    // apart: kept as written, its city and province left for the user.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (endsName(text.at(i)) || !standsApart(text, i))
            continue;
        const qsizetype d = districtAt(nullptr, text, i);
        if (d == 0)
            continue;
        const QStringView name = QStringView(text).mid(i, d);
        // A town is left to the pattern search, as is a name glued after another (陈静义乌市) or a city the
        // table lacks before its district.
        if (name.endsWith(u'镇') || (d > 4 && !name.contains(u"自治"_s)) || cityBeforeDistrict(text, i, d))
            return std::nullopt;
        bool place = false;
        for (const char16_t* word : {u"超市", u"城市", u"门市", u"夜市", u"菜市", u"都市", u"开发区", u"工业区",
                                     u"保税区", u"高新区", u"新区", u"城区", u"市区", u"郊区", u"园区"}) {
            place = place || name.endsWith(QStringView(word));
        }
        if (place)
            return std::nullopt;
        Found f;
        f.start = i;
        f.town = name.toString();
        f.end = overFillers(text, i + d);
        return f;
    }
    return std::nullopt;
}

std::optional<RegionResolver::Found> RegionResolver::find(const QString& text) const
{
    if (m_provinces.empty())
        return std::nullopt;
    // Every written province, in text order, the longer form first where two start together.
    struct Hit {
        qsizetype pos, length;
        const Province* province;
    };
    std::vector<Hit> hits;
    for (const Province& p : m_provinces) {
        for (const QString& form : p.forms) {
            for (qsizetype i = text.indexOf(form); i >= 0; i = text.indexOf(form, i + 1))
                hits.push_back({i, form.size(), &p});
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.pos != b.pos ? a.pos < b.pos : a.length > b.length; });
    // A province with nothing of its own after it (广东省 中山路, 重庆解放碑) counts only where no region
    // is found in another way.
    std::optional<Found> weakest;
    QList<int> counties;
    for (const Hit& h : hits) {
        // 河南蒙古族自治县 is a county of 青海, not 河南 and a district.
        if (countyAt(text, h.pos, [](const County&) { return true; }, ShortForms::None, &counties) > h.length)
            continue;
        bool weak = false;
        if (auto f = afterProvince(*h.province, text, h.pos, h.pos + h.length, &weak)) {
            if (!weak)
                return f;
            if (!weakest)
                weakest = f;
        }
    }
    if (auto f = withoutProvince(text); f && (!weakest || !f->city.isEmpty()))
        return f;
    return weakest;
}
