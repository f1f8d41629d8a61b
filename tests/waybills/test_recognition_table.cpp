// Pastes built from every shipped province and city, recognised through the dialog's paste path.
#include "MatchAddrFixture.h"
#include "RecognitionTable.h"

#include "waybills/AddressRecognizer.h"

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

using R = AddressRecognizer;
using recognition_table::Paste;

constexpr int kPastes = 2000;

struct Rates {
    int total = 0, province = 0, city = 0, town = 0, name = 0, streetWhole = 0, addressExact = 0, every = 0;
    QStringList leaks; // an address holding the name, a label, a number, or missing part of the street
};

// Each case through the paste path: every box as the case gives it (the mobile where the case has one).
template <typename Case, size_t N>
void expectBoxes(const Case (&cases)[N])
{
    R rec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        rec.containProvinceCity = c.containProvinceCity;
        ASSERT_TRUE(rec.paste(c.text));
        EXPECT_EQ(rec.text(R::Name), c.name);
        if constexpr (requires { c.handset; })
            EXPECT_EQ(rec.text(R::Handset), c.handset);
        EXPECT_EQ(rec.text(R::Province), c.province);
        EXPECT_EQ(rec.text(R::City), c.city);
        EXPECT_EQ(rec.text(R::Town), c.town);
        EXPECT_EQ(rec.text(R::Address), c.address);
    }
}

TEST_F(MatchAddrTest, RecognisesPastesFromEveryShippedRegion)
{
    const std::vector<Paste> table = recognition_table::build(kPastes);
    ASSERT_EQ(int(table.size()), kPastes);
    // Every shipped province and city is in the table.
    for (const auto& [province, entry] : recognition_table::shippedRegions()) {
        const bool found = std::any_of(table.begin(), table.end(), [&](const Paste& p) {
            return p.text.contains(entry) || (p.city == entry && p.text.contains(p.province));
        });
        ASSERT_TRUE(found) << entry.toStdString();
    }

    static const QStringList labels{u"收货人"_s, u"邮编"_s, u"电话"_s, u"手机"_s, u"地址"_s, u"所在地区"_s};
    Rates r;
    R rec;
    for (const Paste& p : table) {
        ASSERT_TRUE(rec.paste(p.text));
        ++r.total;
        const QString address = rec.text(R::Address);
        const QString trace = p.text + u" → "_s + rec.text(R::Name) + u" | "_s + rec.text(R::Province) + u" | "_s
                              + rec.text(R::City) + u" | "_s + rec.text(R::Town) + u" | "_s + address;
        r.province += recognition_table::shortProvince(rec.text(R::Province)) == p.province;
        r.city += rec.text(R::City) == p.city;
        r.town += rec.text(R::Town) == p.town;
        r.name += rec.text(R::Name) == p.name;
        r.streetWhole += address.contains(p.street);
        r.addressExact += address == p.street;
        r.every += recognition_table::shortProvince(rec.text(R::Province)) == p.province && rec.text(R::City) == p.city
                   && rec.text(R::Town) == p.town && rec.text(R::Name) == p.name && address == p.street
                   && rec.text(R::Handset) == (p.text.contains(p.mobile) ? p.mobile : QString());
        bool leak = !address.contains(p.street) || address.contains(p.name) || address.contains(p.mobile)
                    || (!p.phone.isEmpty() && address.contains(p.phone))
                    || (!p.zip.isEmpty() && address.contains(p.zip));
        for (const QString& label : labels)
            leak = leak || address.contains(label) || rec.text(R::Town).contains(label);
        if (leak)
            r.leaks << trace;
    }
    auto rate = [&](int n) { return 100.0 * n / r.total; };
    std::printf("pastes %d: province %.1f%%, city %.1f%%, district %.1f%%, name %.1f%%, street whole %.1f%%, "
                "address exactly the street %.1f%%, every field %.1f%%\n",
                r.total, rate(r.province), rate(r.city), rate(r.town), rate(r.name), rate(r.streetWhole),
                rate(r.addressExact), rate(r.every));
    EXPECT_GE(rate(r.province), 97.0);
    EXPECT_GE(rate(r.city), 97.0);
    EXPECT_GE(rate(r.town), 97.0);
    EXPECT_GE(rate(r.every), 95.0);
    EXPECT_TRUE(r.leaks.isEmpty()) << r.leaks.size() << " e.g. " << r.leaks.mid(0, 5).join(u"\n"_s).toStdString();
}

