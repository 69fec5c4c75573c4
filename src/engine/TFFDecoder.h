#pragma once
// The probe-side decoder: opens a file or adapter stream, answers its stream records and
// information text, decodes and seeks frame by frame and copies the current picture into a
// caller's bitmap. Every call answers false (or -1) on failure with the reason in LastErrMsg.
#include "engine/InputFile.h"
#include "engine/PixelConverter.h"
#include "engine/StreamDecoder.h"

#include <cstdint>
#include <map>
#include <string>

namespace quavix::engine {

class AdapterRegistry;

struct VideoStreamInfo {
    std::string CodecName;
    int64_t Duration = -1;         // stream time-base units, -1 when the file does not say
    int64_t DurationScaled = -1;   // microseconds, -1 when the file does not say
    int64_t BitRate = 0;           // bits per second, 0 when unknown
    double DisplayAspectRatio = 0; // width / height as shown; 0 when the file gives no ratio
    int FrameRateNum = 0;
    int FrameRateDen = 0;
    int Width = 0;
    int Height = 0;
};

struct AudioStreamInfo {
    std::string CodecName;
    int64_t BitRate = 0; // bits per second, 0 when unknown
    int Channels = 0;
    int SampleRate = 0;
};

class TFFDecoder {
public:
    // registry resolves "memory:" and "waveinput:" names; it may be null and must outlive
    // the decoder otherwise.
    explicit TFFDecoder(const AdapterRegistry* registry = nullptr);
    ~TFFDecoder();
    TFFDecoder(const TFFDecoder&) = delete;
    TFFDecoder& operator=(const TFFDecoder&) = delete;

    // A path, "memory:<n>:<data>" or "waveinput:<n>"; forcedFormat is a demuxer name or
    // "waveinput", empty to detect the format.
    bool LoadFile(const std::string& fileName, const std::string& forcedFormat = {});
    bool LoadFile(const InputSpec& location);
    void CloseFile();
    bool IsLoaded() const { return m_input.IsOpen(); }
    const std::string& ForcedFormat() const { return m_forcedFormat; }

    // Decodes the next frame of the stream; -1 means the first video stream (the first audio
    // stream when there is no video). False at the end (see Eof) or on an error.
    bool Decode(int streamIndex = -1);
    // Moves to the frame on show at `microseconds` from the start of the file: seeks to the
    // key frame before it and decodes forward. Decoding after a refused seek goes on forward.
    bool Seek(int64_t microseconds);
    // True once the last frame of the decoded stream has been delivered.
    bool Eof() const { return m_eof; }
    // Presentation time of the frame decoded last in microseconds from the start, -1 if none.
    int64_t CurrentPTS() const { return m_currentPts; }
    // The audio frame decoded last (samples, rate, layout); null after a video frame.
    const AVFrame* LastAudioFrame() const;

    // 24 (BGR) or 32 (BGRA); any other value is refused.
    bool SetBitmapBitsPixel(int bitsPerPixel);
    int BitmapBitsPixel() const { return m_bitsPerPixel; }
    // Display size of the current picture (sample aspect applied), else of the first video
    // stream; 0 when there is none.
    int BitmapWidth() const;
    int BitmapHeight() const;
    // Stored size of the pictures of the first video stream.
    int FrameWidth() const;
    int FrameHeight() const;
    // Copies the current picture at BitmapWidth × BitmapHeight; stride 0 = packed rows.
    bool CopyToBitmap(uint8_t* bits, int stride = 0);
    // Copies the current picture scaled to any size.
    bool CopyToBitmap(uint8_t* bits, int width, int height, int stride);

    std::string GetFileInfoText() const;
    int StreamCount() const { return m_input.StreamCount(); }
    int VideoStreamCount() const { return CountOf(AVMEDIA_TYPE_VIDEO); }
    int AudioStreamCount() const { return CountOf(AVMEDIA_TYPE_AUDIO); }
    int SubtitleStreamCount() const { return CountOf(AVMEDIA_TYPE_SUBTITLE); }
    int FirstVideoStream() const { return FirstOf(AVMEDIA_TYPE_VIDEO); }
    int FirstAudioStream() const { return FirstOf(AVMEDIA_TYPE_AUDIO); }
    bool IsVideoStream(int stream) const { return TypeOf(stream) == AVMEDIA_TYPE_VIDEO; }
    bool IsAudioStream(int stream) const { return TypeOf(stream) == AVMEDIA_TYPE_AUDIO; }
    bool IsSubtitleStream(int stream) const { return TypeOf(stream) == AVMEDIA_TYPE_SUBTITLE; }
    bool GetVideoStreamInfo(int stream, VideoStreamInfo& info) const;
    bool GetAudioStreamInfo(int stream, AudioStreamInfo& info) const;

    const std::string& LastErrMsg() const { return m_lastErrMsg; }
    const InputFile& Input() const { return m_input; }

private:
    bool Fail(std::string message);
    int TargetStream(int streamIndex) const;
    StreamDecoder* DecoderFor(int stream);
    // Decodes the next frame of `stream` into m_frame; 0, AVERROR_EOF or an error.
    int NextFrame(int stream);
    int CountOf(AVMediaType type) const;
    int FirstOf(AVMediaType type) const;
    AVMediaType TypeOf(int stream) const;
    int64_t FrameTime(int stream, const AVFrame* frame) const;

    const AdapterRegistry* m_registry;
    InputFile m_input;
    std::map<int, StreamDecoder> m_decoders;
    PacketPtr m_packet;
    FramePtr m_frame;   // the last frame decoded, of any stream
    FramePtr m_picture; // the current video picture
    PixelConverter m_converter;
    std::string m_forcedFormat;
    std::string m_lastErrMsg;
    int64_t m_headerDuration = -1;
    int64_t m_secondDuration = -1;
    int64_t m_currentPts = -1;
    int m_bitsPerPixel = 32;
    bool m_eof = false;
    bool m_demuxerDone = false;
};

} // namespace quavix::engine
