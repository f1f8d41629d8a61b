#include "core/DesignValues.h"

#include <gtest/gtest.h>

namespace {

using DesignValues::Range;

TEST(DesignValues, TypedNumbersAreClampedAndTextsThatAreNoNumberRefused)
{
    const Range srcH{10, 120, false}, ctlX{0, 5000, true};
    struct Case {
        const char* text;
        Range range;
        std::optional<QVariant> expected;
    } cases[] = {
        {"60", srcH, QVariant(60LL)},    {"150", srcH, QVariant(120LL)}, {"3", srcH, QVariant(10LL)},
        {"", srcH, std::nullopt},        {".", srcH, std::nullopt},      {"1.5", srcH, std::nullopt},
        {"1.2.3", ctlX, std::nullopt},   {".", ctlX, std::nullopt},      {"12a", ctlX, std::nullopt},
        {"-5", ctlX, std::nullopt},      {"123.5", ctlX, QVariant(123.5)}, {"123.", ctlX, QVariant(123LL)},
        {".5", ctlX, QVariant(0.5)},     {"9999", ctlX, QVariant(5000LL)},
    };
    for (const Case& c : cases) {
        const auto got = DesignValues::typedNumber(QString::fromUtf8(c.text), c.range);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got)
            EXPECT_EQ(*got, *c.expected) << c.text;
    }
}

TEST(DesignValues, ALoadedValueIsSavedAsStoredUntilTheUserEditsIt)
{
    const Range srcH{10, 120, false};
    EXPECT_EQ(DesignValues::savedValue(QVariant(150), false, QStringLiteral("150"), srcH), QVariant(150));
    // Whatever the box shows, an untouched editor writes back what was loaded.
    EXPECT_EQ(DesignValues::savedValue(QVariant(QStringLiteral("abc")), false, QStringLiteral("1.2.3"), srcH),
              QVariant(QStringLiteral("abc")));
    EXPECT_EQ(DesignValues::savedValue(QVariant(150), true, QStringLiteral("150"), srcH), QVariant(120LL));
    EXPECT_FALSE(DesignValues::savedValue(QVariant(150), true, QStringLiteral("."), srcH).has_value());
}

TEST(DesignValues, PositionsShowOneDecimalPlace)
{
    EXPECT_EQ(DesignValues::positionText(QVariant(120)), "120");
    EXPECT_EQ(DesignValues::positionText(QVariant(120.46)), "120.5");
    EXPECT_EQ(DesignValues::positionText(QVariant(120.04)), "120");
    EXPECT_EQ(DesignValues::positionText(QVariant()), "0");
}

} // namespace
