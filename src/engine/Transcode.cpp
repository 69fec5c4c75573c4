#include "engine/Transcode.h"

#include "engine/BgraToYuv420.h"
#include "engine/EncoderSetup.h"
#include "engine/FilterChain.h"
#include "engine/FramePool.h"
#include "engine/OutputFile.h"
#include "engine/StreamDecoder.h"

#include <chrono>
#include <deque>
#include <optional>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/samplefmt.h>
}

namespace quavix::engine {

namespace {

using Clock = std::chrono::steady_clock;
constexpr AVRational kMicros{1, AV_TIME_BASE};

int InterruptRequested(void* opaque) {
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

const char* KindName(AVMediaType type) {
    return type == AVMEDIA_TYPE_VIDEO ? "video" : type == AVMEDIA_TYPE_AUDIO ? "audio" : "subtitle";
}

// The samples [skip, skip + keep) of an audio frame as a new frame.
FramePtr CutAudio(const AVFrame* in, int skip, int keep) {
    FramePtr out(av_frame_alloc());
    if (!out)
        return nullptr;
    out->format = in->format;
    out->sample_rate = in->sample_rate;
    out->nb_samples = keep;
    if (av_channel_layout_copy(&out->ch_layout, &in->ch_layout) < 0 ||
        av_frame_get_buffer(out.get(), 0) < 0)
        return nullptr;
    av_frame_copy_props(out.get(), in);
    av_samples_copy(out->extended_data, in->extended_data, 0, skip, keep, in->ch_layout.nb_channels,
                    static_cast<AVSampleFormat>(in->format));
    return out;
}

struct OutStream;

// One input stream that is decoded, and where its frames go.
struct Source {
    int input = -1;
    int stream = -1;
    AVStream* st = nullptr;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    StreamDecoder decoder;
    std::vector<std::pair<int, int>> consumers; // graph, pad
    int subtitleOut = -1;                       // subtitles go straight to one output
    bool ended = false;
    int64_t nextPts = AV_NOPTS_VALUE; // source time base
    int64_t endPts = AV_NOPTS_VALUE;
    SwsContextPtr toBgra;
    FramePool bgraFrames;
    bool hookStopped = false;
    int64_t frames = 0;
};

struct Graph {
    FilterChain chain;
    std::vector<int> sources; // per input pad
    std::vector<std::deque<FramePtr>> waiting;
    std::vector<std::optional<FilterChain::SourceParams>> params;
    std::vector<bool> padEnded;
    std::vector<int64_t> padEndPts;
    std::vector<int> outputs; // per output pad, -1 when nothing takes it
    std::vector<bool> outputEnded;
    std::vector<std::string> tails;
};

struct OutStream {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVStream* st = nullptr;
    bool copy = false;
    int copyInput = -1;
    int copyStream = -1;
    bool copyStarted = false;
    const AVCodec* codec = nullptr;
    CodecContextPtr enc;
    int graph = -1;
    int pad = -1;
    int subtitleSource = -1;
    bool initialized = false;
    bool finished = false;
    bool flushed = false;
    bool bgra = false; // the graph delivers BGRA for the output hook
    bool hookStopped = false;
    SwsContextPtr toEncoder;
    FramePool encoderFrames;
    AVPixelFormat encoderFormat = AV_PIX_FMT_NONE;
    AVRational frameRate{0, 1};
    AVPixelFormat fixedFormat = AV_PIX_FMT_NONE; // what a fixed-profile encoder needs
    int64_t frames = 0;
    int64_t lastMuxUs = 0;
    bool preview = false;
};

struct QueuedPacket {
    PacketPtr packet;
    AVRational timeBase;
};

} // namespace

struct Transcode::Impl {
    TranscodeJob job;
    TranscodeCallbacks cb;
    std::atomic<bool> ownCancel{false};
    const std::atomic<bool>* cancel = nullptr;

    struct Input {
        InputFile file;
        InputSettings settings;
        int64_t offsetUs = 0; // container time of output time 0
        int64_t limitUs = -1; // output length this input may fill
        bool eof = false;
        int64_t lastUs = INT64_MIN;
        std::vector<int> sourceOf;            // per stream
        std::vector<std::vector<int>> copyTo; // per stream
    };
    std::vector<std::unique_ptr<Input>> inputs;
    std::vector<std::unique_ptr<Source>> sources;
    std::vector<std::unique_ptr<Graph>> graphs;
    std::vector<std::unique_ptr<OutStream>> outs;
    OutputFile output;
    const AVOutputFormat* format = nullptr;
    std::deque<QueuedPacket> queued;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    FramePtr filtered{av_frame_alloc()};
    int64_t limitUs = -1;
    int64_t totalUs = 0;
    Clock::time_point started;
    Clock::time_point lastProgress;
    Clock::time_point lastPreview;
    int64_t encodedFrames = 0;
    int64_t writtenUs = 0;
    int64_t finalBytes = 0;
    std::string error;

    bool Fail(std::string text) {
        if (error.empty())
            error = std::move(text);
        return false;
    }
    bool Cancelled() const { return cancel && cancel->load(); }

    // ---- set-up -------------------------------------------------------------------------

    bool OpenInputs() {
        const OutputSettings& o = job.output;
        if (job.inputs.empty())
            return Fail("the task has no input");
        for (size_t i = 0; i < job.inputs.size(); ++i) {
            auto in = std::make_unique<Input>();
            const TranscodeInput& ti = job.inputs[i];
            in->settings = ti.settings;
            std::string why;
            if (!in->file.Open(ti.location, job.registry, why))
                return Fail(why);
            in->file.Context()->interrupt_callback = {InterruptRequested,
                                                      const_cast<std::atomic<bool>*>(cancel)};
            const int64_t seek = ti.settings.startTime;
            if (seek > 0 && in->file.Seekable()) {
                // A refused seek is not fatal: the frames before the start are dropped anyway.
                std::string ignored;
                in->file.SeekTo(seek, ignored);
            }
            // A negative start (encoder priming behind an edit list) is not shifted away, so
            // that output times are the source's own.
            in->offsetUs = std::max<int64_t>(0, in->file.StartTime()) + seek + o.startTime;
            int64_t limit = ti.settings.duration;
            if (o.duration > 0)
                limit = limit > 0 ? std::min(limit, o.duration) : o.duration;
            in->limitUs = limit;
            const int count = in->file.StreamCount();
            in->sourceOf.assign(count, -1);
            in->copyTo.assign(count, {});
            int64_t length = in->file.Duration();
            if (length > 0)
                length = std::max<int64_t>(0, length - seek - o.startTime);
            if (limit > 0)
                length = length > 0 ? std::min(length, limit) : limit;
            totalUs = std::max(totalUs, length);
            inputs.push_back(std::move(in));
        }
        limitUs = o.duration;
        return true;
    }

    bool Disabled(int input, AVMediaType type) const {
        const InputSettings& is = inputs[input]->settings;
        const OutputSettings& o = job.output;
        switch (type) {
        case AVMEDIA_TYPE_VIDEO:
            return o.noVideo || is.noVideo;
        case AVMEDIA_TYPE_AUDIO:
            return o.noAudio || is.noAudio;
        case AVMEDIA_TYPE_SUBTITLE:
            return o.noSubtitle || is.noSubtitle;
        default:
            return true;
        }
    }

    AVStream* StreamOf(int input, int index) const { return inputs[input]->file.Stream(index); }

