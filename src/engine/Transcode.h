#pragma once
// One task's conversion from its inputs to its output, on the calling thread: demux, decode,
// input hook (frames at the decoded size), filter graph, output hook (frames at the output
// size), encode, mux; stream copy skips decoding. Frames leave their native pixel format only
// when a hook is on. The cancel flag is read between packets and frames and interrupts libav's
// own waits; a cancelled or failed conversion removes its output.
#include "engine/EncoderEvents.h"
#include "engine/InputFile.h"
#include "engine/OptionText.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quavix::engine {

class AdapterRegistry;

struct TranscodeInput {
    InputSpec location; // url, forced format and demuxer options
    InputSettings settings;
    // Already opened (and probed) when the task was added; null opens `location`.
    std::shared_ptr<InputFile> opened;
};

struct TranscodeProgress {
    int64_t current = 0; // microseconds of output written
    int64_t total = 0;   // microseconds expected, 0 when unknown
    int64_t frames = 0;
    double fps = 0;
    int64_t bytes = 0;
};

struct TranscodeCallbacks {
    // Empty functions switch the hook or the preview off.
    std::function<void(THookInfo&)> videoInputHook;
    // With the input hook: the part of each picture it draws on (see TFFEncoder).
    std::function<THookArea(const THookInfo&)> videoInputArea;
    std::function<void(THookInfo&)> videoOutputHook;
    std::function<void(const TBitmap&, int64_t pts)> preview;
    std::function<void(const TranscodeProgress&)> progress;
};

struct TranscodeJob {
    int taskIndex = 0;
    std::vector<TranscodeInput> inputs;
    std::string outputPath;
    OutputSettings output;
    const AdapterRegistry* registry = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    int progressIntervalMs = 1000;
    int previewIntervalMs = 1000;
    // Packets wait before the output's header until every stream is set up; past either
    // limit the streams still waiting are set up from what their decoders know.
    size_t muxQueueBytes = size_t(64) << 20;
    size_t muxQueuePackets = 65536;
};

class Transcode {
public:
    Transcode(TranscodeJob job, TranscodeCallbacks callbacks);
    ~Transcode();
    Transcode(const Transcode&) = delete;
    Transcode& operator=(const Transcode&) = delete;

    // True when the output was written completely; false with a reason otherwise.
    bool Run(std::string& error);
    bool Cancelled() const;
    // The most packets that waited for the output's header at once (after Run).
    size_t PeakQueuedPackets() const;

    // Text of the cancel error.
    static constexpr const char* kCancelled = "cancelled";

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quavix::engine
