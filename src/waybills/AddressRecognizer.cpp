// The patterns are raw strings, exactly as stored: in an ordinary literal "\\0-9" would become a NUL range.
#include "waybills/AddressRecognizer.h"

#include "core/AppCore.h"
#include "core/Database.h"
#include "core/Functions.h"
#include "widgets/GbkLimit.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Replaces every occurrence; an empty search text changes nothing.
void replaceAll(QString& t, const QString& from, const QString& to)
{
    // QString::replace with an empty search text would insert the replacement between all the
    // characters.
    if (!from.isEmpty())
        t.replace(from, to);
}

void removeFirst(QString& t, const QString& what)
{
    if (what.isEmpty())
        return;
    const qsizetype i = t.indexOf(what);
    if (i >= 0)
        t.remove(i, what.size());
}

bool occursIn(const QString& what, const QString& in)
{
    // QString::contains is true for an empty text. Without this test, a missing phone or postcode
    // would count as found in every address candidate and throw them all out.
    return !what.isEmpty() && in.contains(what);
}

bool containsAny(const QString& s, std::initializer_list<const char16_t*> parts)
{
    for (const char16_t* p : parts) {
        if (s.contains(QStringView(p)))
            return true;
    }
    return false;
}

// Somewhere in t the name stands as a region, not as the start of a street or a place (河北大街, 香港城,
// 上海中路).
bool standsAsRegion(const QString& t, const QString& name)
{
    // One occurrence that stands as a region is enough, so the search goes on past those that
    // begin a street name.
    for (qsizetype i = t.indexOf(name); i >= 0; i = t.indexOf(name, i + 1)) {
        const qsizetype j = i + name.size();
        if (j >= t.size())
            return true;
        const QChar c = t.at(j);
        if (QStringView(u"路街道巷弄城").contains(c))
            continue;
        // A direction or 大 rules the occurrence out only when a street word follows it. 河北大街 is
        // passed over, while 河北大学 still counts as the region.
        if (QStringView(u"中东西南北大").contains(c) && j + 1 < t.size() && QStringView(u"路街道巷").contains(t.at(j + 1)))
            continue;
        return true;
    }
    return false;
}

// 1-based byte position of the first occurrence in GBK, 0 when absent.
int gbkPos(const QString& what, const QString& in)
{
    if (what.isEmpty())
        return 0;
    const qsizetype i = in.indexOf(what);
    // A Chinese character takes two bytes in GBK, so 张 in "AB张" is at 3 and in "收件张" at 5.
    return i < 0 ? 0 : gbkLength(in.left(i)) + 1;
}

// The pieces between line breaks; a CR LF pair is one break, a lone CR or LF one each.
QStringList memoLines(const QString& text)
{
    QStringList lines;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << cur;
            cur.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so the result has at least one line and a text
    // ending in a break ends with an empty one.
    lines << cur;
    return lines;
}

// The regular expression takes the first alternative that fits, so a full name must stand before
// its short form. With 广西 ahead of 广西壮族自治区, the match would stop after two characters.
const char* const kProvinces =
    R"re(([广][东]|[福][建]|[北][京]|[天][津]|[河][北]|[上][海]|[江][苏]|[浙][江]|[山][西]|[辽][宁]|[吉][林]|[黑][龙][江]|[安][徽]|[江][西]|[山][东]|[河][南]|[湖][北]|[湖][南]|[海][南]|[广][西][壮][族][自][治][区]|[广][西]|[新][疆][维][吾][尔][族][自][治][区]|[新][疆]|[西][藏][自][治][区]|[西][藏]|[内][蒙][古][自][治][区]|[内][蒙][古]|[宁][夏][回][族][自][治][区]|[宁][夏]|[重][庆]|[贵][州]|[云][南]|[陕][西]|[甘][肃]|[青][海]|[四][川]|[香][港][特][别][行][政][区]|[香][港]|[澳][门][特][别][行][政][区]|[澳][门]|[台][湾]){1}([省]|[市]){0,1})re";

// The constructor joins one entry each of kRegionA, kRegionB and kRegionC into a pattern for a
// complete region: province level, then prefecture or city, then county or district.
const char* const kRegionA[] = {
    R"re([^ :,\s]{2,6}([自][治][区]){1})re",
    R"re([^ :,\s]{0,1}([广][东]|[福][建]|[河][北]|[江][苏]|[浙][江]|[山][西]|[辽][宁]|[吉][林]|[黑][龙][江]|[安][徽]|[江][西]|[山][东]|[河][南]|[湖][北]|[湖][南]|[海][南]|[广][西]|[新][疆]|[西][藏]|[内][蒙][古]|[宁][夏]|[贵][州]|[云][南]|[陕][西]|[甘][肃]|[青][海]|[四][川]|[香][港]|[澳][门]|[台][湾]){1}([省]){0,1})re",
};
// Leaving 市 out of the character class keeps this part from running across one city name into the
// next.
const char* const kRegionB[] = {
    R"re([^0-9a-zA-Z市]{2,5}([盟]|[地][区]|[行][政][区]|[市]){1})re",
    R"re([^0-9a-zA-Z省]{4,8}([自][治][州]){1})re",
};
// stepRegion stops at the first pattern that gives a usable match, so the order of entries in
// these three tables is a priority.
const char* const kRegionC[] = {
    R"re([^0-9a-zA-Z区市]{2,5}([区]|[市]){1})re",
    R"re([^0-9a-zA-Z省]{2,8}([自][治][旗]|[旗]){1})re",
    R"re([^0-9a-zA-Z省市]{2,11}([自][治][县]){1})re",
    R"re([^0-9a-zA-Z省市]{1,4}([县]){1})re",
};

} // namespace

QRegularExpression AddressRecognizer::compile(const QString& pattern)
{
    // No Unicode properties: \w, \W and \s keep their ASCII meaning; no multi-line mode.
    QRegularExpression re(pattern);
    // The patterns are used again for each text, so they are prepared once, ahead of the first
    // match.
    re.optimize();
    return re;
}

