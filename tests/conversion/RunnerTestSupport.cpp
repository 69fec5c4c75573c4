/*
 * Shell helpers for the conversion tests. RunCommand runs a command through popen, gathering
 * stdout from the pipe and stderr through a temporary file. ProbeWithTool uses it to run ffprobe
 * with JSON output and turns each stream into a "type,codec[,width,height]" line, plus the
 * container duration. ProbedFile's counters and Video() then read those lines.
 */
#include "RunnerTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quavix::runtest {

int RunCommand(const std::string& command, std::string* out, std::string* err) {
    // The shell reopens stderr by this name, so mkstemp only reserves the file and its descriptor
    // is closed at once.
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
    // pclose waits for the shell to exit, so the stderr file is complete only after this call.
    const int status = pclose(pipe);
    if (err) {
        std::ifstream in(errName);
        std::stringstream s;
        s << in.rdbuf();
        *err = s.str();
    }
    std::remove(errName);
    // A killed process gives -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ProbedFile::VideoStreams() const {
    // Counts lines that contain "video," anywhere, matching case.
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
    // JSON lists each stream once (csv repeats the streams of MPEG-TS programs).
    RunCommand("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height:"
               "format=duration -of json '" +
                   file.toStdString() + "'",
               &out);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        QString entry = s["codec_type"].toString() + "," + s["codec_name"].toString();
        // Only video lines get sizes, so an audio stream stays "audio,aac".
        if (s["codec_type"].toString() == QLatin1String("video"))
            entry += "," + QString::number(s["width"].toInt()) + "," +
                     QString::number(s["height"].toInt());
        probed.streams << entry;
    }
    // ffprobe's JSON holds the duration as a string; when it is missing, the result is 0.
    probed.duration = root["format"].toObject()["duration"].toString().toDouble();
    return probed;
}

} // namespace quavix::runtest
