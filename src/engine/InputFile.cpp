/*
 * Opens one input for the demuxer in one of three ways: a plain local file, a stream from a
 * registered memory adapter, or a wave input read as raw PCM. Open picks OpenWave or OpenSource,
 * which fill a shared option dictionary and a forced format; for adapters and wave inputs they
 * also set m_stream. Open then attaches m_stream as custom I/O, hooks the cancel flag into the
 * demuxer, opens the input, rejects leftover options and probes the streams. Every failure after
 * the demuxer exists goes through Close, so the object ends either fully open with m_url set, or
 * empty. The accessors and the seek methods answer a neutral value or an error when nothing is
 * open.
 */
#include "engine/InputFile.h"

#include "engine/AdapterRegistry.h"
#include "engine/TMemoryAccessAdapter.h"
#include "engine/WaveInput.h"

#include <algorithm>
#include <map>

namespace quavix::engine {

namespace {

// Raw PCM demuxer per sample format of the wave input.
const std::map<std::string, std::string>& PcmDemuxers() {
    // Maps the wave input's sample format names to raw PCM demuxers. The multi-byte formats are
    // little-endian: s16 is read by s16le.
    static const std::map<std::string, std::string> table = {
        {"u8", "u8"}, {"s16", "s16le"}, {"s32", "s32le"}, {"flt", "f32le"}, {"dbl", "f64le"}};
    return table;
}

// Command-line names of input options turned into the names the demuxers use.
std::string DemuxerOptionName(const std::string& name) {
    // Names missing from the table pass through unchanged, so any option of the chosen demuxer can
    // be given under its own name.
    static const std::map<std::string, std::string> table = {{"ar", "sample_rate"},
                                                             {"r", "framerate"},
                                                             {"s", "video_size"},
                                                             {"pix_fmt", "pixel_format"}};
    auto it = table.find(name);
    return it == table.end() ? name : it->second;
}

// "-ac 2" becomes the default layout of two channels, the form the 5.x demuxers take.
bool ChannelLayoutText(const std::string& count, std::string& text) {
    int channels = 0;
    try {
        channels = std::stoi(count);
    } catch (...) {
        return false;
    }
    // Counts outside 1 to 64, and text that stoi cannot parse, make the -ac value invalid.
    if (channels < 1 || channels > 64)
        return false;
    AVChannelLayout layout{};
    // The default layout for 2 is stereo, and its description is the text handed to the demuxer as
    // ch_layout.
    av_channel_layout_default(&layout, channels);
    char buf[128];
    bool ok = av_channel_layout_describe(&layout, buf, sizeof buf) > 0;
    av_channel_layout_uninit(&layout);
    text = buf;
    return ok;
}

bool AddOption(AVDictionary** dict, const std::string& name, const std::string& value,
               std::string& error) {
    std::string key = DemuxerOptionName(name);
    std::string text = value;
    // -ac is the only option whose value is rewritten: its count becomes a layout description, and
    // its key becomes ch_layout.
    if (name == "ac" && !ChannelLayoutText(value, text)) {
        error = "invalid value for input option -ac: " + value;
        return false;
    }
    if (name == "ac")
        key = "ch_layout";
    // With flags 0, av_dict_set replaces an earlier value of the same key, so a repeated option
    // keeps its last value.
    av_dict_set(dict, key.c_str(), text.c_str(), 0);
    return true;
}

} // namespace

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    // The demuxer is released before the stream it reads through, because its I/O context belongs
    // to that stream.
    m_ctx.reset();
    m_stream.reset();
    m_url.clear();
}

bool InputFile::OpenWave(const InputSpec& location, const AdapterRegistry* registry,
                         AVDictionary** options, const AVInputFormat** format, std::string& error) {
    int number = 0;
    WaveInput* wave = nullptr;
    // A missing registry and an unparsable URL both end in the same "no wave input registered"
    // error.
    if (registry && WaveInput::ParseUrl(location.url, number))
        wave = registry->Wave(number);
    if (!wave) {
        error = "no wave input registered as " + location.url;
        return false;
    }
    // The defaults are 16-bit samples at 44100 Hz on two channels. Only sample_fmt, ar and ac may
    // change them, and any other option is refused.
    std::string sampleFormat = "s16";
    std::string rate = "44100";
    std::string channels = "2";
    for (const auto& [name, value] : location.options) {
        if (name == "sample_fmt")
            sampleFormat = value;
        else if (name == "ar")
            rate = value;
        else if (name == "ac")
            channels = value;
        else {
            error = "the wave input does not take the option -" + name;
            return false;
        }
    }
    auto demuxer = PcmDemuxers().find(sampleFormat);
    if (demuxer == PcmDemuxers().end()) {
        error = "the wave input does not take the sample format " + sampleFormat;
        return false;
    }
    *format = av_find_input_format(demuxer->second.c_str());
    // Rate and channel count go through AddOption, so ar reaches the PCM demuxer as sample_rate
    // and ac reaches it as a ch_layout description.
    if (!AddOption(options, "ar", rate, error) || !AddOption(options, "ac", channels, error))
        return false;
    m_stream = wave->OpenStream(error);
    return m_stream != nullptr;
}

