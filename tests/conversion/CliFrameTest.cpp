// quavix-cli frame: the picture the encoder would receive, checked pixel by pixel against
// the source picture worked on independently (mirrors, turns, greys, subtitles at source time).
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

namespace quavix::runtest {
namespace {

// The exit status stays -1 until RunCommand's result is stored; err keeps the tool's standard
// error so that a failed expectation can print it.
struct CliRun {
    int code = -1;
    QString err;
};

// Makes a single shell word. The text is wrapped in single quotes, and each embedded quote becomes
// '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'. Blanks and other shell
// characters then pass through unchanged.
std::string Quote(const QString& s) {
    std::string q = "'";
    for (char c : s.toStdString())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// --workdir has to come before the frame command word, and the profile is fixed to kProfileMp4;
// each caller argument is quoted on its own. Only standard error is captured, because the picture
// goes to the --out file.
CliRun Frame(const QString& work, const QStringList& args) {
    std::string command = std::string(QUAVIX_BIN_DIR) + "/quavix-cli --workdir " + Quote(work) +
                          " frame --profile " + std::to_string(kProfileMp4);
    for (const QString& a : args)
        command += " " + Quote(a);
    CliRun run;
    std::string err;
    run.code = RunCommand(command, nullptr, &err);
    run.err = QString::fromStdString(err);
    return run;
}

// A 320x240 colour picture with detail in both directions.
QString Picture() {
    // One rgb24 frame of the lavfi test source is made under the same fixture name on every call,
    // and the tests pass the returned path to the CLI as its last argument.
    return Q(fixtures::Make("frame_source.png", {"-f", "lavfi", "-i", "testsrc=s=320x240",
                                                 "-frames:v", "1", "-pix_fmt", "rgb24"}));
}

// Converting to RGB32 makes both sides of every == comparison and every pixel() read use the same
// format, however the PNG was stored. A file that cannot be read gives a null image, which fails
// the size and equality checks.
QImage Rgb(const QString& file) {
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// Each test gets its own scratch folder, holding the working folder and one output file. Every
// Render writes to the same f.png and reads it back.
struct Rig {
    explicit Rig(const char* name)
        : dir(Q(fixtures::ScratchDir(name)) + "/"), work(dir + "work"), out(dir + "f.png") {}
    // Each setting becomes its own --set pair. at is in microseconds, as the subtitle test shows
    // with 500000 for half a second, and it defaults to the first frame. The picture is read back
    // from out after the run.
    QImage Render(const QStringList& sets, const QString& source, int64_t at = 0) {
        QStringList args;
        for (const QString& s : sets)
            args << "--set" << s;
        args << "--at" << QString::number(at) << "--out" << out << source;
        const CliRun run = Frame(work, args);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return Rgb(out);
    }
    QString dir;
    QString work;
    QString out;
};

// True only when every pixel has equal red, green and blue values; an empty image also gives true.
bool AllGrey(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

// The comparison is exact against 0,0,0 for every row of column x, so even slight encoding noise
// in the column makes it false.
bool ColumnBlack(const QImage& img, int x) {
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) != qRgb(0, 0, 0))
            return false;
    return true;
}

// Plain == on QImage compares every pixel, so these cases only pass when the frame path changes
// nothing beyond the requested mirror.
TEST(CliFrame, PictureSourcesComeOutAsTheConversionDrawsThem) {
    Rig rig("cli_frame_picture");
    const QImage source = Rgb(Picture());
    ASSERT_EQ(source.size(), QSize(320, 240));

    // Nothing set: the profile keeps the size and nothing touches the pixels.
    EXPECT_EQ(rig.Render({}, Picture()), source);
    // cw90 is in degrees: 180 and -180 both equal a horizontal plus a vertical mirror, 360 is no
    // change, and hflip with vflip together matches a half turn.
    const struct {
        QStringList sets;
        QImage expected;
    } exact[] = {
        {{"hflip=1"}, source.mirrored(true, false)},
        {{"vflip=1"}, source.mirrored(false, true)},
        {{"cw90=180"}, source.mirrored(true, true)},
        {{"cw90=-180"}, source.mirrored(true, true)},
        {{"cw90=360"}, source},
        {{"hflip=1", "vflip=1"}, source.mirrored(true, true)},
    };
    // The joined settings are printed with any failure, so the failing row of the table can be
    // seen.
    for (const auto& c : exact)
        EXPECT_EQ(rig.Render(c.sets, Picture()), c.expected) << c.sets.join(' ').toStdString();
}

TEST(CliFrame, QuarterTurnsShrinkThePictureBetweenBars) {
    Rig rig("cli_frame_quarter");
    for (const char* turn : {"cw90=90", "cw90=-90", "cw90=270"}) {
        const QImage img = rig.Render({turn}, Picture());
        // The output keeps the profile's 320x240 size, and the turned picture is fitted inside it.
        ASSERT_EQ(img.size(), QSize(320, 240)) << turn;
        // 240x320 turned picture scaled to 180x240, centred: columns 70..249 hold it.
        for (int x : {0, 39, 40, 68, 251, 279, 280, 319})
            EXPECT_TRUE(ColumnBlack(img, x)) << turn << " column " << x;
        // 72 and 247 lie two columns inside each edge and 160 is the middle, so all three must
        // hold picture.
        for (int x : {72, 160, 247})
            EXPECT_FALSE(ColumnBlack(img, x)) << turn << " column " << x;
    }
    // Three quarters to the right are one to the left.
    const QImage left = rig.Render({"cw90=-90"}, Picture());
    // Turning -90 and turning 270 must give identical pixels, while 90 must differ; otherwise the
    // direction of the turn would go unchecked.
    EXPECT_EQ(left, rig.Render({"cw90=270"}, Picture()));
    EXPECT_NE(left, rig.Render({"cw90=90"}, Picture()));
}

TEST(CliFrame, GreyingEffectsAndARegion) {
    Rig rig("cli_frame_grey");
    const QImage source = Rgb(Picture());
    // The source must first be shown to be coloured, or the two grey checks below would prove
    // nothing.
    EXPECT_FALSE(AllGrey(source));
    EXPECT_TRUE(AllGrey(rig.Render({"Saturation=-255"}, Picture())));
    EXPECT_TRUE(AllGrey(rig.Render({"OLD=11"}, Picture())));
    // A region: only its pixels change.
    const QImage region = rig.Render({"hflip=1", "x1=100", "y1=50", "x2=200", "y2=150"}, Picture());
    // The strip above the square and the strip to its left must equal the source exactly.
    EXPECT_EQ(region.copy(0, 0, 320, 50), source.copy(0, 0, 320, 50));
    EXPECT_EQ(region.copy(0, 0, 100, 240), source.copy(0, 0, 100, 240));
    EXPECT_EQ(region.copy(100, 50, 100, 100), source.copy(100, 50, 100, 100).mirrored(true, false));
}

// Changed pixels in the subtitle band (from 0.879 of the height down) against a reference.
int ChangedInBand(const QImage& a, const QImage& b) {
    // The band starts at qRound(240 × 0.879) = qRound(210.96) = 211, so 29 rows × 320 = 9280
    // pixels are compared; both images are expected to have the same size.
    int changed = 0;
    for (int y = qRound(a.height() * 0.879); y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

TEST(CliFrame, SubtitleOfATrimmedTaskIsDrawnAtSourceTime) {
    Rig rig("cli_frame_subtitle");
    // StartTime=1000000 trims the first second, so every output time maps to the source time plus
    // 1 s.
    const QString clip = Q(Clip(3.0, "320x240"));
    const QString srt = rig.dir + "cue.srt";
    // The cue runs from 1 s to 2 s of source time; its text includes non-ASCII characters.
    fixtures::WriteFile(srt.toStdString(), "1\n00:00:01,000 --> 00:00:02,000\nHELLO 世界\n");
    // Every render writes the same rig.out and reads it back, so each call returns only its own
    // frame.
    auto render = [&](int64_t at, bool subtitle) {
        QStringList args{"--set", "StartTime=1000000", "--set", "Video_Bitrate=900000"};
        if (subtitle)
            args << "--subtitle" << srt;
        args << "--at" << QString::number(at) << "--out" << rig.out << clip;
        const CliRun run = Frame(rig.work, args);
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        return Rgb(rig.out);
    };
    // Output 0.5 s is source 1.5 s, inside the cue; output 1.5 s is source 2.5 s, after it.
    EXPECT_GT(ChangedInBand(render(500000, true), render(500000, false)), 100);
    EXPECT_EQ(ChangedInBand(render(1500000, true), render(1500000, false)), 0);
}

TEST(CliFrame, BadRequestsFailAndLeaveAnEarlierPictureAlone) {
    Rig rig("cli_frame_bad");
    // The out file is filled with "earlier" first; every failing case below must leave it
    // untouched.
    fixtures::WriteFile(rig.out.toStdString(), "earlier");
    const struct {
        QStringList args;
        int code;
        const char* reason;
    } cases[] = {
        {{"--out", rig.out, Picture()}, 2, "--at"},
        {{"--at", "0", Picture()}, 2, "--out"},
        {{"--at", "0", "--out", rig.out, rig.dir + "missing.mp4"}, 1, "could not be read"},
        {{"--at", "9000000", "--out", rig.out, Q(Clip(1.0, "320x240"))}, 1, "after the end"},
        {{"--at", "0", "--set", "NoSuchField=1", "--out", rig.out, Picture()}, 2, "NoSuchField"},
        {{"--at", "0", "--subtitle", rig.dir + "none.srt", "--out", rig.out, Picture()}, 1, ""},
    };
    // Usage errors (missing --at or --out, an unknown field) exit with 2 and failed work exits
    // with 1. Asking for 9 s of a 1 s clip is a failed run, and the empty reason for the missing
    // subtitle file matches any error text.
    for (const auto& c : cases) {
        const CliRun run = Frame(rig.work, c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
    }
    // After all six failures, the file must still hold exactly the bytes written before them.
    QFile earlier(rig.out);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
}

} // namespace
} // namespace quavix::runtest