    // "0:v", "0:3", "1:a:0" inside a filter graph: the stream it names, -1 when none.
    int ResolveLabel(const std::string& label, int& input, AVMediaType want) {
        StreamMapSpec mapping;
        if (!OptionText::ParseMap(label, mapping) || !mapping.label.empty())
            return -1;
        if (mapping.input >= static_cast<int>(inputs.size()))
            return -1;
        input = mapping.input;
        auto matches = ExpandMap(mapping);
        for (int s : matches) {
            if (StreamOf(input, s)->codecpar->codec_type == want)
                return s;
        }
        return -1;
    }

    std::vector<int> ExpandMap(const StreamMapSpec& mapping) {
        std::vector<int> found;
        const InputFile& file = inputs[mapping.input]->file;
        int nth = 0;
        for (int s = 0; s < file.StreamCount(); ++s) {
            AVMediaType t = file.Stream(s)->codecpar->codec_type;
            if (mapping.kind) {
                char k = t == AVMEDIA_TYPE_VIDEO      ? 'v'
                         : t == AVMEDIA_TYPE_AUDIO    ? 'a'
                         : t == AVMEDIA_TYPE_SUBTITLE ? 's'
                                                      : 0;
                if (k != mapping.kind)
                    continue;
                if (mapping.index >= 0 && nth++ != mapping.index)
                    continue;
            } else if (mapping.index >= 0 && s != mapping.index) {
                continue;
            }
            found.push_back(s);
        }
        return found;
    }

    int SourceFor(int input, int stream) {
        Input& in = *inputs[input];
        if (in.sourceOf[stream] >= 0)
            return in.sourceOf[stream];
        auto src = std::make_unique<Source>();
        src->input = input;
        src->stream = stream;
        src->st = in.file.Stream(stream);
        src->type = src->st->codecpar->codec_type;
        std::string why;
        if (!src->decoder.Open(src->st, why)) {
            Fail("input " + std::to_string(input) + " stream " + std::to_string(stream) + ": " +
                 why);
            return -1;
        }
        AVCodecContext* dec = src->decoder.Context();
        if (in.settings.threads >= 0)
            dec->thread_count = in.settings.threads;
        sources.push_back(std::move(src));
        in.sourceOf[stream] = static_cast<int>(sources.size()) - 1;
        return in.sourceOf[stream];
    }

    AVRational GuessRate(int input, int stream) {
        AVStream* st = StreamOf(input, stream);
        AVRational r = av_guess_frame_rate(inputs[input]->file.Context(), st, nullptr);
        if (r.num <= 0 || r.den <= 0 || av_q2d(r) > 1000)
            r = {25, 1};
        return r;
    }

    // Frame rate an encoded video output is held to; 0/1 lets time stamps pass as they come.
    AVRational OutputRate(const AVCodec* codec, AVRational sourceRate) {
        const OutputSettings& o = job.output;
        AVRational rate{0, 1};
        if (o.frameRateNum > 0)
            rate = {o.frameRateNum, o.frameRateDen};
        else if (!(format->flags & (AVFMT_VARIABLE_FPS | AVFMT_NOTIMESTAMPS)) ||
                 codec->supported_framerates)
            rate = sourceRate;
        if (rate.num > 0 && codec->supported_framerates &&
            !(o.videoStrict && *o.videoStrict <= FF_COMPLIANCE_EXPERIMENTAL)) {
            rate = codec->supported_framerates[av_find_nearest_q_idx(rate,
                                                                     codec->supported_framerates)];
        }
        return rate;
    }

    // DV and its kind take only the rate and pixel format of their frame size: held to them
    // here, so a source at another rate converts instead of failing at the encoder.
    void HoldToFixedProfile(OutStream& out, int sourceWidth, int sourceHeight) {
        const OutputSettings& o = job.output;
        const int width = o.width > 0 ? o.width : sourceWidth;
        const int height = o.height > 0 ? o.height : sourceHeight;
        AVRational rate{0, 1};
        AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
        if (!EncoderSetup::FixedProfile(out.codec, width, height, rate, pixelFormat))
            return;
        out.frameRate = rate;
        if (o.pixelFormat.empty())
            out.fixedFormat = pixelFormat;
    }

    std::string VideoTail(OutStream& out) {
        const OutputSettings& o = job.output;
        std::string tail;
        auto add = [&tail](const std::string& f) {
            if (!tail.empty())
                tail += ',';
            tail += f;
        };
        if (o.width > 0 && o.height > 0)
            add("scale=" + std::to_string(o.width) + ":" + std::to_string(o.height));
        if (out.frameRate.num > 0)
            add("fps=" + std::to_string(out.frameRate.num) + "/" +
                std::to_string(out.frameRate.den));
        if (out.bgra) {
            // Only the pixel format changes here: the quickest converter is exact enough and
            // keeps the hook's cost small.
            if (o.width <= 0)
                add("scale=flags=fast_bilinear");
            add("format=pix_fmts=bgra");
        } else {
            std::string list = out.fixedFormat != AV_PIX_FMT_NONE
                                   ? av_get_pix_fmt_name(out.fixedFormat)
                                   : EncoderSetup::PixelFormatList(out.codec, o.pixelFormat);
            if (!list.empty())
                add("format=pix_fmts=" + list);
        }
        return tail;
    }

    std::string AudioTail(OutStream& out) {
        return EncoderSetup::AudioFormatFilter(out.codec, job.output);
    }

    bool AddEncodedFromStream(int input, int stream) {
        const OutputSettings& o = job.output;
        AVStream* ist = StreamOf(input, stream);
        const AVMediaType type = ist->codecpar->codec_type;
        auto out = std::make_unique<OutStream>();
        out->type = type;
        std::string why;
        const std::string& name = type == AVMEDIA_TYPE_VIDEO   ? o.videoCodec
                                  : type == AVMEDIA_TYPE_AUDIO ? o.audioCodec
                                                               : o.subtitleCodec;
        out->codec = EncoderSetup::Find(type, name, format, ist->codecpar->codec_id, why);
        if (!out->codec)
            return Fail(why);
        if (!EncoderSetup::ContainerHolds(format, out->codec->id, why))
            return Fail(why);
        int src = SourceFor(input, stream);
        if (src < 0)
            return false;
        const int outIndex = static_cast<int>(outs.size());
        if (type == AVMEDIA_TYPE_SUBTITLE) {
            sources[src]->subtitleOut = outIndex;
            out->subtitleSource = src;
            outs.push_back(std::move(out));
            return true;
        }
        std::string chain;
        if (type == AVMEDIA_TYPE_VIDEO) {
            if (o.deinterlace)
                chain = "yadif";
            if (!o.videoFilters.empty())
                chain += (chain.empty() ? "" : ",") + o.videoFilters;
            if (chain.empty())
                chain = "null";
            out->bgra = static_cast<bool>(cb.videoOutputHook);
            out->frameRate = OutputRate(out->codec, GuessRate(input, stream));
            HoldToFixedProfile(*out, ist->codecpar->width, ist->codecpar->height);
        } else {
            if (o.volume != 256)
                chain = "volume=" + std::to_string(o.volume) + "/256";
            if (!o.audioFilters.empty())
                chain += (chain.empty() ? "" : ",") + o.audioFilters;
            if (chain.empty())
                chain = "anull";
        }
        auto graph = std::make_unique<Graph>();
        if (!graph->chain.Parse(chain, 0, why))
            return Fail(why);
        if (graph->chain.Inputs().size() != 1 || graph->chain.Outputs().size() != 1 ||
            graph->chain.Inputs()[0].type != type || graph->chain.Outputs()[0].type != type)
            return Fail(std::string("the ") + KindName(type) +
                        " filters must have one input and one output of the same kind");
        out->graph = static_cast<int>(graphs.size());
        out->pad = 0;
        graph->sources = {src};
        graph->outputs = {outIndex};
        graph->tails = {type == AVMEDIA_TYPE_VIDEO ? VideoTail(*out) : AudioTail(*out)};
        sources[src]->consumers.emplace_back(out->graph, 0);
        graphs.push_back(std::move(graph));
        outs.push_back(std::move(out));
        return true;
    }

