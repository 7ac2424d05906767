/*
 * Parses enum members from UTF-16 text through name tables, with and without regard to case. Lane
 * gets its table from an EnumNames specialization, whereas Weather has none and passes its table
 * with each call. On success the output is overwritten, and on failure it keeps its earlier value.
 */
#include <gtest/gtest.h>

#include "util/util.h"

namespace {

enum class Lane { Left, Middle, Right };

// Parsed only through an explicit table.
enum class Weather { Sunny, Rainy };
constexpr EnumEntry<Weather> k_weatherNames[] = {{"Sunny", Weather::Sunny}, {"Rainy", Weather::Rainy}};

}  // namespace

// Sits outside the unnamed namespace because a specialization must be declared in a namespace
// enclosing its template, and before the first use that needs it.
template <>
struct EnumNames<Lane> {
    static constexpr EnumEntry<Lane> entries[] = {{"Left", Lane::Left},
                                                  {"Middle", Lane::Middle},
                                                  {"Right", Lane::Right}};
};

TEST(UtilTryParseEnum, MatchesWholeNamesWithTheRequestedCaseSensitivity) {
    struct Case {
        const char16_t* text;
        bool caseSensitive;
        bool parsed;
        Lane expected;
    };
    const Case cases[] = {
        {u"Middle", true, true, Lane::Middle},  {u"Right", false, true, Lane::Right},
        {u"middle", false, true, Lane::Middle}, {u"LEFT", false, true, Lane::Left},
        {u"middle", true, false, Lane::Left},   {u"Mid", false, false, Lane::Left},
        {u"Middle ", true, false, Lane::Left},  {u"", false, false, Lane::Left},
        {u"1", false, false, Lane::Left},       {u"L\u00E9ft", false, false, Lane::Left},
    };
    for (const Case& c : cases) {
        // Failing rows expect Left because that is the value stored here beforehand, not because
        // anything was parsed.
        Lane value = Lane::Left;
        EXPECT_EQ(Util::TryParseEnum(c.text, c.caseSensitive, value), c.parsed);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(UtilTryParseEnum, FailureLeavesTheStoredValueAlone) {
    Lane value = Lane::Right;
    EXPECT_FALSE(Util::TryParseEnum(u"Centre", false, value));
    EXPECT_EQ(value, Lane::Right);
}

TEST(UtilTryParseEnum, TakesAnExplicitTableForEnumsWithoutNames) {
    Weather value = Weather::Sunny;
    EXPECT_TRUE(Util::TryParseEnum(u"rainy", false, value, k_weatherNames));
    EXPECT_EQ(value, Weather::Rainy);
    // Fails on case alone. Rainy, stored by the earlier successful call, must survive.
    EXPECT_FALSE(Util::TryParseEnum(u"sunny", true, value, k_weatherNames));
    EXPECT_EQ(value, Weather::Rainy);
}
