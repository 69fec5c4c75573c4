// Subtitles burnt in by real conversions through quavix-cli: an added SubRip file, a
// trimmed task (cues are in source time), an MKV's own subtitle track, and the subtitles
// command's listing.
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quavix::runtest {
namespace {

// code stays -1 unless RunCommand sets it, so an unrun command never passes an exit-code check.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Wraps the text in single quotes for a POSIX shell and turns each embedded quote into '\''
// (close, escaped quote, reopen). For example, it's becomes 'it'\''s'.
std::string Quote(const QString& s) {
    std::string q = "'";
    for (char c : s.toStdString())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs quavix-cli from the build's binary folder with every argument quoted, so paths with spaces
// such as "out whole clip" reach it as one argument.
CliRun Cli(const QStringList& args) {
    std::string command = std::string(QUAVIX_BIN_DIR) + "/quavix-cli";
    for (const QString& a : args)
        command += " " + Quote(a);
    CliRun run;
    std::string out, err;
    run.code = RunCommand(command, &out, &err);
    run.out = QString::fromStdString(out);
    run.err = QString::fromStdString(err);
    return run;
}

// A flat grey picture, so anything drawn stands out; seconds at the given frame rate.
std::string GreyClip(const std::string& name, int seconds, int rate,
                     const std::vector<std::string>& extra = {}) {
    // Two lavfi inputs: a 320x240 grey picture at the given rate and a 440 Hz tone, both lasting
    // the given number of seconds.
    std::vector<std::string> args = {
        "-f",
        "lavfi",
        "-i",
        "color=c=0x5a5a5a:s=320x240:r=" + std::to_string(rate) + ":d=" + std::to_string(seconds),
        "-f",
        "lavfi",
        "-i",
        "sine=f=440:r=44100:d=" + std::to_string(seconds)};
    // The caller's extra arguments follow the two inputs.
    args.insert(args.end(), extra.begin(), extra.end());
    // When extras are given, the default codec options are left out, so the caller must supply its
    // own maps and codecs.
    if (extra.empty())
        args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                 "-c:a", "aac"});
    return fixtures::Make(name, args);
}

// Pixels of the subtitle band (from row round(240 * 0.879) = 211 down) far from the grey,
// in the frame at the given second of the file; -1 when no frame could be taken.
int BandPixels(const QString& file, double second, int* aboveBand = nullptr) {
    // Every call overwrites the same PNG (-y), so only one frame is on disk at a time.
    const std::string png = fixtures::ScratchDir("subtitle_frame") + "/f.png";
    // Written by hand: std::to_string would follow a decimal-comma locale.
    const int ms = static_cast<int>(second * 1000 + 0.5);
    const std::string at =
        std::to_string(ms / 1000) + "." + std::to_string(1000 + ms % 1000).substr(1);
    const std::string command =
        "ffmpeg -v error -y -ss " + at + " -i " + Quote(file) + " -frames:v 1 " + png;
    if (fixtures::Run(command) != 0)
        return -1;
    const QImage image(QString::fromStdString(png));
    if (image.isNull())
        return -1;
    int band = 0, above = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The background grey is 0x5a = 90, so only pixels with a grey level below 30 or above
            // 150 count as drawn.
            const bool far = std::abs(qGray(image.pixel(x, y)) - 0x5a) > 60;
            (y >= 211 ? band : above) += far;
        }
    }
    // Pixels above row 211 are reported only when the caller asks; they should stay 0 if text
    // lands only in the band.
    if (aboveBand)
        *aboveBand = above;
    return band;
}

// Returns an empty string unless the folder holds exactly one file, so a conversion that writes no
// file or several files fails the tests that follow.
QString OnlyFile(const QString& folder) {
    const QStringList files = QDir(folder).entryList(QDir::Files);
    return files.size() == 1 ? folder + "/" + files[0] : QString();
}

