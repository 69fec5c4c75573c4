#pragma once
// One opened input: a file path, a memory-access adapter stream ("memory:<n>:<data>") or a
// wave input ("waveinput:<n>" with the format "waveinput"). Holds the demuxer, answers its
// streams, seeks and reads packets. The decoder, the encoder and the player share it.
#include "engine/AvioStream.h"
#include "engine/LibAV.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quavix::engine {

class AdapterRegistry;

struct InputSpec {
    std::string url;
    // Forced demuxer name ("-f"), "waveinput" for a wave input, empty to detect it.
    std::string format;
    // Input options as the command line names them without the dash: "ar", "ac",
    // "sample_fmt", "r", "s", "pix_fmt", or any option of the chosen demuxer.
    std::vector<std::pair<std::string, std::string>> options;
    // When set, turning it true ends a slow open or read (a file that trickles in, an adapter
    // that has no data yet) as cancelled. It must outlive the opened input.
    const std::atomic<bool>* cancel = nullptr;
};

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // registry may be null when no adapter names are expected. False with a reason; when
    // location.cancel turned true meanwhile the reason is kOpenCancelled.
    bool Open(const InputSpec& location, const AdapterRegistry* registry, std::string& error);
    void Close();

    // Text of the reason when an open was cancelled.
    static constexpr const char* kOpenCancelled = "opening the input was cancelled";

    // Points the open input's waits (demuxer I/O, an adapter with no data yet) at another
    // cancel flag, null for none: for an input opened by one owner and read by another.
    void SetCancelFlag(const std::atomic<bool>* cancel);

    bool IsOpen() const { return m_ctx != nullptr; }
    AVFormatContext* Context() const { return m_ctx.get(); }
    int StreamCount() const { return m_ctx ? static_cast<int>(m_ctx->nb_streams) : 0; }
    AVStream* Stream(int index) const;
    const std::string& Url() const { return m_url; }
    // Bytes of the input, -1 when the stream cannot tell.
    int64_t FileSize() const;
    bool Seekable() const;
    // Microseconds; the start time is 0 and the duration -1 when the container does not say.
    int64_t StartTime() const;
    int64_t Duration() const;

    // 0 with a packet, AVERROR_EOF at the end, another negative code on a read error.
    int ReadPacket(AVPacket* packet);
    // Moves to the key frame at or before `microseconds` (counted from StartTime); false
    // with a reason when the input cannot seek.
    bool SeekTo(int64_t microseconds, std::string& error);
    // For inputs without time stamps in a header (raw streams), where a time seek would read
    // the whole stream: moves to the byte in proportion to `microseconds` of `duration` (the
    // start when the duration is unknown). Falls back to SeekTo for formats that cannot.
    bool SeekByBytes(int64_t microseconds, int64_t duration, std::string& error);

private:
    bool Interrupted(const InputSpec& location) const;
    std::string FailureText(const char* what, const InputSpec& location, int code) const;
    bool OpenSource(const InputSpec& location, const AdapterRegistry* registry,
                    AVDictionary** options, const AVInputFormat** format, std::string& openName,
                    std::string& error);
    bool OpenWave(const InputSpec& location, const AdapterRegistry* registry, AVDictionary** options,
                  const AVInputFormat** format, std::string& error);

    // Declared before the demuxer so that it is destroyed after it.
    std::unique_ptr<AvioStream> m_stream;
    FormatContextPtr m_ctx;
    std::string m_url;
};

} // namespace quavix::engine
