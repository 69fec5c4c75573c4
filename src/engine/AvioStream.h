#pragma once
// A custom libav byte stream (AVIOContext) whose reads, writes and seeks go to callbacks.
// The memory-access adapter and the wave input both hand one of these to InputFile.
// The callbacks are the program's handlers called from inside libav: an exception they throw
// is caught here and becomes an I/O error with its text (Failure, HandlerFault).
#include "engine/LibAV.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace quavix::engine {

class AvioStream {
public:
    // Answers the bytes delivered; 0 when no data is there yet (asked again shortly, until
    // data comes or the reader is cancelled); -1 (any negative) at the end.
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
        std::string name = "byte stream"; // names the stream in failure texts
    };

    // How long a read waits on "no data yet" answers when nothing can cancel it.
    static constexpr std::chrono::seconds kNoDataLimit{60};

    // writable selects an output stream (write callback) instead of an input one.
    AvioStream(Callbacks callbacks, bool writable);
    ~AvioStream();
    AvioStream(const AvioStream&) = delete;
    AvioStream& operator=(const AvioStream&) = delete;

    // Null when libav could not allocate the context.
    AVIOContext* Context() const { return m_ctx; }
    // A read waiting for data gives up (AVERROR_EXIT) once *cancel turns true. The flag must
    // outlive the stream or be reset to null first.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    // Why a handler failed (the text of its exception), empty while none did.
    const std::string& Failure() const { return m_failure; }

private:
    static int Read(void* opaque, uint8_t* buf, int size);
    static int Write(void* opaque, uint8_t* buf, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    int ReadWaiting(uint8_t* buf, int size);
    // Runs one handler; on an exception records the failure and answers false.
    template <typename Call>
    bool Guarded(const char* event, Call&& call);
    void Fail(std::string reason);

    Callbacks m_callbacks;
    AVIOContext* m_ctx = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;
    std::string m_failure;
};

} // namespace quavix::engine
