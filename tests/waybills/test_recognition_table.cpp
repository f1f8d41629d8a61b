// Pastes built from every shipped province and city, recognised through the dialog's paste path.
#include "MatchAddrFixture.h"
#include "RecognitionTable.h"

#include "waybills/AddressRecognizer.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using R = AddressRecognizer;
using recognition_table::Paste;

constexpr int kPastes = 2000;

struct Rates {
    int total = 0, province = 0, city = 0, town = 0, name = 0, streetWhole = 0, addressExact = 0;
    QStringList leaks; // an address holding the name, a label, a number, or missing part of the street
};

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
                "address exactly the street %.1f%%\n",
                r.total, rate(r.province), rate(r.city), rate(r.town), rate(r.name), rate(r.streetWhole),
                rate(r.addressExact));
    EXPECT_GE(rate(r.province), 97.0);
    EXPECT_GE(rate(r.city), 97.0);
    EXPECT_GE(rate(r.town), 97.0);
    EXPECT_TRUE(r.leaks.isEmpty()) << r.leaks.size() << " e.g. " << r.leaks.mid(0, 5).join(u"\n"_s).toStdString();
}

TEST_F(MatchAddrTest, WithContainProvinceCityTheAddressLeadsWithTheRegionOnly)
{
    const std::vector<Paste> table = recognition_table::build(400);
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
    EXPECT_LE(wrong.size(), int(table.size()) * 3 / 100) << wrong.mid(0, 5).join(u"\n"_s).toStdString();
    EXPECT_TRUE(withName.isEmpty()) << withName.mid(0, 5).join(u"\n"_s).toStdString();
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

} // namespace