TEST_F(MatchAddrTest, WithContainProvinceCityTheAddressLeadsWithTheRegionOnly)
{
    const std::vector<Paste> table = recognition_table::build(kPastes);
    R rec;
    rec.containProvinceCity = true;
    QStringList wrong, withName;
    for (const Paste& p : table) {
        ASSERT_TRUE(rec.paste(p.text));
        const QString province = rec.text(R::Province), city = rec.text(R::City), address = rec.text(R::Address);
        // A municipality's province is its city and leads once.
        const QString region = (city.startsWith(province) ? QString() : province) + city + rec.text(R::Town);
        if (address != region + p.street)
            wrong << p.text + u" → "_s + address;
        if (address.contains(p.name))
            withName << p.text + u" → "_s + address;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " e.g. " << wrong.mid(0, 5).join(u"\n"_s).toStdString();
    EXPECT_TRUE(withName.isEmpty()) << withName.mid(0, 5).join(u"\n"_s).toStdString();
}

// Pastes that came out wrong: each field as a reader takes it.
TEST_F(MatchAddrTest, RecognisesTheRegionAndKeepsTheAddressClean)
{
    struct Case {
        QString text;
        bool containProvinceCity;
        QString name, province, city, town, address;
    };
    const Case cases[] = {
        // A name after the address; with 含省市 a name before the region.
        {u"山东省 济南市 历下区 育才路1号27栋4单元803室 夏轩华 15012345678"_s, false, u"夏轩华"_s, u"山东省"_s,
         u"济南市"_s, u"历下区"_s, u"育才路1号27栋4单元803室"_s},
        {u"陆春辉 重庆市大渡口区团结北路297号 13812345678"_s, true, u"陆春辉"_s, u"重庆"_s, u"重庆市"_s, u"大渡口区"_s,
         u"重庆市大渡口区团结北路297号"_s},
        // Labels at the end, and a labelled region.
        {u"张伟 13912345678 上海市 浦东新区 世纪大道88号置地大厦16楼  邮编：203036"_s, false, u"张伟"_s, u"上海"_s,
         u"上海市"_s, u"浦东新区"_s, u"世纪大道88号置地大厦16楼"_s},
        {u"四川省 成都市 武侯区 人民南路四段12号2101室  收货人：江萍雨 13912345678"_s, false, u"江萍雨"_s, u"四川省"_s,
         u"成都市"_s, u"武侯区"_s, u"人民南路四段12号2101室"_s},
        {u"收货人：王小明\n手机：13912345678\n所在地区：海南省 儋州市 东成镇\n详细地址：解放路8号"_s, false,
         u"王小明"_s, u"海南省"_s, u"儋州市"_s, u"东成镇"_s, u"解放路8号"_s},
        // The province the text starts with, not one inside a district or a prefecture.
        {u"天津市 河北区 学府中路12号 李强 13912345678"_s, false, u"李强"_s, u"天津"_s, u"天津市"_s, u"河北区"_s,
         u"学府中路12号"_s},
        {u"青海省 海南藏族自治州 共和县 西宁路3号 马丽 13912345678"_s, false, u"马丽"_s, u"青海省"_s,
         u"海南藏族自治州"_s, u"共和县"_s, u"西宁路3号"_s},
        {u"吉林省吉林市船营区解放路1号 王伟 13912345678"_s, false, u"王伟"_s, u"吉林省"_s, u"吉林市"_s, u"船营区"_s,
         u"解放路1号"_s},
        // A municipality written twice; a county of 重庆.
        {u"北京市北京市朝阳区建国路88号 刘洋 13912345678"_s, false, u"刘洋"_s, u"北京"_s, u"北京市"_s, u"朝阳区"_s,
         u"建国路88号"_s},
        {u"重庆市 奉节县 育才路29号 周杰 13912345678"_s, false, u"周杰"_s, u"重庆"_s, u"重庆市"_s, u"奉节县"_s,
         u"育才路29号"_s},
        // A county-level city of Xinjiang.
        {u"新疆维吾尔自治区五家渠市胜利大道5号 高峰 13912345678"_s, false, u"高峰"_s, u"新疆"_s, u"五家渠市"_s, u""_s,
         u"胜利大道5号"_s},
        // Street words stay in the address; district names stay whole.
        {u"山东省 菏泽市 成武县 红旗中路294号 孙丽 13912345678"_s, false, u"孙丽"_s, u"山东省"_s, u"菏泽市"_s,
         u"成武县"_s, u"红旗中路294号"_s},
        {u"上海市 崇明区 上海街256号 赵敏 13912345678"_s, false, u"赵敏"_s, u"上海"_s, u"上海市"_s, u"崇明区"_s,
         u"上海街256号"_s},
        {u"山东省济南市市中区经十路1号 何静 13912345678"_s, false, u"何静"_s, u"山东省"_s, u"济南市"_s, u"市中区"_s,
         u"经十路1号"_s},
        {u"山东省 青岛市 市南区 香港中路10号 郭涛 13912345678"_s, false, u"郭涛"_s, u"山东省"_s, u"青岛市"_s,
         u"市南区"_s, u"香港中路10号"_s},
        {u"河南省 信阳市 信阳高新技术产业开发区 新七大街18号 罗兰 13912345678"_s, false, u"罗兰"_s, u"河南省"_s,
         u"信阳市"_s, u"信阳高新技术产业开发区"_s, u"新七大街18号"_s},
        {u"内蒙古自治区 呼和浩特市 新城区 红旗路3号 韩梅 13912345678"_s, false, u"韩梅"_s, u"内蒙古"_s, u"呼和浩特市"_s,
         u"新城区"_s, u"红旗路3号"_s},
        {u"内蒙古自治区 鄂尔多斯市 达拉特旗 红旗路3号 韩梅 13912345678"_s, false, u"韩梅"_s, u"内蒙古"_s,
         u"鄂尔多斯市"_s, u"达拉特旗"_s, u"红旗路3号"_s},
        // A name glued before the province; a compound surname.
        {u"林佳四川省成都市锦江区春熙路5号 13912345678"_s, false, u"林佳"_s, u"四川省"_s, u"成都市"_s, u"锦江区"_s,
         u"春熙路5号"_s},
        {u"司马鑫英 13912345678 江苏省 苏州市 昆山市 前进路5号"_s, false, u"司马鑫英"_s, u"江苏省"_s, u"苏州市"_s,
         u"昆山市"_s, u"前进路5号"_s},
        // A road named after a city is no city; no district is named.
        {u"广东省 中山路12号 钱程 13912345678"_s, false, u"钱程"_s, u"广东省"_s, u""_s, u""_s, u"中山路12号"_s},
        {u"广东省 深圳市 阳光小区3栋502 钱程 13912345678"_s, false, u"钱程"_s, u"广东省"_s, u"深圳市"_s, u""_s,
         u"阳光小区3栋502"_s},
    };
    expectBoxes(cases);
}

TEST_F(MatchAddrTest, ThePasteButtonRecognisesAsThePastePathDoes)
{
    const std::vector<Paste> table = recognition_table::build(16);
    R rec;
    TfrmMatchAddr* form = nullptr;
    for (const Paste& p : table) {
        SCOPED_TRACE(p.text.toStdString());
        form = openWith(p.text);
        ASSERT_TRUE(rec.paste(p.text));
        for (int b = 0; b < R::BoxCount; ++b)
            EXPECT_EQ(form->recognizer().text(R::Box(b)), rec.text(R::Box(b))) << b;
        EXPECT_EQ(form->edtAddress->currentText(), rec.text(R::Address));
    }
}

// Pastes as people write them: a region alone, short or one level off, numbers as typed.
TEST_F(MatchAddrTest, ARegionAtAnyLevelGivesItsRegionOnceAndACleanAddress)
{
    struct Case {
        QString text;
        bool containProvinceCity;
        QString name, handset, province, city, town, address;
    };
    const Case cases[] = {
        {u"河北区金纬路12号 吴芳 13300005555"_s, false, u"吴芳"_s, u"13300005555"_s, u"天津"_s, u"天津市"_s,
         u"河北区"_s, u"金纬路12号"_s},
        {u"北京市市辖区朝阳区建国路1号 孙悦 13912345678"_s, false, u"孙悦"_s, u"13912345678"_s, u"北京"_s, u"北京市"_s,
         u"朝阳区"_s, u"建国路1号"_s},
        {u"重庆解放碑民族路101号 钟磊 13812345678"_s, false, u"钟磊"_s, u"13812345678"_s, u"重庆"_s, u"重庆市"_s, u""_s,
         u"解放碑民族路101号"_s},
        {u"吉林省长春市二道区迎宾路3号 白雪 13712345678"_s, false, u"白雪"_s, u"13712345678"_s, u"吉林省"_s,
         u"长春市"_s, u"二道区"_s, u"迎宾路3号"_s},
        {u"上海市徐汇区漕溪北路88号 刘洋 139 0000 1111"_s, false, u"刘洋"_s, u"13900001111"_s, u"上海"_s, u"上海市"_s,
         u"徐汇区"_s, u"漕溪北路88号"_s},
        // A province and its county, the city left out; a county alone; a short county name after its city.
        {u"浙江省西湖区文三路90号 王磊 13700001111"_s, false, u"王磊"_s, u"13700001111"_s, u"浙江省"_s, u"杭州市"_s,
         u"西湖区"_s, u"文三路90号"_s},
        {u"浙江省西湖区文三路90号 王磊 13700001111"_s, true, u"王磊"_s, u"13700001111"_s, u"浙江省"_s, u"杭州市"_s,
         u"西湖区"_s, u"浙江省杭州市西湖区文三路90号"_s},
        {u"江苏省昆山市前进中路1号 赵敏 13600002222"_s, false, u"赵敏"_s, u"13600002222"_s, u"江苏省"_s, u"苏州市"_s,
         u"昆山市"_s, u"前进中路1号"_s},
        {u"广东省惠来县惠城镇新华街6号 许晴 13877778888"_s, false, u"许晴"_s, u"13877778888"_s, u"广东省"_s,
         u"揭阳市"_s, u"惠来县"_s, u"惠城镇新华街6号"_s},
        {u"浙江省温州市瑞安塘下镇罗凤街88号 卢海 13512345678"_s, false, u"卢海"_s, u"13512345678"_s, u"浙江省"_s,
         u"温州市"_s, u"瑞安市"_s, u"塘下镇罗凤街88号"_s},
        {u"罗湖区东门中路1011号 李伟 13800138000"_s, false, u"李伟"_s, u"13800138000"_s, u"广东省"_s, u"深圳市"_s,
         u"罗湖区"_s, u"东门中路1011号"_s},
        {u"义乌市稠城街道工人西路8号 陈静 13912345678"_s, false, u"陈静"_s, u"13912345678"_s, u"浙江省"_s, u"金华市"_s,
         u"义乌市"_s, u"稠城街道工人西路8号"_s},
        {u"福清融城镇清昌大道8号 林枫 13912345678"_s, false, u"林枫"_s, u"13912345678"_s, u"福建省"_s, u"福州市"_s,
         u"福清市"_s, u"融城镇清昌大道8号"_s},
        {u"辽宁省朝阳县柳城镇建设路2号 邢军 13912345678"_s, false, u"邢军"_s, u"13912345678"_s, u"辽宁省"_s,
         u"朝阳市"_s, u"朝阳县"_s, u"柳城镇建设路2号"_s},
        {u"湖南省长沙县星沙镇开元路1号 邹平 13912345678"_s, false, u"邹平"_s, u"13912345678"_s, u"湖南省"_s,
         u"长沙市"_s, u"长沙县"_s, u"星沙镇开元路1号"_s},
        {u"青岛市北区辽宁路3号 于洋 13912345678"_s, false, u"于洋"_s, u"13912345678"_s, u"山东省"_s, u"青岛市"_s,
         u"市北区"_s, u"辽宁路3号"_s},
        {u"四川省凉山州会理市城北街道1号 沙马 13912345678"_s, false, u"沙马"_s, u"13912345678"_s, u"四川省"_s,
         u"凉山彝族自治州"_s, u"会理市"_s, u"城北街道1号"_s},
        {u"西藏自治区林芝市米林市米林镇2号 次仁 13912345678"_s, false, u"次仁"_s, u"13912345678"_s, u"西藏"_s,
         u"林芝市"_s, u"米林市"_s, u"米林镇2号"_s},
        // A name several regions share is kept as written, the rest left for the user; a street is no region.
        {u"朝阳区建国路1号 孙悦 13912345678"_s, false, u"孙悦"_s, u"13912345678"_s, u""_s, u""_s, u"朝阳区"_s,
         u"建国路1号"_s},
        {u"辽宁省铁西区兴华街5号 关山 13912345678"_s, false, u"关山"_s, u"13912345678"_s, u"辽宁省"_s, u""_s,
         u"铁西区"_s, u"兴华街5号"_s},
        {u"吉林省铁西区英雄大路8号 关山 13912345678"_s, false, u"关山"_s, u"13912345678"_s, u"吉林省"_s, u"四平市"_s,
         u"铁西区"_s, u"英雄大路8号"_s},
        {u"永和豆浆店 李明 13912345678"_s, false, u"李明"_s, u"13912345678"_s, u""_s, u""_s, u""_s, u"永和豆浆店"_s},
        {u"福建省厦门市思明区香港城3栋201 郑芳 13912345678"_s, false, u"郑芳"_s, u"13912345678"_s, u"福建省"_s,
         u"厦门市"_s, u"思明区"_s, u"香港城3栋201"_s},
        {u"香港城3栋201 郑芳 13912345678"_s, false, u"郑芳"_s, u"13912345678"_s, u""_s, u""_s, u""_s,
         u"香港城3栋201"_s},
        {u"河北大街5号 王强 13912345678"_s, false, u"王强"_s, u"13912345678"_s, u""_s, u""_s, u""_s, u"河北大街5号"_s},
        {u"上海街256号 天津市河北区 马丽 13912345678"_s, false, u"马丽"_s, u"13912345678"_s, u"天津"_s, u"天津市"_s,
         u"河北区"_s, u"上海街256号"_s},
        // Short city names before a district; a filler of the official list; a county of 海南 alone, its town
        // in the town box.
        {u"温州鹿城区五马街3号 钱程 13912345678"_s, false, u"钱程"_s, u"13912345678"_s, u"浙江省"_s, u"温州市"_s,
         u"鹿城区"_s, u"五马街3号"_s},
        {u"福州鼓楼区五四路9号 邓华 13912345678"_s, false, u"邓华"_s, u"13912345678"_s, u"福建省"_s, u"福州市"_s,
         u"鼓楼区"_s, u"五四路9号"_s},
        {u"湖北省省直辖县级行政区划仙桃市沔阳大道8号 蔡琴 13912345678"_s, false, u"蔡琴"_s, u"13912345678"_s,
         u"湖北省"_s, u"仙桃市"_s, u""_s, u"沔阳大道8号"_s},
        {u"澄迈县金江镇文化北路2号 符强 13912345678"_s, false, u"符强"_s, u"13912345678"_s, u"海南省"_s, u"澄迈县"_s,
         u"金江镇"_s, u"文化北路2号"_s},
        // Names with street words.
        {u"湖南省怀化市通道侗族自治县双江镇东街1号 杨柳 13912345678"_s, false, u"杨柳"_s, u"13912345678"_s, u"湖南省"_s,
         u"怀化市"_s, u"通道侗族自治县"_s, u"双江镇东街1号"_s},
        {u"云南省德宏傣族景颇族自治州芒市勇罕街6号 龚雪 13912345678"_s, false, u"龚雪"_s, u"13912345678"_s, u"云南省"_s,
         u"德宏傣族景颇族自治州"_s, u"芒市"_s, u"勇罕街6号"_s},
        {u"河南省商丘市梁园区凯旋路2号 谢娜 13912345678"_s, false, u"谢娜"_s, u"13912345678"_s, u"河南省"_s,
         u"商丘市"_s, u"梁园区"_s, u"凯旋路2号"_s},
        {u"黑龙江省大庆市让胡路区中央大街9号 曹阳 13912345678"_s, false, u"曹阳"_s, u"13912345678"_s, u"黑龙江省"_s,
         u"大庆市"_s, u"让胡路区"_s, u"中央大街9号"_s},
        // Numbers as people type them.
        {u"广西壮族自治区南宁市青秀区民族大道1号 韦东 139-0000-1111 邮编530000"_s, false, u"韦东"_s, u"13900001111"_s,
         u"广西"_s, u"南宁市"_s, u"青秀区"_s, u"民族大道1号"_s},
        {u"甘肃省兰州市城关区庆阳路5号 牛犇 13800138000转8021"_s, false, u"牛犇"_s, u"13800138000"_s, u"甘肃省"_s,
         u"兰州市"_s, u"城关区"_s, u"庆阳路5号"_s},
        // 含省市: the regions once, in order, then the street; a name before them is the contact.
        {u"吴丽睿 吉林长春市南关区人民大街5号 13912345678"_s, true, u"吴丽睿"_s, u"13912345678"_s, u"吉林"_s,
         u"长春市"_s, u"南关区"_s, u"吉林长春市南关区人民大街5号"_s},
        {u"内蒙古自治区包头市东河区巴彦塔拉大街3号 韩梅 13912345678"_s, true, u"韩梅"_s, u"13912345678"_s, u"内蒙古"_s,
         u"包头市"_s, u"东河区"_s, u"内蒙古包头市东河区巴彦塔拉大街3号"_s},
        {u"河北区金纬路12号 吴芳 13300005555"_s, true, u"吴芳"_s, u"13300005555"_s, u"天津"_s, u"天津市"_s, u"河北区"_s,
         u"天津市河北区金纬路12号"_s},
    };
    expectBoxes(cases);
}

// The shapes people paste from chat, shops and forms, from every shipped province, with 含省市 unticked and
// ticked: each field as a user expects it from the shipped table.
TEST_F(MatchAddrTest, RecognisesLoosePastesFromEveryShippedProvince)
{
    const std::vector<Paste> table = recognition_table::buildLoose(kPastes);
    QStringList provinces;
    for (const auto& row : recognition_table::shippedRegions())
        provinces << recognition_table::shortProvince(row.first);
    provinces.removeDuplicates();
    for (const QString& province : provinces) {
        ASSERT_TRUE(std::any_of(table.begin(), table.end(), [&](const Paste& p) { return p.province == province; }))
            << province.toStdString();
    }
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "含省市" : "without 含省市");
        R rec;
        rec.containProvinceCity = ticked;
        int province = 0, city = 0, town = 0, streetWhole = 0, every = 0;
        QStringList wrong;
        for (const Paste& p : table) {
            ASSERT_TRUE(rec.paste(p.text));
            const QString shownProvince = rec.text(R::Province), shownCity = rec.text(R::City);
            // With 含省市 the address is the regions once, in order, then the street; a municipality's
            // province is its city.
            const QString region = ticked ? (shownCity.startsWith(shownProvince) ? QString() : shownProvince)
                                                + shownCity + rec.text(R::Town)
                                          : QString();
            const bool p1 = recognition_table::shortProvince(shownProvince) == p.province;
            const bool c1 = shownCity == p.city, t1 = rec.text(R::Town) == p.town;
            const QString address = rec.text(R::Address);
            province += p1;
            city += c1;
            town += t1;
            streetWhole += address.contains(p.street);
            const bool all = p1 && c1 && t1 && address == region + p.street && rec.text(R::Name) == p.name
                             && rec.text(R::Handset) == p.mobile && (p.zip.isEmpty() || rec.text(R::Zipcode) == p.zip);
            every += all;
            if (!all)
                wrong << p.text + u" → "_s + rec.text(R::Name) + u" | "_s + rec.text(R::Handset) + u" | "_s
                             + shownProvince + u" | "_s + shownCity + u" | "_s + rec.text(R::Town) + u" | "_s + address
                             + u" | "_s + rec.text(R::Zipcode);
        }
        auto rate = [&](int n) { return 100.0 * n / double(table.size()); };
        std::printf("loose pastes %d%s: province %.1f%%, city %.1f%%, district %.1f%%, street whole %.1f%%, "
                    "every field %.1f%%\n",
                    int(table.size()), ticked ? " with 含省市" : "", rate(province), rate(city), rate(town),
                    rate(streetWhole), rate(every));
        EXPECT_GE(rate(province), 98.0);
        EXPECT_GE(rate(city), 96.0);
        EXPECT_GE(rate(town), 95.0);
        EXPECT_GE(rate(streetWhole), 90.0);
        EXPECT_GE(rate(every), 90.0) << wrong.mid(0, 12).join(u"\n"_s).toStdString();
        if (std::getenv("SHOW_WRONG"))
            std::printf("%s\n", qPrintable(wrong.join(u"\n"_s)));
    }
}

