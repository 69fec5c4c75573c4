// Sources shaped like real files, made by the ffmpeg tool and compared with ffprobe: non-square
// pixels (MPEG-2, DV, H.264), an odd frame height, streams that end at different times
// (MPEG-TS, Ogg) and a text file the libraries read with no picture and no sound.
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

namespace quavix::runtest {
namespace {

struct ToolFacts {
    int width = 0;
    int height = 0;
    double displayAspect = 0; // from display_aspect_ratio, 0 when none
    double formatDuration = 0;
};

ToolFacts FactsOf(const std::string& file) {
    ToolFacts facts;
    std::string out;
    RunCommand("ffprobe -v error -select_streams v:0 -show_entries "
               "stream=width,height,display_aspect_ratio -of csv=p=0 '" +
                   file + "'",
               &out);
    const QStringList v = QString::fromStdString(out).trimmed().split(',');
    if (v.size() >= 2) {
        facts.width = v[0].toInt();
        facts.height = v[1].toInt();
    }
    if (v.size() >= 3 && v[2].contains(':'))
        facts.displayAspect = v[2].section(':', 0, 0).toDouble() / v[2].section(':', 1, 1).toDouble();
    out.clear();
    RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file + "'", &out);
    facts.formatDuration = QString::fromStdString(out).trimmed().toDouble();
    return facts;
}

std::string Anamorphic(const std::string& name, const std::vector<std::string>& tail) {
    std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc2=s=720x576:r=25:d=2", "-f",
                                  "lavfi", "-i", "sine=r=48000:d=2", "-ac", "2"};
    args.insert(args.end(), tail.begin(), tail.end());
    return fixtures::Make(name, args);
}

std::string AnamorphicMpeg2() {
    return Anamorphic("real_anamorphic_16x9.mpg",
                      {"-vf", "setdar=16/9", "-c:v", "mpeg2video", "-b:v", "4M", "-c:a", "mp2",
                       "-f", "mpeg"});
}

std::string PalDv() {
    return Anamorphic("real_pal.dv", {"-target", "pal-dv"});
}

