// Writes the old-film overlay clip: a few seconds of small grey frames (MPEG-4 in Matroska)
// that the frame processor multiplies onto frames for the old-film effect.
// Usage: quavix-oldfilmgen <output file>
#include "OldFilmFrames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Frames are 160x120 at 25 per second, so 125 frames make five seconds.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kRate = 25;
constexpr int kFrames = 5 * kRate;

// Frees the FFmpeg objects on any early return. The AVIO file is closed before the context is
// freed because freeing the context leaves pb open.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Writer() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

// Prints FFmpeg's error text only for negative codes and always returns false, so callers can
// write return Fail(...).
bool Fail(const char* what, int code = 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code < 0)
        av_strerror(code, text, sizeof text);
    std::fprintf(stderr, "quavix-oldfilmgen: %s %s\n", what, text);
    return false;
}

bool Open(Writer& w, const std::string& file) {
    // Order matters below: the global-header flag must be set before avcodec_open2, the stream
    // parameters are copied after it, and the file must be opened before avformat_write_header.
    int rc = avformat_alloc_output_context2(&w.format, nullptr, "matroska", file.c_str());
    if (rc < 0)
        return Fail("no Matroska muxer:", rc);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder)
        return Fail("no MPEG-4 encoder");
    w.stream = avformat_new_stream(w.format, nullptr);
    w.codec = avcodec_alloc_context3(encoder);
    w.codec->width = kWidth;
    w.codec->height = kHeight;
    w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    w.codec->time_base = {1, kRate};
    w.codec->framerate = {kRate, 1};
    // One key frame per second.
    w.codec->gop_size = kRate;
    // Uses a fixed quantiser of 8 instead of a bitrate; FF_QP2LAMBDA converts it to the lambda
    // scale that global_quality uses.
    w.codec->flags |= AV_CODEC_FLAG_QSCALE;
    w.codec->global_quality = FF_QP2LAMBDA * 8;
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
        w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(w.codec, encoder, nullptr)) < 0)
        return Fail("cannot open the encoder:", rc);
    avcodec_parameters_from_context(w.stream->codecpar, w.codec);
    w.stream->time_base = w.codec->time_base;
    if ((rc = avio_open(&w.format->pb, file.c_str(), AVIO_FLAG_WRITE)) < 0)
        return Fail("cannot write", rc);
    if ((rc = avformat_write_header(w.format, nullptr)) < 0)
        return Fail("cannot write the header:", rc);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = kWidth;
    w.frame->height = kHeight;
    // linesize may be wider than the image, which is why PutLuma copies row by row.
    if ((rc = av_frame_get_buffer(w.frame, 0)) < 0)
        return Fail("no frame memory:", rc);
    return true;
}

// Sends a frame (null to flush) and writes every packet the encoder has ready.
bool Encode(Writer& w, AVFrame* frame) {
    int rc = avcodec_send_frame(w.codec, frame);
    if (rc < 0)
        return Fail("cannot encode:", rc);
    while ((rc = avcodec_receive_packet(w.codec, w.packet)) >= 0) {
        // The muxer may change the stream time base in avformat_write_header, so each packet's
        // timestamps are converted from 1/25 s to that base.
        av_packet_rescale_ts(w.packet, w.codec->time_base, w.stream->time_base);
        w.packet->stream_index = w.stream->index;
        if ((rc = av_interleaved_write_frame(w.format, w.packet)) < 0)
            return Fail("cannot write a packet:", rc);
    }
    // EAGAIN means the encoder wants more input and EOF follows a flush; both end the call
    // successfully.
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || Fail("encoder error:", rc);
}

bool PutLuma(Writer& w, const std::vector<uint8_t>& luma, int index) {
    // The encoder may still hold a reference to the buffer, so a fresh copy is made if needed.
    if (av_frame_make_writable(w.frame) < 0)
        return Fail("frame not writable");
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(w.frame->data[0] + y * w.frame->linesize[0], &luma[size_t(y) * kWidth], kWidth);
    // Both chroma planes, 80x60, are set to 128, the neutral value, so the clip is pure grey.
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < kHeight / 2; ++y)
            std::memset(w.frame->data[plane] + y * w.frame->linesize[plane], 128, kWidth / 2);
    // pts counts frames in the 1/25 s time base.
    w.frame->pts = index;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quavix-oldfilmgen <output file>\n");
        return 2;
    }
    const std::string target = argv[1];
    const std::string partial = target + ".part";
    {
        // This scope ends the Writer, which closes the file before the rename.
        Writer w;
        if (!Open(w, partial))
            return 1;
        // A fixed seed makes each run write the same frames.
        oldfilmgen::OldFilmFrames frames(kWidth, kHeight, 1924);
        std::vector<uint8_t> luma;
        for (int i = 0; i < kFrames; ++i) {
            frames.Next(luma);
            if (!PutLuma(w, luma, i) || !Encode(w, w.frame))
                return 1;
        }
        // A null frame drains the encoder's buffered packets before the trailer ends the file.
        if (!Encode(w, nullptr) || av_write_trailer(w.format) < 0)
            return 1;
    }
    // Written under another name first, so a failed run never leaves half a clip behind.
    if (std::rename(partial.c_str(), target.c_str()) != 0)
        return Fail("cannot rename the clip") ? 0 : 1;
    return 0;
}
