// The trim editor's rules: the time boxes, the marker geometry and drags, what OK stores
// and the size estimate of the kept section.
#include "editing/TrimRules.h"
#include "core/TDVDItem.h"

#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::editing;

TEST(TrimRules, TimeBoxesParse) {
    struct Case {
        const char* text;
        int64_t us;
    } cases[] = {
        {"00:01:00.00", 60000000},
        {"00:02:30.50", 150500000},
        {"00-01-00.00", 60000000}, // the first non-digit is the delimiter
        {"01:00:00", 3600000000LL},
        {"0:0:1.25", 1250000},
        {"1:00", -1}, // two parts
        {"100", -1},  // no delimiter at all
        {"", -1},
        {"abc", -1},         // garbage: split at 'a' gives two parts
        {"-00:01:00", -1},   // a leading sign is the delimiter: two parts
        {"00:01:00:00", -1}, // four parts
        {"00:xx:00", -1},    // a part that is no number
        {"00-01:00", -1},    // mixed delimiters: two parts at '-'
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipTextToMicroseconds(QString::fromUtf8(c.text)), c.us) << c.text;
}

TEST(TrimRules, TimeBoxTextShowsHundredths) {
    EXPECT_EQ(ClipTimeText(0), "00:00:00.00");
    EXPECT_EQ(ClipTimeText(150500000), "00:02:30.50");
    EXPECT_EQ(ClipTimeText(3723999999LL), "01:02:03.99");
    // What the box shows reads back as the same time to the hundredth.
    EXPECT_EQ(ClipTextToMicroseconds(ClipTimeText(754320000)), 754320000);
}

TEST(TrimRules, MarkerGeometry) {
    const int64_t d = 866000000; // one second a pixel
    EXPECT_EQ(StartMarkerLeft(0, d), 7);
    EXPECT_EQ(EndMarkerLeft(d, d), 883);
    EXPECT_EQ(StartMarkerLeft(100000000, d), 107);
    EXPECT_EQ(EndMarkerLeft(500000000, d), 517);
    EXPECT_EQ(StartTimeOfMarker(107, d), 100000000);
    EXPECT_EQ(EndTimeOfMarker(517, d), 500000000);
    EXPECT_EQ(EndTimeOfMarker(883, d), d);
    // Untrimmed range: at 17, 866 wide.
    const RangeSpan whole = RangeBetween(7, 883);
    EXPECT_EQ(whole.Left, 12);
    EXPECT_EQ(whole.Width, 868);
    EXPECT_EQ(ProgressWidth(d / 2, d), 433);
    EXPECT_EQ(ProgressWidth(d * 2, d), 866);
    // A zero-length source cannot divide: untrimmed places, no progress.
    EXPECT_EQ(StartMarkerLeft(5, 0), 7);
    EXPECT_EQ(EndMarkerLeft(5, 0), 883);
    EXPECT_EQ(ProgressWidth(5, 0), 0);
    EXPECT_EQ(StartTimeOfMarker(100, 0), 0);
}

