/*
 * Checks how a TimeSpan breaks down into days, hours, minutes and seconds, and how Util turns
 * those components into short, medium and long display text. The component tests come first
 * because the text depends on them: a span is normalised on the way in, so 25 hours reach the
 * formatters as one day and one hour. Percent text is covered at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/time_span.h"
#include "util/util.h"

TEST(TimeSpan, SplitsWholeSecondsIntoComponents) {
    struct Case {
        TimeSpan span;
        int64_t days;
        int hours, minutes, seconds;
        const char* what;
    };
    // One number means seconds, four mean days, hours, minutes and seconds. 90061 is 86400 + 3600
    // + 60 + 1, so each component reads 1. Negative spans truncate toward zero: -90 is -1 minute
    // and -30 seconds, not -2 minutes and 30.
    const Case cases[] = {
        {TimeSpan(90061.7), 1, 1, 1, 1, "fractions dropped from the components"},
        {TimeSpan(0, 0, 90, 0), 0, 1, 30, 0, "components outside their range carry over"},
        {TimeSpan(3, 25, 0, 59), 4, 1, 0, 59, "hours carry into days"},
        {TimeSpan(-90.0), 0, 0, -1, -30, "negative spans have no positive component"},
        {TimeSpan(-90061.0), -1, -1, -1, -1, "negative with days"},
        {TimeSpan(-0.5), 0, 0, 0, 0, "less than a second either way"},
        {TimeSpan(std::nan("")), 0, 0, 0, 0, "a non-number reads as zero"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.span.Days(), c.days) << c.what;
        EXPECT_EQ(c.span.Hours(), c.hours) << c.what;
        EXPECT_EQ(c.span.Minutes(), c.minutes) << c.what;
        EXPECT_EQ(c.span.Seconds(), c.seconds) << c.what;
    }
    // The total keeps the fraction that the components drop.
    EXPECT_DOUBLE_EQ(TimeSpan(90061.7).TotalSeconds(), 90061.7);
    EXPECT_DOUBLE_EQ(TimeSpan(1, 2, 3, 4).TotalSeconds(), 93784.0);
    EXPECT_EQ(TimeSpan::FromSeconds(61.0), TimeSpan(0, 0, 1, 1));
}

TEST(UtilDisplayTimeSpan, ShortShowsHoursOnlyWhenThereAreSome) {
    struct Case {
        TimeSpan span;
        const char* expected;
    };
    // 25 hours print as 01:00:00 because 24 of them have moved into the days, which this form
    // leaves out.
    const Case cases[] = {
        {TimeSpan(0, 0, 5, 9), "05:09"},     {TimeSpan(0, 1, 5, 9), "01:05:09"},
        {TimeSpan(1, 0, 5, 0), "05:00"},  // days are not shown
        {TimeSpan(0, 25, 0, 0), "01:00:00"}, {TimeSpan(0.0), "00:00"},
        {TimeSpan(0, 0, 59, 59), "59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::GetDisplayTimeSpanShort(c.span), c.expected);
    }
}

TEST(UtilDisplayTimeSpan, MediumDropsZeroHoursAndMinutesButAlwaysShowsSeconds) {
    struct Case {
        TimeSpan span;
        const char* expected;
    };
    // Zero hours and minutes are dropped independently, so 1 hour 3 seconds skips the minutes in
    // the middle.
    const Case cases[] = {
        {TimeSpan(0.0), "00S"},
        {TimeSpan(7.0), "07S"},
        {TimeSpan(0, 1, 2, 3), "01H 02M 03S"},
        {TimeSpan(0, 1, 0, 3), "01H 03S"},
        {TimeSpan(2, 0, 4, 0), "04M 00S"},  // days are not shown
        {TimeSpan(0, 0, 0, 59), "59S"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::GetDisplayTimeSpanMedium(c.span), c.expected);
    }
}

TEST(UtilDisplayTimeSpan, LongNamesTheLargestUnitWithTheNextOne) {
    struct Case {
        TimeSpan span;
        const char* expected;
    };
    // Two units at most are shown and smaller ones are cut, not rounded: 5:12:30 stays at 12
    // minutes. The plural starts at 2, so zero reads "0 Sec" or "0 Hour".
    const Case cases[] = {
        {TimeSpan(0.0), "0 Sec"},
        {TimeSpan(1.0), "1 Sec"},
        {TimeSpan(45.0), "45 Secs"},
        {TimeSpan(60.0), "1 Min 0 Sec"},
        {TimeSpan(61.0), "1 Min 1 Sec"},
        {TimeSpan(0, 0, 3, 2), "3 Mins 2 Secs"},
        {TimeSpan(0, 5, 12, 30), "5 Hours 12 Mins"},
        {TimeSpan(0, 1, 0, 59), "1 Hour 0 Min"},
        {TimeSpan(1, 0, 0, 0), "1 Day 0 Hour"},
        {TimeSpan(2, 3, 0, 0), "2 Days 3 Hours"},
        {TimeSpan(400, 23, 59, 59), "400 Days 23 Hours"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::GetDisplayTimeSpanLong(c.span), c.expected);
    }
}

TEST(UtilDisplayTimeSpan, NegativeSpansPadAfterTheSign) {
    // -69 seconds splits into -1 minute and -9 seconds; each part carries its own sign and is
    // still padded to two digits.
    EXPECT_EQ(Util::GetDisplayTimeSpanShort(TimeSpan(-69.0)), "-01:-09");
    EXPECT_EQ(Util::GetDisplayTimeSpanMedium(TimeSpan(-5.0)), "-05S");
    EXPECT_EQ(Util::GetDisplayTimeSpanLong(TimeSpan(-65.0)), "-5 Sec");
}

TEST(UtilPercent, FloorsTheHundredfoldValue) {
    struct Case {
        float percent;
        const char* expected;
    };
    // Flooring goes downward, not toward zero: -0.001 becomes -0.1 and then -1%. A non-number has
    // no floor to print and reads as 0%.
    const Case cases[] = {
        {0.256f, "25%"},  {1.0f, "100%"}, {0.999f, "99%"},       {0.0f, "0%"},
        {-0.001f, "-1%"}, {1.5f, "150%"}, {std::nanf(""), "0%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::ToPercentString(c.percent), c.expected) << "percent=" << c.percent;
    }
}
