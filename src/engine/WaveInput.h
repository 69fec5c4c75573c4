#pragma once
// Generated PCM input: the reader opens it with the format "waveinput" and the options
// -ar, -ac and -sample_fmt (44100, 2, s16 unless given), and OnRead fills the interleaved
// samples. The name to open is "waveinput:<number>", the number coming from the
// AdapterRegistry. The input must outlive every reader opened on it.
#include "engine/AvioStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quavix::engine {

class WaveInput {
public:
    // Fill up to count bytes of interleaved samples; answer the bytes, -1 at the end, or 0
    // when no samples are ready yet (asked again shortly). An exception fails the reader
    // with its text.
    std::function<int(uint8_t* buffer, int count)> OnRead;
    // Called when a reader opens or closes the input.
    std::function<void()> OnOpen;
    std::function<void()> OnClose;

    static constexpr const char* kFormatName = "waveinput";
    static std::string Url(int number);
    static bool ParseUrl(const std::string& url, int& number);

    // A forward-only byte stream over OnRead; null with a reason when OnRead is missing.
    std::unique_ptr<AvioStream> OpenStream(std::string& error);
};

} // namespace quavix::engine