    bool AddCopy(int input, int stream) {
        AVStream* ist = StreamOf(input, stream);
        std::string why;
        if (!EncoderSetup::ContainerHolds(format, ist->codecpar->codec_id, why))
            return Fail(why);
        auto out = std::make_unique<OutStream>();
        out->type = ist->codecpar->codec_type;
        out->copy = true;
        out->copyInput = input;
        out->copyStream = stream;
        out->initialized = true;
        inputs[input]->copyTo[stream].push_back(static_cast<int>(outs.size()));
        outs.push_back(std::move(out));
        return true;
    }

    bool AddFromStream(int input, int stream) {
        AVStream* ist = StreamOf(input, stream);
        const AVMediaType type = ist->codecpar->codec_type;
        const OutputSettings& o = job.output;
        const std::string& name = type == AVMEDIA_TYPE_VIDEO   ? o.videoCodec
                                  : type == AVMEDIA_TYPE_AUDIO ? o.audioCodec
                                                               : o.subtitleCodec;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO &&
            type != AVMEDIA_TYPE_SUBTITLE)
            return Fail("stream " + std::to_string(input) + ":" + std::to_string(stream) +
                        " is neither picture, sound nor subtitles");
        return name == "copy" ? AddCopy(input, stream) : AddEncodedFromStream(input, stream);
    }

    bool SetUpComplexGraph(std::vector<int>& unlabelledOutputs) {
        const OutputSettings& o = job.output;
        auto graph = std::make_unique<Graph>();
        std::string why;
        if (!graph->chain.Parse(o.filterComplex, 0, why))
            return Fail(why);
        std::vector<std::vector<bool>> used(inputs.size());
        for (size_t i = 0; i < inputs.size(); ++i)
            used[i].assign(inputs[i]->file.StreamCount(), false);
        const int graphIndex = static_cast<int>(graphs.size());
        int pad = 0;
        for (const FilterChain::Pad& p : graph->chain.Inputs()) {
            int input = 0;
            int stream = -1;
            if (!p.label.empty()) {
                stream = ResolveLabel(p.label, input, p.type);
            } else {
                for (size_t i = 0; i < inputs.size() && stream < 0; ++i) {
                    for (int s = 0; s < inputs[i]->file.StreamCount(); ++s) {
                        if (!used[i][s] && StreamOf(int(i), s)->codecpar->codec_type == p.type) {
                            input = static_cast<int>(i);
                            stream = s;
                            break;
                        }
                    }
                }
            }
            if (stream < 0)
                return Fail("filter graph input [" + p.label + "] matches no " + KindName(p.type) +
                            " stream of the inputs");
            if (p.type != AVMEDIA_TYPE_VIDEO && p.type != AVMEDIA_TYPE_AUDIO)
                return Fail("filter graph input [" + p.label + "] is not picture or sound");
            used[input][stream] = true;
            int src = SourceFor(input, stream);
            if (src < 0)
                return false;
            graph->sources.push_back(src);
            sources[src]->consumers.emplace_back(graphIndex, pad++);
        }
        graph->outputs.assign(graph->chain.Outputs().size(), -1);
        for (size_t i = 0; i < graph->chain.Outputs().size(); ++i) {
            bool mapped = false;
            for (const StreamMapSpec& m : o.maps)
                mapped = mapped || (!m.label.empty() && m.label == graph->chain.Outputs()[i].label);
            if (!mapped)
                unlabelledOutputs.push_back(static_cast<int>(i));
        }
        graphs.push_back(std::move(graph));
        return true;
    }

    bool AddGraphOutput(int graphIndex, int pad) {
        Graph& graph = *graphs[graphIndex];
        const FilterChain::Pad& p = graph.chain.Outputs()[pad];
        const OutputSettings& o = job.output;
        if (p.type != AVMEDIA_TYPE_VIDEO && p.type != AVMEDIA_TYPE_AUDIO)
            return Fail("filter graph output [" + p.label + "] is not picture or sound");
        if (graph.outputs[pad] >= 0)
            return Fail("filter graph output [" + p.label + "] is mapped twice");
        auto out = std::make_unique<OutStream>();
        out->type = p.type;
        std::string why;
        const std::string& name = p.type == AVMEDIA_TYPE_VIDEO ? o.videoCodec : o.audioCodec;
        if (name == "copy")
            return Fail("filtered streams cannot be copied: choose an encoder for [" + p.label +
                        "]");
        out->codec = EncoderSetup::Find(p.type, name, format, AV_CODEC_ID_NONE, why);
        if (!out->codec)
            return Fail(why);
        if (!EncoderSetup::ContainerHolds(format, out->codec->id, why))
            return Fail(why);
        out->graph = graphIndex;
        out->pad = pad;
        if (p.type == AVMEDIA_TYPE_VIDEO) {
            out->bgra = static_cast<bool>(cb.videoOutputHook);
            if (o.frameRateNum > 0)
                out->frameRate = OutputRate(out->codec, {o.frameRateNum, o.frameRateDen});
            HoldToFixedProfile(*out, 0, 0);
        }
        graph.outputs[pad] = static_cast<int>(outs.size());
        outs.push_back(std::move(out));
        return true;
    }

    bool AutoSelect(bool videoFromGraph, bool audioFromGraph) {
        const OutputSettings& o = job.output;
        // Pictures go to containers with a video codec of their own, not to the cover-art
        // slot of audio-only formats.
        AVCodecID videoDefault =
            av_guess_codec(format, nullptr, nullptr, nullptr, AVMEDIA_TYPE_VIDEO);
        bool takesVideo = !o.videoCodec.empty() ? true
                                                : videoDefault != AV_CODEC_ID_NONE &&
                                                      videoDefault != AV_CODEC_ID_PNG &&
                                                      videoDefault != AV_CODEC_ID_MJPEG;
        bool takesAudio = !o.audioCodec.empty() ||
                          av_guess_codec(format, nullptr, nullptr, nullptr, AVMEDIA_TYPE_AUDIO) !=
                              AV_CODEC_ID_NONE;
        bool takesSubs = !o.subtitleCodec.empty() || format->subtitle_codec != AV_CODEC_ID_NONE;
        int bestVideo[2] = {-1, -1};
        int64_t videoScore = -1;
        int bestAudio[2] = {-1, -1};
        int audioScore = -1;
        int firstSub[2] = {-1, -1};
        for (size_t i = 0; i < inputs.size(); ++i) {
            const int in = static_cast<int>(i);
            for (int s = 0; s < inputs[i]->file.StreamCount(); ++s) {
                AVStream* st = StreamOf(in, s);
                const AVCodecParameters* par = st->codecpar;
                if (par->codec_type == AVMEDIA_TYPE_VIDEO && !Disabled(in, AVMEDIA_TYPE_VIDEO) &&
                    !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                    int64_t score = int64_t(par->width) * par->height;
                    if (score > videoScore) {
                        videoScore = score;
                        bestVideo[0] = in;
                        bestVideo[1] = s;
                    }
                } else if (par->codec_type == AVMEDIA_TYPE_AUDIO &&
                           !Disabled(in, AVMEDIA_TYPE_AUDIO)) {
                    if (par->ch_layout.nb_channels > audioScore) {
                        audioScore = par->ch_layout.nb_channels;
                        bestAudio[0] = in;
                        bestAudio[1] = s;
                    }
                } else if (par->codec_type == AVMEDIA_TYPE_SUBTITLE && firstSub[0] < 0 &&
                           !Disabled(in, AVMEDIA_TYPE_SUBTITLE)) {
                    firstSub[0] = in;
                    firstSub[1] = s;
                }
            }
        }
        if (takesVideo && !videoFromGraph && bestVideo[0] >= 0 &&
            !AddFromStream(bestVideo[0], bestVideo[1]))
            return false;
        if (takesAudio && !audioFromGraph && bestAudio[0] >= 0 &&
            !AddFromStream(bestAudio[0], bestAudio[1]))
            return false;
        if (takesSubs && firstSub[0] >= 0) {
            // A subtitle kind the container cannot take is left out, not an error.
            AVStream* st = StreamOf(firstSub[0], firstSub[1]);
            std::string why;
            bool usable = o.subtitleCodec == "copy"
                              ? avformat_query_codec(format, st->codecpar->codec_id,
                                                     FF_COMPLIANCE_NORMAL) != 0
                              : EncoderSetup::Find(AVMEDIA_TYPE_SUBTITLE, o.subtitleCodec, format,
                                                   st->codecpar->codec_id, why) != nullptr;
            if (usable && !AddFromStream(firstSub[0], firstSub[1]))
                return false;
        }
        return true;
    }

