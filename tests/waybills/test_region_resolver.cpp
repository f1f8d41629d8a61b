#include "waybills/RegionResolver.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Case {
    QString text, province, city, town, rest; // rest: the text with the region taken out
};

// Each case found as it says; no province: nothing found. A district kept as written names no province.
template <size_t N>
void expectFound(const RegionResolver& table, const Case (&cases)[N])
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto found = table.find(c.text);
        if (c.province.isEmpty()) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->province, c.province == c.town ? QString() : c.province);
        EXPECT_EQ(found->city, c.city);
        EXPECT_EQ(found->town, c.town);
        EXPECT_EQ(QString(c.text).remove(found->start, found->end - found->start), c.rest);
    }
}

RegionResolver smallTable()
{
    return RegionResolver({
        {u"天津市"_s, u"河北区"_s},
        {u"天津市"_s, u"和平区"_s},
        {u"河北省"_s, u"石家庄市"_s},
        {u"青海省"_s, u"海南藏族自治州"_s},
        {u"海南省"_s, u"海口市"_s},
        {u"吉林省"_s, u"吉林市"_s},
        {u"广东省"_s, u"中山市"_s},
        {u"广东省"_s, u"广州市"_s},
        {u"新疆维吾尔自治区"_s, u"五家渠市"_s},
        {u"内蒙古自治区"_s, u"鄂尔多斯市"_s},
        {u"山东省"_s, u"菏泽市"_s},
        {u"香港特别行政区"_s, u"湾仔区"_s},
    });
}

TEST(RegionResolverTest, FindsTheRegionByTheShippedNames)
{
    const Case cases[] = {
        {u"天津市 河北区 学府中路1号"_s, u"天津"_s, u"天津市"_s, u"河北区"_s, u" 学府中路1号"_s},
        {u"天津天津市和平区南京路"_s, u"天津"_s, u"天津市"_s, u"和平区"_s, u"南京路"_s},
        {u"青海省 海南藏族自治州 共和县 西宁路"_s, u"青海省"_s, u"海南藏族自治州"_s, u"共和县"_s, u" 西宁路"_s},
        {u"山东省菏泽市中区"_s, u"山东省"_s, u"菏泽市"_s, u"市中区"_s, u""_s},
        {u"吉林省吉林市船营区"_s, u"吉林省"_s, u"吉林市"_s, u"船营区"_s, u""_s},
        // The normalised spelling of Xinjiang; a county-level city, then no district.
        {u"新疆维吾尔族自治区五家渠市胜利大道5号"_s, u"新疆维吾尔族自治区"_s, u"五家渠市"_s, u""_s, u"胜利大道5号"_s},
        // Glued after a name; the city without its 市.
        {u"林佳广东广州天河区体育路"_s, u"广东"_s, u"广州市"_s, u"天河区"_s, u"林佳体育路"_s},
        // A road named after a city is not the city; the province then stands alone and is not taken.
        {u"广东省 中山路12号"_s, u""_s, u""_s, u""_s, u""_s},
        // No province written: the prefecture names it.
        {u"王五 菏泽市 成武县 红旗中路294号"_s, u"山东省"_s, u"菏泽市"_s, u"成武县"_s, u"王五  红旗中路294号"_s},
        // A form's lines: the labels between the parts go with the region.
        {u"省:山东省\r\n市:菏泽市\r\n地址: 成武县红旗中路"_s, u"山东省"_s, u"菏泽市"_s, u"成武县"_s, u"省:红旗中路"_s},
        // A prefecture inside a word or a road names nothing.
        {u"王五 中山市场路"_s, u""_s, u""_s, u""_s, u""_s},
        // A county-level city the table does not list is the province's district; with a district after
        // it, a city the table lacks is left to the pattern search.
        {u"广东省 云海市 中山市场路"_s, u"广东省"_s, u""_s, u"云海市"_s, u" 中山市场路"_s},
        {u"广东省 云海市 青石区 中山路"_s, u""_s, u""_s, u""_s, u""_s},
        {u"王五菏泽市成武县"_s, u""_s, u""_s, u""_s, u""_s},
        // Banners only where there are banners; 市场 and 城市 are not cities; 小区 is not a district.
        {u"内蒙古 鄂尔多斯市 达拉特旗 红旗路"_s, u"内蒙古"_s, u"鄂尔多斯市"_s, u"达拉特旗"_s, u" 红旗路"_s},
        {u"山东省 菏泽市 红旗中路294号"_s, u"山东省"_s, u"菏泽市"_s, u""_s, u" 红旗中路294号"_s},
        {u"山东省 菏泽市 农贸市场3号"_s, u"山东省"_s, u"菏泽市"_s, u""_s, u" 农贸市场3号"_s},
        {u"山东省 菏泽市 城市花园5栋"_s, u"山东省"_s, u"菏泽市"_s, u""_s, u" 城市花园5栋"_s},
        {u"山东省 菏泽市 阳光小区3栋"_s, u"山东省"_s, u"菏泽市"_s, u""_s, u" 阳光小区3栋"_s},
        {u"山东省 菏泽市 新镇路3号"_s, u"山东省"_s, u"菏泽市"_s, u""_s, u" 新镇路3号"_s},
        {u"香港特别行政区 湾仔区 告士打道5号"_s, u"香港特别行政区"_s, u""_s, u"湾仔区"_s, u" 告士打道5号"_s},
        // A municipality's district alone names it; one that other cities share is kept as written.
        {u"河北区金纬路12号"_s, u"天津"_s, u"天津市"_s, u"河北区"_s, u"金纬路12号"_s},
        {u"吴芳 和平区南京路1号"_s, u"和平区"_s, u""_s, u"和平区"_s, u"吴芳 南京路1号"_s},
        // The official list's fillers leave with the region.
        {u"天津市市辖区河北区金纬路"_s, u"天津"_s, u"天津市"_s, u"河北区"_s, u"金纬路"_s},
        {u"河北省石家庄市市辖区长安区中山路"_s, u"河北省"_s, u"石家庄市"_s, u"长安区"_s, u"中山路"_s},
        // A province and a district the table lists under no city; a short city name before its district.
        {u"山东省历下区泉城路"_s, u"山东省"_s, u""_s, u"历下区"_s, u"泉城路"_s},
        {u"石家庄长安区中山路"_s, u"河北省"_s, u"石家庄市"_s, u"长安区"_s, u"中山路"_s},
        // The province's name begins a city's: 吉林市 alone.
        {u"吉林市船营区解放路"_s, u"吉林省"_s, u"吉林市"_s, u"船营区"_s, u"解放路"_s},
        // Names with street words; a short county glued to its town is not taken.
        {u"吉林省吉林市二道江区通化路"_s, u"吉林省"_s, u"吉林市"_s, u"二道江区"_s, u"通化路"_s},
        {u"河北省石家庄市瑞安塘下镇罗凤街"_s, u"河北省"_s, u"石家庄市"_s, u""_s, u"瑞安塘下镇罗凤街"_s},
    };
    expectFound(smallTable(), cases);
}