TEST(SubtitleConversion, AddedSubRipIsBurntInAtSourceTime) {
    const std::string dir = fixtures::ScratchDir("subtitle_conversion");
    // Two CRLF cues, at 1–2 s and 61–62 s of source time.
    const QString srt = Q(fixtures::WriteFile(
        dir + "/cues.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n字幕 Subtitle\r\n\r\n"
                           "2\r\n00:01:01,000 --> 00:01:02,000\r\n一分後 later\r\n"));
    const struct {
        const char* name;
        std::string clip;
        QStringList sets;
    } cases[] = {
        {"whole clip", GreyClip("sub_grey_3s.mp4", 3, 25), {}},
        // Trimmed to start at 60 s: the second cue shows 1 s into the output.
        {"trimmed",
         GreyClip("sub_grey_64s.mp4", 64, 5),
         {"--set", "StartTime=60000000", "--set", "EndTime=63000000"}},
    };
    // Each case checks 0.4 s (before the cue), 1.5 s (inside it) and 2.6 s (after its 2 s end), in
    // output time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.clip.empty());
        // The output folder name contains a space, which exercises Quote.
        const QString out = Q(dir) + "/out " + c.name;
        QStringList args = {"--workdir", Q(dir) + "/work", "convert", "--profile", "5", "--out",
                            out,         "--subtitle",     srt};
        args << c.sets << Q(c.clip);
        const CliRun run = Cli(args);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QString file = OnlyFile(out);
        ASSERT_FALSE(file.isEmpty());
        int above = -1;
        EXPECT_EQ(BandPixels(file, 0.4), 0);
        // Over 40 drawn pixels in the band at 1.5 s. In the trimmed case that is source time 61.5
        // s, inside the second cue.
        EXPECT_GT(BandPixels(file, 1.5, &above), 40);
        EXPECT_EQ(above, 0);
        EXPECT_EQ(BandPixels(file, 2.6), 0);
    }
    // Without the option nothing is drawn; a file that cannot be read fails before
    // converting and writes nothing.
    const QString plain = Q(dir) + "/plain";
    // The same clip converted without --subtitle must leave the band untouched at 1.5 s.
    ASSERT_EQ(Cli({"--workdir", Q(dir) + "/work", "convert", "--profile", "5", "--out", plain,
                   Q(GreyClip("sub_grey_3s.mp4", 3, 25))})
                  .code,
              0);
    EXPECT_EQ(BandPixels(OnlyFile(plain), 1.5), 0);
    // The file has no [Script Info] header. The CLI must exit with 1 and name that header in its
    // error.
    const QString broken = Q(fixtures::WriteFile(dir + "/broken.ass", "not a script\n"));
    const CliRun failed = Cli({"--workdir", Q(dir) + "/work", "convert", "--out", Q(dir) + "/none",
                               "--subtitle", broken, Q(GreyClip("sub_grey_3s.mp4", 3, 25))});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains("[Script Info]")) << failed.err.toStdString();
    // Passes when the folder was never made or holds no files.
    EXPECT_FALSE(QDir(Q(dir) + "/none").exists() &&
                 !QDir(Q(dir) + "/none").entryList(QDir::Files).isEmpty());
}