    bool SetUpOutputs() {
        const OutputSettings& o = job.output;
        AVIOInterruptCB interrupt{InterruptRequested, const_cast<std::atomic<bool>*>(cancel)};
        std::string why;
        if (!output.Create(job.outputPath, o.format, interrupt, why))
            return Fail(why);
        format = output.Format();
        std::vector<int> unlabelled;
        if (!o.filterComplex.empty() && !SetUpComplexGraph(unlabelled))
            return false;
        if (!o.maps.empty()) {
            for (const StreamMapSpec& m : o.maps) {
                if (!m.label.empty()) {
                    bool found = false;
                    for (size_t g = 0; g < graphs.size() && !found; ++g) {
                        const auto& pads = graphs[g]->chain.Outputs();
                        for (size_t p = 0; p < pads.size() && !found; ++p) {
                            if (pads[p].label == m.label) {
                                found = true;
                                if (!AddGraphOutput(static_cast<int>(g), static_cast<int>(p)))
                                    return false;
                            }
                        }
                    }
                    if (!found)
                        return Fail("-map [" + m.label + "] names no filter graph output");
                    continue;
                }
                if (m.input >= static_cast<int>(inputs.size()))
                    return Fail("-map " + std::to_string(m.input) + ":…: there is no input " +
                                std::to_string(m.input));
                std::vector<int> streams = ExpandMap(m);
                if (streams.empty())
                    return Fail("-map " + std::to_string(m.input) +
                                (m.kind ? std::string(":") + m.kind : std::string()) +
                                (m.index >= 0 ? ":" + std::to_string(m.index) : std::string()) +
                                " matches no stream of the input");
                for (int s : streams) {
                    if (!Disabled(m.input, StreamOf(m.input, s)->codecpar->codec_type) &&
                        !AddFromStream(m.input, s))
                        return false;
                }
            }
            // Unmapped graph outputs still go to the file, as the ffmpeg tool does.
            for (int pad : unlabelled) {
                if (graphs.empty() || !AddGraphOutput(0, pad))
                    return false;
            }
        } else {
            bool videoFromGraph = false;
            bool audioFromGraph = false;
            for (int pad : unlabelled) {
                AVMediaType t = graphs[0]->chain.Outputs()[pad].type;
                videoFromGraph |= t == AVMEDIA_TYPE_VIDEO;
                audioFromGraph |= t == AVMEDIA_TYPE_AUDIO;
                if (!AddGraphOutput(0, pad))
                    return false;
            }
            if (!AutoSelect(videoFromGraph, audioFromGraph))
                return false;
        }
        if (outs.empty())
            return Fail("the output would hold no stream");
        for (auto& graph : graphs) {
            const size_t pads = graph->chain.Inputs().size();
            graph->waiting.resize(pads);
            graph->params.resize(pads);
            graph->padEnded.assign(pads, false);
            graph->padEndPts.assign(pads, AV_NOPTS_VALUE);
            graph->outputEnded.assign(graph->chain.Outputs().size(), false);
            if (graph->tails.empty()) {
                for (size_t p = 0; p < graph->outputs.size(); ++p) {
                    int o2 = graph->outputs[p];
                    if (o2 < 0)
                        graph->tails.push_back(graph->chain.Outputs()[p].type == AVMEDIA_TYPE_VIDEO
                                                   ? "null"
                                                   : "anull");
                    else
                        graph->tails.push_back(outs[o2]->type == AVMEDIA_TYPE_VIDEO
                                                   ? VideoTail(*outs[o2])
                                                   : AudioTail(*outs[o2]));
                }
            }
        }
        // Every stream gets its muxer stream now, in output order.
        for (auto& out : outs) {
            if (out->copy) {
                if (!SetUpCopyStream(*out))
                    return false;
                continue;
            }
            out->st = output.NewStream(why);
            if (!out->st)
                return Fail(why);
        }
        for (auto& out : outs) {
            if (out->type == AVMEDIA_TYPE_VIDEO && !out->copy && cb.preview) {
                out->preview = true;
                break;
            }
        }
        for (auto& out : outs) {
            if (out->subtitleSource >= 0 && !OpenSubtitleEncoder(*out))
                return false;
        }
        return true;
    }

    bool OpenSubtitleEncoder(OutStream& out) {
        Source& src = *sources[out.subtitleSource];
        AVCodecContext* dec = src.decoder.Context();
        CodecContextPtr enc(avcodec_alloc_context3(out.codec));
        if (!enc)
            return Fail("out of memory");
        enc->time_base = kMicros;
        enc->width = dec->width;
        enc->height = dec->height;
        if (dec->subtitle_header && dec->subtitle_header_size > 0) {
            enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(dec->subtitle_header_size + 1));
            if (!enc->subtitle_header)
                return Fail("out of memory");
            memcpy(enc->subtitle_header, dec->subtitle_header, dec->subtitle_header_size);
            enc->subtitle_header_size = dec->subtitle_header_size;
        }
        if (format->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        std::string why;
        if (!EncoderSetup::Open(enc.get(), job.output, why))
            return Fail(why);
        if (avcodec_parameters_from_context(out.st->codecpar, enc.get()) < 0)
            return Fail("cannot set the subtitle stream up");
        out.st->time_base = kMicros;
        av_dict_copy(&out.st->metadata, src.st->metadata, 0);
        out.enc = std::move(enc);
        out.initialized = true;
        return true;
    }

