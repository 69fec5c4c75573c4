// The settings lists filled from a profile, the entries sought for a task's values, and the
// rules that turn each list text back into a task field.
#include "profiles/SettingsLists.h"
#include "OutputSettingsTestSupport.h"
#include "profiles/SettingsFieldUpdates.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using core::TDVDItem;

// SplitItems cuts only at commas. Spaces inside an item and a leading space survive, an empty text
// gives no items at all, and a trailing comma adds one empty item.
TEST(SettingsLists, SplitsAtCommasOnlyAndKeepsBlanks) {
    EXPECT_EQ(SplitItems(QStringLiteral("a b, c,d")), QStringList({"a b", " c", "d"}));
    EXPECT_TRUE(SplitItems(QString()).isEmpty());
    EXPECT_EQ(SplitItems(QStringLiteral("x,")), QStringList({"x", ""}));
}

// Each builder spells a task value exactly as the profile lists do, so a fill can find the
// matching entry by its text.
TEST(SettingsLists, EntriesSoughtForTaskValues) {
    EXPECT_EQ(ResolutionEntry(1280, 720), "1280*720");
    EXPECT_EQ(ResolutionEntry(-1, -1), "-1*-1");
    EXPECT_EQ(VideoBitrateEntry(2'000'000), "2000 kbps");
    // A negative video rate reads as 0 kbps rather than a negative figure.
    EXPECT_EQ(VideoBitrateEntry(1'999'999), "1999 kbps"); // integer division
    EXPECT_EQ(VideoBitrateEntry(-1), "0 kbps");
    EXPECT_EQ(FrameRateEntry(29.97), "29.97 fps");
    EXPECT_EQ(FrameRateEntry(25), "25 fps");
    EXPECT_EQ(FrameRateEntry(23.976), "23.976 fps");
    // Audio rates keep their fraction: 7950 / 1000 = 7.95, where video rates are truncated to
    // whole kbps.
    EXPECT_EQ(AudioBitrateEntry(128000), "128 kbps");
    EXPECT_EQ(AudioBitrateEntry(7950), "7.95 kbps");
    EXPECT_EQ(SampleRateEntry(44100), "44100 Hz");
    // Only 1, 2 and 6 channels get a suffix. Any other count, such as 4, is the bare number.
    EXPECT_EQ(ChannelsEntry(1), "1 チャンネルモノラル");
    EXPECT_EQ(ChannelsEntry(2), "2 チャンネルステレオ");
    EXPECT_EQ(ChannelsEntry(6), "6 チャンネル");
    EXPECT_EQ(ChannelsEntry(4), "4");
}

// The fill takes profile 0's lists and selects, in each one, the entry whose text equals the
// task's value. When no entry matches, as with 3 channels, index 0 is selected.
TEST(SettingsLists, FillShowsTheTasksValuesOrTheFirstEntry) {
    ProfileState profiles = SettingsProfiles();
    profiles::OutputSettingsState s;
    TDVDItem t;
    t.Width = 1280;
    t.Height = 720;
    t.Video_Bitrate = 2'000'000;
    t.Frame_Rate = 29.97;
    t.Audio_Bitrate = 7950;
    t.Sample_Rate = 48000;
    t.Channels = 3; // not offered: first entry
    t.VideoEncoder = QStringLiteral("h265");
    t.AudioEncoder = QStringLiteral("aac");
    bool filling = false;
    // The fill returns true for a profile that exists, and the flag ends as it began.
    ASSERT_TRUE(FillSettingsLists(profiles, 0, t, s, filling));
    EXPECT_FALSE(filling);
    EXPECT_EQ(s.Video_size1.Items.size(), 4);
    EXPECT_EQ(s.Video_size1.Text(), "1280*720");
    EXPECT_EQ(s.video_quality1.Text(), "2000 kbps");
    EXPECT_EQ(s.Video_FrameRate.Text(), "29.97 fps");
    EXPECT_EQ(s.Video_Encoder.Text(), "h265");
    EXPECT_EQ(s.audio_quality1.Text(), "7.95 kbps");
    EXPECT_EQ(s.Audio_SampleRate.Text(), "48000 Hz");
    EXPECT_EQ(s.Channels.ItemIndex, 0);
    EXPECT_EQ(s.Audio_Encoder.Text(), "aac");
    EXPECT_EQ(s.NormText(), "NTSC");
}

