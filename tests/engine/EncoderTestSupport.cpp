/*
 * Builds the test media and helpers that the encoder tests share: clips made through
 * fixtures::Make, an ffprobe reader that turns its key=value output into FileFacts, and RunQueue,
 * which installs the encoder's event handlers, starts the queue and pumps the QueueDispatcher on
 * the calling thread until the end event for the whole queue arrives. ConvertOne wraps one task
 * around RunQueue, and QueueResult::Of looks up the end event of a task in what RunQueue
 * collected.
 */
#include "engine/EncoderTestSupport.h"

#include "common/Fixtures.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quavix::engine;

namespace encodertest {

std::string Clip() {
    return fixtures::Make("encoder_clip.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=2", "-f", "lavfi", "-i",
                           "sine=f=440:r=44100:d=2", "-ac", "2", "-c:v", "libx264", "-preset",
                           "veryfast", "-c:a", "aac", "-shortest"});
}

// The file name carries both the number and the size, so each combination is a separate file; the
// tone is 300 + 100 × number Hz, so part 2 sounds at 500 Hz.
std::string Part(int number, const std::string& size) {
    std::string name = "encoder_part" + std::to_string(number) + "_" + size + ".mp4";
    std::string source = "testsrc2=s=" + size + ":r=25:d=1";
    // At 25 fps, -g 25 puts a keyframe at every second.
    return fixtures::Make(name, {"-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
                                 "sine=f=" + std::to_string(300 + 100 * number) + ":r=44100:d=1",
                                 "-ac", "2", "-c:v", "libx264", "-preset", "veryfast", "-g", "25",
                                 "-c:a", "aac", "-shortest"});
}

std::string LongClip() {
    return fixtures::Make("encoder_long.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=640x480:r=25:d=20", "-f", "lavfi", "-i",
                           "sine=f=440:r=44100:d=20", "-c:v", "libx264", "-preset", "ultrafast",
                           "-c:a", "aac", "-shortest"});
}

// Answers the first stream of that type in probe order, or null when there is none.
const StreamFacts* FileFacts::First(const std::string& type) const {
    for (const StreamFacts& s : streams) {
        if (s.type == type)
            return &s;
    }
    return nullptr;
}

FileFacts Probe(const std::string& path) {
    FileFacts facts;
    std::string out;
    // The path is wrapped in single quotes for the shell and stderr is discarded; -count_frames
    // makes ffprobe decode the file to fill nb_read_frames.
    int rc = fixtures::Run("ffprobe -v error -count_frames -show_entries "
                           "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,"
                           "channels,nb_read_frames:format=duration -of default=nw=1 '" +
                               path + "' 2>/dev/null",
                           &out);
    // A failed run leaves ok false and no streams.
    if (rc != 0)
        return facts;
    facts.ok = true;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        // ffprobe prints N/A for values it does not know; those read as 0.
        auto number = [&value] { return value == "N/A" ? 0.0 : std::atof(value.c_str()); };
        // Each codec_name line opens a new stream record, so the other stream keys are taken to
        // follow the codec_name of their own stream.
        if (key == "codec_name") {
            facts.streams.emplace_back();
            facts.streams.back().codec = value;
            continue;
        }
        // The duration comes from the format section and belongs to the whole file, not to a
        // stream.
        if (key == "duration") {
            facts.duration = number();
            continue;
        }
        // Stream keys that come before any codec_name have no record to go into and are dropped.
        if (facts.streams.empty())
            continue;
        StreamFacts& s = facts.streams.back();
        if (key == "codec_type")
            s.type = value;
        else if (key == "width")
            s.width = static_cast<int>(number());
        else if (key == "height")
            s.height = static_cast<int>(number());
        else if (key == "sample_rate")
            s.sampleRate = static_cast<int>(number());
        else if (key == "channels")
            s.channels = static_cast<int>(number());
        else if (key == "nb_read_frames")
            s.frames = static_cast<int>(number());
        else if (key == "r_frame_rate") {
            auto slash = value.find('/');
            double num = std::atof(value.substr(0, slash).c_str());
            double den =
                slash == std::string::npos ? 1 : std::atof(value.substr(slash + 1).c_str());
            // The rate is a fraction: "25/1" gives 25, and "0/0" gives 0 rather than dividing by
            // zero.
            s.frameRate = den > 0 ? num / den : 0;
        }
    }
    return facts;
}

// The first match is returned; TaskIndex -1 is the end of the whole queue.
const TTerminateInfo* QueueResult::Of(int task) const {
    for (const TTerminateInfo& e : ends) {
        if (e.TaskIndex == task)
            return &e;
    }
    return nullptr;
}

QueueResult RunQueue(TFFEncoder& encoder, QueueDispatcher& dispatcher, int threads,
                     int timeoutSeconds) {
    QueueResult result;
    bool ended = false;
    // The end event with a negative TaskIndex marks the end of the queue and stops the wait loop.
    encoder.OnTerminate = [&](const TTerminateInfo& info) {
        result.ends.push_back(info);
        if (info.TaskIndex < 0)
            ended = true;
    };
    encoder.OnProgress = [&](const TProgressInfo& info) { result.progress.push_back(info); };
    encoder.OnPreviewBitmap = [&](const TPreviewInfo&) { ++result.previews; };
    // A refused Start is reported as a time-out, with no ends recorded.
    if (!encoder.Start(threads)) {
        result.timedOut = true;
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // With a QueueDispatcher the handlers only run while this thread drains it, in slices of up to
    // 50 ms.
    while (!ended && std::chrono::steady_clock::now() < deadline)
        dispatcher.WaitAndDrain(std::chrono::milliseconds(50));
    if (!ended) {
        result.timedOut = true;
        // After a time-out, Stop and a last Drain let the remaining end events reach the result.
        encoder.Stop();
        dispatcher.Drain();
    }
    return result;
}

QueueResult ConvertOne(const std::string& input, const std::string& inputOptions,
                       const std::string& output, const std::string& outputOptions) {
    QueueDispatcher dispatcher;
    TFFEncoder encoder(nullptr, &dispatcher);
    QueueResult result;
    int task = encoder.AddTask(input, inputOptions);
    TOutputOptions out;
    out.FileName = output;
    out.Options = outputOptions;
    // When the task or its output is refused, one end event is made up carrying the task number
    // (negative if AddTask failed) and the encoder's last error, so callers read it through Of
    // like a real one.
    if (task < 0 || encoder.SetOutput(task, out) < 0) {
        TTerminateInfo failed;
        failed.TaskIndex = task;
        failed.ErrorMessage = encoder.LastErrMsg();
        result.ends.push_back(failed);
        return result;
    }
    return RunQueue(encoder, dispatcher, 1);
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) {
    // The error_code overload does not throw; an error reads as false.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace encodertest