// The dialog's paste path, as a user pastes: the boxes it shows for rows people paste.
TEST_F(MatchAddrTest, TheDialogShowsTheWholeRegionOfALoosePaste)
{
    struct Row {
        QString text, province, city, town, handset, address;
    };
    const Row rows[] = {
        {u"河北区金纬路12号 吴芳 13300005555"_s, u"天津"_s, u"天津市"_s, u"河北区"_s, u"13300005555"_s,
         u"金纬路12号"_s},
        {u"重庆解放碑民族路101号 钟磊 13812345678"_s, u"重庆"_s, u"重庆市"_s, u""_s, u"13812345678"_s,
         u"解放碑民族路101号"_s},
        {u"吉林省长春市二道区迎宾路3号 白雪 13712345678"_s, u"吉林省"_s, u"长春市"_s, u"二道区"_s, u"13712345678"_s,
         u"迎宾路3号"_s},
        {u"上海市徐汇区漕溪北路88号 刘洋 139 0000 1111"_s, u"上海"_s, u"上海市"_s, u"徐汇区"_s, u"13900001111"_s,
         u"漕溪北路88号"_s},
        {u"罗湖区东门中路1011号 李伟 13800138000"_s, u"广东省"_s, u"深圳市"_s, u"罗湖区"_s, u"13800138000"_s,
         u"东门中路1011号"_s},
        {u"义乌市稠城街道工人西路8号 陈静 13912345678"_s, u"浙江省"_s, u"金华市"_s, u"义乌市"_s, u"13912345678"_s,
         u"稠城街道工人西路8号"_s},
        {u"江苏省昆山市前进中路1号 赵敏 13600002222"_s, u"江苏省"_s, u"苏州市"_s, u"昆山市"_s, u"13600002222"_s,
         u"前进中路1号"_s},
        {u"广东省惠来县惠城镇新华街6号 许晴 13877778888"_s, u"广东省"_s, u"揭阳市"_s, u"惠来县"_s, u"13877778888"_s,
         u"惠城镇新华街6号"_s},
        {u"浙江省温州市瑞安塘下镇罗凤街88号 卢海 13512345678"_s, u"浙江省"_s, u"温州市"_s, u"瑞安市"_s,
         u"13512345678"_s, u"塘下镇罗凤街88号"_s},
        // Last, for 含省市 below.
        {u"浙江省西湖区文三路90号 王磊 13700001111"_s, u"浙江省"_s, u"杭州市"_s, u"西湖区"_s, u"13700001111"_s,
         u"文三路90号"_s},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        TfrmMatchAddr* form = openWith(r.text);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->edtProvince->currentText(), r.province);
        EXPECT_EQ(form->edtCity->currentText(), r.city);
        EXPECT_EQ(form->edtTown->currentText(), r.town);
        EXPECT_EQ(form->edtHandset->currentText(), r.handset);
        EXPECT_EQ(form->edtAddress->currentText(), r.address);
    }
    // 含省市 ticked puts the regions in front once, the city the paste left out among them.
    click(frmMatchAddr->ckContainProviceCity);
    EXPECT_EQ(frmMatchAddr->edtAddress->currentText(), u"浙江省杭州市西湖区文三路90号"_s);
}