// Profile 1 holds empty encoder lists. The fill writes "-1" and "Default" back into that catalogue
// entry and sets both task encoders to "-1". A default task shows the size 0*0.
TEST(SettingsLists, EmptyEncoderListsAndEncodersBecomeAutomatic) {
    ProfileState profiles = SettingsProfiles();
    profiles::OutputSettingsState s;
    TDVDItem t;
    bool filling = false;
    ASSERT_TRUE(FillSettingsLists(profiles, 1, t, s, filling));
    // Stored back into the catalogue and the task.
    EXPECT_EQ(profiles.Formats[1].VideoEnclist, "-1");
    EXPECT_EQ(profiles.Formats[1].AudioEnclist, "Default");
    EXPECT_EQ(t.VideoEncoder, "-1");
    EXPECT_EQ(t.AudioEncoder, "-1");
    EXPECT_EQ(s.Video_Encoder.Items, QStringList({"-1"}));
    EXPECT_EQ(s.Audio_Encoder.Items, QStringList({"Default"}));
    EXPECT_EQ(s.Audio_Encoder.ItemIndex, 0);
    EXPECT_EQ(s.Video_size1.Text(), "0*0");
    EXPECT_EQ(s.NormText(), "オート");
}

// An empty list leaves no items and index -1 rather than a selection. Profile indices outside the
// catalogue, both 7 and -1, return false and leave the lists and the flag untouched.
TEST(SettingsLists, EmptyItemListShowsNothingAndBadProfileChangesNothing) {
    ProfileState profiles = SettingsProfiles();
    profiles.Formats[0].FrameRate.clear();
    profiles::OutputSettingsState s;
    TDVDItem t;
    bool filling = false;
    ASSERT_TRUE(FillSettingsLists(profiles, 0, t, s, filling));
    EXPECT_TRUE(s.Video_FrameRate.Items.isEmpty());
    EXPECT_EQ(s.Video_FrameRate.ItemIndex, -1);

    const QStringList before = s.Video_size1.Items;
    filling = true; // a fill inside another keeps the outer flag
    EXPECT_FALSE(FillSettingsLists(profiles, 7, t, s, filling));
    EXPECT_FALSE(FillSettingsLists(profiles, -1, t, s, filling));
    EXPECT_TRUE(filling);
    EXPECT_EQ(s.Video_size1.Items, before);
}

// One row per text: what is given to UpdateResolution, whether related tasks are merged, and the
// width and height expected afterwards.
struct ResolutionCase {
    const char* text;
    bool mergeRelated;
    int width;
    int height;
};

class ResolutionText : public ::testing::TestWithParam<ResolutionCase> {};

// The task starts with a source size of 1920x1080 and a current size of 640x360, so each row shows
// which of the three sizes wins.
TEST_P(ResolutionText, SetsTheFrameSize) {
    const ResolutionCase& c = GetParam();
    TDVDItem t;
    t.S_WIDTH = 1920;
    t.S_HEIGHT = 1080;
    t.Width = 640;
    t.Height = 360;
    UpdateResolution(t, QString::fromUtf8(c.text), c.mergeRelated);
    EXPECT_EQ(t.Width, c.width);
    EXPECT_EQ(t.Height, c.height);
}

// A W*H text sets both sides, but each half that is not a number keeps its old side: abc*720 gives
// 640x720. A text without *, such as 1280x720, changes nothing. キープオリジナル and スマートフィット take the
// source size, except under a merge, where the current size stays.
INSTANTIATE_TEST_SUITE_P(Texts, ResolutionText,
                         ::testing::Values(ResolutionCase{"1280*720", false, 1280, 720},
                                           ResolutionCase{"1280*720", true, 1280, 720},
                                           ResolutionCase{"キープオリジナル", false, 1920, 1080},
                                           ResolutionCase{"スマートフィット", false, 1920, 1080},
                                           ResolutionCase{"キープオリジナル", true, 640,
                                                          360}, // a merge keeps its size
                                           ResolutionCase{"abc*720", false, 640, 720},
                                           ResolutionCase{"1280*x", false, 1280, 360},
                                           ResolutionCase{"0*0", false, 0, 0},
                                           ResolutionCase{"1280x720", false, 640, 360}));

// The prior field value is held as a double and cast to each parser's own type in its call.
struct NumberCase {
    const char* text;
    double old;
    double expected;
};

// The macro builds one parameterised suite per parser. Call is expanded where text and c are in
// scope, and its result is widened to double so one row type serves both the integer and the
// floating parsers.
#define NUMBER_SUITE(Suite, Call)                                                                  \
    class Suite : public ::testing::TestWithParam<NumberCase> {};                                  \
    TEST_P(Suite, ReadsTheTextOrKeepsTheOldValue) {                                                \
        const NumberCase& c = GetParam();                                                          \
        const QString text = QString::fromUtf8(c.text);                                            \
        EXPECT_DOUBLE_EQ(double(Call), c.expected) << c.text;                                      \
    }

