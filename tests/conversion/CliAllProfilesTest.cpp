// Every catalogue profile converts a small 2-second clip through `quavix-cli convert`, and
// the file it writes is read back with the ffmpeg tool. Two conversions run at once.
#include "RunnerTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <mutex>
#include <thread>

namespace quavix::runtest {
namespace {

struct ProfileResult {
    bool audioOnly = false; // the profile's frame size is 0 x 0
    int code = -1;
    QString err;
    QStringList files;
};

TEST(CliAllProfilesTest, EveryProfileConvertsAClip) {
    const std::string clip = fixtures::Make(
        "cli_all_160x120_2s.mp4", {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=2", "-f",
                                   "lavfi", "-i", "sine=f=440:r=44100:d=2", "-ac", "2", "-c:v",
                                   "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
    ASSERT_FALSE(clip.empty());
    const std::string bin = std::string(QUAVIX_BIN_DIR) + "/quavix-cli";
    const QString root = Q(fixtures::ScratchDir("cli_all_profiles"));

    std::string listing;
    ASSERT_EQ(
        RunCommand(bin + " --workdir '" + root.toStdString() + "/work' profiles --json", &listing),
        0);
    const QJsonArray profiles = QJsonDocument::fromJson(QByteArray::fromStdString(listing)).array();
    ASSERT_EQ(profiles.size(), 130);

    // Every profile in the main run; the sanitizer build and the decimal-comma run take every
    // seventh, which still crosses each catalogue page, to stay within the CI time.
    int stride = 1;
#if defined(__SANITIZE_ADDRESS__)
    stride = 7;
#endif
    if (qEnvironmentVariableIsSet("QUAVIX_TEST_LOCALE"))
        stride = 7;
    std::vector<int> chosen;
    for (int i = 0; i < profiles.size(); i += stride)
        chosen.push_back(i);

    std::vector<ProfileResult> results(profiles.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k = next++; k < chosen.size(); k = next++) {
            const int p = chosen[k];
            const QString out = root + "/p" + QString::number(p);
            // A working folder each: the processes never share a settings file.
            const std::string command = bin + " --workdir '" + root.toStdString() + "/w" +
                                        std::to_string(p) + "' convert --profile " +
                                        std::to_string(p) + " --out '" + out.toStdString() + "' '" +
                                        clip + "'";
            std::string record;
            RunCommand(bin + " --workdir '" + root.toStdString() + "/w" + std::to_string(p) +
                           "' probe --json --profile " + std::to_string(p) + " '" + clip + "'",
                       &record);
            const QJsonObject task =
                QJsonDocument::fromJson(QByteArray::fromStdString(record)).array()[0].toObject();
            results[p].audioOnly = task["Width"].toInt() + task["Height"].toInt() == 0;
            std::string err;
            results[p].code = RunCommand(command, nullptr, &err);
            results[p].err = QString::fromStdString(err);
            results[p].files = QDir(out).entryList(QDir::Files);
        }
    };
    const auto started = std::chrono::steady_clock::now();
    std::thread a(worker);
    std::thread b(worker);
    a.join();
    b.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("profiles", static_cast<int>(chosen.size()));
    RecordProperty("seconds", static_cast<int>(seconds));

    for (int p : chosen) {
        const QJsonObject profile = profiles[p].toObject();
        const std::string label =
            std::to_string(p) + " " + profile["Name"].toString().toStdString();
        const ProfileResult& r = results[p];
        EXPECT_EQ(r.code, 0) << label << ": " << r.err.toStdString();
        EXPECT_EQ(r.files.size(), 1) << label;
        if (r.files.size() != 1)
            continue;
        const ProbedFile probed =
            ProbeWithTool(root + "/p" + QString::number(p) + "/" + r.files[0]);
        // A profile without a frame size writes no picture; every other keeps one.
        const bool audioOnly = r.audioOnly;
        EXPECT_EQ(probed.VideoStreams(), audioOnly ? 0 : 1)
            << label << " " << probed.streams.join('|').toStdString();
        EXPECT_EQ(probed.AudioStreams(), 1)
            << label << " " << probed.streams.join('|').toStdString();
        if (probed.duration > 0) { // some containers (SWF) do not tell their length
            EXPECT_NEAR(probed.duration, 2.0, 0.6) << label;
        }
    }
}

} // namespace
} // namespace quavix::runtest