    // A copied stream's muxer stream, set up from its source. Made together with the encoded
    // ones so the file's streams keep the order of the mapping.
    bool SetUpCopyStream(OutStream& copied) {
        OutStream* out = &copied;
        const OutputSettings& o = job.output;
        AVStream* ist = StreamOf(out->copyInput, out->copyStream);
        std::string why;
        out->st = output.NewStream(why);
        if (!out->st)
            return Fail(why);
        if (avcodec_parameters_copy(out->st->codecpar, ist->codecpar) < 0)
            return Fail("cannot copy the stream parameters");
        out->st->codecpar->codec_tag = 0;
        if (out->type == AVMEDIA_TYPE_VIDEO && o.videoTag)
            out->st->codecpar->codec_tag = o.videoTag;
        if (out->type == AVMEDIA_TYPE_AUDIO && o.audioTag)
            out->st->codecpar->codec_tag = o.audioTag;
        out->st->time_base = ist->time_base;
        out->st->avg_frame_rate = ist->avg_frame_rate;
        out->st->r_frame_rate = ist->r_frame_rate;
        out->st->sample_aspect_ratio = ist->sample_aspect_ratio;
        out->st->disposition = ist->disposition;
        av_dict_copy(&out->st->metadata, ist->metadata, 0);
        if (out->type == AVMEDIA_TYPE_VIDEO && o.aspectNum > 0 && ist->codecpar->width > 0) {
            AVRational sar =
                av_mul_q({o.aspectNum, o.aspectDen}, {ist->codecpar->height, ist->codecpar->width});
            out->st->sample_aspect_ratio = sar;
            out->st->codecpar->sample_aspect_ratio = sar;
        }
        return true;
    }

    // ---- muxing -------------------------------------------------------------------------

    bool AllInitialized() const {
        for (const auto& out : outs) {
            if (!out->initialized)
                return false;
        }
        return true;
    }

    bool WritePacket(AVPacket* pkt, AVRational from) {
        OutStream& out = *outs[pkt->stream_index];
        av_packet_rescale_ts(pkt, from, out.st->time_base);
        int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (ts != AV_NOPTS_VALUE) {
            int64_t end = ts + std::max<int64_t>(0, pkt->duration);
            out.lastMuxUs = av_rescale_q(end, out.st->time_base, kMicros);
            writtenUs = std::max(writtenUs, out.lastMuxUs);
        }
        std::string why;
        if (!output.Write(pkt, why))
            return Fail(why);
        return true;
    }

    // Packets wait until every stream is set up, since the header needs them all.
    bool Mux(AVPacket* pkt, int outIndex, AVRational from) {
        pkt->stream_index = outIndex;
        if (!output.HeaderWritten()) {
            if (!AllInitialized()) {
                PacketPtr copy(av_packet_clone(pkt));
                av_packet_unref(pkt);
                if (!copy)
                    return Fail("out of memory");
                queued.push_back({std::move(copy), from});
                return true;
            }
            std::string why;
            if (!output.WriteHeader(job.output.muxerOptions, why))
                return Fail(why);
            while (!queued.empty()) {
                QueuedPacket q = std::move(queued.front());
                queued.pop_front();
                if (!WritePacket(q.packet.get(), q.timeBase))
                    return false;
            }
        }
        return WritePacket(pkt, from);
    }

    bool WriteHeaderIfReady() {
        if (output.HeaderWritten() || !AllInitialized())
            return true;
        std::string why;
        if (!output.WriteHeader(job.output.muxerOptions, why))
            return Fail(why);
        while (!queued.empty()) {
            QueuedPacket q = std::move(queued.front());
            queued.pop_front();
            if (!WritePacket(q.packet.get(), q.timeBase))
                return false;
        }
        return true;
    }

    // ---- stream copy --------------------------------------------------------------------

    bool CopyPacket(Input& in, AVPacket* pkt) {
        const std::vector<int>& targets = in.copyTo[pkt->stream_index];
        AVStream* ist = in.file.Stream(pkt->stream_index);
        const int64_t offset = av_rescale_q(in.offsetUs, kMicros, ist->time_base);
        for (size_t i = 0; i < targets.size(); ++i) {
            OutStream& out = *outs[targets[i]];
            if (out.finished)
                continue;
            int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE && in.limitUs > 0 &&
                av_rescale_q(ts - offset, ist->time_base, kMicros) >= in.limitUs) {
                out.finished = true;
                continue;
            }
            // A copied picture stream may only start at a key frame.
            if (!out.copyStarted) {
                if (out.type == AVMEDIA_TYPE_VIDEO && !(pkt->flags & AV_PKT_FLAG_KEY))
                    continue;
                // Sound wholly before a requested start is left out; without a start the
                // first packets (encoder priming) stay.
                const bool trimmed = in.offsetUs > std::max<int64_t>(0, in.file.StartTime());
                if (trimmed && ts != AV_NOPTS_VALUE && out.type != AVMEDIA_TYPE_VIDEO &&
                    pkt->duration > 0 && ts + pkt->duration <= offset)
                    continue;
                out.copyStarted = true;
            }
            PacketPtr copy(av_packet_clone(pkt));
            if (!copy)
                return Fail("out of memory");
            if (copy->pts != AV_NOPTS_VALUE)
                copy->pts -= offset;
            if (copy->dts != AV_NOPTS_VALUE)
                copy->dts -= offset;
            copy->pos = -1;
            ++out.frames;
            if (!Mux(copy.get(), targets[i], ist->time_base))
                return false;
        }
        return true;
    }

    // ---- decoding -----------------------------------------------------------------------

    bool Decode(Source& src, const AVPacket* pkt) {
        if (src.type == AVMEDIA_TYPE_SUBTITLE)
            return DecodeSubtitle(src, pkt);
        int rc = src.decoder.SendPacket(pkt);
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) {
            // A damaged packet costs its frame, not the conversion.
            return true;
        }
        while (true) {
            rc = src.decoder.ReceiveFrame(frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return true;
            bool ok = HandleFrame(src, frame.get());
            av_frame_unref(frame.get());
            if (!ok)
                return false;
            if (src.ended)
                return true;
        }
    }

    bool DecodeSubtitle(Source& src, const AVPacket* pkt) {
        if (!pkt || src.ended || src.subtitleOut < 0)
            return true;
        OutStream& out = *outs[src.subtitleOut];
        AVSubtitle sub{};
        int got = 0;
        int rc =
            avcodec_decode_subtitle2(src.decoder.Context(), &sub, &got, const_cast<AVPacket*>(pkt));
        if (rc < 0 || !got)
            return true;
        Input& in = *inputs[src.input];
        int64_t pts = pkt->pts != AV_NOPTS_VALUE
                          ? av_rescale_q(pkt->pts, src.st->time_base, kMicros)
                          : sub.pts;
        pts -= in.offsetUs;
        if (in.limitUs > 0 && pts >= in.limitUs) {
            avsubtitle_free(&sub);
            EndSource(src, 0);
            out.finished = true;
            return true;
        }
        bool ok = true;
        const int64_t end = pts + int64_t(sub.end_display_time) * 1000;
        if (end > 0 && (in.limitUs <= 0 || pts < in.limitUs)) {
            // The ass encoder wants the start in the packet and the length in the record.
            sub.pts = pts + int64_t(sub.start_display_time) * 1000;
            sub.end_display_time -= sub.start_display_time;
            sub.start_display_time = 0;
            std::vector<uint8_t> buffer(1 << 20);
            int size = avcodec_encode_subtitle(out.enc.get(), buffer.data(),
                                               static_cast<int>(buffer.size()), &sub);
            if (size < 0) {
                ok = Fail("subtitle encoding failed: " + AvErrorText(size));
            } else if (size > 0) {
                PacketPtr outPkt(av_packet_alloc());
                if (!outPkt || av_new_packet(outPkt.get(), size) < 0) {
                    ok = Fail("out of memory");
                } else {
                    memcpy(outPkt->data, buffer.data(), size);
                    outPkt->pts = outPkt->dts = std::max<int64_t>(0, sub.pts);
                    outPkt->duration = int64_t(sub.end_display_time) * 1000;
                    ++out.frames;
                    ok = Mux(outPkt.get(), src.subtitleOut, kMicros);
                }
            }
        }
        avsubtitle_free(&sub);
        return ok;
    }