// The order of the list is kept, and the steps depend on it: for several boxes a later pattern's
// find is assigned over an earlier one's.
AddressRecognizer::Patterns AddressRecognizer::compileAll(std::initializer_list<const char*> patterns)
{
    Patterns out;
    for (const char* p : patterns)
        out.push_back(compile(u8(p)));
    return out;
}

// Compiles all the stored patterns once. The connection may be invalid; the queries then use the
// application's database.
AddressRecognizer::AddressRecognizer(const QSqlDatabase& db)
    : m_db(db)
{
    // Since \W keeps its ASCII meaning, Chinese characters count as \W. In the surname pattern,
    // [\W]{1,3} therefore takes the given name after the surname, up to a line feed or blank.
    m_name = compileAll({
        R"re(([姓][名]|[收][货][人]|[联][系][人])[:][^ \n]{2,15})re",
        R"re([:|,|\r|\n][^ ]{2,5}[,])re",
        R"re(([李]|[王]|[张]|[刘]|[陈]|[杨]|[黄]|[赵]|[周]|[吴]|[徐]|[孙]|[朱]|[马]|[胡]|[郭]|[林]|[何]|[高]|[梁]|[郑]|[罗]|[宋]|[谢]|[唐]|[韩]|[曹]|[许]|[邓]|[萧]|[冯]|[曾]|[程]|[蔡]|[彭]|[潘]|[袁]|[于]|[董]|[余]|[苏]|[叶]|[吕]|[魏]|[蒋]|[田]|[杜]|[丁]|[沈]|[姜]|[范]|[傅]|[钟]|[卢]|[江]|[汪]|[戴]|[崔]|[任]|[陆]|[廖]|[姚]|[方]|[金]|[邱]|[夏]|[谭]|[韦]|[贾]|[邹]|[石]|[熊]|[孟]|[秦]|[阎]|[薛]|[侯]|[雷]|[白]|[龙]|[段]|[郝]|[孔]|[邵]|[史]|[毛]|[常]|[万]|[顾]|[赖]|[武]|[康]|[贺]|[严]|[尹]|[钱]|[施]|[牛]|[洪]|[龚]|[栾]|[肖]|[詹]|[翁]){1}[\W]{1,3}(\n|[ ]){1})re",
    });
    m_country = compileAll({R"re(([国][家]|[地][区])[:][^ \n]{2,24})re"});
    // A 1 and 10 to 13 more digits, so 11 to 14 digits in all.
    m_mobile = compileAll({R"re([1]{1}[0-9]{10,13})re"});
    m_postcode = compileAll({
        R"re(([邮][编][:]){1}[0-9]{6})re",
        R"re(([:|[\(]|[ ]|[,]|[\r]|[\n]){1}[0-9]{6}([\)]|[,]|[\s]|[\r]|[\n]){1})re",
    });
    m_address = compileAll({
        R"re([^,:]{2,30}([房]|[座]|[楼]|[樓]|([大][厦])|([旁][边])|([对][面])|([商][厦])|[苑]|[室]|[#]|[号]|[路]|[栋]|[幢]|[村]|[镇]|[乡]|[街]|[园]|([校][区])|([单][元])|([宿][舍])|([公][寓])|[道]){1,}([^,:\r\n]{2,30}))re",
        R"re([ |,|:]{1}[^\n,:]{2,4}([省]|[自][治][区]|[盟]){1}[^\n,:]{2,5}([市]|[县]|[旗]){1}[^\n,:]{4,60}[,|\s|\n]{0,1})re",
    });
    // These go from the labelled number, through a bare one between separators, to numbers with an
    // area code. stepPhone runs them all in this order, and a later find replaces an earlier one.
    m_phone = compileAll({
        R"re([电][话][:]([0-9]|-|\(|\)|\+){7,18})re",
        R"re([,| ]{1}[0-9]{7,8}[,| ]{1})re",
        R"re([0-9]{3,4}-[0-9]{7,8}[-]{0,1}[0-9]{0,6})re",
        R"re([\(]{0,1}[0-9]{3,4}[\)]{0,1}[0-9]{7,8}[-]{0,1}[0-9]{0,6})re",
    });
    m_company = compileAll({
        R"re(([ ]|[:]|\n|\r|,){1}[^:, \s]{4,}(([公][司])|([事][务][所])|([经][销][部])|([分][行])|([大][学])|([中][学])|([小][学])|([学][院])|([人][事][处])|([委][员][会])|([组][织][部])|([卫][生][院])|([分][院])|[校]|[厅]|[办]|[局]|[站]|([营][业][部])|([办][事][处])))re",
        R"re(([ ]|[:]|\n|\r|,){1}[^:, \s]{2,}(([检][察][院])|([法][院])|([医][院])|([公][安][局])|([税][务][局])))re",
    });
    m_province = compileAll({
        kProvinces,
        R"re((省:)([^ \n,]){2,10})re",
        R"re(([上][海][市]|[重][庆][市]|[北][京][市]|[天][津][市]))re",
    });
    m_city = compileAll({
        R"re((([ ]|[\n]|[省])){1}[^ \s]{2,16}([市]|[县]|[盟]){1})re",
        R"re(([市]|[县]){1}[:]{1}[^ \s]{2,16}([市]|[县]|[盟]){0,1})re",
        R"re(([上][海]|[重][庆]|[北][京]|[天][津]){1}([市]){1})re",
    });
    // Either the label or the ending may be missing, but not both: the first pattern needs 镇, 区 or
    // 旗 at the end, the second needs the label in front.
    m_town = compileAll({
        R"re((([镇]|[区])[:]){0,1}[^ 0-9a-zA-Z]{2,4}([镇]|[区]|[旗]){1})re",
        R"re((([镇]|[区])[:]){1}[^ 0-9a-zA-Z]{2,4}([镇]|[区]|[旗]){0,1})re",
    });

    // The special-region pattern needs a literal "]" and so never matches; it is kept as stored.
    m_region = compileAll({
        R"re(([上][海]|[北][京]|[天][津]|[重][庆]){1}[市]{0,1}[^0-9a-zA-Z区]{2,6}([区]){1})re",
        R"re(([香][港]|[澳][门]){1}[[特][别][行][政][区]]{1}[^0-9a-zA-Z区]{2,6}([区]){1})re",
    });
    // Two, two and four entries give 16 combined patterns, tried after the two special ones above.
    for (const char* a : kRegionA) {
        for (const char* b : kRegionB) {
            for (const char* c : kRegionC)
                m_region.push_back(compile(u8(a) + u8(b) + u8(c)));
        }
    }

    m_provinceInRegion = compile(u8(kProvinces));
    m_cleanProvince = compile(u8(R"re([^,.\\0-9a-zA-Z]{2,20})re"));
    m_cleanCityTown = compile(u8(R"re([^,.\\0-9a-zA-Z]{2,16})re"));
    // The leading comma is the one SplitProvCityArea puts before the region. It ties the match to
    // the start, so a 市 further on is not taken for the city's ending.
    m_cityOfRegion = compile(u8(R"re([,]{1}[^0-9a-zA-Z]{2,4}([市]|[盟]|[地][区]))re"));
    m_prefectureOfRegion = compile(u8(R"re([,]{1}[^0-9a-zA-Z]{4,8}([自][治][州]))re"));
    m_subPhone = compile(u8(R"re([^,\s]{7,15})re"));
    // ExpressionFindOne returns the last match, so this keeps what follows the last 省: 浙江省杭州市
    // becomes 杭州市.
    m_subCity = compile(u8(R"re([^省]{1,})re"));
    // This cuts off what stands before 市. In 杭州市西湖区 the town pattern catches 州市西湖区; the pieces
    // without 市 are 州 and 西湖区, and the last one is kept.
    m_subTown = compile(u8(R"re(([^市]{1,5}))re"));
    m_subAddress = compile(u8(R"re([^:,]{5,70})re"));
    m_postcodeDigits = compile(u8(R"re([0-9]{6})re"));
    m_contactFallback = compile(u8(R"re([\s|\n| |:]{1}[^\n0-9a-zA-Z ]{2,5}[ ])re"));
    m_subCompany = compile(u8(R"re([^,\r\n:]{4,})re"));
    m_addressWithCompany = compile(u8(R"re([^\s\n| ]{1}[^ ,]{7,30}[\s|\n| |,]{0,1})re"));
    m_addressFallback = compile(u8(R"re([^\n,\r:]{5,40})re"));
    m_phoneFallback = compile(u8(R"re([0-9]{7,8}[-]{0,1}[0-9]{4,6})re"));
    m_paiPaiAddress = compile(u8(R"re(([ ][^\n]{5,45}[ ][^\n\(]{5,35}))re"));
    m_subPaiPai = compile(u8(
        R"re([^\n]{3,}([座]|[楼]|[厦]|[号]|[室]|[路]|[栋]|[幢]|[舍]|[街]|[园]|[道]|[村]|[#]|([宿][舍])|([校][区])|([单][元])|[段]|[乡]){1,}([^\n]{0,60}))re"));
}

