/*
 * Opens a media file for reading frame by frame and exporting pictures: LoadFile opens the input
 * and settles a duration, Decode and Seek pull frames through per-stream decoders, and
 * CopyToBitmap converts the last picture to 24- or 32-bit pixels. Decoders open on first use per
 * stream and stay in a map until CloseFile, which LoadFile and the destructor call. Each new frame
 * lands in m_frame; video frames then move to m_picture, so decoding sound keeps the picture on
 * show. m_demuxerDone and m_eof mark a read-out input and Seek clears them. Errors return false
 * and leave their text in m_lastErrMsg.
 */
#include "engine/TFFDecoder.h"

#include "engine/DurationScan.h"
#include "engine/FileInfoText.h"

namespace quavix::engine {

namespace {
// How much of a file without a usable duration is read to measure one: enough for minutes
// of a typical clip, small enough that a large file probes as fast as a small one.
constexpr int64_t kDurationScanBytes = 8 * 1024 * 1024;
// Consecutive read errors after which a damaged input counts as ended.
constexpr int kMaxReadErrors = 64;
// Damaged frames in a row after which decoding gives up.
constexpr int kMaxDecodeErrors = 256;
} // namespace

// The packet and frames are allocated once; LoadFile checks them, so a failed allocation shows as
// "out of memory" at load.
TFFDecoder::TFFDecoder(const AdapterRegistry* registry)
    : m_registry(registry), m_packet(av_packet_alloc()), m_frame(av_frame_alloc()),
      m_picture(av_frame_alloc()) {}

TFFDecoder::~TFFDecoder() {
    CloseFile();
}

// Returns false so callers can write return Fail(...).
bool TFFDecoder::Fail(std::string message) {
    m_lastErrMsg = std::move(message);
    return false;
}

bool TFFDecoder::LoadFile(const std::string& fileName, const std::string& forcedFormat) {
    InputSpec location;
    location.url = fileName;
    location.format = forcedFormat;
    return LoadFile(location);
}

bool TFFDecoder::LoadFile(const InputSpec& location) {
    // Closing first keeps decoders and state of the previous file away from the new one.
    CloseFile();
    if (!m_packet || !m_frame || !m_picture)
        return Fail("out of memory");
    std::string error;
    if (!m_input.Open(location, m_registry, error))
        return Fail(error);
    m_forcedFormat = location.format;
    // m_headerDuration keeps the header's value; m_secondDuration starts from it and may be
    // replaced by a measured one, which byte seeking uses.
    m_headerDuration = m_secondDuration = m_input.Duration();
    // An implausible header value is dropped to -1, and a seekable input is scanned up to
    // kDurationScanBytes to measure one.
    if (!PlausibleDuration(m_headerDuration)) {
        m_headerDuration = -1;
        if (m_input.Seekable()) {
            MeasuredDuration measured = MeasureDuration(m_input, kDurationScanBytes);
            m_secondDuration = measured.microseconds;
            // A still picture has no container duration; it lasts its one frame.
            if (measured.complete && measured.packets == 1 && VideoStreamCount() == 1 &&
                StreamCount() == 1)
                m_headerDuration = measured.microseconds;
        }
    }
    // Success clears any earlier message.
    m_lastErrMsg.clear();
    return true;
}

void TFFDecoder::CloseFile() {
    // Decoders go before the input whose streams they were opened from.
    m_decoders.clear();
    m_input.Close();
    if (m_frame)
        av_frame_unref(m_frame.get());
    if (m_picture)
        av_frame_unref(m_picture.get());
    m_forcedFormat.clear();
    m_headerDuration = -1;
    m_secondDuration = -1;
    m_currentPts = -1;
    m_eof = false;
    m_demuxerDone = false;
}

AVMediaType TFFDecoder::TypeOf(int stream) const {
    const AVStream* s = m_input.Stream(stream);
    // An index the input cannot resolve, such as -1, counts as unknown.
    return s ? s->codecpar->codec_type : AVMEDIA_TYPE_UNKNOWN;
}

int TFFDecoder::CountOf(AVMediaType type) const {
    int count = 0;
    for (int i = 0; i < m_input.StreamCount(); ++i)
        count += TypeOf(i) == type ? 1 : 0;
    return count;
}

int TFFDecoder::FirstOf(AVMediaType type) const {
    for (int i = 0; i < m_input.StreamCount(); ++i) {
        if (TypeOf(i) == type)
            return i;
    }
    return -1;
}

// A named stream must be video or audio; -1 picks the first video stream, else the first audio,
// else -1.
int TFFDecoder::TargetStream(int streamIndex) const {
    if (streamIndex >= 0) {
        AVMediaType type = TypeOf(streamIndex);
        return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO ? streamIndex : -1;
    }
    int video = FirstVideoStream();
    return video >= 0 ? video : FirstAudioStream();
}

StreamDecoder* TFFDecoder::DecoderFor(int stream) {
    // Decoders stay in the map by stream index, so buffered frames carry over between calls.
    auto it = m_decoders.find(stream);
    if (it != m_decoders.end())
        return &it->second;
    StreamDecoder decoder;
    std::string error;
    if (!decoder.Open(m_input.Stream(stream), error)) {
        m_lastErrMsg = error;
        return nullptr;
    }
    return &m_decoders.emplace(stream, std::move(decoder)).first->second;
}

int TFFDecoder::NextFrame(int stream) {
    StreamDecoder* decoder = DecoderFor(stream);
    if (!decoder)
        return AVERROR_DECODER_NOT_FOUND;
    // Both counters start again on each call.
    int readErrors = 0;
    int decodeErrors = 0;
    for (;;) {
        int rc = decoder->ReceiveFrame(m_frame.get());
        if (rc == 0 || rc == AVERROR_EOF)
            return rc;
        if (rc != AVERROR(EAGAIN)) {
            // Threaded decoders report a damaged frame here; go on with the next packets.
            if (++decodeErrors > kMaxDecodeErrors)
                return rc;
            continue;
        }
        if (m_demuxerDone) {
            // Drain what the decoder still holds; a second drain request answers EOF.
            if (decoder->SendPacket(nullptr) == AVERROR_EOF)
                return AVERROR_EOF;
            continue;
        }
        rc = m_input.ReadPacket(m_packet.get());
        if (rc == AVERROR_EOF) {
            m_demuxerDone = true;
            continue;
        }
        if (rc < 0) {
            if (++readErrors > kMaxReadErrors)
                m_demuxerDone = true;
            continue;
        }
        readErrors = 0;
        // Packets of other streams are dropped, not queued, so a decoder opened later for another
        // stream never receives them.
        if (m_packet->stream_index == stream) {
            // A damaged packet is skipped: decoding resumes at the next good one.
            decoder->SendPacket(m_packet.get());
        }
        av_packet_unref(m_packet.get());
    }
}

int64_t TFFDecoder::FrameTime(int stream, const AVFrame* frame) const {
    const AVStream* s = m_input.Stream(stream);
    if (!s || frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return -1;
    // Microseconds from the input's start; e.g. 90000 in a 1/90000 time base with start 0 gives
    // 1000000.
    return av_rescale_q(frame->best_effort_timestamp, s->time_base, AV_TIME_BASE_Q) -
           m_input.StartTime();
}

bool TFFDecoder::Decode(int streamIndex) {
    if (!m_input.IsOpen())
        return Fail("no file is loaded");
    int stream = TargetStream(streamIndex);
    if (stream < 0)
        return Fail("no audio or video stream to decode");
    int rc = NextFrame(stream);
    // Reaching the end is reported as a failure with m_eof set.
    if (rc == AVERROR_EOF) {
        m_eof = true;
        return Fail("end of file");
    }
    if (rc < 0)
        return Fail(m_lastErrMsg.empty() ? "decoding failed: " + AvErrorText(rc) : m_lastErrMsg);
    // Video frames move to m_picture, freeing m_frame for the next decode; sound stays in m_frame
    // for LastAudioFrame.
    if (IsVideoStream(stream)) {
        av_frame_unref(m_picture.get());
        av_frame_move_ref(m_picture.get(), m_frame.get());
        m_currentPts = FrameTime(stream, m_picture.get());
    } else {
        m_currentPts = FrameTime(stream, m_frame.get());
    }
    return true;
}

bool TFFDecoder::Seek(int64_t microseconds) {
    if (!m_input.IsOpen())
        return Fail("no file is loaded");
    int stream = TargetStream(-1);
    if (stream < 0)
        return Fail("no audio or video stream to seek in");
    if (microseconds < 0)
        microseconds = 0;
    std::string error;
    // Without a header duration the input has no usable time stamps to seek by: place it by
    // bytes and show the first picture found there.
    const bool byBytes = m_headerDuration < 0 && m_input.Duration() < 0;
    bool sought = byBytes ? m_input.SeekByBytes(microseconds, m_secondDuration, error)
                          : m_input.SeekTo(microseconds, error);
    if (!sought)
        return Fail(error);
    // Every opened decoder is flushed, not just the target's, so none returns frames from before
    // the seek.
    for (auto& [index, decoder] : m_decoders)
        decoder.Flush();
    m_demuxerDone = false;
    m_eof = false;

    // A frame is on show from its start to the next frame's start, both rounded to
    // microseconds exactly as CurrentPTS reports them, so seeking to a reported time always
    // shows that frame again.
    const AVStream* s = m_input.Stream(stream);
    const bool video = IsVideoStream(stream);
    const int64_t target = microseconds + m_input.StartTime();
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    int64_t frameTicks = 0;
    // frameTicks is one frame's length in stream ticks; e.g. 25/1 in a 1/12800 time base gives
    // 512.
    if (video && rate.num > 0 && rate.den > 0)
        frameTicks = av_rescale_q(1, av_inv_q(rate), s->time_base);

    bool found = false;
    for (;;) {
        int rc = NextFrame(stream);
        if (rc == AVERROR_EOF) {
            m_eof = true;
            break;
        }
        if (rc < 0)
            return Fail("decoding after the seek failed: " + AvErrorText(rc));
        int64_t ticks = m_frame->best_effort_timestamp;
        int64_t length = frameTicks;
        // A sound frame's length comes from its samples: 1024 at 48000 Hz in a 1/48000 time base
        // is 1024 ticks.
        if (!video && m_frame->sample_rate > 0)
            length = av_rescale_q(m_frame->nb_samples, AVRational{1, m_frame->sample_rate},
                                  s->time_base);
        if (video) {
            av_frame_unref(m_picture.get());
            av_frame_move_ref(m_picture.get(), m_frame.get());
        }
        found = true;
        m_currentPts = ticks == AV_NOPTS_VALUE ? -1
                                               : av_rescale_q(ticks, s->time_base, AV_TIME_BASE_Q) -
                                                     m_input.StartTime();
        // Without a time stamp, or when placed by bytes, the first frame decoded is kept.
        if (ticks == AV_NOPTS_VALUE || byBytes)
            break;
        // Decoding goes on until a frame ends past the target; e.g. target 1000000 with 40000-long
        // frames: the frame at 960000 ends at 1000000, not past it, so the one starting at 1000000
        // is shown.
        int64_t end = av_rescale_q(ticks + (length > 0 ? length : 0), s->time_base, AV_TIME_BASE_Q);
        // A frame of unknown length stops once its start reaches the target.
        if (end > target || (length <= 0 && end >= target))
            break;
    }
    if (!found && byBytes && microseconds > 0) {
        // No key frame after that byte: the first picture is the best there is.
        return Seek(0);
    }
    // Past the end the last frame stays on show.
    return found ? true : Fail("no frame at the seek position");
}

const AVFrame* TFFDecoder::LastAudioFrame() const {
    // After a video decode the moved-from m_frame holds no samples, so this gives null.
    return m_frame && m_frame->nb_samples > 0 ? m_frame.get() : nullptr;
}

bool TFFDecoder::SetBitmapBitsPixel(int bitsPerPixel) {
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return Fail("bitmaps have 24 or 32 bits per pixel");
    m_bitsPerPixel = bitsPerPixel;
    return true;
}

int TFFDecoder::FrameWidth() const {
    if (m_picture && m_picture->width > 0)
        return m_picture->width;
    const AVStream* s = m_input.Stream(FirstVideoStream());
    return s ? s->codecpar->width : 0;
}

int TFFDecoder::FrameHeight() const {
    if (m_picture && m_picture->height > 0)
        return m_picture->height;
    const AVStream* s = m_input.Stream(FirstVideoStream());
    return s ? s->codecpar->height : 0;
}

int TFFDecoder::BitmapWidth() const {
    int width = FrameWidth();
    AVStream* s = m_input.Stream(FirstVideoStream());
    if (!s || width <= 0)
        return width;
    // The picture's own ratio is used once one is decoded, else the stream's.
    AVRational sar = av_guess_sample_aspect_ratio(
        m_input.Context(), s, m_picture && m_picture->width > 0 ? m_picture.get() : nullptr);
    if (sar.num <= 0 || sar.den <= 0 || sar.num == sar.den)
        return width;
    // The width is stretched by the sample aspect ratio, the height kept; e.g. 720 at 16:15 shows
    // 768 wide. A result above 16 times the width falls back to the stored width.
    int64_t shown = av_rescale(width, sar.num, sar.den);
    return shown > 0 && shown <= 16 * width ? static_cast<int>(shown) : width;
}

int TFFDecoder::BitmapHeight() const {
    return FrameHeight();
}

bool TFFDecoder::CopyToBitmap(uint8_t* bits, int stride) {
    return CopyToBitmap(bits, BitmapWidth(), BitmapHeight(), stride);
}

bool TFFDecoder::CopyToBitmap(uint8_t* bits, int width, int height, int stride) {
    // The converter scales to the given size and bit depth set by SetBitmapBitsPixel.
    if (!m_picture || m_picture->width < 1)
        return Fail("no picture has been decoded");
    std::string error;
    if (!m_converter.Convert(m_picture.get(), bits, width, height, stride, m_bitsPerPixel, error))
        return Fail(error);
    return true;
}

std::string TFFDecoder::GetFileInfoText() const {
    return MakeFileInfoText(m_input, m_headerDuration, m_secondDuration);
}

bool TFFDecoder::GetVideoStreamInfo(int stream, VideoStreamInfo& info) const {
    if (!IsVideoStream(stream))
        return false;
    const AVStream* s = m_input.Stream(stream);
    const AVCodecParameters* par = s->codecpar;
    // Reset first, so fields without data keep their defaults.
    info = VideoStreamInfo{};
    info.CodecName = avcodec_get_name(par->codec_id);
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
        info.Duration = s->duration;
        info.DurationScaled = av_rescale_q(s->duration, s->time_base, AV_TIME_BASE_Q);
    }
    info.BitRate = par->bit_rate;
    info.Width = par->width;
    info.Height = par->height;
    // The stream's ratio is preferred to the codec's; e.g. 720x576 at 16:15 gives 720*16/(576*15)
    // = 1.333.
    AVRational sar =
        s->sample_aspect_ratio.num > 0 ? s->sample_aspect_ratio : par->sample_aspect_ratio;
    if (sar.num > 0 && sar.den > 0 && par->height > 0)
        info.DisplayAspectRatio = static_cast<double>(par->width) * sar.num /
                                  (static_cast<double>(par->height) * sar.den);
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        info.FrameRateNum = rate.num;
        info.FrameRateDen = rate.den;
    }
    return true;
}

bool TFFDecoder::GetAudioStreamInfo(int stream, AudioStreamInfo& info) const {
    if (!IsAudioStream(stream))
        return false;
    const AVCodecParameters* par = m_input.Stream(stream)->codecpar;
    info = AudioStreamInfo{};
    info.CodecName = avcodec_get_name(par->codec_id);
    info.BitRate = par->bit_rate;
    info.Channels = par->ch_layout.nb_channels;
    info.SampleRate = par->sample_rate;
    return true;
}

} // namespace quavix::engine
