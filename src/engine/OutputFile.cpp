/*
 * Wraps one libavformat output context for its whole life. Create picks the muxer through
 * GuessFormat, allocates the context and opens the file unless the muxer writes none. Streams are
 * then added, and WriteHeader, Write and Finish must come in that order. Every I/O step goes
 * through CheckIo, which also reports an error the I/O layer has stored even when the call itself
 * succeeded. A failure after creation, or destruction before Finish succeeds, ends in Abandon,
 * which frees the context and deletes the file at m_path.
 */
#include "engine/OutputFile.h"

#include <cstdio>
#include <filesystem>

namespace quavix::engine {

// m_finished is false only between a successful Create and a successful Finish, so an output
// dropped in between is removed.
OutputFile::~OutputFile() {
    if (!m_finished)
        Abandon();
}

const AVOutputFormat* OutputFile::GuessFormat(const std::string& path, const std::string& format,
                                              std::string& error) {
    // An explicit format name wins, and the file name is then not consulted at all.
    if (!format.empty()) {
        const AVOutputFormat* fmt = av_guess_format(format.c_str(), nullptr, nullptr);
        if (!fmt)
            error = "unknown output format: " + format;
        return fmt;
    }
    const AVOutputFormat* fmt = av_guess_format(nullptr, path.c_str(), nullptr);
    if (!fmt) {
        std::string ext = std::filesystem::path(path).extension().string();
        // The message names the extension, e.g. ".xyz", or the whole path when it has none.
        error = "Unable to find a suitable output format for " + (ext.empty() ? path : ext);
    }
    return fmt;
}

bool OutputFile::Create(const std::string& path, const std::string& format,
                        AVIOInterruptCB interrupt, std::string& error) {
    // A previous output still held is closed and its file removed, never reused.
    Abandon();
    if (path.empty()) {
        error = "no output file name given";
        return false;
    }
    const AVOutputFormat* fmt = GuessFormat(path, format, error);
    if (!fmt)
        return false;
    int rc = avformat_alloc_output_context2(&m_ctx, fmt, nullptr, path.c_str());
    if (rc < 0 || !m_ctx) {
        error = "cannot set up the output: " + AvErrorText(rc);
        return false;
    }
    // The callback lets blocking muxer I/O be cut short; it is also handed to avio_open2 for the
    // open itself.
    m_ctx->interrupt_callback = interrupt;
    m_path = path;
    m_finished = false;
    // Muxers flagged AVFMT_NOFILE do their own I/O, so pb stays null for them.
    if (!(fmt->flags & AVFMT_NOFILE)) {
        // The "file:" prefix keeps names with a colon away from network protocols.
        rc = avio_open2(&m_ctx->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE, &interrupt, nullptr);
        if (rc < 0) {
            error = "cannot create " + path + ": " + AvErrorText(rc);
            // The state is undone by hand rather than through Abandon, which would delete whatever
            // already exists at path.
            avformat_free_context(m_ctx);
            m_ctx = nullptr;
            m_path.clear();
            m_finished = true;
            return false;
        }
    }
    return true;
}

AVStream* OutputFile::NewStream(std::string& error) {
    // Null before Create, as well as when libavformat refuses the stream.
    AVStream* st = m_ctx ? avformat_new_stream(m_ctx, nullptr) : nullptr;
    if (!st)
        error = "cannot add a stream to the output";
    return st;
}

bool OutputFile::CheckIo(const char* what, int rc, std::string& error) {
    // A successful call can still follow an earlier buffered write that failed; pb->error carries
    // that. Needs m_ctx set.
    if (rc >= 0 && m_ctx->pb && m_ctx->pb->error < 0)
        rc = m_ctx->pb->error;
    if (rc >= 0)
        return true;
    error = std::string(what) + " " + m_path + " failed: " + AvErrorText(rc);
    return false;
}

bool OutputFile::WriteHeader(const std::map<std::string, std::string>& muxerOptions,
                             std::string& error) {
    // avformat_write_header removes the entries it consumed, so whatever stays in raw went unused.
    AVDictionary* raw = nullptr;
    for (const auto& [key, value] : muxerOptions)
        av_dict_set(&raw, key.c_str(), value.c_str(), 0);
    int rc = avformat_write_header(m_ctx, &raw);
    // An empty key with AV_DICT_IGNORE_SUFFIX matches the first remaining entry; its key is copied
    // before the dictionary is freed.
    const AVDictionaryEntry* unused = av_dict_get(raw, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    std::string unusedKey = unused ? unused->key : "";
    av_dict_free(&raw);
    if (rc < 0) {
        error = "cannot write " + m_path + ": " + AvErrorText(rc);
        // These codes are reworded as the container refusing its codecs, e.g. "the mp4 container
        // cannot hold h264, pcm_s16le (...)".
        if (rc == AVERROR(EINVAL) || rc == AVERROR_INVALIDDATA) {
            std::string codecs;
            for (unsigned i = 0; i < m_ctx->nb_streams; ++i) {
                codecs += codecs.empty() ? "" : ", ";
                codecs += avcodec_get_name(m_ctx->streams[i]->codecpar->codec_id);
            }
            error = "the " + std::string(m_ctx->oformat->name) + " container cannot hold " +
                    codecs + " (" + AvErrorText(rc) + ")";
        }
        return false;
    }
    // A leftover "strict" is tolerated; any other unused key fails although the header is already
    // written.
    if (!unusedKey.empty() && unusedKey != "strict") {
        error = "the " + std::string(m_ctx->oformat->name) + " muxer does not take the option " +
                unusedKey;
        return false;
    }
    m_headerWritten = true;
    // rc is 0 here, so only an error stored in pb can fail this.
    return CheckIo("writing", 0, error);
}

bool OutputFile::Write(AVPacket* packet, std::string& error) {
    int rc = av_interleaved_write_frame(m_ctx, packet);
    return CheckIo("writing", rc, error);
}

bool OutputFile::Finish(std::string& error) {
    if (!m_ctx) {
        error = "no output is open";
        return false;
    }
    // Without a header no trailer is written; EINVAL makes CheckIo fail and the file is removed.
    int rc = m_headerWritten ? av_write_trailer(m_ctx) : AVERROR(EINVAL);
    // Closing forgets a failed last flush, so flush first and look at the error.
    if (rc >= 0 && m_ctx->pb)
        avio_flush(m_ctx->pb);
    bool ok = CheckIo("finishing", rc, error);
    // Closed here to check the result; Close would close too but ignore the error.
    if (ok && m_ctx->pb && !(m_ctx->oformat->flags & AVFMT_NOFILE)) {
        rc = avio_closep(&m_ctx->pb);
        ok = CheckIo("closing", rc, error);
    }
    if (!ok) {
        Abandon();
        return false;
    }
    // pb is already null, so Close only frees the context; m_path stays for Path().
    Close();
    m_finished = true;
    return true;
}

void OutputFile::Close() {
    if (!m_ctx)
        return;
    if (m_ctx->pb && !(m_ctx->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_ctx->pb);
    avformat_free_context(m_ctx);
    m_ctx = nullptr;
}

void OutputFile::Abandon() {
    // Without a context nothing was created by this object; the error_code overload keeps a
    // missing file from throwing.
    const bool created = m_ctx != nullptr;
    Close();
    if (created && !m_path.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    m_path.clear();
    m_headerWritten = false;
    m_finished = true;
}

int64_t OutputFile::BytesWritten() const {
    if (!m_ctx || !m_ctx->pb)
        return 0;
    // The current byte position of the I/O context; 0 before Create or for muxers without a file.
    return avio_tell(m_ctx->pb);
}

} // namespace quavix::engine