// A region written at any level by the counties of the table: its parents where one county has the name.
TEST(RegionResolverTest, FindsACountyAtAnyLevel)
{
    const RegionResolver table(
        {{u"湖南省"_s, u"长沙市"_s}, {u"河南省"_s, u"安阳市"_s}, {u"浙江省"_s, u"温州市"_s}, {u"浙江省"_s, u"杭州市"_s},
         {u"江西省"_s, u"南昌市"_s}, {u"辽宁省"_s, u"沈阳市"_s}, {u"辽宁省"_s, u"鞍山市"_s}, {u"山西省"_s, u"临汾市"_s},
         {u"吉林省"_s, u"长春市"_s}, {u"北京市"_s, u"朝阳区"_s}},
        {{u"长沙市"_s, u"长沙县"_s}, {u"长沙市"_s, u"岳麓区"_s}, {u"安阳市"_s, u"安阳县"_s}, {u"温州市"_s, u"瑞安市"_s},
         {u"温州市"_s, u"鹿城区"_s}, {u"杭州市"_s, u"西湖区"_s}, {u"南昌市"_s, u"西湖区"_s}, {u"沈阳市"_s, u"铁西区"_s},
         {u"鞍山市"_s, u"铁西区"_s}, {u"鞍山市"_s, u"海城市"_s}, {u"临汾市"_s, u"永和县"_s}, {u"长春市"_s, u"朝阳区"_s}});
    const Case cases[] = {
        // After its province, its city left out; alone; a short city name before it.
        {u"湖南省长沙县星沙镇"_s, u"湖南省"_s, u"长沙市"_s, u"长沙县"_s, u"星沙镇"_s},
        {u"长沙县星沙镇"_s, u"湖南省"_s, u"长沙市"_s, u"长沙县"_s, u"星沙镇"_s},
        {u"长沙岳麓区麓山路"_s, u"湖南省"_s, u"长沙市"_s, u"岳麓区"_s, u"麓山路"_s},
        {u"浙江省西湖区文三路"_s, u"浙江省"_s, u"杭州市"_s, u"西湖区"_s, u"文三路"_s},
        // A short county name: after its city, alone before its town; not where a street, or its city's
        // name, goes on.
        {u"浙江省温州市瑞安塘下镇罗凤街"_s, u"浙江省"_s, u"温州市"_s, u"瑞安市"_s, u"塘下镇罗凤街"_s},
        {u"瑞安塘下镇罗凤街"_s, u"浙江省"_s, u"温州市"_s, u"瑞安市"_s, u"塘下镇罗凤街"_s},
        {u"浙江省温州市瑞安大道5号"_s, u"浙江省"_s, u"温州市"_s, u""_s, u"瑞安大道5号"_s},
        {u"河南省安阳市安阳县白璧镇"_s, u"河南省"_s, u"安阳市"_s, u"安阳县"_s, u"白璧镇"_s},
        {u"河南省安阳市安阳高新区"_s, u"河南省"_s, u"安阳市"_s, u"安阳高新区"_s, u""_s},
        {u"瑞安路5号"_s, u""_s, u""_s, u""_s, u""_s},
        {u"永和豆浆店"_s, u""_s, u""_s, u""_s, u""_s},
        // A name several counties share: kept as written, the city left for the user.
        {u"西湖区文三路"_s, u"西湖区"_s, u""_s, u"西湖区"_s, u"文三路"_s},
        {u"辽宁省铁西区兴华街"_s, u"辽宁省"_s, u""_s, u"铁西区"_s, u"兴华街"_s},
        {u"朝阳区建国路"_s, u"朝阳区"_s, u""_s, u"朝阳区"_s, u"建国路"_s},
        // A market named after a county is not the county.
        {u"辽宁省海城市场路"_s, u""_s, u""_s, u""_s, u""_s},
    };
    expectFound(table, cases);
}

TEST(RegionResolverTest, AnEmptyTableFindsNothing)
{
    const RegionResolver none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.find(u"广东省广州市天河区"_s).has_value());
}

} // namespace