// A file path or a memory adapter's stream, with the forced format and the demuxer options.
bool InputFile::OpenSource(const InputSpec& location, const AdapterRegistry* registry,
                           AVDictionary** options, const AVInputFormat** format,
                           std::string& openName, std::string& error) {
    // Dictionary options are added through this alias, so they land in the caller's dictionary,
    // which Open later passes to avformat_open_input.
    AVDictionary*& rawOptions = *options;
    if (!location.format.empty()) {
        *format = av_find_input_format(location.format.c_str());
        if (!*format) {
            error = "unknown input format: " + location.format;
            return false;
        }
    }
    for (const auto& [name, value] : location.options) {
        if (!AddOption(&rawOptions, name, value, error))
            return false;
    }
    int number = 0;
    std::string privateData;
    // A memory URL carries an adapter number and private data. The private data goes to that
    // adapter's OpenStream, and the adapter must be present in the registry.
    if (TMemoryAccessAdapter::ParseUrl(location.url, number, privateData)) {
        TMemoryAccessAdapter* adapter = registry ? registry->Memory(number) : nullptr;
        if (!adapter) {
            error = "no memory adapter registered as number " + std::to_string(number);
            return false;
        }
        m_stream = adapter->OpenStream(privateData, false, error);
        if (!m_stream)
            return false;
    } else {
        if (location.url.empty()) {
            error = "no file name given";
            return false;
        }
        // Plain paths are local files only: a name with a colon must never reach a
        // network protocol, and a missing file must fail at once.
        openName = "file:" + location.url;
        // The whitelist limits the open to the file protocol. As a format-context option it is
        // consumed by the open, so it is not later reported as unused.
        av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    }
    return true;
}

bool InputFile::Open(const InputSpec& location, const AdapterRegistry* registry, std::string& error) {
    Close();
    AVDictionary* rawOptions = nullptr;
    // The dictionary is freed on every return. avformat_open_input leaves in rawOptions only the
    // entries it did not take, and the leftover check below reads that set.
    std::unique_ptr<AVDictionary*, void (*)(AVDictionary**)> options(&rawOptions, av_dict_free);
    const AVInputFormat* format = nullptr;
    std::string openName = location.url;

    const bool ready = location.format == WaveInput::kFormatName
                           ? OpenWave(location, registry, &rawOptions, &format, error)
                           : OpenSource(location, registry, &rawOptions, &format, openName, error);
    if (!ready)
        return false;

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        error = "out of memory";
        // m_stream was opened before the context, so it is dropped on this failure and on the open
        // failure below, leaving the object closed.
        m_stream.reset();
        return false;
    }
    if (m_stream) {
        raw->pb = m_stream->Context();
        // With AVFMT_FLAG_CUSTOM_IO the demuxer reads through the stream's AVIOContext and does
        // not close it; m_stream keeps ownership.
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_stream->SetCancelFlag(location.cancel);
    }
    // The open and the probe can wait long on a slow source: let the cancel flag end them.
    raw->interrupt_callback = CancelInterrupt(location.cancel);
    int rc = avformat_open_input(&raw, openName.c_str(), format, &rawOptions);
    if (rc < 0) {
        // avformat_open_input frees the context on failure.
        error = FailureText("cannot open ", location, rc);
        m_stream.reset();
        return false;
    }
    m_ctx.reset(raw);
    // An open that a cancel or an adapter failure cut short may still report success on partial
    // data, so it is checked here and reported as a failure.
    if (Interrupted(location)) {
        error = FailureText("cannot open ", location, AVERROR(EIO));
        Close();
        return false;
    }
    // An empty key with AV_DICT_IGNORE_SUFFIX matches any entry, so this finds the first option
    // that nothing took, such as a misspelled demuxer option.
    const AVDictionaryEntry* unused = av_dict_get(rawOptions, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (unused) {
        error = std::string("the input does not take the option ") + unused->key;
        Close();
        return false;
    }
    rc = avformat_find_stream_info(m_ctx.get(), nullptr);
    if (rc < 0 || Interrupted(location)) {
        error = FailureText("cannot read the streams of ", location, rc);
        Close();
        return false;
    }
    // The URL is set only after a full success, so Url() stays empty after any failed open.
    m_url = location.url;
    return true;
}