// Every shipped county: spelt out after its province and city; after its province, the city left out (the
// city found where the province has one county of that name); by its short name after its city (瑞安 of
// 瑞安市) where no province or city name starts with it and no other county of the city has it (伊宁 of 伊宁市
// and 伊宁县); alone, where no other region has its name.
TEST_F(MatchAddrTest, EveryShippedCountyIsFoundSpeltOutAndAlone)
{
    QHash<QString, QString> provinceOf;
    QStringList above; // the provinces' and cities' names
    for (const auto& [province, entry] : recognition_table::shippedRegions()) {
        provinceOf.insert(entry, province);
        above << province << entry;
    }
    const auto counties = recognition_table::shippedCounties();
    QHash<QString, int> sharing, sharingInProvince, shortInCity;
    for (const auto& [city, county] : counties) {
        ++sharing[county];
        ++sharingInProvince[provinceOf.value(city) + u'/' + county];
        ++shortInCity[city + u'/' + county.left(county.size() - 1)];
    }
    ASSERT_GT(counties.size(), 2700u);
    R rec;
    QStringList wrong;
    for (const auto& [city, county] : counties) {
        const QString province = provinceOf.value(city);
        ASSERT_FALSE(province.isEmpty()) << city.toStdString();
        const auto check = [&](const QString& text, const QString& p, const QString& c) {
            rec.paste(text);
            using recognition_table::shortProvince;
            if (shortProvince(rec.text(R::Province)) != shortProvince(p) || rec.text(R::City) != c || rec.text(R::Town) != county
                || rec.text(R::Address) != u"幸福路8号"_s || rec.text(R::Name) != u"王芳"_s)
                wrong << text + u" → "_s + rec.text(R::Province) + u" | "_s + rec.text(R::City) + u" | "_s
                             + rec.text(R::Town) + u" | "_s + rec.text(R::Address) + u" | "_s + rec.text(R::Name);
        };
        check(province + city + county + u"幸福路8号 王芳 13912345678"_s, province, city);
        check(u"王芳，13912345678，"_s + province + county + u"幸福路8号"_s, province,
              sharingInProvince.value(province + u'/' + county) == 1 ? city : QString());
        const QString s = county.left(county.size() - 1);
        if ((county.endsWith(u'市') || county.endsWith(u'县')) && s.size() >= 2 && !county.contains(u"自治"_s)
            && shortInCity.value(city + u'/' + s) == 1
            && std::none_of(above.begin(), above.end(), [&](const QString& n) { return n.startsWith(s); }))
            check(province + city + s + u"幸福路8号 王芳 13912345678"_s, province, city);
        if (sharing.value(county) == 1 && county.size() >= 3 && !provinceOf.contains(county))
            check(u"王芳 13912345678 "_s + county + u"幸福路8号"_s, province, city);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " e.g. " << wrong.mid(0, 20).join(u"\n"_s).toStdString();
}

} // namespace
