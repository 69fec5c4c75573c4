#pragma once
// A byte-stream input (or output) whose bytes come from the owner's events instead of a
// file: the decoder, the encoder and the player open it as "memory:<number>:<private data>",
// where <number> is the adapter's number in the AdapterRegistry handed to them. The adapter
// must outlive every input opened through it; its events run on the thread that reads.
// An exception thrown by an event never reaches libav: the open is refused, or the read, seek
// or write fails as an I/O error whose reason is the exception's text.
#include "engine/AvioStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quavix::engine {

class TMemoryAccessAdapter {
public:
    // Called when a reader opens the stream. writing is true for an output. The handler may
    // clear seekable to declare a stream that only goes forward (OnSeek is then never
    // called). Answer false to refuse the open.
    std::function<bool(const std::string& privateData, bool writing, bool& seekable)> OnOpen;
    // Fill up to count bytes; answer the bytes delivered, -1 at the end, or 0 when no data is
    // there yet (a cache still filling after a seek): the reader then waits briefly and asks
    // again until data comes, the end is answered or the reader is cancelled (Stop).
    std::function<int(uint8_t* buffer, int count)> OnRead;
    // whence: SEEK_SET, SEEK_CUR, SEEK_END, or AVSEEK_SIZE to ask for the total size.
    // Answer the new position (the size for AVSEEK_SIZE), or -1 to refuse.
    std::function<int64_t(int64_t offset, int whence)> OnSeek;
    // Take count bytes of an output; answer the bytes taken or -1.
    std::function<int(const uint8_t* buffer, int count)> OnWrite;
    // Called once when the reader or writer is done with the stream.
    std::function<void()> OnClose;

    // The name a reader opens: "memory:<number>:<privateData>".
    static std::string Url(int number, const std::string& privateData);
    // Splits such a name; false when the text is not one.
    static bool ParseUrl(const std::string& url, int& number, std::string& privateData);

    // Runs OnOpen and wraps the events in a libav byte stream; null with a reason on refusal.
    std::unique_ptr<AvioStream> OpenStream(const std::string& privateData, bool writing,
                                           std::string& error);
};

} // namespace quavix::engine
