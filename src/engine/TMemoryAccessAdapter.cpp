/*
 * Builds and parses the "memory:<number>:<data>" names. It also opens an adapter's events as a
 * libav byte stream, after OnOpen has accepted the open.
 */
#include "engine/TMemoryAccessAdapter.h"

#include "engine/HandlerFault.h"

#include <charconv>

namespace quavix::engine {

namespace {
constexpr std::string_view kPrefix = "memory:";
}

// E.g. Url(3, "abc") gives "memory:3:abc".
std::string TMemoryAccessAdapter::Url(int number, const std::string& privateData) {
    return std::string(kPrefix) + std::to_string(number) + ":" + privateData;
}

bool TMemoryAccessAdapter::ParseUrl(const std::string& url, int& number, std::string& privateData) {
    if (url.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    const char* first = url.data() + kPrefix.size();
    const char* last = url.data() + url.size();
    // from_chars takes an optional minus sign, so "memory:-1:x" parses with number −1. "memory:x"
    // fails because no digit follows.
    auto [end, ec] = std::from_chars(first, last, number);
    if (ec != std::errc() || end == first)
        return false;
    // "memory:3" alone is accepted with empty private data. After the first colon everything is
    // data, e.g. "memory:3:a:b" gives "a:b". "memory:3x" fails.
    if (end == last) {
        privateData.clear();
        return true;
    }
    if (*end != ':')
        return false;
    privateData.assign(end + 1, last);
    return true;
}

std::unique_ptr<AvioStream> TMemoryAccessAdapter::OpenStream(const std::string& privateData,
                                                             bool writing, std::string& error) {
    // Reading needs OnRead and writing needs OnWrite; the other handler may be missing.
    if (writing ? !OnWrite : !OnRead) {
        error =
            writing ? "memory stream has no write handler" : "memory stream has no read handler";
        return nullptr;
    }
    // Starts as seekable only when OnSeek exists. OnOpen may clear the flag, and the seek callback
    // is installed only when both allow it.
    bool seekable = static_cast<bool>(OnSeek);
    if (OnOpen) {
        bool accepted = false;
        try {
            accepted = OnOpen(privateData, writing, seekable);
        } catch (...) {
            error = "the memory stream's open handler failed: " + HandlerFault::CurrentText();
            return nullptr;
        }
        if (!accepted) {
            error = "memory stream refused to open: " + privateData;
            return nullptr;
        }
    }
    AvioStream::Callbacks callbacks;
    callbacks.name = "memory stream";
    callbacks.read = OnRead;
    callbacks.write = OnWrite;
    if (seekable && OnSeek)
        callbacks.seek = OnSeek;
    callbacks.close = OnClose;
    auto stream = std::make_unique<AvioStream>(std::move(callbacks), writing);
    // A stream without a libav context is answered as a failed open.
    if (!stream->Context()) {
        error = "out of memory opening memory stream";
        return nullptr;
    }
    return stream;
}

} // namespace quavix::engine