TEST(SubtitleConversion, MkvSubtitleTrackIsExtractedAndBurntIn) {
    const std::string dir = fixtures::ScratchDir("subtitle_mkv");
    const std::string srt = fixtures::WriteFile(
        dir + "/track.srt", "1\n00:00:01,000 --> 00:00:02,000\n埋め込み embedded\n");
    // The SRT becomes a third input. It is mapped as the only subtitle stream (2:s) and stored as
    // an ASS track, alongside the grey video and tone audio.
    const std::string mkv =
        GreyClip("sub_grey_track.mkv", 3, 25,
                 {"-i", srt, "-map", "0:v", "-map", "1:a", "-map", "2:s", "-c:v", "libx264",
                  "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "ass"});
    ASSERT_FALSE(mkv.empty());
    const QString out = Q(dir) + "/out";
    // Subtitle_index=1 chooses the file's own track rather than an added file.
    const CliRun run = Cli({"--workdir", Q(dir) + "/work", "convert", "--profile", "5", "--set",
                            "Subtitle_index=1", "--out", out, Q(mkv)});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList cueFiles = QDir(Q(dir) + "/work/Subtitle").entryList(QDir::Files);
    // The track is extracted into the work folder's Subtitle directory under the source name
    // followed by the index and ".ass".
    EXPECT_EQ(cueFiles, QStringList({"sub_grey_track.mkv1.ass"}));
    const QString file = OnlyFile(out);
    EXPECT_EQ(BandPixels(file, 0.4), 0);
    EXPECT_GT(BandPixels(file, 1.5), 100);
    EXPECT_EQ(BandPixels(file, 2.6), 0);
}

TEST(SubtitleConversion, SubtitlesCommandListsTheCues) {
    const std::string dir = fixtures::ScratchDir("subtitle_command");
    // An ASS script with a UTF-8 BOM and PlayResY 288. Its style sets bold and underline with -1,
    // puts text at the top with Alignment 8, and gives the colour in ASS &HAABBGGRR order. The
    // events are given out of time order.
    const QString ass = Q(fixtures::WriteFile(
        dir + "/a.ass",
        "\xEF\xBB\xBF[Script Info]\nPlayResY: 288\n[V4+ Styles]\nFormat: Name, Fontname, "
        "Fontsize, PrimaryColour, Bold, Italic, Underline, Alignment\nStyle: Top,MS UI "
        "Gothic,18,&H0000FFFF,-1,0,-1,8\n[Events]\nFormat: Layer, Start, End, Style, Text\n"
        "Dialogue: 0,0:00:02.00,0:00:03.00,Top,{\\i1}上\\Nline\n"
        "Dialogue: 0,0:00:01.00,0:00:01.50,Top,first\n"));
    const CliRun run = Cli({"subtitles", "--json", ass});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonArray cues = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(cues.size(), 2);
    // The listing is sorted by start time, so the 1 s cue, written second, comes first.
    EXPECT_EQ(cues[0].toObject()["Text"].toString(), "first");
    const QJsonObject cue = cues[1].toObject();
    EXPECT_EQ(cue["Style"].toString(), "Top");
    // Times are in microseconds: 0:00:02.00 becomes 2000000.
    EXPECT_EQ(cue["Start"].toInteger(), 2000000);
    EXPECT_EQ(cue["Ends"].toInteger(), 3000000);
    EXPECT_EQ(cue["Alignment"].toInt(), 8);
    // scale carries the script's PlayResY.
    EXPECT_EQ(cue["scale"].toInt(), 288);
    // The {\i1} override tag is dropped and \N becomes CRLF.
    EXPECT_EQ(cue["Text"].toString(), QStringLiteral("上\r\nline"));
    const QJsonObject font = cue["Font"].toObject();
    EXPECT_EQ(font["Name"].toString(), "MS UI Gothic");
    EXPECT_EQ(font["Size"].toInt(), 18);
    // &H0000FFFF read as blue 00, green FF, red FF gives #FFFF00.
    EXPECT_EQ(font["Color"].toString(), "#FFFF00");
    EXPECT_TRUE(font["Bold"].toBool());
    // Italic reflects only the style's 0; the inline tag does not set it.
    EXPECT_FALSE(font["Italic"].toBool());
    EXPECT_TRUE(font["Underline"].toBool());

    const CliRun plain = Cli({"subtitles", ass});
    EXPECT_EQ(plain.code, 0);
    // The plain listing prints times to milliseconds, then the style in brackets, then the lines
    // joined with " | ".
    EXPECT_TRUE(plain.out.contains("00:00:02.000 --> 00:00:03.000  [Top]  上 | line"))
        << plain.out.toStdString();
    const struct {
        QStringList args;
        int code;
        const char* reason;
    } failures[] = {
        {{"subtitles", Q(fixtures::WriteFile(dir + "/e.srt", ""))}, 1, "empty"},
        {{"subtitles", Q(dir) + "/missing.srt"}, 1, "cannot open"},
        {{"subtitles"}, 2, "exactly one file"},
    };
    // Unreadable or empty files exit with 1; a wrong number of arguments exits with 2. Each error
    // message must contain its reason.
    for (const auto& f : failures) {
        const CliRun r = Cli(f.args);
        EXPECT_EQ(r.code, f.code) << f.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(f.reason)) << r.err.toStdString();
    }
}

} // namespace
} // namespace quavix::runtest
