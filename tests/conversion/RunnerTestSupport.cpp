#include "RunnerTestSupport.h"

#include <QStringList>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quavix::runtest {

int RunCommand(const std::string& command, std::string* out, std::string* err) {
    char errName[] = "/tmp/quavix_run_errXXXXXX";
    const int errFd = mkstemp(errName);
    if (errFd >= 0)
        close(errFd);
    const std::string full = command + " 2>" + errName;
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (out)
            out->append(buffer, n);
    }
    const int status = pclose(pipe);
    if (err) {
        std::ifstream in(errName);
        std::stringstream s;
        s << in.rdbuf();
        *err = s.str();
    }
    std::remove(errName);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ProbedFile::VideoStreams() const {
    return static_cast<int>(streams.filter(QStringLiteral("video,")).size());
}

int ProbedFile::AudioStreams() const {
    return static_cast<int>(streams.filter(QStringLiteral("audio,")).size());
}

QString ProbedFile::Video() const {
    for (const QString& s : streams) {
        if (s.startsWith(QStringLiteral("video,")))
            return s.mid(6);
    }
    return {};
}

ProbedFile ProbeWithTool(const QString& file) {
    ProbedFile probed;
    std::string out;
    const std::string quoted = "'" + file.toStdString() + "'";
    RunCommand("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height "
               "-of csv=p=0 " +
                   quoted,
               &out);
    for (const QString& line : QString::fromStdString(out).split('\n', Qt::SkipEmptyParts)) {
        // csv order: codec_name,codec_type[,width,height]
        const QStringList f = line.trimmed().split(',');
        if (f.size() < 2)
            continue;
        QString entry = f[1] + "," + f[0];
        if (f.size() >= 4 && f[1] == QLatin1String("video"))
            entry += "," + f[2] + "," + f[3];
        probed.streams << entry;
    }
    out.clear();
    RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted, &out);
    probed.duration = QString::fromStdString(out).trimmed().toDouble();
    return probed;
}

} // namespace quavix::runtest
