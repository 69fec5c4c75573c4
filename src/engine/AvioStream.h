#pragma once
// A custom libav byte stream (AVIOContext) whose reads, writes and seeks go to callbacks.
// The memory-access adapter and the wave input both hand one of these to InputFile.
#include "engine/LibAV.h"

#include <cstdint>
#include <functional>

namespace quavix::engine {

class AvioStream {
public:
    // Answers the bytes delivered, 0 or -1 at the end (or on an error).
    using ReadFn = std::function<int(uint8_t* buffer, int count)>;
    // Answers the bytes taken, -1 on an error.
    using WriteFn = std::function<int(const uint8_t* buffer, int count)>;
    // whence is SEEK_SET, SEEK_CUR, SEEK_END or AVSEEK_SIZE (answer the total size);
    // answers the new position, -1 when refused.
    using SeekFn = std::function<int64_t(int64_t offset, int whence)>;

    struct Callbacks {
        ReadFn read;
        WriteFn write;
        SeekFn seek;                 // empty: the stream only goes forward
        std::function<void()> close; // called once when the stream is destroyed
    };

    // writable selects an output stream (write callback) instead of an input one.
    AvioStream(Callbacks callbacks, bool writable);
    ~AvioStream();
    AvioStream(const AvioStream&) = delete;
    AvioStream& operator=(const AvioStream&) = delete;

    // Null when libav could not allocate the context.
    AVIOContext* Context() const { return m_ctx; }

private:
    static int Read(void* opaque, uint8_t* buf, int size);
    static int Write(void* opaque, uint8_t* buf, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    Callbacks m_callbacks;
    AVIOContext* m_ctx = nullptr;
};

} // namespace quavix::engine
