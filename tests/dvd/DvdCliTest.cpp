// quavix-cli dvd and convert --dvd over the authored discs: the title records, the errors,
// and a title converted end to end.
#include "app/CliCommands.h"
#include "dvd/DvdFixtures.h"

#include "common/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using namespace quavix;

// Holds the exit status and the captured standard output and standard error of one in-process run.
struct CliRun {
    int code = -1;
    QString out, err;
};

// Runs the CLI in this process with captured streams instead of a child process; every run shares
// the same "dvd_cli" work folder.
CliRun Cli(const QStringList& args) {
    CliRun run;
    QTextStream out(&run.out), err(&run.err);
    const app::CliEnvironment env{QStringLiteral(QUAVIX_BIN_DIR), QString(), 1};
    const QString work = QString::fromStdString(fixtures::ScratchDir("dvd_cli")) + "/work";
    run.code = app::RunCli(QStringList{"--workdir", work} + args, out, err, env);
    return run;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

TEST(DvdCli, ListsTitlesAsTaskRecords) {
    const QString image = Q(dvdfixtures::Image("pal"));
    // --all lists every title, three on this disc, as JSON task records; only the second carries
    // the main-movie prefix in its name.
    const CliRun all = Cli({"dvd", "--json", "--all", image});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    const QJsonArray titles = QJsonDocument::fromJson(all.out.toUtf8()).array();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[1].toObject()["outname"].toString(),
              QStringLiteral("[メインムービー]QX_PAL_Title2"));
    EXPECT_EQ(titles[1].toObject()["DVDload_ok"].toBool(), true);
    EXPECT_EQ(titles[2].toObject()["S_file"].toString(), image + "/VIDEO_TS/VTS_03_1.VOB");
    // --main takes the VIDEO_TS folder itself and prints the main title as text, with its audio
    // tracks listed after it.
    const CliRun main = Cli({"dvd", "--main", Q(dvdfixtures::Folder("pal")) + "/VIDEO_TS"});
    ASSERT_EQ(main.code, 0) << main.err.toStdString();
    EXPECT_TRUE(main.out.startsWith(QStringLiteral("[メインムービー]pal_Title1  ")))
        << main.out.toStdString();
    EXPECT_TRUE(main.out.contains(QStringLiteral("audio: French,LPCM,48KHz,2ch 3")));
}

TEST(DvdCli, ErrorsGoToStandardErrorWithAStatus) {
    const std::string scratch = fixtures::ScratchDir("dvd_cli_errors");
    // 100000 bytes of 'x' exist as a file but are not a disc image; the scratch folder itself is a
    // directory with no VIDEO_TS.
    const std::string notDvd = fixtures::WriteFile(scratch + "/x.iso", std::string(100000, 'x'));
    const std::string badIfo = fixtures::ScratchDir("dvd_cli_badifo");
    // A 10-byte IFO that cannot be parsed and a 5 MiB VOB (5 << 20 = 5242880 bytes) of zeros.
    fixtures::WriteFile(badIfo + "/VIDEO_TS/VTS_01_0.IFO", std::string(10, '\1'));
    fixtures::WriteFile(badIfo + "/VIDEO_TS/VTS_01_1.VOB", std::string(5 << 20, '\0'));
    const struct {
        QStringList args;
        int code;
        const char* reason;
    } cases[] = {
        {{"dvd", "/nonexistent"}, 1, "DVDが検出されません"},
        {{"dvd", Q(notDvd)}, 1, "not a DVD-Video image"},
        {{"dvd", Q(scratch)}, 1, "no VIDEO_TS"},
        {{"dvd"}, 2, "exactly one DVD path"},
        {{"convert", "--dvd", Q(dvdfixtures::Folder("pal"))}, 2, "--title N"},
        {{"convert", "--dvd", Q(dvdfixtures::Folder("pal")), "--title", "7"}, 1, "no title 7"},
        {{"convert", "--dvd", Q(dvdfixtures::Folder("pal")), "--title", "0"}, 2, "--title"},
        // Unreadable IFO and a VOB of zeros: the title is listed, its probe fails.
        {{"convert", "--dvd", Q(badIfo), "--title", "1"}, 1, "title 1 could not be read"},
    };
    // Status 2 marks misuse of the arguments, such as a missing path or --title, and status 1
    // marks a disc or title that fails; each reason must appear on standard error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.code, c.code) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
    }
}

// A title converted end to end: its length, the track the chooser picked, the picture size.
TEST(DvdCliSlow, ConvertsOneTitle) {
    const std::string out = fixtures::ScratchDir("dvd_cli_convert");
    // Title 2 of the split disc uses profile 5, with Audio_index=0 choosing the first track in the
    // chooser's order.
    const CliRun run = Cli({"convert", "--dvd", Q(dvdfixtures::SplitFolder()), "--title", "2",
                            "--profile", "5", "--set", "Audio_index=0", "--out", Q(out)});
    ASSERT_EQ(run.code, 0) << run.err.toStdString() << run.out.toStdString();
    const std::string file = out + "/pal_split_Title2.mp4";
    std::string probe;
    ASSERT_EQ(fixtures::Run("ffprobe -v error -show_entries stream=codec_type,width,height,channels"
                            ":format=duration -of compact=p=0:nk=1 '" +
                                file + "'",
                            &probe),
              0);
    // 720x576 video, the 5.1 AC-3 track (the first entry of the chooser), all 11 s of the
    // title's three parts.
    EXPECT_NE(probe.find("video|720|576"), std::string::npos) << probe;
    EXPECT_NE(probe.find("audio|6"), std::string::npos) << probe;
    // The duration is the last line of the output. Searching back from size − 2 skips the final
    // newline: for "audio|6\n11.04\n" the substring after the last inner newline is "11.04\n",
    // which stod reads as 11.04.
    const double duration = std::stod(probe.substr(probe.rfind('\n', probe.size() - 2) + 1));
    EXPECT_NEAR(duration, 11.0, 0.3) << probe;
}

} // namespace