void InputFile::SetCancelFlag(const std::atomic<bool>* cancel) {
    // Both the demuxer's callback and the adapter stream's wait are moved to the new flag, because
    // either of them can block.
    if (m_ctx)
        m_ctx->interrupt_callback = CancelInterrupt(cancel);
    if (m_stream)
        m_stream->SetCancelFlag(cancel);
}

bool InputFile::Interrupted(const InputSpec& location) const {
    // Probing reads on after a failed read and may answer with what it saw before it.
    return (location.cancel && location.cancel->load()) ||
           (m_stream && !m_stream->Failure().empty());
}

std::string InputFile::FailureText(const char* what, const InputSpec& location, int code) const {
    // The cancel check comes first, so a cancelled open always reports kOpenCancelled, whatever
    // error code came with it.
    if (location.cancel && location.cancel->load())
        return kOpenCancelled;
    // A handler that threw says more than the I/O error it was turned into.
    if (m_stream && !m_stream->Failure().empty())
        return what + location.url + ": " + m_stream->Failure();
    return what + location.url + ": " + AvErrorText(code);
}

AVStream* InputFile::Stream(int index) const {
    // A negative or too-large index gives null, just as a closed input does.
    if (!m_ctx || index < 0 || index >= static_cast<int>(m_ctx->nb_streams))
        return nullptr;
    return m_ctx->streams[index];
}

int64_t InputFile::FileSize() const {
    if (!m_ctx || !m_ctx->pb)
        return -1;
    int64_t size = avio_size(m_ctx->pb);
    // Any negative avio_size result, such as an error code, becomes -1.
    return size < 0 ? -1 : size;
}

bool InputFile::Seekable() const {
    return m_ctx && m_ctx->pb && (m_ctx->pb->seekable & AVIO_SEEKABLE_NORMAL);
}

int64_t InputFile::StartTime() const {
    // A missing start time counts as 0, so SeekTo then adds nothing to the requested time.
    if (!m_ctx || m_ctx->start_time == AV_NOPTS_VALUE)
        return 0;
    return m_ctx->start_time;
}

int64_t InputFile::Duration() const {
    if (!m_ctx || m_ctx->duration == AV_NOPTS_VALUE || m_ctx->duration < 0)
        return -1;
    return m_ctx->duration;
}

int InputFile::ReadPacket(AVPacket* packet) {
    // A closed input reads as end of file.
    if (!m_ctx)
        return AVERROR_EOF;
    return av_read_frame(m_ctx.get(), packet);
}

bool InputFile::SeekTo(int64_t microseconds, std::string& error) {
    if (!m_ctx) {
        error = "no file is open";
        return false;
    }
    if (!Seekable()) {
        error = "the input cannot seek";
        return false;
    }
    // The caller counts from the start of the input, and the demuxer counts from the container's
    // clock: with a start time of 1,000,000 µs, a seek to 2 s asks for 3,000,000.
    int64_t target = microseconds + StartTime();
    // Stream -1 means the timestamps are in microseconds. The bounds INT64_MIN to target let the
    // demuxer land at or before the target.
    int rc = avformat_seek_file(m_ctx.get(), -1, INT64_MIN, target, target, 0);
    if (rc < 0) {
        // Some demuxers (raw streams) only seek by bytes from the start.
        rc = av_seek_frame(m_ctx.get(), -1, target, AVSEEK_FLAG_BACKWARD);
    }
    // For a seek to the start or earlier, a byte seek to offset 0 is the last attempt.
    if (rc < 0 && microseconds <= 0)
        rc = avformat_seek_file(m_ctx.get(), -1, INT64_MIN, 0, INT64_MAX, AVSEEK_FLAG_BYTE);
    if (rc < 0) {
        error = "seek failed: " + AvErrorText(rc);
        return false;
    }
    return true;
}

} // namespace quavix::engine

namespace quavix::engine {

bool InputFile::SeekByBytes(int64_t microseconds, int64_t duration, std::string& error) {
    // Inputs that are closed, cannot seek, or whose format forbids byte seeks take the time seek
    // instead.
    if (!m_ctx || !Seekable() || (m_ctx->iformat->flags & AVFMT_NO_BYTE_SEEK))
        return SeekTo(microseconds, error);
    int64_t size = FileSize();
    int64_t pos = 0;
    // A 100,000,000-byte file that lasts 200 s, sought to 50 s, goes to byte 25,000,000. Times
    // past the duration are capped at its end, and an unknown size or duration leaves the position
    // at 0.
    if (microseconds > 0 && duration > 0 && size > 0)
        pos = av_rescale(size, std::min(microseconds, duration), duration);
    // The bounds 0 to pos let the demuxer settle at or before pos. A failure falls back to the
    // time seek.
    int rc = avformat_seek_file(m_ctx.get(), -1, 0, pos, pos, AVSEEK_FLAG_BYTE);
    if (rc < 0)
        return SeekTo(microseconds, error);
    return true;
}

} // namespace quavix::engine
