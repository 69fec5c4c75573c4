// A representative set of built records really converted by the engine, and the files it
// wrote read back: codecs, sizes, streams, lengths and pixels.
#include "BuilderTestSupport.h"
#include "EngineRunSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <unistd.h>

namespace quavix::testing {
namespace {

// setup may be nullptr and is then skipped; fileSuffix must end the built file name. The stream
// counts, codecs and size are read back from the written file, and seconds is checked to within
// 0.25 s.
struct ConvertCase {
    const char* name;
    const char* source; // clip name
    int profileId;
    std::function<void(core::TDVDItem&, BuilderRig&)> setup;
    const char* fileSuffix;
    int videoStreams;
    const char* videoCodec;
    int width, height;
    int audioStreams;
    const char* audioCodec;
    double seconds;
};

std::string SourceClip(const std::string& name) {
    // "scope" is 320x134, about 2.39:1. "tracks" is an MKV with two AC3 tracks, at 48000 and 22050
    // Hz, where only the second is marked default. Any other name gives an empty string, which the
    // callers assert against.
    if (name == "h264")
        return H264Clip();
    if (name == "scope")
        return Clip(
            "scope.mp4",
            {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"},
            "320x134");
    if (name == "tracks")
        return fixtures::Make("conv_two_tracks.mkv", {"-f",
                                                      "lavfi",
                                                      "-i",
                                                      "testsrc2=s=320x240:r=25:d=2",
                                                      "-f",
                                                      "lavfi",
                                                      "-i",
                                                      "sine=f=440:r=48000:d=2",
                                                      "-f",
                                                      "lavfi",
                                                      "-i",
                                                      "sine=f=660:r=22050:d=2",
                                                      "-map",
                                                      "0:v",
                                                      "-map",
                                                      "1:a",
                                                      "-map",
                                                      "2:a",
                                                      "-c:v",
                                                      "libx264",
                                                      "-preset",
                                                      "ultrafast",
                                                      "-c:a",
                                                      "ac3",
                                                      "-disposition:a:0",
                                                      "0",
                                                      "-disposition:a:1",
                                                      "default"});
    return {};
}

// A probed task of a source, as the list holds it.
core::TDVDItem Probed(const std::string& path) {
    // A new ProbeRig, with profile ID 6 current, adds the file as if picked in a dialog. The first
    // task is returned as a copy, or a default task when none was added, in which case the
    // expectation fails.
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(path)}, ProbeSource::Dialog);
    EXPECT_EQ(rig.state.Tasks.Count(), 1);
    return rig.state.Tasks.Count() ? *rig.state.Tasks[0] : core::TDVDItem();
}

TEST(Convert, RepresentativeProfiles) {
    // In the cropped row, 200-40 by 140-20 gives 160x120, and 0.5 s to 1.5 s gives 1 s. The PAL
    // DVD row selects Norm index 1, and Audio_index 1 picks the second of the two AC3 tracks.
    const ConvertCase cases[] = {
        {"MP4 copy", "h264", 6, nullptr, ".mp4", 1, "h264", 320, 240, 1, "aac", 2},
        {"2.39:1 into 1280x720", "scope", 7, nullptr, ".mp4", 1, "h264", 1280, 720, 1, "aac", 2},
        {"PAL DVD", "h264", 39,
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Norm.ItemIndex = 1; }, "_pal_dvd.mpg", 1,
         "mpeg2video", 720, 576, 1, "ac3", 2},
        {"ringtone", "h264", 36, nullptr, ".m4r.m4a", 0, "", 0, 0, 1, "aac", 2},
        {"AVI Xvid", "h264", 1, nullptr, ".avi", 1, "mpeg4", 320, 240, 1, "mp3", 2},
        {"WebM", "h264", 12, nullptr, ".webm", 1, "vp8", 320, 240, 1, "vorbis", 2},
        {"WebM VP9", "h264", 13, nullptr, ".webm", 1, "vp9", 320, 240, 1, "vorbis", 2},
        {"WMV at 1280x720", "h264", 25, nullptr, ".wmv", 1, "wmv2", 1280, 720, 1, "wmav2", 2},
        {"MKV", "h264", 3, nullptr, ".mkv", 1, "h264", 320, 240, 1, "ac3", 2},
        {"MP3 from video", "h264", 27, nullptr, ".mp3", 0, "", 0, 0, 1, "mp3", 2},
        {"cropped and trimmed", "h264", 6,
         [](core::TDVDItem& t, BuilderRig&) {
             t.Crop = true;
             t.left = 40;
             t.right = 200;
             t.top = 20;
             t.bottom = 140;
             t.Clip = true;
             t.StartTime = 500000;
             t.EndTime = 1500000;
             t.Audio_Volume = 150;
         },
         ".mp4", 1, "h264", 160, 120, 1, "aac", 1},
        {"second audio track", "tracks", 6,
         [](core::TDVDItem& t, BuilderRig&) { t.Audio_index = 1; }, ".mp4", 1, "h264", 320, 240, 1,
         "ac3", 2},
    };
    // The folder name has non-ASCII letters, a blank and double quotes, so quoting in the built
    // options is exercised.
    const QString folder = Q(fixtures::ScratchDir("convert")) + "/出力 \"folder\"";
    QDir().mkpath(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = SourceClip(c.source);
        ASSERT_FALSE(source.empty());
        core::TDVDItem task = Probed(source);
        BuilderRig rig;
        rig.outputFolder = folder;
        rig.existing.clear();
        rig.Apply(task, c.profileId);
        if (c.setup)
            c.setup(task, rig);
        BuildContext ctx = rig.Context();
        ctx.FileExists = {};
        const OutputBuild out = OptionBuilder(ctx).GetOutputOptions(task);
        EXPECT_TRUE(out.FileName.endsWith(QString::fromUtf8(c.fileSuffix)))
            << out.FileName.toStdString();
        // A file left by an earlier run is removed first, so the read-back can only see this
        // conversion's output.
        QFile::remove(out.FileName);
        const RunOutcome outcome = RunRecords(OptionBuilder::GetInputOptions(task), out, true);
        // The error and the full output options are printed when a run fails.
        ASSERT_TRUE(outcome.finished) << outcome.error << "\n  " << out.Options.toStdString();
        const WrittenFile file = ReadBack(out.FileName.toStdString());
        ASSERT_TRUE(file.ok) << out.FileName.toStdString();
        EXPECT_EQ(file.videoStreams, c.videoStreams);
        if (c.videoStreams > 0) {
            EXPECT_EQ(file.video.codec, c.videoCodec);
            EXPECT_EQ(file.video.width, c.width);
            EXPECT_EQ(file.video.height, c.height);
        }
        EXPECT_EQ(file.audioStreams, c.audioStreams);
        EXPECT_EQ(file.audio.codec, c.audioCodec);
        // 0.25 s of slack covers container and encoder rounding around the 2 s and 1 s targets.
        EXPECT_NEAR(file.seconds, c.seconds, 0.25);
    }
}