// Returns the matches of a pattern with their label removed and, if sub is given, reduced to its
// last match. No value means nothing but blanks matched. An empty list means something matched but
// nothing was left after the reduction, so callers that take the first element must check for
// both.
std::optional<QStringList> AddressRecognizer::ExpressionFind(const QString& text, const QRegularExpression& pattern,
                                                             const QRegularExpression* sub)
{
    std::optional<QStringList> result;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        QString v = trimText(it.next().captured(0));
        if (v.isEmpty())
            continue;
        if (!result)
            result.emplace();
        // Everything up to the first colon is dropped as the label. A later colon stays in the
        // value.
        const qsizetype colon = v.indexOf(u':');
        if (colon >= 0)
            v = v.mid(colon + 1);
        if (sub)
            v = ExpressionFindOne(v, *sub);
        v = trimText(v);
        if (!v.isEmpty())
            result->append(v);
    }
    return result;
}

// Returns the last match, not the first, and an empty text when there is none. The sub patterns
// are written for this.
QString AddressRecognizer::ExpressionFindOne(const QString& text, const QRegularExpression& pattern)
{
    QString last;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        last = it.next().captured(0);
    return trimText(last);
}

// Normalises memoFrom so that the patterns need to know only one form of each separator and label.
// It returns false when the replacement table cannot be read, and memoFrom then stays as it was.
bool AddressRecognizer::btAdjustStrClick()
{
    // Blank lines go, from the second-to-last up to the first; the last line stays.
    QStringList lines = memoLines(memoFrom);
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        if (trimText(lines.at(i)).isEmpty())
            lines.removeAt(i);
    }
    QString t = lines.join(u"\r\n"_s);
    if (trimText(t).isEmpty()) {
        memoFrom = t;
        return true;
    }

    const QString blank = u" "_s;
    replaceAll(t, u"旺旺在线"_s, u","_s);
    replaceAll(t, u"旺旺离线"_s, u","_s);
    replaceAll(t, u"手机在线"_s, u","_s);
    replaceAll(t, u"\u3000"_s, blank);
    replaceAll(t, u"－"_s, u"-"_s);
    replaceAll(t, u"\u3000"_s, blank);
    // The full-width colon must be converted before the steps below, which look for labels
    // followed by an ASCII colon.
    replaceAll(t, u"："_s, u":"_s);
    replaceAll(t, u"  "_s, blank);
    replaceAll(t, u": "_s, u":"_s);
    // A label gets its colon only if it has one nowhere in the text. 地址杭州 becomes 地址:杭州, but with
    // 地址: present elsewhere, no 地址 is changed.
    for (const QString& label : {u"地址"_s, u"姓名"_s, u"联系人"_s}) {
        if (!t.contains(label + u':'))
            replaceAll(t, label, label + u':');
    }
    replaceAll(t, u"，"_s, u","_s);
    replaceAll(t, u", "_s, u","_s);
    replaceAll(t, u" ,"_s, u","_s);
    replaceAll(t, u"旺旺在线"_s, u","_s);
    replaceAll(t, u"地区:"_s, u"区域:"_s);
    {
        // kProvinces has only the spelling with 族. Otherwise just 新疆 would match and 维吾尔自治区 would
        // be left behind.
        const QString from = u"新疆维吾尔自治区"_s;
        const qsizetype i = t.indexOf(from);
        if (i >= 0)
            t.replace(i, from.size(), u"新疆维吾尔族自治区"_s);
    }

    if (!t.isEmpty()) {
        // The pairs are read afresh each time, in the table's row order (longer labels come first).
        QSqlQuery q(m_db.isValid() ? m_db : AppCore::instance().database());
        if (!Db::exec(q, u"select 一级代码,二级代码 from DMTable2 where 类型='其他字符' order by rowid"_s))
            return false;
        // The pairs are applied one after another to the same text, so a later pair also sees what
        // an earlier one put in. This is why the row order matters.
        while (q.next())
            replaceAll(t, q.value(0).toString(), q.value(1).toString());
    }

    // Putting a label on its own line gives the patterns a break at which the preceding value
    // ends.
    for (const QString& label : {u"地址:"_s, u"电话:"_s}) {
        if (!t.contains(u"\r\n"_s + label))
            replaceAll(t, label, u"\r\n"_s + label);
    }
    // Several patterns need a line break before or after a value, and this provides one at both
    // ends. The blank lines it makes are dropped by the next normalisation, so repeated runs do
    // not pile them up.
    memoFrom = u"\n\r"_s + t + u"\n\r"_s;
    return true;
}

