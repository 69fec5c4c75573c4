// Size estimates, profile application and merge-task totals.
#include "profiles/EstimateOutput.h"
#include "ProfileTestSupport.h"
#include "core/RecordingTaskHost.h"
#include "profiles/ApplyProfile.h"

#include <gtest/gtest.h>
#include <memory>

namespace quavix::testing {
namespace {

using core::TDVDItem;

// A task of `seconds` length with a 1920x1080 source and 128 kbit/s audio.
TDVDItem Task(const QString& ext, const QString& videoEncoder, int width, int height,
              double seconds = 60) {
    // A Video_Bitrate of -1 asks for the automatic rate. The task's own audio is 128 kbit/s, while
    // the source's 192 kbit/s is what a -1 audio rate falls back to. EndTime is in microseconds
    // and StartTime is 0, so the length is exactly `seconds`.
    TDVDItem t;
    t.EXT = ext;
    t.VideoEncoder = videoEncoder;
    t.Width = width;
    t.Height = height;
    t.S_WIDTH = 1920;
    t.S_HEIGHT = 1080;
    t.Video_Bitrate = -1;
    t.Audio_Bitrate = 128000;
    t.s_Audio_Bitrate = 192000;
    t.StartTime = 0;
    t.EndTime = static_cast<int64_t>(seconds * 1000000);
    return t;
}

// expected is the video rate EstimateOutput returns, in bit/s.
struct RateCase {
    const char* name;
    QString ext;
    QString encoder;
    int width;
    int height;
    int64_t expected; // bit/s
};

class AutomaticVideoRate : public ::testing::TestWithParam<RateCase> {};

// EstimateOutput returns the video rate it used but leaves the task's Video_Bitrate at -1. The
// knob stays off because a default CompressionControl's switch is not down.
TEST_P(AutomaticVideoRate, FollowsCodecAndFrameSize) {
    const RateCase& c = GetParam();
    FakeCodecLookup codecs;
    CompressionControl compression;
    TDVDItem t = Task(c.ext, c.encoder, c.width, c.height);
    EXPECT_EQ(EstimateOutput(t, codecs, compression), c.expected);
    EXPECT_EQ(t.Video_Bitrate, -1); // the task keeps "automatic"
    EXPECT_TRUE(compression.SwitchEnabled);
    EXPECT_FALSE(compression.KnobEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticVideoRate,
    ::testing::Values(
        RateCase{"h264_1080p_automatic_encoder", ".mp4", "-1", 1920, 1080, 7200000},
        RateCase{"h264_named", ".avi", "libx264", 1920, 1080, 7200000},
        RateCase{"h264_upper_case_name", ".avi", "H264", 1280, 720, 3200000},
        RateCase{"smart_fit_text_uses_container", ".mp4", "スマートフィット", 1280, 720, 3200000},
        RateCase{"empty_encoder_uses_container", ".wmv", "", 1280, 720, 5333333},
        RateCase{"source_size_when_minus_one", ".mp4", "-1", -1, -1, 7200000},
        RateCase{"hevc", ".mp4", "h265", 3840, 2160, 14400000},
        RateCase{"vp9", ".webm", "vp9", 1920, 1080, 3600000},
        RateCase{"mpeg4_container_default", ".avi", "-1", 720, 480, 2000000},
        RateCase{"xvid", ".avi", "XVID", 1280, 720, 5333333},
        RateCase{"mpeg2", ".mpg", "-1", 720, 576, 3600000},
        RateCase{"wmv2", ".wmv", "wmv2", 640, 480, 1777778},
        RateCase{"other_codec", ".webm", "-1", 1280, 720, 3072000},
        RateCase{"unknown_container", ".xyz", "-1", 1280, 720, 3072000},
        // 3 x 6 / 288 x 1000 = 62.5 and 9 x 6 gives 187.5: halves go to the even side.
        RateCase{"half_rounds_down_to_even", ".mp4", "libx264", 3, 6, 62},
        RateCase{"half_rounds_up_to_even", ".mp4", "libx264", 9, 6, 188},
        RateCase{"audio_only", ".mp3", "-1", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed rate is returned as given. The compression switch and knob are both disabled even with
// the switch down at 50 %, and the codec lookup is never asked.
TEST(EstimateOutput, FixedRateDisablesCompression) {
    FakeCodecLookup codecs;
    CompressionControl compression;
    compression.SwitchDown = true;
    compression.CompressPercent = 50;
    TDVDItem t = Task(".mp4", "-1", 1920, 1080);
    t.Video_Bitrate = 2000000;
    EXPECT_EQ(EstimateOutput(t, codecs, compression), 2000000);
    EXPECT_FALSE(compression.SwitchEnabled);
    EXPECT_FALSE(compression.KnobEnabled);
    EXPECT_TRUE(codecs.asked.isEmpty());
}

struct CompressionCase {
    bool switchDown;
    int compressPercent;
    int64_t expected;
};

class CompressedRate : public ::testing::TestWithParam<CompressionCase> {};

// Compression scales the automatic rate by the percent only while the switch is down: 7 200 000 ×
// 40 / 100 = 2 880 000. A value of 0 % gives 0, 100 % leaves the rate unchanged, and the knob
// follows the switch.
TEST_P(CompressedRate, ScalesOnlyWhileTheSwitchIsDown) {
    const CompressionCase& c = GetParam();
    FakeCodecLookup codecs;
    CompressionControl compression;
    compression.SwitchDown = c.switchDown;
    compression.CompressPercent = c.compressPercent;
    TDVDItem t = Task(".mp4", "-1", 1920, 1080);
    EXPECT_EQ(EstimateOutput(t, codecs, compression), c.expected);
    EXPECT_TRUE(compression.SwitchEnabled);
    EXPECT_EQ(compression.KnobEnabled, c.switchDown);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompressedRate,
                         ::testing::Values(CompressionCase{false, 40, 7200000},
                                           CompressionCase{true, 100, 7200000},
                                           CompressionCase{true, 40, 2880000},
                                           CompressionCase{true, 0, 0}));

struct SizeCase {
    double seconds;
    int64_t audio; // bit/s, -1 for the source's 192 kbit/s
    int64_t video; // bit/s
    const char* expected;
};

class SizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeText, MegabytesBelowOneThousandGigabytesFromThere) {
    const SizeCase& c = GetParam();
    FakeCodecLookup codecs;
    CompressionControl compression;
    TDVDItem t = Task(".mp4", "-1", 1920, 1080, c.seconds);
    t.Audio_Bitrate = c.audio;
    t.Video_Bitrate = c.video;
    EstimateOutput(t, codecs, compression);
    EXPECT_EQ(t.Size_t, c.expected);
}

// Rates in kilobytes per second: (A + V) / 8000; size in MB = seconds * rate / 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeText,
    ::testing::Values(SizeCase{60, 128000, 7872000, "60 MB"}, // 1000 kB/s
                      SizeCase{999, 128000, 7872000, "999 MB"},
                      SizeCase{999.6, 128000, 7872000, "1000 MB"}, // rounds below the limit
                      SizeCase{1000, 128000, 7872000, "1.0 GB"},
                      SizeCase{1049, 128000, 7872000, "1.0 GB"},
                      SizeCase{1051, 128000, 7872000, "1.1 GB"},
                      SizeCase{7200, -1, 7808000, "7.2 GB"},  // source audio 192 kbit/s
                      SizeCase{2.5, 128000, 7872000, "2 MB"}, // half to even
                      SizeCase{3.5, 128000, 7872000, "4 MB"},
                      SizeCase{0, 128000, 7872000, "0 MB"}));

// Only EndTime minus StartTime counts. 600 s less 500 s leaves 100 s at (7 872 000 + 128 000) /
// 8000 = 1000 kB/s, which is 100 MB.
TEST(EstimateOutput, TrimmedLengthCounts) {
    FakeCodecLookup codecs;
    CompressionControl compression;
    TDVDItem t = Task(".mp4", "-1", 1920, 1080, 600);
    t.Video_Bitrate = 7872000;
    t.StartTime = 500 * 1000000LL;
    EstimateOutput(t, codecs, compression);
    EXPECT_EQ(t.Size_t, "100 MB");
}

// A point is used as the decimal separator whatever the locale, so 12345 MB gives 12.3 GB.
TEST(EstimateOutput, SizeTextUsesPointWhateverTheLocale) {
    EXPECT_EQ(EstimateSizeText(1234.0), "1.2 GB");
    EXPECT_EQ(EstimateSizeText(12345.0), "12.3 GB");
}

// KB are divided by 1024 and GB multiplied by 1024, so 1.5 GB is 1536 MB. Unparsable text, an
// unknown unit such as TB and the empty string all give 0.
TEST(SizeTextMegabytes, ReadsKilobytesMegabytesAndGigabytes) {
    EXPECT_DOUBLE_EQ(SizeTextMegabytes("512 KB"), 0.5);
    EXPECT_DOUBLE_EQ(SizeTextMegabytes("12 MB"), 12);
    EXPECT_DOUBLE_EQ(SizeTextMegabytes("1.5 GB"), 1536);
    EXPECT_DOUBLE_EQ(SizeTextMegabytes("garbage"), 0);
    EXPECT_DOUBLE_EQ(SizeTextMegabytes("12 TB"), 0);
    EXPECT_DOUBLE_EQ(SizeTextMegabytes(""), 0);
}

// Builds an .mp4 profile with the given size, an automatic video rate and encoder, and 128 kbit/s
// AAC audio.
TFormat Profile(int width, int height) {
    TFormat f;
    f.Name = QStringLiteral("MP4 test");
    f.FourCC = QStringLiteral("MP4");
    f.Format = QStringLiteral(".mp4");
    f.Icon = QStringLiteral("MP4");
    f.Width = width;
    f.Height = height;
    f.Video_Bitrate = -1;
    f.Frame_Rate = 29.97;
    f.Sample_Rate = 44100;
    f.Audio_Bitrate = 128000;
    f.Channels = 2;
    f.Interpolation = 4;
    f.ResizeStyle = 1;
    f.Zoom = 2;
    f.AudioEncoder = QStringLiteral("aac");
    f.VideoEncoder = QStringLiteral("-1");
    f.Norm = 2;
    f.Formate = 7;
    return f;
}

// ApplyProfile copies every output field, stores the given catalogue index and sets the state to
// "Ready" whatever it was. It then re-estimates the size at 416 kB/s, which is (3 200 000 + 128
// 000) / 8000.
TEST(ApplyProfile, CopiesEveryOutputFieldAndEstimates) {
    FakeCodecLookup codecs;
    CompressionControl compression;
    TDVDItem t = Task(".avi", "mpeg4", 640, 480, 60);
    t.State = QStringLiteral("Done");
    ApplyProfile(t, Profile(1280, 720), 12, codecs, compression);
    EXPECT_EQ(t.Index, 12);
    EXPECT_EQ(t.PROFILE, "MP4 test");
    EXPECT_EQ(t.FourCC, "MP4");
    EXPECT_EQ(t.EXT, ".mp4");
    EXPECT_EQ(t.Width, 1280);
    EXPECT_EQ(t.Height, 720);
    EXPECT_EQ(t.Video_Bitrate, -1);
    EXPECT_DOUBLE_EQ(t.Frame_Rate, 29.97);
    EXPECT_EQ(t.Sample_Rate, 44100);
    EXPECT_EQ(t.Audio_Bitrate, 128000);
    EXPECT_EQ(t.Channels, 2);
    EXPECT_EQ(t.Interpolation, 4);
    EXPECT_EQ(t.ResizeStyle, 1);
    EXPECT_EQ(t.Zoom, 2);
    EXPECT_EQ(t.AudioEncoder, "aac");
    EXPECT_EQ(t.VideoEncoder, "-1");
    EXPECT_EQ(t.Norm, 2);
    EXPECT_EQ(t.Formate, 7);
    EXPECT_EQ(t.State, "Ready");
    // 1280x720 H.264: 3 200 kbit/s + 128 kbit/s for 60 s = 24.96 MB.
    EXPECT_EQ(t.Size_t, "25 MB");
}

// The part's own 1x1 .avi size is replaced by the profile; only its source size and length feed
// the totals.
std::unique_ptr<TDVDItem> Part(int sourceWidth, int sourceHeight, double seconds) {
    auto t = std::make_unique<TDVDItem>(Task(".avi", "mpeg4", 1, 1, seconds));
    t->S_WIDTH = sourceWidth;
    t->S_HEIGHT = sourceHeight;
    return t;
}

// sources and seconds run in parallel, one entry per part. width, height and size are the merge
// task's expected totals.
struct MergeCase {
    const char* name;
    int profileWidth;
    int profileHeight;
    QList<QPair<int, int>> sources;
    QList<double> seconds;
    int width;
    int height;
    QString size;
};

class MergeTask : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTask, PartsTakeTheProfileAndTheMergeTaskTheirTotals) {
    const MergeCase& c = GetParam();
    FakeCodecLookup codecs;
    CompressionControl compression;
    TDVDItem merge;
    merge.Merge = true;
    // The values 111, 222 and "321 MB" show what a merge with no parts leaves: its size stays, and
    // its size text is copied from Size_s.
    merge.Width = 111;
    merge.Height = 222;
    merge.Size_s = QStringLiteral("321 MB");
    // seconds is read with the same index, so each case needs as many lengths as sources.
    for (int i = 0; i < c.sources.size(); ++i)
        merge.MergeItem.Add(Part(c.sources[i].first, c.sources[i].second, c.seconds[i]));
    ApplyProfile(merge, Profile(c.profileWidth, c.profileHeight), 5, codecs, compression);
    EXPECT_EQ(merge.Width, c.width);
    EXPECT_EQ(merge.Height, c.height);
    EXPECT_EQ(merge.Size_t, c.size);
    EXPECT_EQ(merge.Index, 5);
    EXPECT_EQ(merge.EXT, ".mp4");
    EXPECT_EQ(merge.State, "Ready");
    for (const auto& part : merge.MergeItem) {
        EXPECT_EQ(part->Index, 5);
        EXPECT_EQ(part->EXT, ".mp4");
        // Each part takes the profile's own width, so a source-size profile leaves -1 in every
        // part.
        EXPECT_EQ(part->Width, c.profileWidth);
        EXPECT_FALSE(part->Size_t.isEmpty());
    }
}

// Parts are estimated one by one (1280x720 H.264 with 128 kbit/s audio is 0.416 MB a
// second; a source-size profile follows each part's own source) and their size texts summed:
// 92 + 42, 2 + 1, 9 + 4, 416 + 624 (1.02 GB) and 541 + 541 (1.06 GB).
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTask,
    ::testing::Values(
        // Height (1080 + 720) / 2 = 900, width 1920 * 900 / 1080 = 1600.
        MergeCase{"source_size_profile_derives_size",
                  -1,
                  -1,
                  {{1920, 1080}, {1280, 720}},
                  {100, 100},
                  1600,
                  900,
                  "134 MB"},
        // (480 + 361) / 2 = 420.5 -> 420; 853 * 420 / 480 = 746.375 -> 746.
        MergeCase{
            "derived_size_made_even", -1, -1, {{853, 480}, {640, 361}}, {10, 10}, 746, 420, "3 MB"},
        // 1081 + 719 = 1800 / 2 = 900 -> 900; 1919 * 900 / 1081 = 1597.7 -> 1598.
        MergeCase{"odd_sources", -1, -1, {{1919, 1081}, {1279, 719}}, {10, 10}, 1598, 900, "13 MB"},
        MergeCase{"fixed_profile_size_wins",
                  1280,
                  720,
                  {{1920, 1080}, {640, 360}},
                  {1000, 1500},
                  1280,
                  720,
                  "1.0 GB"},
        MergeCase{"sum_across_1024_megabytes",
                  1280,
                  720,
                  {{1920, 1080}, {640, 360}},
                  {1300, 1300},
                  1280,
                  720,
                  "1.1 GB"},
        MergeCase{
            "no_parts_keeps_size_and_copies_source_text", -1, -1, {}, {}, 111, 222, "321 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplyProfile, ListSkipsDownloadingTasksAndRefusesUnknownIndexes) {
    RecordingHost host;
    core::TaskList tasks;
    auto ready = std::make_unique<TDVDItem>(Task(".avi", "mpeg4", 640, 480));
    auto downloading = std::make_unique<TDVDItem>(Task(".avi", "mpeg4", 640, 480));
    downloading->isDown = true;
    tasks.Add(std::move(ready), host);
    tasks.Add(std::move(downloading), host);

    // Only indexes up to LastCatalogueIndex are accepted, so 2 is refused.
    ProfileState state;
    state.Formats = {Profile(320, 240), Profile(1280, 720)};
    state.LastCatalogueIndex = 1;
    FakeCodecLookup codecs;
    CompressionControl compression;
    // A refused index returns false and leaves every task as it was.
    EXPECT_FALSE(ApplyProfile(tasks, state, 2, codecs, compression));
    EXPECT_EQ(tasks[0]->Width, 640);
    ASSERT_TRUE(ApplyProfile(tasks, state, 1, codecs, compression));
    EXPECT_EQ(tasks[0]->Width, 1280);
    EXPECT_EQ(tasks[0]->Index, 1);
    // The downloading task (isDown) is skipped, so it keeps its 640 width and its .avi extension.
    EXPECT_EQ(tasks[1]->Width, 640);
    EXPECT_EQ(tasks[1]->EXT, ".avi");
}

} // namespace
} // namespace quavix::testing
