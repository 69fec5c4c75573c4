// The download worker's transfer loop against curl for the same 200 MB file from a server
// on loopback, and the time of a whole page analysis through the link service.
//   build/bench/download_transfer_bench
// Prints the best of three runs of each (curl and ours taking turns); nothing is asserted.
#include "common/Fixtures.h"
#include "download/PageAnalysis.h"
#include "download/Transfer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

using namespace quavix::download;
using Clock = std::chrono::steady_clock;

namespace {

// Starts a Python script as a child process and reads its first output line as the port number.
// The port stays 0 if the script does not start within 5 s or prints nothing within 20 s.
struct Server {
    QProcess process;
    int port = 0;
    Server(const QString& script, const QStringList& args) {
        process.start("/usr/bin/python3", QStringList{script} + args);
        if (process.waitForStarted(5000) && process.waitForReadyRead(20000))
            port = QString::fromUtf8(process.readLine()).trimmed().toInt();
    }
    // Closing the child's standard input is its cue to end; the link service is started with
    // --stdin-lifeline for this. The child is killed if it has not ended after 3 s.
    ~Server() {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.kill();
    }
};

// Adds user and system time, summing whole seconds and microseconds separately. For example, 1 s
// 600000 µs plus 0 s 500000 µs gives 1 + 1.1 = 2.1.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <typename F> double Once(F run) {
    const auto t0 = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Starts at 1e9, so the first of the three runs always sets the best time.
template <typename F> double Best(F run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string dir = fixtures::Dir();
    // 209715200 bytes is 200 × 1024 × 1024. The file is made once and reused by later runs.
    const std::string big = dir + "/dl_200mb.bin";
    if (!QFileInfo::exists(QString::fromStdString(big)))
        fixtures::Run("head -c 209715200 /dev/urandom > '" + big + "'");
    fixtures::Make("dl_video.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2",
                                    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-an"});
    fixtures::Make("dl_audio.m4a",
                   {"-f", "lavfi", "-i", "sine=frequency=440", "-t", "2", "-c:a", "aac"});
    fixtures::Make("dl_thumb.png", {"-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1"});
    Server site(QStringLiteral(QUAVIX_SOURCE_DIR "/tests/download/fixture_site.py"),
                {QString::fromStdString(dir)});
    if (site.port <= 0) {
        std::fprintf(stderr, "fixture site did not start\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(site.port);
    const QString url = base + "/media/dl_200mb.bin";
    const std::string out = dir + "/dl_200mb.out";
    // Stays false here, so each transfer runs to completion.
    std::atomic<bool> stop{false};
    int64_t written = 0;
    // Turns alternate, so a change in the machine's load falls on both alike.
    double curlSeconds = 1e9, oursSeconds = 1e9;
    double curlCpu = 1e9, oursCpu = 1e9;
    for (int round = 0; round < 3; ++round) {
        // RUSAGE_CHILDREN counts only children that have been waited for. The difference around
        // the finished curl command therefore covers curl and its shell.
        const double childBefore = CpuSeconds(RUSAGE_CHILDREN);
        curlSeconds = std::min(
            curlSeconds,
            Once([&] { fixtures::Run("curl -s -o '" + out + "' '" + url.toStdString() + "'"); }));
        curlCpu = std::min(curlCpu, CpuSeconds(RUSAGE_CHILDREN) - childBefore);
        // RUSAGE_SELF covers every thread of this process, including any the transfer uses.
        const double selfBefore = CpuSeconds(RUSAGE_SELF);
        oursSeconds = std::min(
            oursSeconds, Once([&] {
                // Only the last round's byte count survives, for the summary line. The progress
                // callback ignores what it is given.
                written =
                    TransferFile(url, QString::fromStdString(out), 209715200, stop, [](int64_t) {
                    }).Written;
            }));
        oursCpu = std::min(oursCpu, CpuSeconds(RUSAGE_SELF) - selfBefore);
    }
    // The percentage is curl's time over ours; for example, curl 0.5 s against ours 0.625 s gives
    // 80 %.
    std::printf("200 MB over loopback: curl %.3f s, transfer loop %.3f s (%lld bytes): %.0f %% of "
                "curl's speed\n",
                curlSeconds, oursSeconds, static_cast<long long>(written),
                100.0 * curlSeconds / oursSeconds);
    // Processor time does not depend on what else the machine runs.
    std::printf("processor time (user + system): curl %.3f s (with its shell), transfer loop "
                "%.3f s\n",
                curlCpu, oursCpu);

    // With port 0, the Server wrapper learns the actual port from the first line the service
    // prints.
    Server linkd(QStringLiteral(QUAVIX_SOURCE_DIR "/tools/linkd/quavix-linkd"),
                 {"--port", "0", "--stdin-lifeline"});
    SiteTable sites;
    sites.AddText(base + "/watch? 1\n" + base + "/plain 2\n");
    // Each page is analysed three times by Best, and end keeps the outcome of the last run.
    for (const char* page : {"/watch?v=bench", "/plain?src=/media/dl_video.mp4"}) {
        AnalysisSetup setup{&sites,
                            QStringLiteral("http://127.0.0.1:%1/").arg(linkd.port),
                            QString::fromStdString(dir) + "/",
                            AnalysisPace::None(),
                            nullptr,
                            nullptr};
        AnalysisEnd end = AnalysisEnd::Error;
        const double seconds = Best([&] { end = PageAnalysis(setup).Run(base + page).End; });
        std::printf("analysis of %s (no pauses): %.3f s, %s\n", page, seconds,
                    end == AnalysisEnd::Error ? "error" : "offered");
    }
    return 0;
}