// The leading number is read as kbps and multiplied by 1000, so 800 gives 800000, and スマートフィット
// gives -1. With no number, the old rate is kept but rounded down to whole kbps: 1234567 gives
// 1234000. A fractional kbps such as 2.5 keeps the old value exactly.
NUMBER_SUITE(VideoBitrateText, VideoBitrateFromText(text, int64_t(c.old)))
INSTANTIATE_TEST_SUITE_P(Texts, VideoBitrateText,
                         ::testing::Values(NumberCase{"2000 kbps", 0, 2'000'000},
                                           NumberCase{"スマートフィット", 500'000, -1},
                                           NumberCase{"fast", 1'234'567, 1'234'000},
                                           NumberCase{"2.5 kbps", 3'000'000, 3'000'000},
                                           NumberCase{"800", 0, 800'000}));

// Fractions are accepted here: 7.95 kbps gives 7950. 0.0625 kbps gives 62.5, which rounds half to
// even down to 62. A comma decimal or text without a number keeps the old rate.
NUMBER_SUITE(AudioBitrateText, AudioBitrateFromText(text, int64_t(c.old)))
INSTANTIATE_TEST_SUITE_P(Texts, AudioBitrateText,
                         ::testing::Values(NumberCase{"128 kbps", 0, 128000},
                                           NumberCase{"7.95 kbps", 0, 7950},
                                           NumberCase{"0.0625 kbps", 0, 62}, // 62.5: half to even
                                           NumberCase{"スマートフィット", 96000, -1},
                                           NumberCase{"n/a", 96000, 96000},
                                           NumberCase{"1,5 kbps", 96000, 96000}));

// The unit may follow the number with no space. A second dot, or no digits at all, keeps the old
// rate.
NUMBER_SUITE(FrameRateText, FrameRateFromText(text, c.old))
INSTANTIATE_TEST_SUITE_P(
    Texts, FrameRateText,
    ::testing::Values(NumberCase{"29.97 fps", 0, 29.97}, NumberCase{"30", 0, 30},
                      NumberCase{"23.976fps", 0, 23.976}, NumberCase{"スマートフィット", 25, -1},
                      NumberCase{"fps", 25, 25}, NumberCase{"1.2.3 fps", 25, 25}));

// Only whole Hz values are read. 44.1 kHz is refused and the old rate stays.
NUMBER_SUITE(SampleRateText, SampleRateFromText(text, int64_t(c.old)))
INSTANTIATE_TEST_SUITE_P(Texts, SampleRateText,
                         ::testing::Values(NumberCase{"44100 Hz", 0, 44100},
                                           NumberCase{"48000", 0, 48000},
                                           NumberCase{"44.1 kHz", 22050, 22050},
                                           NumberCase{"スマートフィット", 22050, -1}));

// Leading spaces are skipped and 5.1 reads as 6. A bare ステレオ gives 2 when the old count is 2 but 6
// when it is 5, so the old value matters for that text.
NUMBER_SUITE(ChannelsText, ChannelsFromText(text, int(c.old)))
INSTANTIATE_TEST_SUITE_P(
    Texts, ChannelsText,
    ::testing::Values(NumberCase{"1 チャンネルモノラル", 2, 1},
                      NumberCase{"2 チャンネルステレオ", 1, 2}, NumberCase{"5.1 チャンネル", 2, 6},
                      NumberCase{"  4", 2, 4}, NumberCase{"6 チャンネル", 2, 6},
                      NumberCase{"ステレオ", 2, 2}, NumberCase{"ステレオ", 5, 6},
                      NumberCase{"スマートフィット", 2, -1}));

// Volume takes no old value. A number gives itself, while キープオリジナル and the empty text both give
// -1.
NUMBER_SUITE(VolumeText, VolumeFromText(text))
INSTANTIATE_TEST_SUITE_P(Texts, VolumeText,
                         ::testing::Values(NumberCase{"255", 0, 255}, NumberCase{"0", 9, 0},
                                           NumberCase{"キープオリジナル", 0, -1},
                                           NumberCase{"", 0, -1}));

// LeadingNumber keeps digits and dots from the start up to the first other character. A text that
// starts with a letter gives an empty result.
TEST(SettingsLists, LeadingNumberStopsAtTheFirstOtherCharacter) {
    EXPECT_EQ(LeadingNumber(QStringLiteral("29.97 fps")), "29.97");
    EXPECT_EQ(LeadingNumber(QStringLiteral("fps 30")), "");
    EXPECT_EQ(LeadingNumber(QStringLiteral("48000Hz")), "48000");
}

} // namespace
} // namespace quavix::testing