// The result says whether the clipboard text was long enough to be processed, not whether an
// address was found in it.
bool AddressRecognizer::paste(const QString& clip)
{
    // The limit counts GBK bytes, not characters.
    memoFrom = gbkLeft(clip, kMemoLimit);
    if (memoFrom.isEmpty() || gbkLength(memoFrom) < kShortestText) {
        // The notice is shown as it stands: normalised and recognised it would become an address.
        memoFrom = u"剪切板中没有复制地址内容~"_s;
        clearBoxes();
        return false;
    }
    btAdjustStrClick();
    btMatchClick();
    return true;
}

void AddressRecognizer::btMatchClick()
{
    btAdjustStrClick();
    btDoMatchClick();
}

void AddressRecognizer::clearBoxes()
{
    for (ResultBox& b : m_boxes)
        b.clear();
    regionFound = false;
}

// Fills the result boxes from memoFrom, which stays unchanged. The steps work on the copy t, and
// several of them cut out what they recognise, so their order matters: the mobile goes before the
// phone patterns could take part of it, and the region before the address is sought. A blank text
// returns early and leaves the boxes as they are.
void AddressRecognizer::btDoMatchClick()
{
    regionFound = false;
    QString t = memoFrom;
    if (trimText(t).isEmpty())
        return;
    // A region without a province or city would otherwise leave the previous text's in these boxes.
    m_boxes[Province].clear();
    m_boxes[City].clear();

    numbersAsTyped(t);
    stepMobile(t);
    stepPhone(t);
    m_boxes[Country].clear();
    if (auto found = ExpressionFind(t, m_country.front()))
        m_boxes[Country].assign(*found);
    stepRegion(t);
    // The separate search for province, city and town is a fallback, used only when no complete
    // region was found.
    if (!regionFound)
        stepProvinceCityTown(t);
    stepAddress(t);
    stepPostcode(t);
    stepContact(t);

    m_boxes[Company].clear();
    for (const auto& re : m_company) {
        if (auto found = ExpressionFind(t, re, &m_subCompany))
            m_boxes[Company].assign(*found);
    }

    stepAddressFallbacks(t);

    // Town and city.
    ResultBox& address = m_boxes[Address];
    const QString town = text(Town);
    if (!town.isEmpty() && address.text.startsWith(town))
        address.text = trimText(address.text.mid(town.size()));
    // The city patterns also accept names ending in 县, so a second city find with 县 serves as the
    // missing town.
    if (town.isEmpty() && m_boxes[City].items.size() > 1 && m_boxes[City].items.at(1).contains(u'县'))
        m_boxes[Town].text = m_boxes[City].items.at(1);

    stepAddressFilter();

    // A phone inside the mobile is the mobile.
    ResultBox& phone = m_boxes[Phone];
    // An empty phone has to be excluded, because contains would be true for it and copy the mobile
    // into the phone box.
    if (!phone.text.isEmpty() && text(Handset).contains(phone.text))
        phone.text = text(Handset);
    if (phone.text.isEmpty()) {
        if (auto found = ExpressionFind(t, m_phoneFallback); found && !found->isEmpty()) {
            phone.items << *found;
            phone.text = phone.items.first();
        }
    }

    static const std::pair<const char16_t*, const char16_t*> shortForms[] = {
        {u"广西壮族自治区", u"广西"},         {u"宁夏回族自治区", u"宁夏"},
        {u"西藏自治区", u"西藏"},             {u"新疆维吾尔自治区", u"新疆"},
        {u"新疆维吾尔族自治区", u"新疆"},     {u"内蒙古自治区", u"内蒙古"},
    };
    // Only a province box that equals the full name is shortened. Both spellings of the Xinjiang
    // name are listed, because normalisation writes the one with 族.
    for (const auto& [full, shortName] : shortForms) {
        if (m_boxes[Province].text == QStringView(full))
            m_boxes[Province].text = QString::fromUtf16(shortName);
    }

    stepAddressCleanup();
    stepContactAgainstAddress();
    stepAddressWithoutContactOrLabels();

    if (!text(Company).isEmpty() && address.text.isEmpty())
        address.text = text(Company);
    // The step before has taken a leading region off when containProvinceCity is set, and the
    // company may just have become the address. The region is put in front here, once the text is
    // final.
    edtAddressExit();
}

void AddressRecognizer::numbersAsTyped(QString& t)
{
    // A mobile typed in groups (139 0000 1111, 139-0000-1111) is one number; a postcode glued to its label
    // (邮编310000) is the labelled one.
    static const QRegularExpression grouped(u"(?<![0-9])(1[3-9][0-9])([ -])([0-9]{4})\\2([0-9]{4})(?![0-9])"_s);
    static const QRegularExpression gluedZip(u"邮编(?=[0-9]{6}(?![0-9]))"_s);
    // The second separator must repeat the first, so 139 0000 1111 is joined while 139 0000-1111
    // is left alone.
    t.replace(grouped, u"\\1\\3\\4"_s);
    t.replace(gluedZip, u"邮编:"_s);
}