    bool ConvertToBgra(Source& src, AVFrame* in, FramePtr& out) {
        out = src.bgraFrames.Get(in->width, in->height, AV_PIX_FMT_BGRA);
        if (!out)
            return Fail("out of memory");
        SwsContext* sws = sws_getCachedContext(
            src.toBgra.release(), in->width, in->height, static_cast<AVPixelFormat>(in->format),
            in->width, in->height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        src.toBgra.reset(sws);
        if (!sws)
            return Fail("cannot convert the pictures for the input hook");
        sws_scale(sws, in->data, in->linesize, 0, in->height, out->data, out->linesize);
        av_frame_copy_props(out.get(), in);
        return true;
    }

    void EndSource(Source& src, int64_t endPts) {
        if (src.ended)
            return;
        src.ended = true;
        src.endPts = endPts;
        for (auto [g, pad] : src.consumers)
            EndPad(*graphs[g], pad, endPts);
    }

    bool HandleFrame(Source& src, AVFrame* f) {
        if (src.ended)
            return true;
        Input& in = *inputs[src.input];
        const AVRational tb = src.st->time_base;
        int64_t ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            ts = src.nextPts != AV_NOPTS_VALUE ? src.nextPts : 0;
        const int64_t offset = av_rescale_q(in.offsetUs, kMicros, tb);
        const int64_t limit =
            in.limitUs > 0 ? av_rescale_q(in.limitUs, kMicros, tb) : AV_NOPTS_VALUE;
        int64_t rel = ts - offset;
        FramePtr owned;
        if (src.type == AVMEDIA_TYPE_VIDEO) {
            int64_t duration = f->pkt_duration;
            if (duration <= 0) {
                AVRational rate = GuessRate(src.input, src.stream);
                duration = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), tb));
            }
            src.nextPts = ts + duration;
            if (rel < 0)
                return true;
            if (limit != AV_NOPTS_VALUE && rel >= limit) {
                EndSource(src, limit);
                return true;
            }
            f->pts = rel;
            if (cb.videoInputHook) {
                if (!ConvertToBgra(src, f, owned))
                    return false;
                if (!src.hookStopped) {
                    THookInfo info;
                    info.TaskIndex = job.taskIndex;
                    info.Bitmap = {owned->data[0], owned->width, owned->height, owned->linesize[0],
                                   32};
                    info.PTS = av_rescale_q(rel, tb, kMicros);
                    cb.videoInputHook(info);
                    src.hookStopped = info.StopHook;
                }
                f = owned.get();
            }
        } else {
            const int sr = f->sample_rate > 0 ? f->sample_rate : 44100;
            const AVRational stb{1, sr};
            int64_t startSample = av_rescale_q(rel, tb, stb);
            int skip = startSample < 0
                           ? static_cast<int>(std::min<int64_t>(-startSample, f->nb_samples))
                           : 0;
            int keep = f->nb_samples - skip;
            src.nextPts = ts + av_rescale_q(f->nb_samples, stb, tb);
            if (keep <= 0)
                return true;
            if (limit != AV_NOPTS_VALUE) {
                int64_t room =
                    av_rescale_q(in.limitUs, kMicros, stb) - std::max<int64_t>(0, startSample);
                if (room <= 0) {
                    EndSource(src, limit);
                    return true;
                }
                keep = static_cast<int>(std::min<int64_t>(keep, room));
            }
            if (skip > 0 || keep < f->nb_samples) {
                owned = CutAudio(f, skip, keep);
                if (!owned)
                    return Fail("out of memory");
                f = owned.get();
            }
            f->pts = std::max<int64_t>(0, rel);
        }
        ++src.frames;
        for (size_t i = 0; i < src.consumers.size(); ++i) {
            auto [g, pad] = src.consumers[i];
            FramePtr ref(av_frame_clone(f));
            if (!ref)
                return Fail("out of memory");
            if (!Feed(*graphs[g], pad, std::move(ref)))
                return false;
        }
        if (src.type == AVMEDIA_TYPE_AUDIO && limit != AV_NOPTS_VALUE &&
            f->pts + av_rescale_q(f->nb_samples, {1, f->sample_rate}, tb) >= limit)
            EndSource(src, limit);
        return true;
    }

    // ---- filtering ----------------------------------------------------------------------

    bool Feed(Graph& g, int pad, FramePtr f) {
        if (g.padEnded[pad])
            return true;
        if (!g.chain.Configured()) {
            if (!g.params[pad]) {
                Source& src = *sources[g.sources[pad]];
                AVRational rate{0, 1};
                if (src.type == AVMEDIA_TYPE_VIDEO)
                    rate = GuessRate(src.input, src.stream);
                g.params[pad] = FilterChain::ParamsOf(f.get(), src.type, src.st->time_base, rate);
            }
            g.waiting[pad].push_back(std::move(f));
            return TryConfigure(g) && Drain(g);
        }
        std::string why;
        if (!g.chain.Push(pad, f.get(), 0, why))
            return Fail(why);
        return Drain(g);
    }

    void EndPad(Graph& g, int pad, int64_t endPts) {
        if (g.padEnded[pad])
            return;
        g.padEnded[pad] = true;
        g.padEndPts[pad] = endPts;
        if (g.chain.Configured()) {
            std::string why;
            if (!g.chain.Push(pad, nullptr, endPts, why))
                Fail(why);
        }
    }

    // Parameters of a source that ended before its first frame, from its decoder.
    FilterChain::SourceParams ParamsFromDecoder(Source& src) {
        FilterChain::SourceParams p;
        AVCodecContext* dec = src.decoder.Context();
        p.type = src.type;
        p.timeBase = src.st->time_base;
        if (src.type == AVMEDIA_TYPE_VIDEO) {
            p.width = dec->width > 0 ? dec->width : 16;
            p.height = dec->height > 0 ? dec->height : 16;
            p.format = cb.videoInputHook ? AV_PIX_FMT_BGRA
                                         : (dec->pix_fmt >= 0 ? dec->pix_fmt : AV_PIX_FMT_YUV420P);
            p.sampleAspect = dec->sample_aspect_ratio;
            p.frameRate = GuessRate(src.input, src.stream);
        } else {
            p.format = dec->sample_fmt >= 0 ? dec->sample_fmt : AV_SAMPLE_FMT_FLTP;
            p.sampleRate = dec->sample_rate > 0 ? dec->sample_rate : 44100;
            AVChannelLayout layout{};
            av_channel_layout_default(
                &layout, dec->ch_layout.nb_channels > 0 ? dec->ch_layout.nb_channels : 2);
            char buf[128] = {};
            av_channel_layout_describe(&layout, buf, sizeof buf);
            av_channel_layout_uninit(&layout);
            p.channelLayout = buf;
        }
        return p;
    }

    bool TryConfigure(Graph& g) {
        if (g.chain.Configured())
            return true;
        for (size_t pad = 0; pad < g.params.size(); ++pad) {
            if (!g.params[pad] && !g.padEnded[pad])
                return true;
        }
        std::vector<FilterChain::SourceParams> params;
        for (size_t pad = 0; pad < g.params.size(); ++pad)
            params.push_back(g.params[pad] ? *g.params[pad]
                                           : ParamsFromDecoder(*sources[g.sources[pad]]));
        std::string why;
        if (!g.chain.Configure(params, g.tails, why))
            return Fail(why);
        for (size_t p = 0; p < g.outputs.size(); ++p) {
            if (g.outputs[p] >= 0 && !OpenEncoder(*outs[g.outputs[p]], g, static_cast<int>(p)))
                return false;
        }
        if (!WriteHeaderIfReady())
            return false;
        for (size_t pad = 0; pad < g.waiting.size(); ++pad) {
            while (!g.waiting[pad].empty()) {
                FramePtr f = std::move(g.waiting[pad].front());
                g.waiting[pad].pop_front();
                if (!g.chain.Push(static_cast<int>(pad), f.get(), 0, why))
                    return Fail(why);
            }
            if (g.padEnded[pad] &&
                !g.chain.Push(static_cast<int>(pad), nullptr, g.padEndPts[pad], why))
                return Fail(why);
        }
        return true;
    }

    bool OpenEncoder(OutStream& out, Graph& g, int pad) {
        const OutputSettings& o = job.output;
        AVFilterContext* sink = g.chain.Sink(pad);
        CodecContextPtr enc(avcodec_alloc_context3(out.codec));
        if (!enc)
            return Fail("out of memory");
        EncoderSetup::ApplyCommon(enc.get(), o, format);
        if (out.type == AVMEDIA_TYPE_VIDEO) {
            enc->width = av_buffersink_get_w(sink);
            enc->height = av_buffersink_get_h(sink);
            AVPixelFormat fmt = static_cast<AVPixelFormat>(av_buffersink_get_format(sink));
            if (out.bgra) {
                if (out.fixedFormat != AV_PIX_FMT_NONE) {
                    fmt = out.fixedFormat;
                } else if (!o.pixelFormat.empty()) {
                    fmt = av_get_pix_fmt(o.pixelFormat.c_str());
                } else if (out.codec->pix_fmts) {
                    fmt = avcodec_find_best_pix_fmt_of_list(out.codec->pix_fmts, AV_PIX_FMT_YUV420P,
                                                            0, nullptr);
                } else {
                    fmt = AV_PIX_FMT_YUV420P;
                }
                if (fmt == AV_PIX_FMT_NONE)
                    return Fail("unknown pixel format " + o.pixelFormat);
            }
            enc->pix_fmt = fmt;
            out.encoderFormat = fmt;
            AVRational rate =
                out.frameRate.num > 0 ? out.frameRate : av_buffersink_get_frame_rate(sink);
            enc->framerate = rate;
            enc->time_base =
                out.frameRate.num > 0 ? av_inv_q(out.frameRate) : av_buffersink_get_time_base(sink);
            AVRational sar = av_buffersink_get_sample_aspect_ratio(sink);
            if (o.aspectNum > 0 && enc->width > 0)
                sar = av_mul_q({o.aspectNum, o.aspectDen}, {enc->height, enc->width});
            enc->sample_aspect_ratio = sar;
            out.st->sample_aspect_ratio = sar;
            if (rate.num > 0) {
                out.st->avg_frame_rate = rate;
                out.st->r_frame_rate = rate;
            }
        } else {
            enc->sample_fmt = static_cast<AVSampleFormat>(av_buffersink_get_format(sink));
            enc->sample_rate = av_buffersink_get_sample_rate(sink);
            if (av_buffersink_get_ch_layout(sink, &enc->ch_layout) < 0)
                return Fail("cannot read the channel layout");
            enc->time_base = {1, enc->sample_rate};
        }
        std::string why;
        if (!EncoderSetup::Open(enc.get(), o, why))
            return Fail(why);
        if (out.type == AVMEDIA_TYPE_AUDIO &&
            !(out.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && enc->frame_size > 0)
            av_buffersink_set_frame_size(sink, enc->frame_size);
        if (avcodec_parameters_from_context(out.st->codecpar, enc.get()) < 0)
            return Fail("cannot set the output stream up");
        out.st->time_base = enc->time_base;
        out.enc = std::move(enc);
        out.initialized = true;
        return true;
    }

    bool Drain(Graph& g) {
        if (!g.chain.Configured())
            return true;
        for (size_t p = 0; p < g.outputs.size(); ++p) {
            while (!g.outputEnded[p]) {
                int rc = g.chain.Pull(static_cast<int>(p), filtered.get());
                if (rc == AVERROR(EAGAIN))
                    break;
                if (rc == AVERROR_EOF) {
                    g.outputEnded[p] = true;
                    if (g.outputs[p] >= 0 && !Flush(*outs[g.outputs[p]]))
                        return false;
                    break;
                }
                if (rc < 0)
                    return Fail("filtering failed: " + AvErrorText(rc));
                bool ok = g.outputs[p] < 0 ||
                          Encode(*outs[g.outputs[p]], filtered.get(),
                                 av_buffersink_get_time_base(g.chain.Sink(static_cast<int>(p))));
                av_frame_unref(filtered.get());
                if (!ok)
                    return false;
            }
        }
        return true;
    }

    // ---- encoding -----------------------------------------------------------------------

    bool Encode(OutStream& out, AVFrame* f, AVRational sinkTb) {
        if (out.finished)
            return true;
        AVCodecContext* enc = out.enc.get();
        int64_t pts = f->pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                               : av_rescale_q(f->pts, sinkTb, enc->time_base);
        if (pts != AV_NOPTS_VALUE && limitUs > 0 &&
            av_rescale_q(pts, enc->time_base, kMicros) >= limitUs)
            return true;
        FramePtr converted;
        if (out.type == AVMEDIA_TYPE_VIDEO) {
            if (out.bgra) {
                if (!out.hookStopped) {
                    if (av_frame_make_writable(f) < 0)
                        return Fail("out of memory");
                    THookInfo info;
                    info.TaskIndex = job.taskIndex;
                    info.Bitmap = {f->data[0], f->width, f->height, f->linesize[0], 32};
                    info.PTS =
                        pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts, enc->time_base, kMicros);
                    cb.videoOutputHook(info);
                    out.hookStopped = info.StopHook;
                }
                if (out.preview)
                    Preview(f, pts, enc->time_base);
                if (!ToEncoderFormat(out, f, converted))
                    return false;
                f = converted.get();
            } else if (out.preview) {
                Preview(f, pts, enc->time_base);
            }
            ++encodedFrames;
        }
        f->pts = pts;
        f->pict_type = AV_PICTURE_TYPE_NONE;
        int rc = avcodec_send_frame(enc, f);
        if (rc < 0)
            return Fail(std::string("encoding ") + KindName(out.type) +
                        " failed: " + AvErrorText(rc));
        ++out.frames;
        if (!ReceivePackets(out))
            return false;
        if (out.type == AVMEDIA_TYPE_VIDEO && job.output.videoFrames > 0 &&
            out.frames >= job.output.videoFrames)
            return Flush(out);
        return true;
    }

    bool ToEncoderFormat(OutStream& out, const AVFrame* in, FramePtr& result) {
        result = out.encoderFrames.Get(in->width, in->height, out.encoderFormat);
        if (!result)
            return Fail("out of memory");
        if (BgraToYuv420::Convert(in, result.get())) {
            av_frame_copy_props(result.get(), in);
            return true;
        }
        // Other formats: the size stays, so only the chroma is resampled. On the way to BGRA
        // each 4:2:0 chroma sample was repeated over its pixels, so averaging them gives it
        // back as it was (the fast bilinear pass blurred it, and the encoder spent time and
        // bits on the difference); chroma taken per input pixel is the scaler's quickest path.
        SwsContext* sws = sws_getCachedContext(
            out.toEncoder.release(), in->width, in->height, AV_PIX_FMT_BGRA, in->width, in->height,
            out.encoderFormat, SWS_AREA | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        out.toEncoder.reset(sws);
        if (!sws)
            return Fail("cannot convert the pictures for the encoder");
        sws_scale(sws, in->data, in->linesize, 0, in->height, result->data, result->linesize);
        av_frame_copy_props(result.get(), in);
        return true;
    }

    void Preview(const AVFrame* f, int64_t pts, AVRational tb) {
        auto now = Clock::now();
        if (encodedFrames > 0 &&
            now - lastPreview < std::chrono::milliseconds(job.previewIntervalMs))
            return;
        lastPreview = now;
        TBitmap bitmap;
        bitmap.Width = f->width;
        bitmap.Height = f->height;
        bitmap.Stride = f->width * 4;
        std::vector<uint8_t> pixels(size_t(bitmap.Stride) * f->height);
        if (f->format == AV_PIX_FMT_BGRA) {
            av_image_copy_plane(pixels.data(), bitmap.Stride, f->data[0], f->linesize[0],
                                bitmap.Stride, f->height);
        } else {
            SwsContextPtr sws(sws_getContext(
                f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
            if (!sws)
                return;
            uint8_t* dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {bitmap.Stride, 0, 0, 0};
            sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
        }
        bitmap.Bits = pixels.data();
        cb.preview(bitmap, pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts, tb, kMicros));
    }

    bool ReceivePackets(OutStream& out) {
        while (true) {
            int rc = avcodec_receive_packet(out.enc.get(), packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return Fail(std::string("encoding ") + KindName(out.type) +
                            " failed: " + AvErrorText(rc));
            if (!Mux(packet.get(), IndexOf(out), out.enc->time_base))
                return false;
            av_packet_unref(packet.get());
        }
    }

    int IndexOf(const OutStream& out) const {
        for (size_t i = 0; i < outs.size(); ++i) {
            if (outs[i].get() == &out)
                return static_cast<int>(i);
        }
        return 0;
    }

    bool Flush(OutStream& out) {
        if (out.flushed || !out.enc)
            return true;
        out.flushed = true;
        out.finished = true;
        if (out.subtitleSource >= 0)
            return true;
        int rc = avcodec_send_frame(out.enc.get(), nullptr);
        if (rc < 0 && rc != AVERROR_EOF)
            return Fail("encoder flush failed: " + AvErrorText(rc));
        return ReceivePackets(out);
    }

    // ---- the loop -----------------------------------------------------------------------

    bool InputActive(int index) const {
        const Input& in = *inputs[index];
        if (in.eof)
            return false;
        for (int s : in.sourceOf) {
            if (s >= 0 && !sources[s]->ended &&
                (sources[s]->subtitleOut < 0 || !outs[sources[s]->subtitleOut]->finished))
                return true;
        }
        for (const auto& targets : in.copyTo) {
            for (int o : targets) {
                if (!outs[o]->finished)
                    return true;
            }
        }
        return false;
    }

    void ReportProgress(bool force) {
        if (!cb.progress)
            return;
        auto now = Clock::now();
        if (!force && now - lastProgress < std::chrono::milliseconds(job.progressIntervalMs))
            return;
        lastProgress = now;
        TranscodeProgress p;
        p.current = writtenUs;
        p.total = totalUs;
        p.frames = encodedFrames;
        double seconds = std::chrono::duration<double>(now - started).count();
        p.fps = seconds > 0 ? encodedFrames / seconds : 0;
        p.bytes = output.Context() ? output.BytesWritten() : finalBytes;
        cb.progress(p);
    }

    bool ReadLoop() {
        while (true) {
            if (Cancelled())
                return Fail(kCancelled);
            int pick = -1;
            for (size_t i = 0; i < inputs.size(); ++i) {
                if (!InputActive(static_cast<int>(i)))
                    continue;
                if (pick < 0 || inputs[i]->lastUs < inputs[pick]->lastUs)
                    pick = static_cast<int>(i);
            }
            if (pick < 0)
                return true;
            Input& in = *inputs[pick];
            int rc = in.file.ReadPacket(packet.get());
            if (rc < 0) {
                if (Cancelled())
                    return Fail(kCancelled);
                // A read error ends the input like its end: what was read is kept.
                in.eof = true;
                if (!FlushInput(pick))
                    return false;
                continue;
            }
            const int s = packet->stream_index;
            AVStream* st = in.file.Stream(s);
            int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (ts != AV_NOPTS_VALUE && st)
                in.lastUs = av_rescale_q(ts, st->time_base, kMicros);
            bool ok = true;
            if (s >= 0 && s < static_cast<int>(in.sourceOf.size())) {
                if (in.sourceOf[s] >= 0 && !sources[in.sourceOf[s]]->ended)
                    ok = Decode(*sources[in.sourceOf[s]], packet.get());
                if (ok && !in.copyTo[s].empty())
                    ok = CopyPacket(in, packet.get());
            }
            av_packet_unref(packet.get());
            if (!ok)
                return false;
            ReportProgress(false);
        }
    }

    bool FlushInput(int index) {
        Input& in = *inputs[index];
        for (int s : in.sourceOf) {
            if (s < 0)
                continue;
            Source& src = *sources[s];
            if (!src.ended && src.type != AVMEDIA_TYPE_SUBTITLE && !Decode(src, nullptr))
                return false;
            int64_t end = src.nextPts != AV_NOPTS_VALUE
                              ? src.nextPts - av_rescale_q(in.offsetUs, kMicros, src.st->time_base)
                              : 0;
            EndSource(src, std::max<int64_t>(0, end));
        }
        for (auto& targets : in.copyTo) {
            for (int o : targets)
                outs[o]->finished = true;
        }
        return error.empty();
    }

    bool Finish() {
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (!inputs[i]->eof && !FlushInput(static_cast<int>(i)))
                return false;
        }
        for (auto& g : graphs) {
            if (!TryConfigure(*g) || !Drain(*g))
                return false;
        }
        for (auto& out : outs) {
            if (!out->initialized && out->graph >= 0)
                return Fail("the filter graph gave no stream for output " +
                            std::to_string(IndexOf(*out)));
            if (!Flush(*out))
                return false;
        }
        if (!WriteHeaderIfReady())
            return false;
        int64_t written = 0;
        for (auto& out : outs)
            written += out->frames;
        if (written == 0)
            return Fail("nothing could be read from the input");
        finalBytes = output.BytesWritten();
        std::string why;
        if (!output.Finish(why))
            return Fail(why);
        ReportProgress(true);
        return true;
    }

    bool Run() {
        started = Clock::now();
        lastProgress = started;
        lastPreview = started;
        if (!OpenInputs() || !SetUpOutputs())
            return false;
        if (Cancelled())
            return Fail(kCancelled);
        if (!ReadLoop())
            return false;
        if (Cancelled())
            return Fail(kCancelled);
        return Finish() && error.empty();
    }
};

Transcode::Transcode(TranscodeJob job, TranscodeCallbacks callbacks)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->job = std::move(job);
    m_impl->cb = std::move(callbacks);
    m_impl->cancel = m_impl->job.cancel ? m_impl->job.cancel : &m_impl->ownCancel;
}

Transcode::~Transcode() = default;

bool Transcode::Run(std::string& error) {
    bool ok = m_impl->Run();
    if (!ok) {
        if (m_impl->Cancelled())
            m_impl->error = kCancelled;
        error = m_impl->error.empty() ? "conversion failed" : m_impl->error;
        m_impl->output.Abandon();
    }
    return ok;
}

bool Transcode::Cancelled() const {
    return m_impl->Cancelled();
}

} // namespace quavix::engine
