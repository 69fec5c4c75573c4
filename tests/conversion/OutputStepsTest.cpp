// Single steps of the option builder on a draft, for what the whole option texts cannot
// show: which container row applies, rules that hold for any profile, and what a step
// leaves in the draft for the steps after it.
#include "conversion/OutputSteps.h"
#include "BuilderTestSupport.h"
#include "conversion/ContainerRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quavix::testing {
namespace {

// A draft of the source task for an output extension, after the container step.
struct DraftRig {
    BuilderRig rig;
    core::TDVDItem task = SourceTask();
    BuildContext ctx = rig.Context();

    OutputDraft Read(const char* ext) {
        task.EXT = QString::fromLatin1(ext);
        OutputDraft draft(ctx, task);
        ReadContainer(draft);
        return draft;
    }
};

TEST(OutputSteps, ContainerRowsMatchWholeExtensionsInOrder) {
    struct Case {
        const char* ext;
        bool dvdMode;
        const char* outExt; // the row's output ending; the extension itself when it has none
        const char* option; // the option the row appends, "" for none
    } cases[] = {
        {".rm", false, "_rv20.rm", ""},
        {".rm10", false, "_rv10.rm", ""},
        {".3g2", false, ".3g2", "-b:a 12.2k"},
        {".wma", false, ".wma", "-vn"},
        // Disc targets match as parts of ".vcd.svcd.dvd"; ".dv" has a row of its own first.
        {".dv", false, ".dv", ""},
        {".svcd", false, ".svcd", "-target ntsc-svcd"},
        {".svc", false, ".svc", "-target ntsc-dvd"},
        // A ".vob" output is a target only outside DVD mode.
        {".vob", false, ".vob", "-target ntsc-dvd"},
        {".vob", true, ".vob", ""},
        {".mpg", false, ".mpg", ""},
    };
    for (const Case& c : cases) {
        DraftRig r;
        r.ctx.DVDMode = c.dvdMode;
        OutputDraft d = r.Read(c.ext);
        const QString before = d.Options;
        ApplyContainerRule(d);
        EXPECT_EQ(d.OutExt, QString::fromLatin1(c.outExt)) << c.ext;
        EXPECT_EQ(d.Options.mid(before.size()).trimmed().section(u' ', 0, 1).trimmed(),
                  QString::fromLatin1(c.option))
            << c.ext << (c.dvdMode ? " in DVD mode" : "");
        EXPECT_EQ(FindContainerRule(d) != nullptr,
                  !(QLatin1String(c.ext) == QLatin1String(".mpg") || c.dvdMode))
            << c.ext;
    }
}

TEST(OutputSteps, ContainerEncodersLeaveCopiedStreamsCopied) {
    DraftRig r;
    OutputDraft d = r.Read(".webm");
    d.VideoCodec = kCopyCodec;
    ApplyContainerRule(d);
    EXPECT_EQ(d.VideoCodec, "copy");
    EXPECT_EQ(d.AudioCodec, "libvorbis");
    EXPECT_EQ(d.Options, " -f webm");

    OutputDraft w = r.Read(".wmv");
    w.AudioCodec = kCopyCodec;
    ApplyContainerRule(w);
    EXPECT_EQ(w.VideoCodec, "wmv2");
    EXPECT_EQ(w.AudioCodec, "copy");
}

TEST(OutputSteps, DiscTargetsClearWhatTheTargetSets) {
    DraftRig r;
    r.rig.settings.Norm.ItemIndex = 1; // PAL
    OutputDraft d = r.Read(".vcd");
    d.Size = "1280x720";
    d.VideoCodec = "libx264";
    d.AudioCodec = "aac";
    d.FrameRate = "25";
    d.Options = " -b:v 3200k -b:a 128k";
    ApplyContainerRule(d);
    EXPECT_EQ(d.Options, " -b:a 128k -target pal-vcd -aspect 1.777778");
    EXPECT_EQ(d.OutWidth, 352);
    EXPECT_EQ(d.OutHeight, 288);
    EXPECT_TRUE(d.Size.isEmpty());
    EXPECT_TRUE(d.VideoCodec.isEmpty());
    EXPECT_TRUE(d.AudioCodec.isEmpty());
    EXPECT_TRUE(d.FrameRate.isEmpty());
}

TEST(OutputSteps, VideoIsCopiedOnlyWhileTheCompressionLeavesRatesAlone) {
    struct Case {
        bool enabled;
        bool down;
        int percent;
        const char* codec;
    } cases[] = {
        {true, true, 100, "copy"},
        {true, false, 60, "copy"},
        {false, true, 60, "copy"},
        {true, true, 60, ""},
    };
    for (const Case& c : cases) {
        DraftRig r;
        r.rig.compression.SwitchEnabled = c.enabled;
        r.rig.compression.SwitchDown = c.down;
        r.rig.compression.CompressPercent = c.percent;
        r.rig.Apply(r.task, 6); // MP4 with automatic codecs and sizes
        OutputDraft d = r.Read(".mp4");
        SettleEncoderNames(d);
        SettleEffect(d);
        DecideVideoCopy(d);
        EXPECT_EQ(d.VideoCodec, QString::fromLatin1(c.codec))
            << c.enabled << c.down << " " << c.percent;
    }
}

TEST(OutputSteps, SixChannelsOnlyForCodecsThatCarryThem) {
    struct Case {
        const char* ext;
        const char* encoder; // the task's audio encoder, "" for the container's
        const char* channels;
        const char* codec;
    } cases[] = {
        {".mp4", "", "6", "aac"},
        {".avi", "", "2", ""},
        {".avi", "ac3", "6", "ac3"},
        {".mp4", "libmp3lame", "2", ""},
    };
    for (const Case& c : cases) {
        DraftRig r;
        r.task.s_Channels = 6;
        r.task.AudioEncoder = QString::fromLatin1(c.encoder);
        OutputDraft d = r.Read(c.ext);
        ChooseChannels(d);
        EXPECT_EQ(d.Channels, QString::fromLatin1(c.channels)) << c.ext << " " << c.encoder;
        EXPECT_EQ(d.AudioCodec, QString::fromLatin1(c.codec)) << c.ext << " " << c.encoder;
    }
}

TEST(OutputSteps, ProfileCodecNamesBecomeTheEnginesEncoders) {
    const struct {
        const char* name;
        const char* options;
    } cases[] = {
        {"xvid", " -c:v libxvid"},
        {"h264", " -c:v libx264"},
        {"x265", " -c:v libx265"},
        {"vp9", " -c:v libvpx-vp9"},
        {"mpeg2video", " -c:v mpeg2video"},
        {"divx", " -c:v mpeg4 -tag:v DIVX -vstrict unofficial -r 15000/1001"},
        {"", ""},
    };
    for (const auto& c : cases) {
        DraftRig r;
        OutputDraft d = r.Read(".avi");
        d.VideoCodec = QString::fromLatin1(c.name);
        AppendVideoEncoder(d);
        EXPECT_EQ(d.Options, QString::fromLatin1(c.options)) << c.name;
    }
}

TEST(OutputSteps, StepsRunInTheOrderTheirInputsNeed) {
    const auto steps = OutputSteps();
    ASSERT_EQ(steps.size(), 30u);
    EXPECT_EQ(steps.front(), &ReadContainer);
    EXPECT_EQ(steps.back(), &FinishOptions);
    // The container rule sees the settled codecs and sets what "-ac", "-ar", "-r" write.
    const auto at = [&](OutputStep s) { return std::find(steps.begin(), steps.end(), s); };
    EXPECT_LT(at(DecideAudioCopy), at(ApplyContainerRule));
    EXPECT_LT(at(ApplyContainerRule), at(AppendStreamShape));
    EXPECT_LT(at(ApplyCrop), at(ApplyFrameGeometry));
}

} // namespace
} // namespace quavix::testing