TEST(TrimRules, MarkerDrags) {
    struct Case {
        const char* what;
        int moving, other, dx, expected;
        bool start;
    } cases[] = {
        {"start follows", 107, 517, 50, 157, true},
        {"start dragged onto the end", 107, 517, 410, 506, true},
        {"start dragged past the end", 107, 517, 600, 506, true},
        {"start within 10 but not 5 stays", 490, 517, 20, 490, true},
        {"start past the left edge", 50, 517, -200, 7, true},
        {"end follows", 517, 107, -17, 500, false},
        {"end dragged onto the start", 517, 107, -410, 118, false},
        {"end past the right edge", 800, 107, 200, 883, false},
    };
    for (const Case& c : cases) {
        const int got = c.start ? DraggedStartLeft(c.moving, c.other, c.dx)
                                : DraggedEndLeft(c.moving, c.other, c.dx);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

namespace {
core::TDVDItem TenMinuteTask() {
    core::TDVDItem t;
    t.FDuration = 900000000;
    t.StartTime = 0;
    t.EndTime = t.FDuration;
    t.Video_Bitrate = 10000000;
    t.Audio_Bitrate = 128000;
    return t;
}
} // namespace

TEST(TrimRules, OkStoresTypedTimes) {
    core::TDVDItem t = TenMinuteTask();
    const TrimMarkers kept{1000000, 2000000};
    const TrimMarkers m = TypedOrKept("00:01:00.00", "00:02:30.50", t.FDuration, kept);
    EXPECT_EQ(m.Start, 60000000);
    EXPECT_EQ(m.End, 150500000);
    StoreTrim(t, m, false);
    EXPECT_EQ(t.StartTime, 60000000);
    EXPECT_EQ(t.EndTime, 150500000);
    EXPECT_TRUE(t.Clip);
    EXPECT_EQ(t.State, "Ready");
}

TEST(TrimRules, OkKeepsMarkersForBadTexts) {
    const TrimMarkers kept{1000000, 2000000};
    const int64_t d = 900000000;
    struct Case {
        const char *start, *end;
    } bad[] = {{"1:00", "00:02:00.00"},        // two parts
               {"00:03:00.00", "00:02:00.00"}, // reversed
               {"junk", "junk"},
               {"00:20:00.00", "00:30:00.00"},  // start beyond the end cut to the duration
               {"00:01:00.00", "00:01:00.00"}}; // empty section
    for (const Case& c : bad) {
        const TrimMarkers m = TypedOrKept(c.start, c.end, d, kept);
        EXPECT_EQ(m.Start, kept.Start) << c.start << " " << c.end;
        EXPECT_EQ(m.End, kept.End) << c.start << " " << c.end;
    }
    // An end beyond the duration is cut to it.
    const TrimMarkers cut = TypedOrKept("00:01:00.00", "01:00:00.00", d, kept);
    EXPECT_EQ(cut.Start, 60000000);
    EXPECT_EQ(cut.End, d);
}

TEST(TrimRules, WholeSourceIsNoClip) {
    core::TDVDItem t = TenMinuteTask();
    t.Clip = true;
    StoreTrim(t, {0, t.FDuration}, false);
    EXPECT_FALSE(t.Clip);
    StoreTrim(t, {0, t.FDuration - 1}, false);
    EXPECT_TRUE(t.Clip);
}

TEST(TrimRules, SizeEstimateOfTheSection) {
    core::TDVDItem t = TenMinuteTask();
    StoreTrim(t, {60000000, 660000000}, false); // ten minutes
    EXPECT_EQ(t.Size_t, "760 MB");              // 1266 kB/s x 600 s = 759.6 MB

    struct Case {
        const char* what;
        int64_t video, sourceVideo, audio, sourceAudio;
        const char* encoder;
        bool dvd;
        const char* expected;
    } cases[] = {
        {"automatic video from the source", -1, 8000000, 128000, 0, "", false, "610 MB"},
        {"automatic audio from the source", 8000000, 0, -1, 192000, "", false, "614 MB"},
        {"DVD H264 at 3 Mbit/s", -1, 8000000, 128000, 0, "H264", true, "235 MB"},
        {"DVD other at 80 %", -1, 8000000, 128000, 0, "mpeg2video", true, "490 MB"},
        {"gigabytes", 40000000, 0, 128000, 0, "", false, "3.0 GB"},
    };
    for (const Case& c : cases) {
        core::TDVDItem x = TenMinuteTask();
        x.Video_Bitrate = c.video;
        x.s_Video_Bitrate = c.sourceVideo;
        x.Audio_Bitrate = c.audio;
        x.s_Audio_Bitrate = c.sourceAudio;
        x.VideoEncoder = QString::fromUtf8(c.encoder);
        x.StartTime = 0;
        x.EndTime = 600000000;
        EXPECT_EQ(TrimSizeText(x, c.dvd), c.expected) << c.what;
    }
}
