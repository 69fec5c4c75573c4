// Time texts, aspect texts, rounding and number texts.
#include "core/DVDTypes.h"
#include "core/Numbers.h"
#include "core/TimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <QLocale>

using namespace quavix::core;

TEST(TimeText, TextToMicroseconds) {
    struct Case {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"00:00:00", 0},
        {"00:00:01", 1000000},
        {"01:02:03", 3723000000},
        {"00:00:01.5", 1500000},
        {"00:01:30.25", 90250000},
        {"100:00:00", 360000000000},     // hours are not limited
        {"00:00:00.0000005", 0},         // half a microsecond rounds to even
        {"00:00:00.0000015", 2},         // 1.5 µs rounds to even 2
        {"0:0:1", -1},                   // shorter than 8 characters
        {"00:00", -1},                   // two fields
        {"00:00:00:00", -1},             // four fields
        {"aa:00:00", -1},                // not a number
        {"00:00:1x.0", -1},
        {"", -1},
        {"0099999999999999999999999999999999999999999999999999999999999:00:00", -1}, // no fit
        {"00:-99999999999999:00", -1},
        {"1e300:00:00", -1},
        {"00:00:5e12", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeTextToMicroseconds(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(TimeText, MicrosecondsToText) {
    struct Case {
        int64_t us;
        const char* expected;
    } cases[] = {
        {0, "00:00:00"},
        {999999, "00:00:00"}, // truncated, not rounded
        {1000000, "00:00:01"},
        {3723000000, "01:02:03"},
        {90061000000, "25:01:01"}, // past a day
        {360000000000, "100:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MicrosecondsToTimeText(c.us), QString::fromUtf8(c.expected)) << c.us;
}

TEST(TimeText, RoundTripsWholeSeconds) {
    for (int64_t s : {0LL, 59LL, 3599LL, 86399LL, 360000LL}) {
        const int64_t us = s * 1000000;
        EXPECT_EQ(TimeTextToMicroseconds(MicrosecondsToTimeText(us)), us);
    }
}

TEST(DVDAspectText, NamesTheTwoAspectsAndNothingElse) {
    EXPECT_EQ(DVDAspectText(daTV), "TV(4:3)");
    EXPECT_EQ(DVDAspectText(daHDTV), "HDTV(16:9)");
    EXPECT_EQ(DVDAspectText(kFileTaskAspect), "Unknown");
    EXPECT_EQ(DVDAspectText(static_cast<TDVDAspect>(2)), "Unknown");
    EXPECT_EQ(DVDAspectText(static_cast<TDVDAspect>(-1)), "Unknown");
}

TEST(Numbers, RoundHalfEven) {
    struct Case {
        double v;
        int64_t expected;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},     {3.5, 4},   {-0.5, 0},
                 {-1.5, -2}, {-2.5, -2}, {2.4999, 2},  {2.5001, 3}, {7.0, 7},
                 {-7.2, -7}, {1e12 + 0.5, 1000000000000},
                 // Beyond the 64-bit range the result saturates; NaN gives 0.
                 {3.6e71, INT64_MAX}, {-1e300, INT64_MIN}, {9.3e18, INT64_MAX},
                 {std::numeric_limits<double>::infinity(), INT64_MAX},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;
}

TEST(Numbers, MakeEven) {
    struct Case {
        int v, expected;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {719, 718}, {720, 720}, {-3, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(MakeEven(c.v), c.expected) << c.v;
}

TEST(Numbers, TextsUseAPointInEveryLocale) {
    // The suite also runs under a decimal-comma locale; these must not change there.
    EXPECT_EQ(FormatNumber(1.5, 2), "1.50");
    EXPECT_EQ(FormatNumber(1234567.891, 1), "1234567.9");
    EXPECT_EQ(FormatNumber(-0.26, 1), "-0.3");
    EXPECT_EQ(FormatReal(29.97), "29.97");
    EXPECT_EQ(FormatReal(23.976), "23.976");
    EXPECT_EQ(FormatReal(25), "25");
    EXPECT_EQ(FormatReal(0.1 + 0.2), "0.30000000000000004");
    bool ok = false;
    EXPECT_DOUBLE_EQ(ParseReal("29.97", &ok), 29.97);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(ParseReal("29,97", &ok), 29.97);
    EXPECT_TRUE(ok);
    ParseReal("fast", &ok);
    EXPECT_FALSE(ok);
}

TEST(Numbers, DecimalCommaLocaleIsReallyActiveWhenAsked) {
    // Guards the suite itself: under the comma run the default locale must write commas,
    // or the run above proves nothing.
    if (qEnvironmentVariableIsSet("QUAVIX_TEST_LOCALE")) {
        EXPECT_EQ(QLocale().decimalPoint(), ",");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        EXPECT_STREQ(buf, "1,5");
    } else {
        EXPECT_EQ(QLocale().decimalPoint(), ".");
    }
}
