#include "engine/AvioStream.h"

#include "engine/HandlerFault.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace quavix::engine {

namespace {
// Large enough for one read of a DVD sector run, small enough to keep probing cheap.
constexpr int kBufferSize = 64 * 1024;
// Waits between "no data yet" answers: short at first (a cache that is just filling), then
// no busier than 50 asks a second.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{20};
} // namespace

AvioStream::AvioStream(Callbacks callbacks, bool writable) : m_callbacks(std::move(callbacks)) {
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (!buffer)
        return;
    m_ctx = avio_alloc_context(
        buffer, kBufferSize, writable ? 1 : 0, this, writable ? nullptr : &AvioStream::Read,
        writable ? &AvioStream::Write : nullptr, m_callbacks.seek ? &AvioStream::Seek : nullptr);
    if (!m_ctx) {
        av_free(buffer);
        return;
    }
    // Without a seek callback libav must never try to go back.
    m_ctx->seekable = m_callbacks.seek ? AVIO_SEEKABLE_NORMAL : 0;
}

AvioStream::~AvioStream() {
    if (m_ctx) {
        if (m_ctx->write_flag)
            avio_flush(m_ctx);
        av_freep(&m_ctx->buffer);
        avio_context_free(&m_ctx);
    }
    if (m_callbacks.close)
        Guarded("close", [this] { m_callbacks.close(); });
}

template <typename Call>
bool AvioStream::Guarded(const char* event, Call&& call) {
    try {
        call();
        return true;
    } catch (...) {
        try {
            Fail("the " + m_callbacks.name + "'s " + event +
                 " handler failed: " + HandlerFault::CurrentText());
        } catch (...) {
            // No memory left for the text; the error code still fails the reader.
        }
        return false;
    }
}

void AvioStream::Fail(std::string reason) {
    if (m_failure.empty())
        m_failure = std::move(reason);
    HandlerFault::Report(m_failure);
}

int AvioStream::Read(void* opaque, uint8_t* buf, int size) {
    return static_cast<AvioStream*>(opaque)->ReadWaiting(buf, size);
}

int AvioStream::ReadWaiting(uint8_t* buf, int size) {
    if (!m_callbacks.read)
        return AVERROR(ENOSYS);
    // A handler that threw once is not asked again: its state is unknown.
    if (!m_failure.empty())
        return AVERROR(EIO);
    const auto waitStart = std::chrono::steady_clock::now();
    auto pause = kFirstPause;
    while (true) {
        // Checked before every read too: a source that trickles never answers "no data".
        if (m_cancel && m_cancel->load())
            return AVERROR_EXIT;
        int n = 0;
        if (!Guarded("read", [&] { n = m_callbacks.read(buf, size); }))
            return AVERROR(EIO);
        if (n > 0)
            return std::min(n, size);
        if (n < 0)
            return AVERROR_EOF;
        if (std::chrono::steady_clock::now() - waitStart > kNoDataLimit) {
            try {
                Fail("the " + m_callbacks.name + " gave no data for " +
                     std::to_string(kNoDataLimit.count()) + " s");
            } catch (...) {
            }
            return AVERROR(EIO);
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
}

int AvioStream::Write(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<AvioStream*>(opaque);
    if (!self->m_callbacks.write)
        return AVERROR(ENOSYS);
    if (!self->m_failure.empty())
        return AVERROR(EIO);
    int n = -1;
    if (!self->Guarded("write", [&] { n = self->m_callbacks.write(buf, size); }))
        return AVERROR(EIO);
    return n < 0 ? AVERROR(EIO) : n;
}

int64_t AvioStream::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<AvioStream*>(opaque);
    if (!self->m_failure.empty())
        return AVERROR(EIO);
    int64_t pos = -1;
    if (!self->Guarded("seek", [&] { pos = self->m_callbacks.seek(offset, whence & ~AVSEEK_FORCE); }))
        return AVERROR(EIO);
    return pos < 0 ? AVERROR(ESPIPE) : pos;
}

} // namespace quavix::engine
