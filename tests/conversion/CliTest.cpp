// quavix-cli as scripts use it: the program from the program folder, a working folder of
// its own, exit codes and the reason on standard error.
#include "RunnerTestSupport.h"
#include "core/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace quavix::runtest {
namespace {

// Unlike the frame tests, standard output is kept too, because help, version, lists and JSON
// records are printed there.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Single-quotes a word for the shell; an embedded quote becomes '\'' (close, escaped quote,
// reopen).
std::string Quote(const QString& s) {
    std::string q = "'";
    for (char c : s.toStdString())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// No --workdir is added here; the tests that need one pass it themselves. An empty list runs the
// program alone, which the usage case relies on.
CliRun Cli(const QStringList& args) {
    std::string command = std::string(QUAVIX_BIN_DIR) + "/quavix-cli";
    for (const QString& a : args)
        command += " " + Quote(a);
    CliRun run;
    std::string out;
    std::string err;
    run.code = RunCommand(command, &out, &err);
    run.out = QString::fromStdString(out);
    run.err = QString::fromStdString(err);
    return run;
}

QString WorkDir(const std::string& name) {
    // The blank in the folder name checks that quoting keeps the path as one word. The profiles
    // test checks that the CLI makes OutputVideo inside it.
    return Q(fixtures::ScratchDir(name)) + "/work with blank";
}

TEST(CliTest, HelpAndUsageErrors) {
    const CliRun help = Cli({"--help"});
    // Help goes to standard output with status 0, and it must name every command and option that
    // is listed.
    EXPECT_EQ(help.code, 0);
    for (const char* text : {"profiles", "probe", "options", "convert", "--workdir", "--set",
                             "--batch", "--json", "VBR_CHECK", "ComboBox2"})
        EXPECT_TRUE(help.out.contains(text)) << text;
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {{}, "usage:"},
        {{"transcode", "a.mp4"}, "unknown command transcode"},
        {{"convert", "--speed", "a.mp4"}, "unknown option --speed"},
        {{"convert", "--batch", "11", "a.mp4"}, "--batch"},
        {{"options", "--profile", "x", "a.mp4"}, "--profile"},
        {{"options", "--set", "Width", "a.mp4"}, "NAME=VALUE"},
        {{"convert", "--out"}, "--out needs a value"},
    };
    // Every case here is a usage error: status 2, with the reason on standard error. A batch of 11
    // and a non-numeric profile are both refused.
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
    }
}

// --version names the program and the version the project declares, on its own and
// before a command; with --help the usage wins.
TEST(CliTest, VersionIsTheProjectsVersion) {
    // The expected version is taken from the project() line of the top CMakeLists.txt; the pattern
    // captures the digits and dots that follow VERSION.
    QFile project(QStringLiteral(QUAVIX_SOURCE_DIR) + "/CMakeLists.txt");
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch declared =
        QRegularExpression(R"(project\(Quavix VERSION ([0-9.]+))").match(project.readAll());
    ASSERT_TRUE(declared.hasMatch());
    const QString expected = "quavix-cli " + declared.captured(1) + "\n";
    // --version must win whether it stands alone, comes before a command or comes after one: the
    // same single line on standard output, and nothing on standard error.
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"--version", "profiles"},
                                    QStringList{"convert", "--version"}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.code, 0) << args.join(' ').toStdString();
        EXPECT_EQ(run.out, expected) << args.join(' ').toStdString();
        EXPECT_EQ(run.err, "") << run.err.toStdString();
    }
    // With --help added, the usage is printed instead, and that usage mentions --version.
    const CliRun both = Cli({"--version", "--help"});
    EXPECT_EQ(both.code, 0);
    EXPECT_TRUE(both.out.contains("usage:"));
    EXPECT_TRUE(both.out.contains("--version"));
}