std::string AnamorphicH264() {
    return fixtures::Make("real_anamorphic_h264.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=352x288:r=25:d=2", "-f", "lavfi", "-i",
                           "sine=r=44100:d=2", "-ac", "2", "-vf", "setsar=12/11", "-c:v", "libx264",
                           "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

// The probe's sizes are the coded ones ffprobe reports; the display shape is the aspect.
TEST(RealMediaTest, NonSquarePixelsProbeAsTheirCodedSize) {
    const std::string files[] = {AnamorphicMpeg2(), PalDv(), AnamorphicH264()};
    for (const std::string& file : files) {
        ASSERT_FALSE(file.empty());
        const ToolFacts facts = FactsOf(file);
        RunRig rig("real_probe_" + std::to_string(&file - files));
        rig.Add({Q(file)}, kProfileMp4);
        const TDVDItem& t = rig.Task(0);
        EXPECT_EQ(t.S_WIDTH, facts.width) << file;
        EXPECT_EQ(t.S_HEIGHT, facts.height) << file;
        ASSERT_GT(facts.displayAspect, 0) << file;
        EXPECT_NEAR(t.s_AspectRatio.toDouble(), facts.displayAspect, 0.01) << file;
    }
}

// Rows and columns of the output's first picture brighter than the threshold.
QSize LitBox(const QString& file, int width, int height) {
    std::string raw;
    RunCommand("ffmpeg -v error -i '" + file.toStdString() +
                   "' -frames:v 1 -f rawvideo -pix_fmt gray -",
               &raw);
    if (raw.size() != size_t(width) * height)
        return {};
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (uint8_t(raw[size_t(y) * width + x]) > 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return bottom < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

// A 16:9 picture on 720x576 in a fixed 640x480 frame: 640x360 between black bars, not
// squeezed to 450x360.
TEST(RealMediaTest, AnamorphicSourceKeepsItsShapeInAFixedFrame) {
    const std::string white = fixtures::Make(
        "real_white_16x9.mpg", {"-f", "lavfi", "-i", "color=c=white:s=720x576:r=25:d=1", "-vf",
                                "setdar=16/9", "-c:v", "mpeg2video", "-b:v", "2M", "-f", "mpeg"});
    ASSERT_FALSE(white.empty());
    RunRig rig("real_anamorphic_frame");
    rig.Add({Q(white)}, kProfileMp4);
    rig.Task(0).Width = 640;
    rig.Task(0).Height = 480;
    rig.RunToEnd();
    ASSERT_TRUE(rig.Task(0).done) << rig.prompt.messages.join('|').toStdString();
    const QString output = rig.runner->JobList()[0].OutputFile;
    EXPECT_EQ(ProbeWithTool(output).Video(), "h264,640,480");
    const QSize box = LitBox(output, 640, 480);
    EXPECT_NEAR(box.width(), 640, 4);
    EXPECT_NEAR(box.height(), 360, 4);
}

// 720x405 under the default MP4 profile (source size kept): encoded at an even size.
TEST(RealMediaTest, OddFrameHeightConvertsUnderTheDefaultProfile) {
    const std::string odd = fixtures::Make(
        "real_720x405_odd.mpg", {"-f", "lavfi", "-i", "testsrc=s=720x405:r=25:d=1", "-f", "lavfi",
                             "-i", "sine=r=48000:d=1", "-c:v", "mpeg2video", "-c:a", "mp2", "-f",
                             "mpeg"});
    ASSERT_FALSE(odd.empty());
    ASSERT_EQ(FactsOf(odd).height, 405);
    RunRig rig("real_odd_height");
    rig.Add({Q(odd)}, kProfileMp4);
    EXPECT_EQ(rig.Task(0).S_HEIGHT, 405);
    rig.RunToEnd();
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    ASSERT_TRUE(rig.Task(0).done);
    EXPECT_EQ(ProbeWithTool(rig.runner->JobList()[0].OutputFile).Video(), "h264,720,404");
}

// Video for 2 s, sound for 6 s: the task lasts what the container says.
TEST(RealMediaTest, StreamsEndingApartTakeTheContainersDuration) {
    const struct {
        const char* name;
        std::vector<std::string> codecs;
    } cases[] = {
        {"real_apart.ts", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}},
        {"real_apart.ogg", {"-c:v", "libtheora", "-c:a", "libvorbis", "-f", "ogg"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2", "-f",
                                      "lavfi", "-i", "sine=r=44100:d=6", "-ac", "2"};
        args.insert(args.end(), c.codecs.begin(), c.codecs.end());
        const std::string file = fixtures::Make(c.name, args);
        ASSERT_FALSE(file.empty()) << c.name;
        const double container = FactsOf(file).formatDuration;
        ASSERT_GT(container, 5.5) << c.name;
        RunRig rig(std::string("real_apart_") + c.name);
        rig.Add({Q(file)}, kProfileMp4);
        EXPECT_NEAR(rig.Task(0).FDuration / 1e6, container, 0.1) << c.name;
        EXPECT_EQ(rig.Task(0).EndTime, rig.Task(0).FDuration) << c.name;
    }
}

// DV recorded with an underrun: a damaged first frame, frames of filler in the middle and a
// last frame cut short. The libraries read such files, so the probe takes them too.
TEST(RealMediaTest, DvWithAnUnderrunIsTaken) {
    const std::string dv = PalDv();
    ASSERT_FALSE(dv.empty());
    QFile source(Q(dv));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray clean = source.readAll();
    constexpr int kFrame = 144000; // one PAL DV frame
    ASSERT_GE(clean.size(), 50 * kFrame);
    const QString dir = Q(fixtures::ScratchDir("real_dv_underrun_file")) + "/";
    QByteArray damaged = clean;
    damaged.replace(80, kFrame - 80, QByteArray(kFrame - 80, '\0'));
    damaged.replace(20 * kFrame, 5 * kFrame, QByteArray(5 * kFrame, '\xff'));
    damaged.chop(kFrame / 2);
    const QString path = dir + "underrun.dv";
    fixtures::WriteFile(path.toStdString(), damaged.toStdString());
    const double container = FactsOf(path.toStdString()).formatDuration;
    ASSERT_GT(container, 1.5);
    RunRig rig("real_dv_underrun");
    rig.Add({path}, kProfileMp4);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    EXPECT_EQ(rig.Task(0).S_WIDTH, 720);
    EXPECT_NEAR(rig.Task(0).FDuration / 1e6, container, 0.1);
}

// Files the libraries open but in which they find neither picture nor sound are refused
// like unreadable ones.
TEST(RealMediaTest, NoVideoAndNoAudioIsRefused) {
    const QString dir = Q(fixtures::ScratchDir("real_no_streams")) + "/";
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"cues.srt", "1\n00:00:00,000 --> 00:00:01,000\nHello\n"},
        {"lyrics.lrc", "[ar:Nobody]\n[00:01.00]la la la\n[00:02.50]la la\n"},
    };
    for (const auto& c : cases) {
        fixtures::WriteFile((dir + c.name).toStdString(), c.bytes);
        RunRig rig(std::string("real_no_streams_") + c.name);
        ProbeContext context{rig.state,         rig.state.Profiles,
                             rig.codecs,        rig.state.Compression,
                             rig.state.Quality, rig.settings,
                             rig.host,          rig.prompt,
                             rig.probeView,     QImage(130, 99, QImage::Format_RGB32),
                             nullptr};
        MediaProbe probe(context);
        const ProbeReport report = probe.AddFiles({dir + c.name}, ProbeSource::Drop);
        EXPECT_EQ(report.Added, 0) << c.name;
        EXPECT_EQ(report.Failed, 1) << c.name;
        EXPECT_EQ(rig.state.Tasks.Count(), 0) << c.name;
        EXPECT_EQ(rig.prompt.messages.size(), 1) << c.name;
    }
}

} // namespace
} // namespace quavix::runtest