// Takes the mobile out of t so that the phone and address steps do not find its digits again. With
// several mobiles in the text, only a labelled occurrence of the chosen one is removed.
void AddressRecognizer::stepMobile(QString& t)
{
    ResultBox& handset = m_boxes[Handset];
    handset.clear();
    if (auto found = ExpressionFind(t, m_mobile.front()); found && !found->isEmpty())
        handset.assign(*found);
    // An extension after the mobile (转8021, -8021, 分机8021) goes with it, out of the address.
    if (!handset.text.isEmpty()) {
        // The look-behind ties the extension to this very number, and the end condition refuses a
        // longer run: -8021 goes, while -80210000 stays.
        const QRegularExpression extension(u"(?<="_s + QRegularExpression::escape(handset.text)
                                           + u")[ ]?(?:转|分机|-|#)[ ]?[0-9]{1,6}(?![0-9-])"_s);
        t.replace(extension, QString());
    }
    // A blank replaces the number so that the texts on either side do not grow together. With no
    // mobile found, only the label itself is removed.
    t.replace(u"手机:"_s + handset.text, u" "_s);
    if (handset.items.size() == 1)
        replaceAll(t, handset.text, u" "_s);
}

// All patterns run, each on the text left by the one before. A single find is blanked out of t at
// once, so the looser patterns further down do not match the same digits again.
void AddressRecognizer::stepPhone(QString& t)
{
    ResultBox& phone = m_boxes[Phone];
    phone.clear();
    for (const auto& re : m_phone) {
        // An empty list is not assigned, so a pattern without a usable number keeps the earlier
        // result.
        if (auto found = ExpressionFind(t, re, &m_subPhone); found && !found->isEmpty())
            phone.assign(*found);
        t.replace(u"电话:"_s + phone.text, u" "_s);
        if (phone.items.size() == 1) {
            replaceAll(t, phone.text, u" "_s);
            phone.text.replace(u'\'', u' ');
        }
    }
}

void AddressRecognizer::stepRegion(QString& t)
{
    // The region table has precedence. The patterns are tried only when it finds nothing.
    if (stepRegionByShippedTable(t))
        return;
    for (const auto& re : m_region) {
        QString m = ExpressionFindOne(t, re);
        // A colon means the match ran across a label, so it is not one connected region.
        if (m.isEmpty() || m.contains(u':'))
            continue;
        t.replace(m, QString());
        QString p = trimText(ExpressionFindOne(m, m_provinceInRegion));
        if (!p.isEmpty()) {
            // 市 is taken off a municipality, so 上海市浦东新区 gives the province 上海. The remainder 市浦东新区
            // goes on to SplitProvCityArea.
            removeFirst(p, u"市"_s);
            p = trimText(p);
            m_boxes[Province].text = ExpressionFindOne(p, m_cleanProvince);
            removeFirst(m, p);
            m = trimText(m);
        }
        SplitProvCityArea(m);
        regionFound = true;
        return;
    }
}

// Splits a region, already without its province, into city and town. For 杭州市西湖区 the city match is
// ",杭州市", which is cleaned to 杭州市, and the remaining 西湖区 becomes the town.
void AddressRecognizer::SplitProvCityArea(const QString& region)
{
    QString s = u","_s + region;
    QString c = trimText(ExpressionFindOne(s, m_cityOfRegion));
    if (c.isEmpty())
        c = trimText(ExpressionFindOne(s, m_prefectureOfRegion));
    if (!c.isEmpty()) {
        m_boxes[City].text = ExpressionFindOne(c, m_cleanCityTown);
        removeFirst(s, c);
    } else {
        // A municipality is its own city. For 市浦东新区 with the province 上海, no city matches, so the
        // city becomes 上海市; removing ",市" then leaves 浦东新区 as the town.
        static const QStringList municipalities{u"北京"_s, u"上海"_s, u"天津"_s, u"重庆"_s};
        if (municipalities.contains(text(Province)))
            m_boxes[City].text = text(Province) + u'市';
        removeFirst(s, u",市"_s);
    }
    s = trimText(s);
    removeFirst(s, u","_s);
    s = trimText(s);
    m_boxes[Town].text = trimText(ExpressionFindOne(s, m_cleanCityTown));
}

void AddressRecognizer::stepProvinceCityTown(const QString& t)
{
    ResultBox& province = m_boxes[Province];
    province.clear();
    for (const auto& re : m_province) {
        if (auto found = ExpressionFind(t, re))
            province.assign(*found);
    }
    // A province's name that begins a street is no province.
    province.items.removeIf([&](const QString& p) { return !standsAsRegion(t, p); });
    // If the filter removed the chosen province, the first remaining one takes its place, or an
    // empty text if none is left.
    if (!province.items.contains(province.text))
        province.text = province.items.value(0);

    ResultBox& city = m_boxes[City];
    city.clear();
    for (const auto& re : m_city) {
        if (auto found = ExpressionFind(t, re, &m_subCity))
            city.assign(*found);
    }
    // Only a city name of more than three Chinese characters can lose the province: 浙江杭州市 becomes
    // 杭州市, while 上海市, at exactly 6 bytes, stays whole.
    if (gbkLength(city.text) > 6)
        removeFirst(city.text, province.text);

    ResultBox& town = m_boxes[Town];
    town.clear();
    bool touched = false;
    // Here the finds of both patterns are collected and the first one left is used, unlike
    // province and city, where a later pattern's find is assigned over the earlier.
    for (const auto& re : m_town) {
        if (auto found = ExpressionFind(t, re, &m_subTown)) {
            town.items << *found;
            touched = true;
        }
    }
    for (qsizetype i = town.items.size() - 1; i >= 0; --i) {
        const QString& e = town.items.at(i);
        // These endings name estates, parks or larger regions, which the town patterns catch
        // because they end in 区.
        if (e == u"区"_s || containsAny(e, {u"小区", u"自治区", u"风景区", u"名胜区", u"工业区", u"工业园区", u"行政区"})) {
            town.items.removeAt(i);
            touched = true;
        }
    }
    if (touched)
        town.text = town.items.value(0);
}

