/*
 * Builds and parses "waveinput:<number>" names, and wraps the read and close handlers in a byte
 * stream after running the open handler.
 */
#include "engine/WaveInput.h"

#include "engine/HandlerFault.h"

#include <charconv>

namespace quavix::engine {

namespace {
constexpr std::string_view kPrefix = "waveinput:";
}

std::string WaveInput::Url(int number) {
    return std::string(kPrefix) + std::to_string(number);
}

bool WaveInput::ParseUrl(const std::string& url, int& number) {
    std::string_view text = url;
    // The prefix is optional: "7" parses like "waveinput:7"; an empty number or trailing text
    // fails.
    if (text.substr(0, kPrefix.size()) == kPrefix)
        text.remove_prefix(kPrefix.size());
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::unique_ptr<AvioStream> WaveInput::OpenStream(std::string& error) {
    if (!OnRead) {
        error = "wave input has no read handler";
        return nullptr;
    }
    if (OnOpen) {
        try {
            OnOpen();
        } catch (...) {
            // An exception from OnOpen becomes the error text and no stream is made.
            error = "the wave input's open handler failed: " + HandlerFault::CurrentText();
            return nullptr;
        }
    }
    AvioStream::Callbacks callbacks;
    callbacks.name = "wave input";
    callbacks.read = OnRead;
    callbacks.close = OnClose;
    auto stream = std::make_unique<AvioStream>(std::move(callbacks), false);
    if (!stream->Context()) {
        error = "out of memory opening the wave input";
        return nullptr;
    }
    return stream;
}

} // namespace quavix::engine
