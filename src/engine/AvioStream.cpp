#include "engine/AvioStream.h"

#include <cstdio>

namespace quavix::engine {

namespace {
// Large enough for one read of a DVD sector run, small enough to keep probing cheap.
constexpr int kBufferSize = 64 * 1024;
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
        m_callbacks.close();
}

int AvioStream::Read(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<AvioStream*>(opaque);
    if (!self->m_callbacks.read)
        return AVERROR(ENOSYS);
    int n = self->m_callbacks.read(buf, size);
    if (n <= 0)
        return AVERROR_EOF;
    return n > size ? size : n;
}

int AvioStream::Write(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<AvioStream*>(opaque);
    if (!self->m_callbacks.write)
        return AVERROR(ENOSYS);
    int n = self->m_callbacks.write(buf, size);
    return n < 0 ? AVERROR(EIO) : n;
}

int64_t AvioStream::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<AvioStream*>(opaque);
    int64_t pos = self->m_callbacks.seek(offset, whence & ~AVSEEK_FORCE);
    return pos < 0 ? AVERROR(ESPIPE) : pos;
}

} // namespace quavix::engine