// Collects address candidates from all patterns and picks the longest. The text t is not changed,
// so the later steps still see the address in it.
void AddressRecognizer::stepAddress(const QString& t)
{
    ResultBox& address = m_boxes[Address];
    address.clear();
    for (const auto& re : m_address) {
        if (auto found = ExpressionFind(t, re, &m_subAddress))
            address.items << *found;
    }
    if (paiPaiFormat) {
        if (auto found = ExpressionFind(t, m_paiPaiAddress, &m_subPaiPai)) {
            for (const QString& e : *found) {
                if (gbkLength(e) > 6) {
                    address.items << trimText(e);
                    address.text = trimText(e);
                }
            }
        }
    }
    // A candidate that is nothing but the province, city or town is no street address.
    for (qsizetype i = address.items.size() - 1; i >= 0; --i) {
        const QString& e = address.items.at(i);
        if (e == text(Province) || e == text(City) || e == text(Town))
            address.items.removeAt(i);
    }
    int best = -1;
    // The comparison is strict and runs from the end, so of two equally long candidates the later
    // one in the list is used.
    for (qsizetype i = address.items.size() - 1; i >= 0; --i) {
        const int len = gbkLength(address.items.at(i));
        if (len > best) {
            best = len;
            address.text = address.items.at(i);
        }
    }
    // The contact box still holds the previous result or what the user typed; with none, no blank goes.
    if (!text(Name).isEmpty())
        removeFirst(address.text, text(Name) + u' ');
    // The address patterns stop at a colon, so 文三路1号(邮编:310000) leaves "(邮编" hanging at the end.
    removeFirst(address.text, u"(邮编"_s);
    edtAddressExit();
}

void AddressRecognizer::stepPostcode(QString& t)
{
    ResultBox& zip = m_boxes[Zipcode];
    zip.clear();
    for (const auto& re : m_postcode) {
        auto found = ExpressionFind(t, re);
        // Only the first find of each pattern is used, reduced to its six digits. A find of the
        // second pattern is assigned over the labelled one.
        if (found && !found->isEmpty()) {
            if (auto digits = ExpressionFind(found->first(), m_postcodeDigits))
                zip.assign(*digits);
        }
    }
    // With no postcode found, this and the last replacement clear away the empty brackets "(邮编:)"
    // and "()".
    t.replace(u"(邮编:"_s + zip.text + u')', u" "_s);
    if (!zip.text.isEmpty())
        t.replace(u"邮编:"_s + zip.text, u" "_s);
    t.replace(u'(' + zip.text + u')', u" "_s);
}

void AddressRecognizer::stepContact(const QString& t)
{
    ResultBox& name = m_boxes[Name];
    name.clear();
    for (const auto& re : m_name) {
        if (auto found = ExpressionFind(t, re))
            name.items << *found;
    }
    // 江 and 龙 are in the surname list, so the ends of names such as 浙江省 and 黑龙江省 turn up as
    // contacts and must be dropped.
    static const QStringList fragments{u"龙江省"_s, u"江区"_s, u"江省"_s, u"江镇"_s, u"江市"_s};
    const QString province = text(Province), city = text(City), town = text(Town);
    for (qsizetype i = name.items.size() - 1; i >= 0; --i) {
        const QString& e = name.items.at(i);
        // Two GBK bytes are a single Chinese character, too short for a name.
        if (trimText(e).isEmpty() || fragments.contains(e) || e == province || e == city || e == town
            || gbkLength(e) <= 2)
            name.items.removeAt(i);
    }
    if (name.items.isEmpty()) {
        if (auto found = ExpressionFind(t, m_contactFallback))
            name.items << *found;
    }
    if (name.items.isEmpty()) {
        completeCompoundSurname(t);
        return;
    }
    qsizetype choice = name.items.size() == 1 ? 0 : -1;
    if (choice < 0) {
        // There is no early exit, so the last candidate without a region word wins. If every
        // candidate has one, the first is taken.
        for (qsizetype i = 0; i < name.items.size(); ++i) {
            const QString& e = name.items.at(i);
            if (!containsAny(e, {u"省", u"市", u"区", u"县", u"镇", u"村", u"组"}) && e != province && e != city)
                choice = i;
        }
        if (choice < 0)
            choice = 0;
    }
    // The separator pattern includes the commas around a name. They are removed without changing
    // the number of items, so choice stays valid.
    for (QString& e : name.items)
        e.remove(u',');
    name.text = name.items.at(choice);
    completeCompoundSurname(t);
}

// Supplies an address when stepAddress found none. It must run after the phone, mobile, postcode
// and company steps, because their results decide which candidates are excluded.
void AddressRecognizer::stepAddressFallbacks(const QString& t)
{
    ResultBox& address = m_boxes[Address];
    const QString phone = text(Phone), handset = text(Handset), zip = text(Zipcode);
    if (!m_boxes[Company].items.isEmpty() && address.text.isEmpty()) {
        if (auto found = ExpressionFind(t, m_addressWithCompany)) {
            for (const QString& e : *found) {
                if (e != phone && e != handset)
                    address.items << e;
            }
            if (!address.items.isEmpty())
                address.text = address.items.first();
        }
    }
    // The loosest pattern takes nearly every piece of 5 to 40 characters, so any piece holding a
    // number already recognised is left out.
    if (address.items.isEmpty()) {
        bool appended = false;
        if (auto found = ExpressionFind(t, m_addressFallback)) {
            for (const QString& e : *found) {
                if (occursIn(phone, e) || occursIn(handset, e) || occursIn(zip, e))
                    continue;
                address.items << e;
                appended = true;
            }
        }
        if (appended)
            address.text = address.items.first();
    }
    edtAddressExit();
}

