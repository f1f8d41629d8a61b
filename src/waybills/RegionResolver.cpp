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
        const auto label = std::find_if(labels.begin(), labels.end(), [&](const QString& l) { return rest.startsWith(l); });
        if (label == labels.end() || (pos > 0 && !endsName(text.at(pos - 1))))
            break;
        pos += label->size();
    }
    return pos;
}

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

} // namespace

RegionResolver::RegionResolver(const std::vector<std::pair<QString, QString>>& rows)
{
    for (const auto& [province, entry] : rows) {
        if (province.isEmpty() || entry.isEmpty())
            continue;
        auto it = std::find_if(m_provinces.begin(), m_provinces.end(),
                               [&](const Province& p) { return p.name == province; });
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
    }
}

RegionResolver RegionResolver::fromDatabase(const QSqlDatabase& db)
{
    std::vector<std::pair<QString, QString>> rows;
    QSqlQuery q(db);
    if (Db::exec(q, u"select 一级代码, 二级代码 from DMTable2 where 类型='省市' order by rowid"_s)) {
        while (q.next())
            rows.emplace_back(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    }
    return RegionResolver(rows);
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
        // Written without 市, 地区 or 盟; a road named after the city (中山路) is not the city.
        for (const QString& suffix : {u"市"_s, u"地区"_s, u"盟"_s}) {
            if (!e.endsWith(suffix) || e.size() - suffix.size() < 2)
                continue;
            const qsizetype n = e.size() - suffix.size();
            if (n > best && rest.startsWith(QStringView(e).left(n)) && !streetFollows(text, pos + n)) {
                best = n;
                *entry = e;
            }
        }
    }
    return best;
}

qsizetype RegionResolver::districtAt(const Province& p, const QString& text, qsizetype pos)
{
    if (p.municipality || p.special) {
        const QStringView rest = QStringView(text).mid(pos);
        qsizetype best = 0;
        for (const QString& e : p.entries) {
            if (e.size() > best && rest.startsWith(e))
                best = e.size();
        }
        if (best > 0)
            return best;
    }
    constexpr qsizetype kLongest = 16; // 双江拉祜族佤族布朗族傣族自治县, 信阳高新技术产业开发区
    for (qsizetype k = pos; k < text.size() && k - pos < kLongest; ++k) {
        const QChar c = text.at(k);
        if (endsName(c))
            return 0;
        const qsizetype length = k - pos + 1;
        const bool ending = c == u'区' || c == u'县' || c == u'镇' || (c == u'旗' && p.banners);
        if (c == u'市') {
            // 沙市区, 市中区; a market (市场) or 城市 is not a city.
            if (length < 3 || (k + 1 < text.size() && (text.at(k + 1) == u'区' || text.at(k + 1) == u'场')))
                continue;
        } else if (!ending || length < 2) {
            continue;
        }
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
                                                                   qsizetype start, qsizetype end) const
{
    const QString written = text.mid(start, end - start);
    Found f;
    f.start = start;
    qsizetype pos = skipSeparators(text, end);
    if (p.municipality) {
        // Written once or twice: 北京市北京市朝阳区.
        bool twice = false;
        const QString again = p.name;
        if (QStringView(text).mid(pos).startsWith(again)) {
            end = pos + again.size();
            pos = skipSeparators(text, end);
            twice = true;
        }
        const qsizetype d = districtAt(p, text, pos);
        if (d == 0 && !twice && !written.endsWith(u'市'))
            return std::nullopt;
        f.province = shortProvince(p.name);
        f.city = p.name;
        if (d > 0) {
            f.town = text.mid(pos, d);
            end = pos + d;
        }
        f.end = end;
        return f;
    }
    if (p.special) {
        const qsizetype d = districtAt(p, text, pos);
        if (d == 0 && written != p.name)
            return std::nullopt;
        f.province = written;
        if (d > 0) {
            f.town = text.mid(pos, d);
            end = pos + d;
        }
        f.end = end;
        return f;
    }
    QString entry;
    const qsizetype c = entryAt(p, text, pos, &entry);
    if (c == 0)
        return std::nullopt;
    f.province = written;
    f.city = entry;
    end = pos + c;
    // 济南市中区 is 济南 and its 市中区: no city has a district 中区, 南区 or 北区.
    if (entry.endsWith(u'市') && c == entry.size()) {
        const QStringView next = QStringView(text).mid(end, 2);
        if (next == u"中区" || next == u"南区" || next == u"北区")
            --end;
    }
    pos = skipSeparators(text, end);
    if (const qsizetype d = districtAt(p, text, pos); d > 0) {
        f.town = text.mid(pos, d);
        end = pos + d;
    }
    f.end = end;
    return f;
}

std::optional<RegionResolver::Found> RegionResolver::find(const QString& text) const
{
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
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.pos != b.pos ? a.pos < b.pos : a.length > b.length;
    });
    for (const Hit& h : hits) {
        if (auto f = afterProvince(*h.province, text, h.pos, h.pos + h.length))
            return f;
    }

    // No province written: a prefecture by its official name names its province.
    std::optional<Found> best;
    for (const Province& p : m_provinces) {
        if (p.municipality || p.special)
            continue;
        for (const QString& e : p.entries) {
            if (e.size() < 3)
                continue;
            // Standing apart, not inside a word or a road (中山市场路).
            qsizetype i = text.indexOf(e);
            while (i >= 0 && ((i > 0 && !endsName(text.at(i - 1))) || streetFollows(text, i + e.size())
                              || text.mid(i + e.size(), 1) == u"场"_s))
                i = text.indexOf(e, i + 1);
            if (i < 0 || (best && (i > best->start || (i == best->start && e.size() <= best->city.size()))))
                continue;
            Found f;
            f.start = i;
            f.province = p.name;
            f.city = e;
            f.end = i + e.size();
            const qsizetype pos = skipSeparators(text, f.end);
            if (const qsizetype d = districtAt(p, text, pos); d > 0) {
                f.town = text.mid(pos, d);
                f.end = pos + d;
            }
            best = f;
        }
    }
    return best;
}
