#pragma once
// Includes of the FFmpeg libraries and the RAII holders every engine file uses.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <memory>
#include <string>

namespace quavix::engine {

struct FormatContextCloser {
    void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsFreer {
    void operator()(SwsContext* ctx) const { sws_freeContext(ctx); }
};
struct DictionaryFreer {
    void operator()(AVDictionary* dict) const { av_dict_free(&dict); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsFreer>;

// A libav error code as readable text, for LastErrMsg and error values.
inline std::string AvErrorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// A channel layout as libav names it ("stereo", "5.1(side)"); an unknown or empty layout
// reads as the default layout of its channel count (stereo when it has none).
inline std::string ChannelLayoutText(const AVChannelLayout& layout) {
    AVChannelLayout known{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || layout.nb_channels == 0)
        av_channel_layout_default(&known, layout.nb_channels > 0 ? layout.nb_channels : 2);
    else
        av_channel_layout_copy(&known, &layout);
    char buf[128] = {};
    av_channel_layout_describe(&known, buf, sizeof buf);
    av_channel_layout_uninit(&known);
    return buf;
}

// libav's interrupt callback over a cancel flag: its blocking reads, writes and opens give
// up as soon as the flag is set. A null flag never interrupts.
inline AVIOInterruptCB CancelInterrupt(const std::atomic<bool>* cancel) {
    auto requested = [](void* opaque) -> int {
        return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
    };
    if (!cancel)
        return {nullptr, nullptr};
    return {requested, const_cast<std::atomic<bool>*>(cancel)};
}

} // namespace quavix::engine
