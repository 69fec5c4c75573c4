/*
 * Runs a built input and output record through a fresh engine encoder, then reads the written file
 * back with the engine decoder. RunRecords adds the task and its output, and when asked to run it
 * installs the callbacks, starts the encoder and pumps the dispatcher until the whole run ends or
 * 180 seconds pass. ReadBack opens the written file and copies out its duration, its stream counts
 * and the first video and audio streams' details. Each call builds its own logger, dispatcher and
 * encoder, so no state is kept between calls.
 */
#pragma once
// Running built records through the engine and reading back what it wrote.
#include "conversion/OptionBuilder.h"
#include "engine/QueueDispatcher.h"
#include "engine/TFFDecoder.h"
#include "engine/TFFEncoder.h"
#include "engine/TFFLogger.h"

#include <chrono>
#include <string>

namespace quavix::testing {

// queued turns true only after AddTask and SetOutput both succeed; finished and error come from
// the task's own terminate report.
struct RunOutcome {
    bool queued = false;
    bool finished = false;
    std::string error;
};

// Adds the input and the output to a fresh encoder; with `run` also converts.
inline RunOutcome RunRecords(const conversion::TInputOptions& in,
                             const conversion::OutputBuild& out, bool run) {
    engine::TFFLogger quiet; // the libraries' chatter stays off the test log
    engine::QueueDispatcher dispatcher;
    engine::TFFEncoder encoder(nullptr, &dispatcher);
    RunOutcome outcome;
    // A negative index from AddTask means the input was refused, and the encoder's last message is
    // returned as the error.
    const int task = encoder.AddTask(in.FileName.toStdString(), in.Options.toStdString());
    if (task < 0) {
        outcome.error = "AddTask: " + encoder.LastErrMsg();
        return outcome;
    }
    if (encoder.SetOutput(task, out.ToEngine()) < 0) {
        outcome.error = "SetOutput: " + encoder.LastErrMsg();
        return outcome;
    }
    // Without `run` the caller only learns whether the records were accepted.
    outcome.queued = true;
    if (!run)
        return outcome;
    bool ended = false;
    encoder.OnTerminate = [&](const engine::TTerminateInfo& info) {
        // A negative TaskIndex marks the end of the whole run and ends the wait below; any other
        // index reports one task's result.
        if (info.TaskIndex < 0) {
            ended = true;
        } else {
            // A task counts as finished only when it finished and raised no exception.
            outcome.finished = info.Finished && !info.Exception;
            outcome.error = info.ErrorMessage;
        }
    };
    // Frames drawn by hooks are the frame processor's business; here they pass unchanged.
    encoder.OnVideoInputHook = [](engine::THookInfo&) {};
    encoder.OnVideoOutputHook = [](engine::THookInfo&) {};
    if (!encoder.Start(1)) {
        outcome.error = "Start: " + encoder.LastErrMsg();
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    // Callbacks arrive through the dispatcher, so it is drained in 50 ms slices until the end
    // report sets `ended`.
    while (!ended && std::chrono::steady_clock::now() < deadline)
        dispatcher.WaitAndDrain(std::chrono::milliseconds(50));
    // On timeout the encoder is stopped and the dispatcher drained once more, so no callback runs
    // after this frame's locals are gone.
    if (!ended) {
        encoder.Stop();
        dispatcher.Drain();
        outcome.error = "timed out";
    }
    return outcome;
}

// Fields the stream's info cannot fill stay empty or zero.
struct WrittenStream {
    std::string codec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
};

struct WrittenFile {
    bool ok = false;
    double seconds = 0;
    int videoStreams = 0;
    int audioStreams = 0;
    WrittenStream video;
    WrittenStream audio;
};

inline WrittenFile ReadBack(const std::string& path) {
    WrittenFile file;
    engine::TFFDecoder decoder;
    // A file that cannot be opened gives ok == false with every other field at zero.
    if (!decoder.LoadFile(path))
        return file;
    file.ok = true;
    // Duration is in microseconds: 2,500,000 gives 2.5 seconds.
    file.seconds = double(decoder.Input().Duration()) / 1e6;
    file.videoStreams = decoder.VideoStreamCount();
    file.audioStreams = decoder.AudioStreamCount();
    engine::VideoStreamInfo v;
    if (decoder.GetVideoStreamInfo(decoder.FirstVideoStream(), v)) {
        file.video.codec = v.CodecName;
        file.video.width = v.Width;
        file.video.height = v.Height;
    }
    engine::AudioStreamInfo a;
    if (decoder.GetAudioStreamInfo(decoder.FirstAudioStream(), a)) {
        file.audio.codec = a.CodecName;
        file.audio.sampleRate = a.SampleRate;
        file.audio.channels = a.Channels;
    }
    return file;
}

} // namespace quavix::testing
