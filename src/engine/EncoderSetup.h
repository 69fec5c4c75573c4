#pragma once
// Choosing and opening encoders for an output: the encoder an option names (by encoder or
// codec name) or the container's default one, its container check, and the settings the
// option text gives it (bit rate, quantizer, threads, compliance, tag, codec options).
#include "engine/LibAV.h"
#include "engine/OptionText.h"

#include <string>

namespace quavix::engine {

class EncoderSetup {
public:
    // name: empty for the container's default. inputCodec helps subtitles pick a text or
    // bitmap encoder. Null with a reason.
    static const AVCodec* Find(AVMediaType type, const std::string& name,
                               const AVOutputFormat* format, AVCodecID inputCodec,
                               std::string& error);
    // False with a reason when the container is known not to hold the codec.
    static bool ContainerHolds(const AVOutputFormat* format, AVCodecID codec, std::string& error);

    // Sets what the options give a video or audio encoder (rate, quality, threads, strict, tag)
    // before it is opened; the caller sets size, formats and time base.
    static void ApplyCommon(AVCodecContext* ctx, const OutputSettings& settings,
                            const AVOutputFormat* format);
    // Opens with the codec options of the settings; an option the encoder does not take is
    // an error that names it.
    static bool Open(AVCodecContext* ctx, const OutputSettings& settings, std::string& error);

    // Pixel formats the encoder takes as a "format" filter value ("yuv420p|yuvj420p"),
    // empty when it takes any.
    static std::string PixelFormatList(const AVCodec* codec, const std::string& forced);
    // Encoders that take only fixed frame profiles (DV): the frame rate and pixel format the
    // frame size calls for. False when the encoder has none or the size is not one of them.
    static bool FixedProfile(const AVCodec* codec, int width, int height, AVRational& rate,
                             AVPixelFormat& pixelFormat);
    // An "aformat" filter for the encoder and the wanted rate and channels (0 = any).
    static std::string AudioFormatFilter(const AVCodec* codec, const OutputSettings& settings);
};

} // namespace quavix::engine
