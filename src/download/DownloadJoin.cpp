/*
 * Joins a separate video file and audio file into one output on a private encoder. ReadStreams
 * uses a decoder to find the first video stream, its size and the first audio stream. JoinOptions
 * turns these into copy or re-encode options with stream maps. JoinVideoAudio then runs one task
 * and polls every 10 ms for progress or a stop request. The engine callbacks write only atomics,
 * which the polling loop reads.
 */
#include "download/DownloadJoin.h"

#include "engine/LibAV.h"
#include "engine/TFFDecoder.h"
#include "engine/TFFEncoder.h"

#include <QFile>
#include <chrono>
#include <cstdio>
#include <thread>

namespace quavix::download {

std::string JoinOptions(const JoinStreams& s, bool hasLibfaac) {
    std::string options;
    // Both dimensions must exceed the limit. For example, 3840 x 2160 is copied, while 2560 x 1080
    // (height not above 1080) is re-encoded at its own size.
    if (s.Width > 1920 && s.Height > 1080) {
        options = "-c:a copy -c:v copy";
    } else {
        options = hasLibfaac ? "-c:a libfaac" : "-c:a aac -strict experimental";
        options += " -b:a 128k -ar 44100";
        options += " -c:v libx264 -s " + std::to_string(s.Width) + "x" + std::to_string(s.Height) +
                   " -b:v 800k -threads 16";
    }
    char map[64];
    // Takes the video stream from the first input and the audio stream from the second. For
    // example, streams 0 and 1 give " -map 0:0 -map 1:1".
    std::snprintf(map, sizeof map, " -map 0:%d -map 1:%d", s.VideoStream, s.AudioStream);
    return options + map;
}

namespace {

bool ReadStreams(const QString& video, const QString& audio, JoinStreams& s, QString& error) {
    engine::TFFDecoder decoder;
    if (!decoder.LoadFile(video.toStdString())) {
        error = QStringLiteral("the video part cannot be opened: ") +
                QString::fromStdString(decoder.LastErrMsg());
        return false;
    }
    s.VideoStream = decoder.FirstVideoStream();
    engine::VideoStreamInfo info;
    // Width and Height stay 0 when no video stream exists or its info cannot be read.
    if (s.VideoStream >= 0 && decoder.GetVideoStreamInfo(s.VideoStream, info)) {
        s.Width = info.Width;
        s.Height = info.Height;
    }
    decoder.CloseFile();
    if (!decoder.LoadFile(audio.toStdString())) {
        error = QStringLiteral("the audio part cannot be opened: ") +
                QString::fromStdString(decoder.LastErrMsg());
        return false;
    }
    s.AudioStream = decoder.FirstAudioStream();
    decoder.CloseFile();
    // Checked only after both files opened, so an open failure is reported for the file that
    // failed first.
    if (s.VideoStream < 0 || s.AudioStream < 0) {
        error = QStringLiteral("a part lacks its stream");
        return false;
    }
    return true;
}

} // namespace

JoinOutcome JoinVideoAudio(const QString& video, const QString& audio, const QString& output,
                           const std::atomic<bool>& stop,
                           const std::function<void(int)>& progress) {
    JoinOutcome out;
    JoinStreams streams;
    if (!ReadStreams(video, audio, streams, out.Error))
        return out;
    // A private encoder: a join never mixes with the conversion batch's queue and events.
    engine::TFFEncoder encoder;
    std::atomic<int> percent{0};
    std::atomic<bool> failed{false};
    // The percent is clamped at 100; for example, a current duration of 5 s against a 4 s total
    // still gives 100. A zero total leaves the last value.
    encoder.OnProgress = [&](const engine::TProgressInfo& p) {
        if (p.TotalDuration > 0)
            percent = static_cast<int>(std::min<int64_t>(100, p.CurrentDuration * 100 / p.TotalDuration));
    };
    encoder.OnTerminate = [&](const engine::TTerminateInfo& t) {
        // Only an event that carries a task index and reports an unfinished run or an exception
        // marks the join as failed.
        if (t.TaskIndex >= 0 && (!t.Finished || t.Exception))
            failed = true;
    };
    const int task = encoder.AddTask(video.toStdString());
    if (task < 0 || encoder.AddInput(task, audio.toStdString()) < 0) {
        out.Error = QString::fromStdString(encoder.LastErrMsg());
        return out;
    }
    engine::TOutputOptions options;
    options.FileName = output.toStdString();
    options.Options = JoinOptions(streams, avcodec_find_encoder_by_name("libfaac") != nullptr);
    if (encoder.SetOutput(task, options) < 0) {
        out.Error = QString::fromStdString(encoder.LastErrMsg());
        encoder.RemoveTask(task);
        return out;
    }
    encoder.Start(1);
    // Polls instead of blocking, so the caller's progress callback runs about every 10 ms and a
    // stop request is seen promptly.
    while (encoder.Working() && !stop.load()) {
        if (progress)
            progress(percent.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A stop removes the partial output, so no half-joined file is left behind.
    if (stop.load()) {
        encoder.Stop();
        QFile::remove(output);
        out.Error = QStringLiteral("stopped");
        return out;
    }
    // An empty or missing output file fails the join even when no terminate event reported
    // trouble.
    out.Ok = !failed.load() && QFile(output).size() > 0;
    if (!out.Ok)
        out.Error = QStringLiteral("the join failed: ") + QString::fromStdString(encoder.LastErrMsg());
    return out;
}

} // namespace quavix::download
