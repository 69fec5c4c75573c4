#pragma once
// What the stages of one conversion share: the job, its inputs, the decoded sources, the
// filter graphs, the output streams and the output file, the first error. Each stage (input,
// stream mapping, decode, hook, filter, encode, mux) works on this record; the scheduler in
// Transcode drives them.
#include "engine/AsyncEncoder.h"
#include "engine/FilterChain.h"
#include "engine/FramePool.h"
#include "engine/InputFile.h"
#include "engine/OutputFile.h"
#include "engine/StreamDecoder.h"
#include "engine/Transcode.h"

#include <chrono>
#include <deque>
#include <optional>

namespace quavix::engine {

constexpr AVRational kMicros{1, AV_TIME_BASE};

const char* MediaKindName(AVMediaType type);

// One opened input and where its packets go.
struct TranscodeInputState {
    std::shared_ptr<InputFile> file = std::make_shared<InputFile>();
    InputSettings settings;
    int64_t offsetUs = 0; // container time of output time 0
    int64_t limitUs = -1; // output length this input may fill
    bool eof = false;
    int64_t lastUs = INT64_MIN;
    int damagedReads = 0;                 // read errors in a row that were damaged data
    std::vector<int> sourceOf;            // per stream: its Source, -1 when not decoded
    std::vector<std::vector<int>> copyTo; // per stream: the outputs that copy it
};

// One input stream that is decoded, and where its frames go.
struct Source {
    int input = -1;
    int stream = -1;
    AVStream* st = nullptr;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    StreamDecoder decoder;
    std::vector<std::pair<int, int>> consumers; // graph, pad
    int subtitleOut = -1;                       // subtitles go straight to one output
    bool ended = false;
    int64_t nextPts = AV_NOPTS_VALUE; // source time base
    int64_t endPts = AV_NOPTS_VALUE;
    FramePool bgraFrames;
    bool hookStopped = false;
    int64_t frames = 0;
};

// One filter graph between decoded sources and encoded outputs.
struct Graph {
    std::string description;
    std::unique_ptr<FilterChain> chain = std::make_unique<FilterChain>();
    std::vector<int> sources; // per input pad
    std::vector<std::deque<FramePtr>> waiting;
    std::vector<std::optional<FilterChain::SourceParams>> params; // what each pad is set up for
    std::vector<bool> padEnded;
    std::vector<int64_t> padEndPts;
    std::vector<int> outputs; // per output pad, -1 when nothing takes it
    std::vector<bool> outputEnded;
    std::vector<std::string> tails;
    int rebuilds = 0;
};

// One stream of the output file: encoded from a graph output, copied, or subtitles.
struct OutStream {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVStream* st = nullptr;
    bool copy = false;
    int copyInput = -1;
    int copyStream = -1;
    bool copyStarted = false;
    const AVCodec* codec = nullptr;
    CodecContextPtr enc;
    std::unique_ptr<AsyncEncoder> async; // picture encoders run on a thread of their own
    int graph = -1;
    int pad = -1;
    int subtitleSource = -1;
    bool initialized = false;
    bool finished = false;
    bool flushed = false;
    bool bgra = false; // the graph delivers BGRA for the output hook
    bool hookStopped = false;
    FramePool encoderFrames;
    SwsContextPtr toEncoder;
    AVPixelFormat encoderFormat = AV_PIX_FMT_NONE;
    AVRational frameRate{0, 1};
    AVPixelFormat fixedFormat = AV_PIX_FMT_NONE; // what a fixed-profile encoder needs
    int64_t frames = 0;
    int64_t lastMuxUs = 0;
    int64_t lastDts = AV_NOPTS_VALUE; // in the muxer stream's time base
    bool preview = false;
};

struct TranscodeContext {
    using Clock = std::chrono::steady_clock;

    TranscodeJob job;
    TranscodeCallbacks cb;
    std::atomic<bool> ownCancel{false};
    const std::atomic<bool>* cancel = nullptr;

    std::vector<std::unique_ptr<TranscodeInputState>> inputs;
    std::vector<std::unique_ptr<Source>> sources;
    std::vector<std::unique_ptr<Graph>> graphs;
    std::vector<std::unique_ptr<OutStream>> outs;
    OutputFile output;
    const AVOutputFormat* format = nullptr;

    int64_t limitUs = -1;
    int64_t totalUs = 0;
    int64_t encodedFrames = 0;
    int64_t writtenUs = 0;
    Clock::time_point started;
    std::string error;

    bool Fail(std::string text) {
        if (error.empty())
            error = std::move(text);
        return false;
    }
    bool Cancelled() const { return cancel && cancel->load(); }
    AVStream* StreamOf(int input, int index) const { return inputs[input]->file->Stream(index); }
    int IndexOf(const OutStream& out) const;
    // The frame rate a stream plays at; 25 when the container does not tell a sane one.
    AVRational GuessRate(int input, int stream) const;
};

} // namespace quavix::engine
