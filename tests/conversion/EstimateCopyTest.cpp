// The size estimate against the option builder: a task whose video the builder copies is
// promised the source's size, and the estimate's copy rule agrees with the builder's on
// every catalogue profile for several kinds of source.
#include "BuilderTestSupport.h"
#include "profiles/CompressionControl.h"
#include "profiles/EstimateOutput.h"

#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

core::TDVDItem Source(const char* ext, const char* codec, int width, int height) {
    core::TDVDItem t = SourceTask();
    t.S_EXT = QString::fromLatin1(ext);
    t.s_VideoEncoder = QString::fromLatin1(codec);
    t.S_WIDTH = width;
    t.S_HEIGHT = height;
    t.Size_s = QStringLiteral("117 MB");
    return t;
}

TEST(EstimateCopy, CopiedVideoIsPromisedTheSourceSize) {
    BuilderRig rig;
    core::TDVDItem task = Source("MP4", "h264", 1280, 720);
    // The default profile (position 5): MP4 H.264/AAC at the source's size.
    profiles::CopyProfileFields(task, rig.profiles.Formats[5], 5, true);
    ASSERT_EQ(task.EXT, ".mp4");
    ASSERT_EQ(task.Width, -1);
    profiles::EstimateOutput(task, rig.codecs, rig.compression);
    core::TDVDItem built = task;
    ASSERT_TRUE(rig.Build(built).Options.contains("-c:v copy"));
    EXPECT_EQ(task.Size_t, task.Size_s);
    EXPECT_EQ(profiles::CompressionRatioText(task.Size_s, task.Size_t), "圧縮比: 0 %");

    // A smaller frame is encoded: the formula's estimate again.
    task.Width = 640;
    task.Height = 360;
    profiles::EstimateOutput(task, rig.codecs, rig.compression);
    EXPECT_NE(task.Size_t, task.Size_s);
}

TEST(EstimateCopy, EstimateAndBuilderAgreeOnTheCopy) {
    const struct {
        const char* ext;
        const char* codec;
        int width;
        int height;
    } sources[] = {
        {"MP4", "h264", 1280, 720},    {"MKV", "h264", 1920, 1080}, {"MPG", "mpeg2video", 720, 576},
        {"AVI", "mpeg4", 640, 480},    {"FLV", "flv1", 320, 240},   {"MOV", "h264", 640, 360},
        {"WEBM", "vp8", 640, 360},     {"3GP", "h263", 176, 144},
    };
    BuilderRig rig;
    int copies = 0;
    for (const auto& s : sources) {
        for (int i = 0; i < static_cast<int>(rig.profiles.Formats.size()); ++i) {
            core::TDVDItem task = Source(s.ext, s.codec, s.width, s.height);
            profiles::CopyProfileFields(task, rig.profiles.Formats[i], i, true);
            profiles::EstimateOutput(task, rig.codecs, rig.compression);
            core::TDVDItem built = task;
            const bool builderCopies = rig.Build(built).Options.contains("-c:v copy");
            copies += builderCopies ? 1 : 0;
            EXPECT_EQ(profiles::VideoStreamCopied(task, rig.codecs, rig.compression),
                      builderCopies)
                << s.ext << " " << s.codec << " profile " << i << " "
                << rig.profiles.Formats[i].Name.toStdString();
        }
    }
    EXPECT_GT(copies, 0);
}

} // namespace
} // namespace quavix::testing
