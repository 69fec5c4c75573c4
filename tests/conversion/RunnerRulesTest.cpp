// The runner's rules one by one: batch counts, remaining-time texts, progress from
// durations, ringtone names and the common settings of merge parts.
#include "conversion/RunnerRules.h"
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

namespace quavix::runtest {
namespace {

// One row of the batch table: comboBox2 is passed as given (11 is out of range and falls back to
// automatic), threadTotal and processors feed the cap on the total thread count, firstLine is a
// logged command line whose encoder decides the case, queued counts the waiting tasks, and dvd
// marks a DVD title run.
struct BatchCase {
    const char* name;
    int comboBox2;
    int threadTotal;
    int processors;
    const char* firstLine;
    int queued;
    bool dvd;
    int expected;
};

TEST(RunnerRulesTest, BatchThreadCount) {
    // Both lines have the logged form (list index, quoted source, options, quoted output) and
    // differ only in encoder and ending; the libx264 line is the case held to two at once even
    // when the maximum asks for one.
    const char* h264 = R"(0 "/a.mp4"  -b:v 800k -c:v libx264 -t 2 "/o/a.mp4")";
    const char* mpeg1 = R"(0 "/a.mp4"  -b:v 800k -c:v mpeg1video -t 2 "/o/a.mpg")";
    // The thread-total rows turn on twice the cores: with 4 processors a total of 8 keeps the
    // maximum 7, while 9 exceeds 8 and drops the count to 2; with a maximum of 1 or 2 the cap
    // changes nothing.
    const BatchCase cases[] = {
        {"five h264, automatic", 0, 0, 4, h264, 5, false, 2},
        {"one task, maximum 4", 4, 0, 4, mpeg1, 1, false, 1},
        {"three h264, maximum 1", 1, 0, 4, h264, 3, false, 2},
        {"light jobs, automatic = 10", 0, 0, 4, mpeg1, 12, false, 10},
        {"light jobs, fewer than the maximum", 0, 0, 4, mpeg1, 3, false, 3},
        {"maximum 7 honoured", 7, 8, 4, mpeg1, 9, false, 7},
        {"thread total above twice the cores", 7, 9, 4, mpeg1, 9, false, 2},
        {"thread total cap leaves 2 alone", 2, 50, 1, mpeg1, 9, false, 2},
        {"thread total cap leaves 1 alone", 1, 50, 1, mpeg1, 9, false, 1},
        {"no logged line (merge parts only)", 1, 0, 4, "", 4, false, 2},
        {"x26 with a single queued task", 0, 0, 4, h264, 1, false, 1},
        {"index out of range is automatic", 11, 0, 4, mpeg1, 20, false, 10},
        {"DVD titles go alone", 0, 0, 4, mpeg1, 3, true, 1},
    };
    for (const BatchCase& c : cases) {
        // The count is computed from the arguments alone, so each row needs no runner, queue or
        // clip.
        EXPECT_EQ(BatchThreadCount(c.comboBox2, c.threadTotal, c.processors,
                                   QString::fromUtf8(c.firstLine), c.queued, c.dvd),
                  c.expected)
            << c.name;
    }
}

// The values are microseconds: 59,999,999 shows 00:00:59 because the partial second is dropped,
// 86,400,000,000 is exactly 24 hours and still gets a clock text, one microsecond more gives the
// 24h+ text, and -1 gives the analysing text.
TEST(RunnerRulesTest, RemainingTimeTexts) {
    const struct {
        int64_t remaining;
        const char* text;
    } cases[] = {
        {-1, "残り時間: Analyzing..."},        {0, "残り時間: 00:00:00"},
        {59999999, "残り時間: 00:00:59"},      {3723000000LL, "残り時間: 01:02:03"},
        {86400000000LL, "残り時間: 24:00:00"}, {86400000001LL, "残り時間: 24h+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemainingTimeText(c.remaining), QString::fromUtf8(c.text)) << c.remaining;
}

// Each call adds 1,000,000 to Etime before it computes, and the remaining time is elapsed × (100 −
// progress) / progress: 10 s × 75 / 25 = 30 s in the first row, and 1 s × 99 / 1 = 99 s, shown as
// 00:01:39, in the second.
TEST(RunnerRulesTest, RemainingTimeFromElapsedAndProgress) {
    const struct {
        int progress;
        int64_t etimeBefore;
        const char* text;
        int64_t etimeAfter;
    } cases[] = {
        // 10 s spent for 25 %: 30 s to go.
        {25, 9000000, "残り時間: 00:00:30", 10000000},
        // Below 1 % counts as 1 %.
        {0, 0, "残り時間: 00:01:39", 1000000},
        // 2.5 s per percent: halves round to even.
        {40, 1000000, "残り時間: 00:00:03", 2000000},
        // A day and more.
        {1, 872727272727LL, "残り時間: 24h+", 872728272727LL},
        // Negative elapsed time (clock trouble) reads as still analysing.
        {50, -5000000, "残り時間: Analyzing...", -4000000},
    };
    // A fresh task per row, so only Progress and Etime carry into the computation.
    for (const auto& c : cases) {
        TDVDItem task;
        task.Progress = c.progress;
        task.Etime = c.etimeBefore;
        AdvanceRemainingTime(task);
        EXPECT_EQ(task.TimeString, QString::fromUtf8(c.text)) << c.progress;
        EXPECT_EQ(task.Etime, c.etimeAfter);
    }
}

// 62,500,000 of 125,000,000 is 500 per mille, giving 50 % and "0"; 1,234,567 of 2,000,000 is 617
// per mille, giving 61 % and "7", so _converter holds the last digit of the per-mille value.
TEST(RunnerRulesTest, ProgressFromDurations) {
    TDVDItem task;
    ApplyDurations(task, 62500000, 125000000);
    EXPECT_EQ(task.Progress, 50);
    EXPECT_EQ(task._converter, "0");
    ApplyDurations(task, 1234567, 2000000);
    EXPECT_EQ(task.Progress, 61);
    EXPECT_EQ(task._converter, "7"); // 617 per mille
    EXPECT_EQ(task.CurrentDuration, 1234567);
    // An unknown total stores the times and leaves the percentage alone.
    ApplyDurations(task, 5, 0);
    EXPECT_EQ(task.Progress, 61);
    EXPECT_EQ(task.TotalDuration, 0);
}

// A ".m4a" ending is removed only from a file name that ends in ".m4r.m4a"; the fallback puts "_"
// and the number before ".m4r".
TEST(RunnerRulesTest, RingtoneNames) {
    EXPECT_EQ(RingtoneTarget("/o/tone.m4r.m4a"), "/o/tone.m4r");
    EXPECT_EQ(RingtoneTarget("/o/tone_(new_1).m4r.m4a"), "/o/tone_(new_1).m4r");
    EXPECT_EQ(RingtoneTarget("/o/song.m4a"), "");
    EXPECT_EQ(RingtoneTarget("/o.m4r/song.m4a"), ""); // the folder does not count
    EXPECT_EQ(RingtoneTarget("/o/tone.m4r.mp4"), "");
    EXPECT_EQ(RingtoneFallback("/o/tone.m4r", 42), "/o/tone_42.m4r");
}

// Parts whose Width and Height are -1 take the common size: here the mean of 1920x1080 and
// 1280x720 is 1600x900. The option rows give 2000k, the mean of the video rates, and the larger of
// the audio rates, sample rates and frame rates; -ac comes out as 2.
TEST(RunnerRulesTest, MergeCommonSizeAndOptions) {
    TDVDItem merge;
    auto part = [&](int w, int h) {
        auto p = std::make_unique<TDVDItem>();
        p->S_WIDTH = w;
        p->S_HEIGHT = h;
        p->Width = -1;
        p->Height = -1;
        merge.MergeItem.Add(std::move(p));
    };
    part(1920, 1080);
    part(1280, 720);
    int w = 0;
    int h = 0;
    CommonMergeSize(merge, w, h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 900);

    const QStringList built{"-b:v 3000k -b:a 128k -ac 2 -ar 44100 -r 25 -c:v libx264",
                            "-b:v 1000k -b:a 192k -ac 6 -ar 48000 -r 29.97 -c:v libx264"};
    int n = 0;
    const MergeCommon common = ComputeMergeOptions(merge, [&](TDVDItem&) { return built[n++]; });
    EXPECT_TRUE(common.SizeInUse);
    EXPECT_EQ(common.Options, "-b:v 2000k -b:a 192k -ac 2 -ar 48000 -r 29.97 ");

    // The common options replace the leading rate and channel options of the part's own line, and
    // the encoder option after them stays.
    EXPECT_EQ(SegmentOutputOptions(" -b:v 3000k -b:a 128k -ac 2 -ar 44100 -r 25 -c:v libx264",
                                   common.Options),
              "-b:v 2000k -b:a 192k -ac 2 -ar 48000 -r 29.97  -c:v libx264");
    // For a DVD merge "-s 720x576" is dropped and "-ac 2" is appended, here for a part given 6.
    EXPECT_EQ(DvdMergeOptions("-b:v 5000k -b:a 192k -ar 48000 -r 25 -s 720x576", 6),
              "-b:v 5000k -b:a 192k -ar 48000 -r 25  -ac 2 ");
}

// 0 gives 10, the automatic count also seen in the light-jobs row of the batch table, and 1 to 10
// give themselves.
TEST(RunnerRulesTest, MaxBatchNumber) {
    EXPECT_EQ(MaxBatchNumber(0), 10);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(MaxBatchNumber(i), i);
}

} // namespace
} // namespace quavix::runtest