TEST(CliTest, ProfilesListTheWholeArray) {
    const QString work = WorkDir("cli_profiles");
    const CliRun run = Cli({"--workdir", work, "profiles", "--json"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(run.out.toUtf8()).array();
    // The catalogue has 130 entries, and each entry's index must equal its position in the array.
    ASSERT_EQ(list.size(), 130);
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject p = list[i].toObject();
        EXPECT_EQ(p["index"].toInt(), i);
        EXPECT_GE(p["page"].toInt(), 2);
        EXPECT_TRUE(p["Format"].toString().startsWith('.'));
        EXPECT_FALSE(p["FourCC"].toString().isEmpty());
        EXPECT_FALSE(p["Name"].toString().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(work + "/OutputVideo").isDir()); // the working folder was made
    const CliRun text = Cli({"--workdir", work, "profiles"});
    // The text form prints one line per profile, so it ends with 130 newlines.
    EXPECT_EQ(text.out.count('\n'), 130);
}

TEST(CliTest, ProbeShowsTheTaskRecords) {
    const QString work = WorkDir("cli_probe");
    const QString clip = Q(Clip(1));
    // The task record is printed as JSON with profile 5 applied; the size and duration come from
    // the clip the runner support makes.
    const CliRun run = Cli({"--workdir", work, "probe", "--profile", "5", "--json", clip});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(run.out.toUtf8()).array();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject task = list[0].toObject();
    EXPECT_EQ(task["S_file"].toString(), clip);
    EXPECT_EQ(task["S_WIDTH"].toInt(), 160);
    EXPECT_EQ(task["S_HEIGHT"].toInt(), 120);
    // FDuration is in microseconds and must be within 50 ms of the clip's 1 s.
    EXPECT_NEAR(task["FDuration"].toDouble(), 1000000, 50000);
    EXPECT_EQ(task["Index"].toInt(), 5);
    EXPECT_EQ(task["EXT"].toString(), ".mp4");
    EXPECT_EQ(task["s_VideoEncoder"].toString(), "h264");
    EXPECT_TRUE(task["check"].toBool());
    EXPECT_TRUE(task["Audio_list"].isArray());

    // One readable and one missing file: status 1, the missing name on standard error, and the
    // readable task still printed.
    const CliRun missing = Cli({"--workdir", work, "probe", clip, work + "/none.mp4"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("none.mp4")) << missing.err.toStdString();
    EXPECT_TRUE(missing.out.contains(clip)); // the readable one is still shown
}

TEST(CliTest, OptionsWithSettings) {
    const QString work = WorkDir("cli_options");
    const QString out = Q(fixtures::ScratchDir("cli_options_out"));
    const QString clip = Q(Clip(1));
    const CliRun run = Cli({"--workdir", work, "options", "--profile", "5", "--set", "Width=320",
                            "--set", "Height=240", "--set", "StartTime=500000", "--set",
                            "Deinterlace_check=1", "--out", out, "--json", clip});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonObject record = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // QJsonObject returns its keys sorted, so this checks that exactly these six fields exist.
    EXPECT_EQ(record.keys(),
              QStringList({"input_file", "input_options", "output_file", "output_options",
                           "video_input_hook", "video_output_hook"}));
    EXPECT_EQ(record["input_file"].toString(), clip);
    // StartTime=500000 becomes -ss 0.5 on the input side and -t 0.5 on the output side, which is
    // the remaining half of the 1 s clip.
    EXPECT_TRUE(record["input_options"].toString().contains("-ss 0.5"));
    EXPECT_TRUE(record["output_file"].toString().startsWith(out + "/"));
    const QString options = record["output_options"].toString();
    EXPECT_TRUE(options.contains("-s 320x240")) << options.toStdString();
    EXPECT_TRUE(options.contains("-deinterlace")) << options.toStdString();
    EXPECT_TRUE(options.contains("-t 0.5")) << options.toStdString();
    EXPECT_FALSE(record["video_output_hook"].toBool());

    // No turn gave a false video_output_hook above; a quarter turn must switch it on.
    const CliRun hooked = Cli({"--workdir", work, "options", "--set", "cw90=90", "--json", clip});
    EXPECT_TRUE(QJsonDocument::fromJson(hooked.out.toUtf8())["video_output_hook"].toBool());

    const struct {
        const char* set;
        const char* named;
    } bad[] = {
        {"Bogus=1", "Bogus"},          {"Width=wide", "Width"},
        {"Crop=maybe", "Crop"},        {"CompressPercent=500", "CompressPercent"},
        {"Norm=SECAM", "Norm"},        {"Vbr_value=7", "Vbr_value"},
        {"ComboBox2=11", "ComboBox2"}, {"GlyfButton_trun1=2", "GlyfButton_trun1"},
    };
    // Each bad setting (an unknown name, wrong type, out-of-range value or unknown choice) must
    // exit with 2 and name its field on standard error.
    for (const auto& b : bad) {
        const CliRun r = Cli({"--workdir", work, "options", "--set", b.set, clip});
        EXPECT_EQ(r.code, 2) << b.set;
        EXPECT_TRUE(r.err.contains(b.named)) << r.err.toStdString();
    }
}

TEST(CliTest, ConvertReportsEveryFile) {
    const QString work = WorkDir("cli_convert");
    const QString out = Q(fixtures::ScratchDir("cli_convert_out")) + "/made here";
    // The 6 s clip runs long enough for progress lines, and --batch 2 converts both files with
    // Width and Height forced to 1280x720.
    const QString longer = Q(Clip(6, "320x240")); // long enough for progress lines
    const CliRun run =
        Cli({"--workdir", work, "convert", "--profile", "5", "--set", "Width=1280", "--set",
             "Height=720", "--batch", "2", "--out", out, Q(Clip(1)), longer});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("2 of 2 files converted")) << run.out.toStdString();
    // The second file's progress line carries its place in the batch ahead of its output name.
    EXPECT_TRUE(run.out.contains("[2/2] run_320x240_60.mp4")) << run.out.toStdString();
    const QStringList files = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QString& f : files)
        EXPECT_EQ(ProbeWithTool(out + "/" + f).Video(), "h264,1280,720");
    // The new output folder is remembered in the given working folder only.
    const core::IniFile ini(work + "/Se001.ini");
    EXPECT_EQ(ini.ReadString("Setup", "OutputDIR", ""), out + "/");

    // With no profile given and one missing input: status 1, a partial count on standard output
    // and the missing name on standard error.
    const CliRun partly =
        Cli({"--workdir", work, "convert", "--out", out, Q(Clip(1)), work + "/missing.mp4"});
    EXPECT_EQ(partly.code, 1);
    EXPECT_TRUE(partly.out.contains("1 of 2 files converted")) << partly.out.toStdString();
    EXPECT_TRUE(partly.err.contains("missing.mp4")) << partly.err.toStdString();
    // Two files from the first run plus one new file make three, so the new output was given a
    // name of its own.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3); // nothing overwritten
}

} // namespace
} // namespace quavix::runtest