void AddressRecognizer::stepAddressFilter()
{
    ResultBox& address = m_boxes[Address];
    const QString province = text(Province), phone = text(Phone), handset = text(Handset), zip = text(Zipcode);
    for (qsizetype i = address.items.size() - 1; i >= 0; --i) {
        const QString& e = address.items.at(i);
        // A candidate with the province in it is dropped if it is at most 3 bytes longer. For 浙江,
        // at 4 bytes, 浙江省 with 6 goes and 浙江杭州 with 8 stays. Those that stay skip the number test
        // below.
        if (!containProvinceCity && !province.isEmpty() && e.contains(province)) {
            if (gbkLength(e) <= gbkLength(province) + 3)
                address.items.removeAt(i);
            continue;
        }
        if (occursIn(phone, e) || occursIn(handset, e) || occursIn(zip, e)
            || containsAny(e, {u"电话号码", u"手机号码", u"邮箱"}))
            address.items.removeAt(i);
    }
    // The first remaining candidate becomes the address. If none remains, the text chosen earlier
    // is kept.
    if (!address.items.isEmpty())
        address.text = address.items.first();
}

void AddressRecognizer::stepAddressCleanup()
{
    ResultBox& address = m_boxes[Address];
    const QString zip = text(Zipcode);
    QString& a = address.text;
    a.replace(u'(' + zip + u')', QString());
    a.replace(u',' + zip, QString());
    replaceAll(a, zip, QString());
    a = trimText(a);
    auto dropTrailingComma = [](QString& s) {
        // A comma is dropped only if it is the first in the text as well as the last character, so
        // "a,b," keeps both of its commas.
        const qsizetype i = s.indexOf(u',');
        if (i >= 0 && i == s.size() - 1)
            s.chop(1);
    };
    for (QString& e : address.items)
        dropTrailingComma(e);
    dropTrailingComma(a);
}

void AddressRecognizer::stepContactAgainstAddress()
{
    ResultBox& name = m_boxes[Name];
    QString& address = m_boxes[Address].text;
    if (!name.text.isEmpty() && address.startsWith(name.text)) {
        address.replace(name.text, QString());
        address = trimText(address);
    }
    if (name.items.isEmpty() || address.isEmpty())
        return;
    const QString province = text(Province), city = text(City), town = text(Town);
    // Positions are measured in memoFrom because t has already lost pieces. 0 means the province
    // is not there, which switches off the position test below.
    const int i = gbkPos(province, memoFrom);
    const int addressLength = gbkLength(address);
    for (qsizetype k = name.items.size() - 1; k >= 0; --k) {
        const QString& e = name.items.at(k);
        const int j = gbkPos(e, memoFrom);
        // A candidate that starts after the province but within the length of the address is taken
        // as part of it. With the province at 5 and an address of 20 bytes, one at 11 goes and one
        // at 25 stays.
        if (0 < i && i < j && j < i + addressLength) {
            name.items.removeAt(k);
        } else if (e == province || e == city || e == town) {
            name.items.removeAt(k);
            // The chosen contact is cleared along with a region name. The first remaining
            // candidate, if there is one, replaces it after the loop.
            name.text.clear();
        }
    }
    if (!name.items.isEmpty())
        name.text = name.items.first();
}

void AddressRecognizer::edtAddressExit()
{
    QString& address = m_boxes[Address].text;
    const QString province = text(Province), city = text(City), town = text(Town);
    if (containProvinceCity) {
        // Each part not already leading the address goes in front; a municipality's province is its city.
        QString rest = trimText(address);
        // For 上海, 上海市 and 浦东新区 with the address 世纪大道1号, the province is skipped because the city
        // starts with it, and the result is 上海市浦东新区世纪大道1号.
        QString prefix;
        const QString parts[] = {province, city, town};
        for (int k = 0; k < 3; ++k) {
            const QString& part = parts[k];
            if (part.isEmpty())
                continue;
            if (rest.startsWith(part)) {
                rest = trimText(rest.mid(part.size()));
                continue;
            }
            if ((k == 0 && city.startsWith(part)) || prefix.contains(part))
                continue;
            prefix += part;
        }
        address = prefix + address;
        return;
    }
    stripLeadingRegion(address);
}