// Audio settings equal to the source's copy the sound while the picture is encoded anew:
// a frame size change keeps the AAC stream as it is.
TEST(Convert, CopiedAudioBesideEncodedVideo) {
    const std::string source = H264Clip();
    ASSERT_FALSE(source.empty());
    core::TDVDItem task = Probed(source);
    BuilderRig rig;
    rig.outputFolder = Q(fixtures::ScratchDir("convert_mixed"));
    rig.Apply(task, 6);
    // Only the frame size changes, so the video is encoded anew while the audio matches the
    // source.
    task.Width = 160;
    task.Height = 120;
    BuildContext ctx = rig.Context();
    ctx.FileExists = {};
    const OutputBuild out = OptionBuilder(ctx).GetOutputOptions(task);
    ASSERT_TRUE(out.Options.contains("-c:a copy -c:v libx264")) << out.Options.toStdString();
    const RunOutcome outcome = RunRecords(OptionBuilder::GetInputOptions(task), out, true);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    const WrittenFile file = ReadBack(out.FileName.toStdString());
    EXPECT_EQ(file.video.codec, "h264");
    EXPECT_EQ(file.video.width, 160);
    EXPECT_EQ(file.audio.codec, "aac");
    EXPECT_NEAR(file.seconds, 2, 0.25);
    engine::TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(out.FileName.toStdString()));
    int frames = 0;
    while (decoder.Decode(decoder.FirstVideoStream()))
        ++frames;
    // 2 s at 25 fps is 50 frames, so no frame was lost or added around the copied audio.
    EXPECT_EQ(frames, 50);
}

