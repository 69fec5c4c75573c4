// A real run through the runner with the frame processor on the output hook.
#include "conversion/RunnerTestSupport.h"
#include "conversion/effects/FrameEffects.h"
#include "engine/TFFDecoder.h"

#include <gtest/gtest.h>

namespace quavix::runtest {
namespace {

// 160x120: the left half red, the right half blue.
std::string HalvesClip(const std::string& name) {
    // The arguments read as ffmpeg options: two 80x120 colour sources stacked side by side give a
    // 160x120 picture, and 25 frames a second for 2 seconds give the 50 frames the tests expect.
    // The sine source adds a stereo AAC track, and -shortest ends the file with its shortest
    // stream. The name suffix keeps each clip its own file, and an empty answer means the clip
    // could not be made.
    return fixtures::Make("fx_halves_" + name + ".mp4", {"-f",
                                                         "lavfi",
                                                         "-i",
                                                         "color=c=0xD02020:s=80x120:r=25:d=2",
                                                         "-f",
                                                         "lavfi",
                                                         "-i",
                                                         "color=c=0x2020D0:s=80x120:r=25:d=2",
                                                         "-f",
                                                         "lavfi",
                                                         "-i",
                                                         "sine=f=440:r=44100:d=2",
                                                         "-filter_complex",
                                                         "[0][1]hstack",
                                                         "-ac",
                                                         "2",
                                                         "-c:v",
                                                         "libx264",
                                                         "-preset",
                                                         "ultrafast",
                                                         "-pix_fmt",
                                                         "yuv420p",
                                                         "-c:a",
                                                         "aac",
                                                         "-shortest"});
}

// Whether every frame shows the halves as made (red | blue) or swapped (blue | red).
struct Sides {
    // ReadSides sets all four flags to true first and then ANDs them over the frames, so a flag
    // stays true only if every frame passed that test.
    bool leftRed = false;
    bool rightBlue = false;
    bool leftBlue = false;
    bool rightRed = false;
    int frames = 0;
};

// Mean colours of the outer quarters of every frame of a file.
Sides ReadSides(const QString& file) {
    // With no frames decoded, all four flags stay true, so callers also check frames.
    Sides s{true, true, true, true, 0};
    engine::TFFDecoder decoder;
    EXPECT_TRUE(decoder.LoadFile(file.toStdString()));
    while (decoder.Decode(decoder.FirstVideoStream())) {
        const int w = decoder.BitmapWidth(), h = decoder.BitmapHeight();
        // Four bytes per pixel in blue, green, red, alpha order: channel 0 is blue and channel 2
        // is red.
        std::vector<uint8_t> bgra(size_t(w) * h * 4);
        EXPECT_TRUE(decoder.CopyToBitmap(bgra.data()));
        // Averages one channel over columns x0 to x1 - 1 across all rows. For w = 160 the left
        // quarter is columns 0 to 39 and the right quarter is 120 to 159, away from the seam in
        // the middle.
        auto mean = [&](int x0, int x1, int channel) {
            int64_t sum = 0, n = 0;
            for (int y = 0; y < h; ++y)
                for (int x = x0; x < x1; ++x, ++n)
                    sum += bgra[(size_t(y) * w + x) * 4 + channel];
            return int(sum / n);
        };
        // Each check needs the strong channel above 150 and the other below 80. This leaves room
        // for codec error around the source values of 0xD0 and 0x20.
        s.leftRed = s.leftRed && mean(0, w / 4, 2) > 150 && mean(0, w / 4, 0) < 80;
        s.rightBlue = s.rightBlue && mean(3 * w / 4, w, 0) > 150 && mean(3 * w / 4, w, 2) < 80;
        s.leftBlue = s.leftBlue && mean(0, w / 4, 0) > 150 && mean(0, w / 4, 2) < 80;
        s.rightRed = s.rightRed && mean(3 * w / 4, w, 2) > 150 && mean(3 * w / 4, w, 0) < 80;
        ++s.frames;
    }
    return s;
}

// Two tasks come from identical clips and only task 0 has hflip. This shows that the output hook
// applies each task's own state.
TEST(EffectsRun, OutputHookMirrorsOnlyTheTaskWithHflip) {
    RunRig rig("fx_run_hflip");
    const QString a = Q(HalvesClip("a")), b = Q(HalvesClip("b"));
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    rig.Add({a, b}, kProfileMp4);
    ASSERT_EQ(rig.state.Tasks.Count(), 2);
    // Set on the stored task after Add and before the Runner is built from the context.
    rig.Task(0).hflip = true;
    // Seed 3, and a logger that drops its messages.
    conversion::effects::FrameEffects effects(3, [](const std::string&) {});
    RunnerContext context{rig.state,   rig.state.Compression,
                          rig.encoder, rig.view,
                          rig.prompt,  rig.sound,
                          rig.files,   rig.system,
                          rig.codecs,  rig.settings,
                          rig.run,     rig.controls,
                          2,           &rig.silence,
                          &rig.dvd,    {},
                          {}};
    // Only the address is stored, and effects lives until the end of the test, past RunToEnd.
    context.Effects = &effects;
    rig.runner = std::make_unique<Runner>(context);
    rig.RunToEnd();

    // Any prompt message fails the test, and the messages are joined into the failure text.
    ASSERT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    ASSERT_EQ(rig.runner->JobList().size(), 2u);
    // Job 0 is the first task added, the one with hflip.
    const Sides flipped = ReadSides(rig.runner->JobList()[0].OutputFile);
    const Sides plain = ReadSides(rig.runner->JobList()[1].OutputFile);
    EXPECT_EQ(flipped.frames, 50);
    EXPECT_EQ(plain.frames, 50);
    EXPECT_TRUE(flipped.leftBlue);
    EXPECT_TRUE(flipped.rightRed);
    EXPECT_TRUE(plain.leftRed) << "the task without effects is left alone";
    EXPECT_TRUE(plain.rightBlue);

    // The mirrored file: blue on the left, red on the right, in every frame.
    engine::TFFDecoder decoder;
    // A second check on single pixels, at (10, 60) and (150, 60). The fixed 160x120 buffer assumes
    // the output keeps the clip's size.
    ASSERT_TRUE(decoder.LoadFile(rig.runner->JobList()[0].OutputFile.toStdString()));
    int frames = 0;
    while (decoder.Decode(decoder.FirstVideoStream())) {
        std::vector<uint8_t> bgra(160 * 120 * 4);
        ASSERT_TRUE(decoder.CopyToBitmap(bgra.data()));
        const uint8_t* left = &bgra[(60 * 160 + 10) * 4];
        const uint8_t* right = &bgra[(60 * 160 + 150) * 4];
        EXPECT_GT(left[0], 150);
        EXPECT_LT(left[2], 80);
        EXPECT_GT(right[2], 150);
        EXPECT_LT(right[0], 80);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
}

// quavix-cli with its arguments; answers the exit status, standard output in *out.
int Cli(const std::vector<std::string>& args, std::string* out) {
    // Each argument is wrapped in single quotes so the shell passes it as one word.
    std::string command = std::string(QUAVIX_BIN_DIR) + "/quavix-cli";
    for (const std::string& a : args)
        command += " '" + a + "'";
    std::string err;
    const int code = RunCommand(command, out, &err);
    // A nonzero exit records a failure with standard error and still returns the code.
    EXPECT_EQ(code, 0) << err;
    return code;
}

// The empty setting runs without --set as a control, and every other setting must report the video
// output hook on in the JSON from options.
TEST(EffectsRun, CliSettingsSwitchTheOutputHookOn) {
    const std::string clip = HalvesClip("a");
    const std::string work = fixtures::ScratchDir("fx_cli_hook") + "/work";
    for (const std::string set : {"", "hflip=1", "vflip=1", "cw90=-90", "light=60", "OLD=10",
                                  "pen=1", "MSC=20", "Saturation=-255", "BLUE=4"}) {
        std::vector<std::string> args = {"--workdir", work, "options", "--profile", "5", "--json"};
        if (!set.empty())
            args.insert(args.end(), {"--set", set});
        args.push_back(clip);
        std::string out;
        ASSERT_EQ(Cli(args, &out), 0);
        // A plain text match, so it depends on the exact spacing of the JSON output.
        const bool on = QString::fromStdString(out).contains("\"video_output_hook\": true");
        EXPECT_EQ(on, !set.empty()) << set << "\n" << out;
    }
}

// A half turn moves red to the right and blue to the left. With halves that are uniform from top
// to bottom, ReadSides sees the same result as a horizontal mirror.
TEST(EffectsRun, CliConvertTurnsTheFramesOfATask) {
    const std::string clip = HalvesClip("a");
    const std::string dir = fixtures::ScratchDir("fx_cli_turn");
    std::string out;
    ASSERT_EQ(Cli({"--workdir", dir + "/work", "convert", "--profile", "5", "--set", "cw90=180",
                   "--out", dir + "/out", clip},
                  &out),
              0);
    // The out folder must hold exactly the one converted file.
    const QStringList files = QDir(Q(dir + "/out")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const Sides turned = ReadSides(Q(dir + "/out/") + files[0]);
    EXPECT_EQ(turned.frames, 50);
    EXPECT_TRUE(turned.leftBlue);
    EXPECT_TRUE(turned.rightRed);
}

} // namespace
} // namespace quavix::runtest