namespace {

bool isSeparator(QChar c)
{
    return c == u' ' || c == u',' || c == u':' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Removes every whole occurrence: standing between separators (or the ends), a label with its colon.
void removeWhole(QString& a, const QString& what, bool label)
{
    if (what.isEmpty())
        return;
    for (qsizetype i = a.indexOf(what); i >= 0; i = a.indexOf(what, i + 1)) {
        qsizetype end = i + what.size();
        if (label && end < a.size() && a.at(end) == u':')
            ++end;
        // An occurrence inside a longer word is left alone, so a contact's name that is also part
        // of a street name does not damage the address.
        if ((i > 0 && !isSeparator(a.at(i - 1))) || (end < a.size() && !isSeparator(a.at(end))))
            continue;
        // One blank of those around it goes along.
        if (end < a.size() && a.at(end) == u' ')
            ++end;
        else if (i > 0 && a.at(i - 1) == u' ')
            --i;
        // Removing 张三 from "文三路1号 张三 收" takes the blank after it too and leaves "文三路1号 收" with a
        // single blank.
        a.remove(i, end - i);
        // The text has moved left, so i steps back by one and the next search starts exactly at
        // the cut.
        i = qMax<qsizetype>(i - 1, -1);
    }
}

// Removes every occurrence that is not part of a longer run of digits.
void removeNumber(QString& a, const QString& number)
{
    if (number.isEmpty())
        return;
    for (qsizetype i = a.indexOf(number); i >= 0; i = a.indexOf(number, i + 1)) {
        const qsizetype end = i + number.size();
        // The postcode 310000 is not cut out of 3100001, because a digit follows it.
        if ((i > 0 && a.at(i - 1).isDigit()) || (end < a.size() && a.at(end).isDigit()))
            continue;
        a.remove(i, number.size());
        i = qMax<qsizetype>(i - 1, -1);
    }
}

void trimCommas(QString& a)
{
    a = trimText(a);
    // Trimming blanks can expose another comma and the other way round, so both are repeated until
    // neither end has one: ", ,a" becomes "a".
    while (a.startsWith(u',') || a.endsWith(u',')) {
        if (a.startsWith(u','))
            a.remove(0, 1);
        if (a.endsWith(u','))
            a.chop(1);
        a = trimText(a);
    }
}

bool endsRegionName(const QString& part)
{
    return !part.isEmpty() && QStringView(u"省市区县镇旗州盟").contains(part.back());
}

} // namespace

void AddressRecognizer::stripLeadingRegion(QString& address) const
{
    // The longer part first, so 上海市 goes before 上海 could leave a lone 市. A part that is not a whole
    // name (上海 of 上海街) goes only when a separator follows it.
    QStringList parts{text(Province), text(City), text(Town)};
    std::stable_sort(parts.begin(), parts.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    address = trimText(address);
    while (address.startsWith(u','))
        address.remove(0, 1);
    // Removing one part can bring another to the front, so passes repeat until one removes
    // nothing. From 上海市浦东新区世纪大道 the first pass takes 上海市, the second 浦东新区, and the third ends the
    // loop.
    for (bool removed = true; removed;) {
        removed = false;
        for (const QString& part : parts) {
            if (part.isEmpty() || !address.startsWith(part))
                continue;
            const qsizetype n = part.size();
            if (!endsRegionName(part) && n < address.size() && !isSeparator(address.at(n)))
                continue;
            address = trimText(address.mid(n));
            while (address.startsWith(u','))
                address.remove(0, 1);
            address = trimText(address);
            removed = true;
        }
    }
}

void AddressRecognizer::stepAddressWithoutContactOrLabels()
{
    // The contact, the labels, the phone and the postcode are fields of their own, wherever they stood.
    QString a = m_boxes[Address].text;
    const bool hadPrefix = containProvinceCity;
    // The region comes off so that the contact or a label behind it reaches the start of the text,
    // where it counts as standing alone. edtAddressExit puts the region back at the end of
    // btDoMatchClick.
    if (hadPrefix)
        stripLeadingRegion(a);
    removeWhole(a, text(Name), false);
    static const QStringList labels{u"所在地区"_s, u"所在区域"_s, u"详细地址"_s, u"收货地址"_s, u"收货人"_s,
                                    u"收件人"_s,   u"联系人"_s,   u"姓名"_s,     u"邮政编码"_s, u"邮编"_s,
                                    u"联系电话"_s, u"电话"_s,     u"手机号码"_s, u"手机"_s,     u"地址"_s};
    for (const QString& label : labels)
        removeWhole(a, label, true);
    for (Box b : {Handset, Phone, Zipcode})
        removeNumber(a, text(b));
    a.replace(u"()"_s, QString());
    trimCommas(a);
    m_boxes[Address].text = a;
}

// Works on the contact chosen by stepContact. An empty contact is searched for afresh in t, and a
// shortened one gets its first character back.
void AddressRecognizer::completeCompoundSurname(const QString& t)
{
    // The surname list knows 马 and 孙, not 司马 or 公孙: the first character comes back when it stood there.
    static const QStringList compounds{
        u"欧阳"_s, u"司马"_s, u"上官"_s, u"诸葛"_s, u"东方"_s, u"皇甫"_s, u"尉迟"_s, u"公孙"_s, u"慕容"_s,
        u"长孙"_s, u"宇文"_s, u"司徒"_s, u"夏侯"_s, u"轩辕"_s, u"令狐"_s, u"端木"_s, u"独孤"_s, u"南宫"_s,
        u"西门"_s, u"百里"_s, u"呼延"_s, u"澹台"_s, u"公冶"_s, u"宗政"_s, u"濮阳"_s, u"太史"_s, u"申屠"_s,
        u"钟离"_s, u"闻人"_s, u"赫连"_s, u"拓跋"_s, u"左丘"_s, u"东郭"_s, u"仲孙"_s, u"司空"_s, u"万俟"_s};
    ResultBox& name = m_boxes[Name];
    if (name.text.isEmpty()) {
        // No surname of the list found: a compound one standing alone on its line or between blanks.
        static const QRegularExpression alone(u"(?:^|[\\s,:])((?:"_s + compounds.join(u'|')
                                              + u")[\\x{3400}-\\x{9FFF}]{1,2})(?=[\\s,]|$)"_s);
        const QRegularExpressionMatch m = alone.match(t);
        if (m.hasMatch()) {
            name.items << m.captured(1);
            name.text = m.captured(1);
        }
        return;
    }
    const QString n = name.text;
    // More than three Chinese characters cannot be a compound surname cut short, so the name is
    // left as it is.
    if (gbkLength(n) > 6)
        return;
    for (const QString& c : compounds) {
        // For the contact 马三, 司马 fits because its second character is 马. The text is then searched
        // for 司马三.
        if (!n.startsWith(c.at(1)))
            continue;
        const QString whole = c.at(0) + n;
        for (qsizetype i = t.indexOf(whole); i >= 0; i = t.indexOf(whole, i + 1)) {
            // The full name must begin the text or follow a separator. Otherwise the extra
            // character could belong to the word before it.
            if (i == 0 || isSeparator(t.at(i - 1))) {
                // The candidate list is updated too, because stepContactAgainstAddress later takes
                // the contact from its first item.
                name.items.replaceInStrings(QRegularExpression(u"^"_s + QRegularExpression::escape(n) + u"$"_s),
                                            whole);
                name.text = whole;
                return;
            }
        }
    }
}

// Looks the region up in the database table and, when found, fills all three boxes and sets
// regionFound. When nothing is found it returns false with t and the boxes unchanged, so
// stepRegion can go on to its patterns.
bool AddressRecognizer::stepRegionByShippedTable(QString& t)
{
    // The table is loaded at the first use and kept for the texts that follow.
    if (!m_regions)
        m_regions = RegionResolver::fromDatabase(m_db.isValid() ? m_db : AppCore::instance().database());
    const auto found = m_regions->find(t);
    if (!found)
        return false;
    // The region goes, and a blank stands where it stood so a name glued before it stays apart.
    const QString region = t.mid(found->start, found->end - found->start);
    t.replace(region, u" "_s);
    m_boxes[Province].text = found->province;
    m_boxes[City].text = found->city;
    m_boxes[Town].text = found->town;
    regionFound = true;
    return true;
}