// An output folder that cannot take files: the task fails with the engine's reason and
// leaves nothing behind.
TEST(Convert, UnwritableOutputFolderFailsWithAReason) {
    const std::string source = H264Clip();
    const QString scratch = Q(fixtures::ScratchDir("convert_unwritable"));
    const QString locked = scratch + "/locked";
    QDir().mkpath(locked);
    // The locked folder keeps read and execute rights but loses its write right.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // A folder below a plain file cannot exist, whoever runs the test; permissions only stop
    // users other than root.
    fixtures::WriteFile((scratch + "/plain").toStdString(), "x");
    QStringList folders = {scratch + "/plain/below"};
    // root is not stopped by folder permissions, so the locked folder is only tried by other
    // users.
    if (geteuid() != 0)
        folders << locked;
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        core::TDVDItem task = Probed(source);
        BuilderRig rig;
        rig.outputFolder = folder;
        rig.Apply(task, 8);
        BuildContext ctx = rig.Context();
        ctx.FileExists = {};
        const OutputBuild out = OptionBuilder(ctx).GetOutputOptions(task);
        const RunOutcome outcome = RunRecords(OptionBuilder::GetInputOptions(task), out, true);
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.error.empty());
        // A failed run must leave no partial output behind under the built name.
        EXPECT_FALSE(QFile::exists(out.FileName));
    }
    // The write right is given back so the scratch folder can be written and removed afterwards.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Convert, PaddedFrameHasBlackBarsAboveAndBelow) {
    const std::string source = SourceClip("scope");
    ASSERT_FALSE(source.empty());
    core::TDVDItem task = Probed(source);
    BuilderRig rig;
    rig.outputFolder = Q(fixtures::ScratchDir("convert_pad"));
    rig.Apply(task, 7);
    BuildContext ctx = rig.Context();
    ctx.FileExists = {};
    const OutputBuild out = OptionBuilder(ctx).GetOutputOptions(task);
    // Profile 7 must add a pad filter for the 320x134 source.
    ASSERT_TRUE(out.Options.contains("pad=")) << out.Options.toStdString();
    ASSERT_TRUE(RunRecords(OptionBuilder::GetInputOptions(task), out, true).finished);

    engine::TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(out.FileName.toStdString()));
    ASSERT_TRUE(decoder.Decode());
    ASSERT_EQ(decoder.BitmapWidth(), 1280);
    ASSERT_EQ(decoder.BitmapHeight(), 720);
    std::vector<uint8_t> bgra(1280 * 720 * 4);
    ASSERT_TRUE(decoder.CopyToBitmap(bgra.data()));
    // Averages the three colour bytes of a BGRA pixel at offset (y × 1280 + x) × 4.
    auto luma = [&](int x, int y) {
        const uint8_t* p = &bgra[(size_t(y) * 1280 + x) * 4];
        return (p[0] + p[1] + p[2]) / 3;
    };
    // The picture is 1280×536 in the middle: 92 rows of black above and below.
    for (int x : {10, 640, 1270}) {
        // 320 scaled to 1280 is ×4, so 134 rows become 536; (720-536)/2 = 92 rows of bar at each
        // end. Row 20 lies in the top bar and row 700 in the bottom one, which starts at 92+536 =
        // 628.
        EXPECT_LT(luma(x, 20), 24);
        EXPECT_LT(luma(x, 700), 24);
    }
    int bright = 0;
    // Sampling every 16th column of the middle row gives 80 samples, and more than half of them
    // must be bright.
    for (int x = 0; x < 1280; x += 16)
        bright += luma(x, 360) > 40;
    EXPECT_GT(bright, 40);
}

} // namespace
} // namespace quavix::testing
