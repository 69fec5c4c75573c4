/*
 * Builds the output side of a transcode: it creates the output file, turns -filter_complex, -map
 * or the automatic choice into output streams, and records them in the shared context. SetUp fixes
 * the order of the steps: create the output and take its format, parse the complex graph (which
 * claims its input streams), map explicitly or automatically, fill per-pad graph state and filter
 * tails, and last create the muxer streams. Each input stream used gets one decoding source, found
 * again through the input's sourceOf table, and every graph or subtitle output using that stream
 * reads from it. Encoded picture and sound outputs hang off a graph pad, either of a private
 * one-filter-chain graph or of the complex graph; copied streams are listed in the input's copyTo
 * table instead. Errors go through the context's Fail, and each step returns false at the first
 * one.
 */
#include "engine/StreamMapping.h"

#include "engine/EncoderSetup.h"

namespace quavix::engine {

// Any type other than video or audio, data included, falls to the subtitle codec name; the answer
// is a reference into the job's output settings, not a copy.
const std::string& StreamMapping::CodecNameFor(AVMediaType type) const {
    const OutputSettings& o = m_ctx.job.output;
    return type == AVMEDIA_TYPE_VIDEO ? o.videoCodec
           : type == AVMEDIA_TYPE_AUDIO ? o.audioCodec
                                        : o.subtitleCodec;
}

// "0:v", "0:3", "1:a:0" inside a filter graph: the stream it names, -1 when none.
int StreamMapping::ResolveLabel(const std::string& label, int& input, AVMediaType want) const {
    StreamMapSpec mapping;
    // A spec carrying a label names a filter output, not an input stream, so it counts as no match
    // here.
    if (!OptionText::ParseMap(label, mapping) || !mapping.label.empty())
        return -1;
    // Input numbers past the last input give -1 before ExpandMap indexes the inputs.
    if (mapping.input >= static_cast<int>(m_ctx.inputs.size()))
        return -1;
    // input is written before the search, so it may hold the parsed number even when -1 comes
    // back.
    input = mapping.input;
    // The first expanded stream of the wanted type wins: for "0" with no kind, every stream of
    // input 0 is tried in file order until one matches the pad's type.
    for (int s : ExpandMap(mapping)) {
        if (m_ctx.StreamOf(input, s)->codecpar->codec_type == want)
            return s;
    }
    return -1;
}

// Lists, in file order, the stream indices one map spec picks in its input; an empty list means it
// picked nothing, which MapExplicitly reports as an error.
std::vector<int> StreamMapping::ExpandMap(const StreamMapSpec& mapping) const {
    std::vector<int> found;
    const InputFile& file = *m_ctx.inputs[mapping.input]->file;
    // nth counts only streams of the chosen kind, so "1:a:0" picks the first audio stream whatever
    // its absolute index.
    int nth = 0;
    for (int s = 0; s < file.StreamCount(); ++s) {
        const AVMediaType t = file.Stream(s)->codecpar->codec_type;
        // With a kind, the index counts within that kind; without one, it is the absolute stream
        // number; with neither, every stream is taken.
        if (mapping.kind) {
            // Data and attachment streams map to 0 and so never match a kind letter.
            const char k = t == AVMEDIA_TYPE_VIDEO      ? 'v'
                           : t == AVMEDIA_TYPE_AUDIO    ? 'a'
                           : t == AVMEDIA_TYPE_SUBTITLE ? 's'
                                                        : 0;
            if (k != mapping.kind)
                continue;
            // nth advances only past streams of the kind; e.g. streams v,a,a with "0:a:1": stream
            // 1 fails at nth 0, stream 2 matches at nth 1 and is taken.
            if (mapping.index >= 0 && nth++ != mapping.index)
                continue;
        } else if (mapping.index >= 0 && s != mapping.index) {
            continue;
        }
        found.push_back(s);
    }
    return found;
}

// Returns the index in the context's sources of the one decoding source for a stream, opening it
// on first use, so a stream feeding several graphs or outputs is decoded once.
int StreamMapping::SourceFor(int input, int stream) {
    TranscodeInputState& in = *m_ctx.inputs[input];
    // A negative entry means the stream has no source yet.
    if (in.sourceOf[stream] >= 0)
        return in.sourceOf[stream];
    auto src = std::make_unique<Source>();
    src->input = input;
    src->stream = stream;
    src->st = in.file->Stream(stream);
    src->type = src->st->codecpar->codec_type;
    std::string why;
    // A negative threads setting is passed as 0, which StreamDecoder takes as automatic.
    if (!src->decoder.Open(src->st, why, std::max(0, in.settings.threads))) {
        m_ctx.Fail("input " + std::to_string(input) + " stream " + std::to_string(stream) + ": " +
                   why);
        // The context is failed and sourceOf stays negative, so a later call would try to open the
        // decoder again.
        return -1;
    }
    m_ctx.sources.push_back(std::move(src));
    // The new source is the last element after push_back, so its index is size minus one.
    in.sourceOf[stream] = static_cast<int>(m_ctx.sources.size()) - 1;
    return in.sourceOf[stream];
}

// Frame rate an encoded video output is held to; 0/1 lets time stamps pass as they come.
AVRational StreamMapping::OutputRate(const AVCodec* codec, AVRational sourceRate) const {
    const OutputSettings& o = m_ctx.job.output;
    AVRational rate{0, 1};
    // An explicit rate wins; otherwise the source rate is kept when the container wants steady
    // timing (neither variable-rate nor no-timestamp flag) or the encoder has a fixed rate list.
    if (o.frameRateNum > 0)
        rate = {o.frameRateNum, o.frameRateDen};
    else if (!(m_ctx.format->flags & (AVFMT_VARIABLE_FPS | AVFMT_NOTIMESTAMPS)) ||
             codec->supported_framerates)
        rate = sourceRate;
    // With a rate list the nearest listed rate is taken unless strictness is experimental or
    // looser; e.g. against 24000/1001, 24/1 and 25/1, a 26/1 source becomes 25/1.
    if (rate.num > 0 && codec->supported_framerates &&
        !(o.videoStrict && *o.videoStrict <= FF_COMPLIANCE_EXPERIMENTAL)) {
        rate = codec->supported_framerates[av_find_nearest_q_idx(rate,
                                                                 codec->supported_framerates)];
    }
    return rate;
}

// DV and its kind take only the rate and pixel format of their frame size: held to them here,
// so a source at another rate converts instead of failing at the encoder.
void StreamMapping::HoldToFixedProfile(OutStream& out, int sourceWidth, int sourceHeight) const {
    const OutputSettings& o = m_ctx.job.output;
    // Requested sizes override the source size, since the profile is chosen by the size the
    // encoder will be given.
    const int width = o.width > 0 ? o.width : sourceWidth;
    const int height = o.height > 0 ? o.height : sourceHeight;
    AVRational rate{0, 1};
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    // FixedProfile answers false for codecs without a fixed profile, and the stream is left as it
    // was.
    if (!EncoderSetup::FixedProfile(out.codec, width, height, rate, pixelFormat))
        return;
    // This replaces the rate OutputRate chose, so VideoTail adds an fps filter for the profile
    // rate.
    out.frameRate = rate;
    // A pixel format the user set is kept; only without one does the profile's format go into
    // fixedFormat.
    if (o.pixelFormat.empty())
        out.fixedFormat = pixelFormat;
}

// Builds the filters put after the user's chain for one video output, scale then fps then format,
// comma-joined; e.g. 640x360 at 25/1 with a list of yuv420p gives
// "scale=640:360,fps=25/1,format=pix_fmts=yuv420p".
std::string StreamMapping::VideoTail(const OutStream& out) const {
    const OutputSettings& o = m_ctx.job.output;
    std::string tail;
    auto add = [&tail](const std::string& f) {
        if (!tail.empty())
            tail += ',';
        tail += f;
    };
    // Scaling is added only when both width and height are set.
    if (o.width > 0 && o.height > 0)
        add("scale=" + std::to_string(o.width) + ":" + std::to_string(o.height));
    if (out.frameRate.num > 0)
        add("fps=" + std::to_string(out.frameRate.num) + "/" + std::to_string(out.frameRate.den));
    // With the hook set, frames are converted to BGRA whatever pixel formats the codec lists.
    if (out.bgra) {
        // Only the pixel format changes here: the quickest converter is exact enough and
        // keeps the hook's cost small.
        if (o.width <= 0)
            add("scale=flags=fast_bilinear");
        add("format=pix_fmts=bgra");
    } else {
        // A fixed profile format comes first, then the codec's list narrowed by the user's format;
        // an empty list adds no format filter, and the whole tail may be empty.
        const std::string list = out.fixedFormat != AV_PIX_FMT_NONE
                                     ? av_get_pix_fmt_name(out.fixedFormat)
                                     : EncoderSetup::PixelFormatList(out.codec, o.pixelFormat);
        if (!list.empty())
            add("format=pix_fmts=" + list);
    }
    return tail;
}

// Sets up an encoded output fed by one input stream: encoder lookup, container check, the stream's
// source, and for picture and sound a private graph with one input and one output.
bool StreamMapping::AddEncodedFromStream(int input, int stream) {
    const OutputSettings& o = m_ctx.job.output;
    AVStream* ist = m_ctx.StreamOf(input, stream);
    const AVMediaType type = ist->codecpar->codec_type;
    auto out = std::make_unique<OutStream>();
    out->type = type;
    std::string why;
    out->codec =
        EncoderSetup::Find(type, CodecNameFor(type), m_ctx.format, ist->codecpar->codec_id, why);
    // Both checks run before SourceFor, so an unusable encoder never opens a decoder.
    if (!out->codec || !EncoderSetup::ContainerHolds(m_ctx.format, out->codec->id, why))
        return m_ctx.Fail(why);
    const int src = SourceFor(input, stream);
    if (src < 0)
        return false;
    // outIndex is the place the output takes at push_back; it is recorded in the source or graph
    // before the push.
    const int outIndex = static_cast<int>(m_ctx.outs.size());
    // Subtitles use no filter graph: the source points at the output and the output back at the
    // source.
    if (type == AVMEDIA_TYPE_SUBTITLE) {
        m_ctx.sources[src]->subtitleOut = outIndex;
        out->subtitleSource = src;
        m_ctx.outs.push_back(std::move(out));
        return true;
    }
    std::string chain;
    auto append = [&chain](const std::string& filters) {
        if (!filters.empty())
            chain += (chain.empty() ? "" : ",") + filters;
    };
    if (type == AVMEDIA_TYPE_VIDEO) {
        // yadif comes first, so the user's video filters get deinterlaced frames.
        append(o.deinterlace ? "yadif" : "");
        append(o.videoFilters);
        // A set video output hook makes VideoTail convert this output's frames to BGRA.
        out->bgra = static_cast<bool>(m_ctx.cb.videoOutputHook);
        out->frameRate = OutputRate(out->codec, m_ctx.GuessRate(input, stream));
        // Runs after OutputRate, so a fixed profile's rate replaces the one chosen there.
        HoldToFixedProfile(*out, ist->codecpar->width, ist->codecpar->height);
    } else {
        // volume is on a 256 scale: 256 leaves the sound alone and 128 gives "volume=128/256",
        // half the level.
        append(o.volume != 256 ? "volume=" + std::to_string(o.volume) + "/256" : "");
        append(o.audioFilters);
    }
    // With no filters the pass-through filter is used, so Parse still gets a chain with one input
    // and one output pad.
    if (chain.empty())
        chain = type == AVMEDIA_TYPE_VIDEO ? "null" : "anull";
    auto graph = std::make_unique<Graph>();
    graph->description = chain;
    if (!graph->chain->Parse(chain, 0, why))
        return m_ctx.Fail(why);
    const auto& ins = graph->chain->Inputs();
    const auto& outsPads = graph->chain->Outputs();
    // User filters that add or drop pads, such as a split, cannot be wired into this one-to-one
    // graph.
    if (ins.size() != 1 || outsPads.size() != 1 || ins[0].type != type || outsPads[0].type != type)
        return m_ctx.Fail(std::string("the ") + MediaKindName(type) +
                          " filters must have one input and one output of the same kind");
    out->graph = static_cast<int>(m_ctx.graphs.size());
    out->pad = 0;
    // The tail is set here, so PrepareGraphs skips this graph.
    graph->sources = {src};
    graph->outputs = {outIndex};
    graph->tails = {type == AVMEDIA_TYPE_VIDEO
                        ? VideoTail(*out)
                        : EncoderSetup::AudioFormatFilter(out->codec, m_ctx.job.output)};
    // The pair names the graph and its input pad 0, telling the source where its frames go.
    m_ctx.sources[src]->consumers.emplace_back(out->graph, 0);
    m_ctx.graphs.push_back(std::move(graph));
    m_ctx.outs.push_back(std::move(out));
    return true;
}

// Copied streams skip decoding: the output is marked initialized at once and its index listed
// under the stream in the input's copyTo table.
bool StreamMapping::AddCopy(int input, int stream) {
    AVStream* ist = m_ctx.StreamOf(input, stream);
    std::string why;
    // Only the container check applies, against the source's codec id, since no encoder is chosen.
    if (!EncoderSetup::ContainerHolds(m_ctx.format, ist->codecpar->codec_id, why))
        return m_ctx.Fail(why);
    auto out = std::make_unique<OutStream>();
    out->type = ist->codecpar->codec_type;
    out->copy = true;
    out->copyInput = input;
    out->copyStream = stream;
    out->initialized = true;
    m_ctx.inputs[input]->copyTo[stream].push_back(static_cast<int>(m_ctx.outs.size()));
    m_ctx.outs.push_back(std::move(out));
    return true;
}

bool StreamMapping::AddFromStream(int input, int stream) {
    const AVMediaType type = m_ctx.StreamOf(input, stream)->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE)
        return m_ctx.Fail("stream " + std::to_string(input) + ":" + std::to_string(stream) +
                          " is neither picture, sound nor subtitles");
    // Data and attachment streams were refused above; here the codec name "copy" for the type
    // picks copying, any other name encoding.
    return CodecNameFor(type) == "copy" ? AddCopy(input, stream)
                                        : AddEncodedFromStream(input, stream);
}

// Parses -filter_complex as the next graph, binds each input pad to a stream and returns the
// output pads no -map label names; the graph's index is its place at push time.
bool StreamMapping::SetUpComplexGraph(std::vector<int>& unlabelledOutputs) {
    const OutputSettings& o = m_ctx.job.output;
    auto graph = std::make_unique<Graph>();
    graph->description = o.filterComplex;
    std::string why;
    if (!graph->chain->Parse(o.filterComplex, 0, why))
        return m_ctx.Fail(why);
    // used marks streams already claimed, so unlabelled pads take distinct streams; a labelled pad
    // takes its stream whether used or not.
    std::vector<std::vector<bool>> used(m_ctx.inputs.size());
    for (size_t i = 0; i < m_ctx.inputs.size(); ++i)
        used[i].assign(m_ctx.inputs[i]->file->StreamCount(), false);
    const int graphIndex = static_cast<int>(m_ctx.graphs.size());
    int pad = 0;
    for (const FilterChain::Pad& p : graph->chain->Inputs()) {
        int input = 0;
        int stream = -1;
        if (!p.label.empty()) {
            stream = ResolveLabel(p.label, input, p.type);
        } else {
            // An unlabelled pad takes the first unused stream of its type, inputs then streams in
            // order; e.g. two unlabelled video pads over one input with video at 0 and 2 take 0,
            // then 2.
            for (size_t i = 0; i < m_ctx.inputs.size() && stream < 0; ++i) {
                for (int s = 0; s < m_ctx.inputs[i]->file->StreamCount() && stream < 0; ++s) {
                    if (!used[i][s] && m_ctx.StreamOf(int(i), s)->codecpar->codec_type == p.type) {
                        input = static_cast<int>(i);
                        stream = s;
                    }
                }
            }
        }
        if (stream < 0)
            return m_ctx.Fail("filter graph input [" + p.label + "] matches no " +
                              MediaKindName(p.type) + " stream of the inputs");
        if (p.type != AVMEDIA_TYPE_VIDEO && p.type != AVMEDIA_TYPE_AUDIO)
            return m_ctx.Fail("filter graph input [" + p.label + "] is not picture or sound");
        used[input][stream] = true;
        // A stream feeding both this graph and a direct -map output shares one source.
        const int src = SourceFor(input, stream);
        if (src < 0)
            return false;
        graph->sources.push_back(src);
        // pad counts input pads in order, matching the graph's own input pad numbering.
        m_ctx.sources[src]->consumers.emplace_back(graphIndex, pad++);
    }
    // -1 marks an output pad with no output stream yet; AddGraphOutput binds it.
    graph->outputs.assign(graph->chain->Outputs().size(), -1);
    for (size_t i = 0; i < graph->chain->Outputs().size(); ++i) {
        bool mapped = false;
        // An output pad counts as mapped only when some -map label equals its label; unlabelled
        // pads and labelled ones nobody maps are returned alike.
        for (const StreamMapSpec& m : o.maps)
            mapped = mapped || (!m.label.empty() && m.label == graph->chain->Outputs()[i].label);
        if (!mapped)
            unlabelledOutputs.push_back(static_cast<int>(i));
    }
    m_ctx.graphs.push_back(std::move(graph));
    return true;
}

// Creates an encoded output for one output pad of a graph; no source codec id is given to Find,
// since filtered frames come from no single stream.
bool StreamMapping::AddGraphOutput(int graphIndex, int pad) {
    Graph& graph = *m_ctx.graphs[graphIndex];
    const FilterChain::Pad& p = graph.chain->Outputs()[pad];
    const OutputSettings& o = m_ctx.job.output;
    if (p.type != AVMEDIA_TYPE_VIDEO && p.type != AVMEDIA_TYPE_AUDIO)
        return m_ctx.Fail("filter graph output [" + p.label + "] is not picture or sound");
    // A pad named by two -map options lands here on its second use.
    if (graph.outputs[pad] >= 0)
        return m_ctx.Fail("filter graph output [" + p.label + "] is mapped twice");
    if (CodecNameFor(p.type) == "copy")
        return m_ctx.Fail("filtered streams cannot be copied: choose an encoder for [" + p.label +
                          "]");
    auto out = std::make_unique<OutStream>();
    out->type = p.type;
    std::string why;
    out->codec = EncoderSetup::Find(p.type, CodecNameFor(p.type), m_ctx.format,
                                    AV_CODEC_ID_NONE, why);
    if (!out->codec || !EncoderSetup::ContainerHolds(m_ctx.format, out->codec->id, why))
        return m_ctx.Fail(why);
    out->graph = graphIndex;
    out->pad = pad;
    if (p.type == AVMEDIA_TYPE_VIDEO) {
        out->bgra = static_cast<bool>(m_ctx.cb.videoOutputHook);
        // Only an explicit rate is applied; without one the graph's own timing is kept, there
        // being no single source rate.
        if (o.frameRateNum > 0)
            out->frameRate = OutputRate(out->codec, {o.frameRateNum, o.frameRateDen});
        // Sizes of 0,0 leave only the requested width and height to choose a fixed profile.
        HoldToFixedProfile(*out, 0, 0);
    }
    // The pad is bound last, so a failed encoder lookup leaves it unbound.
    graph.outputs[pad] = static_cast<int>(m_ctx.outs.size());
    m_ctx.outs.push_back(std::move(out));
    return true;
}

// A subtitle kind the container cannot take is left out, not an error.
bool StreamMapping::AddSubtitlesIfUsable(int input, int stream) {
    const OutputSettings& o = m_ctx.job.output;
    AVStream* st = m_ctx.StreamOf(input, stream);
    std::string why;
    // For copying, any nonzero answer from avformat_query_codec counts as usable, including the
    // negative one for "cannot tell".
    const bool usable =
        o.subtitleCodec == "copy"
            ? avformat_query_codec(m_ctx.format, st->codecpar->codec_id, FF_COMPLIANCE_NORMAL) !=
                  0
            : EncoderSetup::Find(AVMEDIA_TYPE_SUBTITLE, o.subtitleCodec, m_ctx.format,
                                 st->codecpar->codec_id, why) != nullptr;
    // An unusable stream returns true, so mapping goes on without subtitles.
    return !usable || AddFromStream(input, stream);
}

// Without -map: the largest picture, the sound with most channels and the first subtitles,
// each when the container takes that kind.
bool StreamMapping::MapAutomatically(const std::vector<int>& unlabelled) {
    const OutputSettings& o = m_ctx.job.output;
    bool videoFromGraph = false;
    bool audioFromGraph = false;
    // Unlabelled complex-graph outputs come first, all from graph 0, the only graph at this point;
    // a video or audio pad among them replaces the automatic pick of that kind.
    for (int pad : unlabelled) {
        const AVMediaType t = m_ctx.graphs[0]->chain->Outputs()[pad].type;
        videoFromGraph |= t == AVMEDIA_TYPE_VIDEO;
        audioFromGraph |= t == AVMEDIA_TYPE_AUDIO;
        if (!AddGraphOutput(0, pad))
            return false;
    }
    // Pictures go to containers with a video codec of their own, not to the cover-art slot of
    // audio-only formats.
    const AVOutputFormat* format = m_ctx.format;
    // av_guess_codec gives the container's default codec of a kind; NONE means it has none.
    const AVCodecID videoDefault =
        av_guess_codec(format, nullptr, nullptr, nullptr, AVMEDIA_TYPE_VIDEO);
    // A codec the user named always counts; a PNG or MJPEG default marks a cover-art slot, not a
    // video track.
    const bool takesVideo = !o.videoCodec.empty() || (videoDefault != AV_CODEC_ID_NONE &&
                                                      videoDefault != AV_CODEC_ID_PNG &&
                                                      videoDefault != AV_CODEC_ID_MJPEG);
    const bool takesAudio = !o.audioCodec.empty() ||
                            av_guess_codec(format, nullptr, nullptr, nullptr,
                                           AVMEDIA_TYPE_AUDIO) != AV_CODEC_ID_NONE;
    const bool takesSubs = !o.subtitleCodec.empty() || format->subtitle_codec != AV_CODEC_ID_NONE;
    // Each pair holds input and stream; -1 means none found.
    int bestVideo[2] = {-1, -1};
    int64_t videoScore = -1;
    int bestAudio[2] = {-1, -1};
    int audioScore = -1;
    int firstSub[2] = {-1, -1};
    for (size_t i = 0; i < m_ctx.inputs.size(); ++i) {
        const int in = static_cast<int>(i);
        for (int s = 0; s < m_ctx.inputs[i]->file->StreamCount(); ++s) {
            const AVStream* st = m_ctx.StreamOf(in, s);
            const AVCodecParameters* par = st->codecpar;
            const AVMediaType type = par->codec_type;
            // Kinds the input stage disables for an input are never picked.
            if (m_inputs.Disabled(in, type))
                continue;
            // Only a strictly larger area or channel count replaces the pick, so ties keep the
            // earlier stream; e.g. 1920x1080 (2073600) beats a later 1280x720 (921600). Attached
            // pictures never compete.
            if (type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
                int64_t(par->width) * par->height > videoScore) {
                videoScore = int64_t(par->width) * par->height;
                bestVideo[0] = in;
                bestVideo[1] = s;
            } else if (type == AVMEDIA_TYPE_AUDIO && par->ch_layout.nb_channels > audioScore) {
                audioScore = par->ch_layout.nb_channels;
                bestAudio[0] = in;
                bestAudio[1] = s;
            } else if (type == AVMEDIA_TYPE_SUBTITLE && firstSub[0] < 0) {
                firstSub[0] = in;
                firstSub[1] = s;
            }
        }
    }
    // A failed video output stops before audio is tried.
    if (takesVideo && !videoFromGraph && bestVideo[0] >= 0 &&
        !AddFromStream(bestVideo[0], bestVideo[1]))
        return false;
    if (takesAudio && !audioFromGraph && bestAudio[0] >= 0 &&
        !AddFromStream(bestAudio[0], bestAudio[1]))
        return false;
    // Subtitles are tried only when the container takes subtitles at all; AddSubtitlesIfUsable
    // then checks the kind.
    return !takesSubs || firstSub[0] < 0 || AddSubtitlesIfUsable(firstSub[0], firstSub[1]);
}

bool StreamMapping::MapExplicitly(const std::vector<int>& unlabelled) {
    // Outputs follow the -map order, with unmapped graph outputs after them.
    for (const StreamMapSpec& m : m_ctx.job.output.maps) {
        if (!m.label.empty()) {
            bool found = false;
            // A label is searched across all graphs; the first pad carrying it is used, later ones
            // with the same label are ignored.
            for (size_t g = 0; g < m_ctx.graphs.size() && !found; ++g) {
                const auto& pads = m_ctx.graphs[g]->chain->Outputs();
                for (size_t p = 0; p < pads.size() && !found; ++p) {
                    if (pads[p].label != m.label)
                        continue;
                    found = true;
                    if (!AddGraphOutput(static_cast<int>(g), static_cast<int>(p)))
                        return false;
                }
            }
            if (!found)
                return m_ctx.Fail("-map [" + m.label + "] names no filter graph output");
            continue;
        }
        // Input numbers past the inputs are refused before ExpandMap indexes them.
        if (m.input >= static_cast<int>(m_ctx.inputs.size()))
            return m_ctx.Fail("-map " + std::to_string(m.input) + ":…: there is no input " +
                              std::to_string(m.input));
        const std::vector<int> streams = ExpandMap(m);
        // The message rebuilds the spec, e.g. "-map 0:a:3 matches no stream of the input".
        if (streams.empty())
            return m_ctx.Fail("-map " + std::to_string(m.input) +
                              (m.kind ? std::string(":") + m.kind : std::string()) +
                              (m.index >= 0 ? ":" + std::to_string(m.index) : std::string()) +
                              " matches no stream of the input");
        for (int s : streams) {
            // Streams of a disabled kind are skipped without error, so "-map 0" with video
            // disabled still takes the audio.
            if (!m_inputs.Disabled(m.input, m_ctx.StreamOf(m.input, s)->codecpar->codec_type) &&
                !AddFromStream(m.input, s))
                return false;
        }
    }
    // Unmapped graph outputs still go to the file, as the ffmpeg tool does.
    for (int pad : unlabelled) {
        if (m_ctx.graphs.empty() || !AddGraphOutput(0, pad))
            return false;
    }
    return true;
}

// Per-pad state, and the tails of -filter_complex outputs (plain chains made theirs).
bool StreamMapping::PrepareGraphs() {
    for (auto& graph : m_ctx.graphs) {
        const size_t pads = graph->chain->Inputs().size();
        graph->waiting.resize(pads);
        graph->params.resize(pads);
        graph->padEnded.assign(pads, false);
        graph->padEndPts.assign(pads, AV_NOPTS_VALUE);
        graph->outputEnded.assign(graph->chain->Outputs().size(), false);
        // Graphs from AddEncodedFromStream already hold their tail, so only the complex graph gets
        // tails here, one per output pad.
        if (!graph->tails.empty())
            continue;
        for (size_t p = 0; p < graph->outputs.size(); ++p) {
            const int index = graph->outputs[p];
            const bool video = graph->chain->Outputs()[p].type == AVMEDIA_TYPE_VIDEO;
            // An unbound pad still gets the pass-through, keeping tails aligned with the output
            // pads.
            if (index < 0)
                graph->tails.push_back(video ? "null" : "anull");
            else if (video)
                graph->tails.push_back(VideoTail(*m_ctx.outs[index]));
            else
                graph->tails.push_back(
                    EncoderSetup::AudioFormatFilter(m_ctx.outs[index]->codec, m_ctx.job.output));
        }
    }
    return true;
}

// Every stream gets its muxer stream now, in output order.
bool StreamMapping::CreateMuxerStreams() {
    std::string why;
    // Copy streams are set up by the mux stage; the others get a bare output stream here, all in
    // the order of outs.
    for (auto& out : m_ctx.outs) {
        if (out->copy) {
            if (!m_mux.SetUpCopyStream(*out))
                return false;
            continue;
        }
        out->st = m_ctx.output.NewStream(why);
        if (!out->st)
            return m_ctx.Fail(why);
    }
    // Only the first encoded video output is marked for preview, and only when a preview callback
    // is set.
    for (auto& out : m_ctx.outs) {
        if (out->type == AVMEDIA_TYPE_VIDEO && !out->copy && m_ctx.cb.preview) {
            out->preview = true;
            break;
        }
    }
    // Subtitle encoders open only after every stream exists; picture and sound encoders are not
    // opened in this stage.
    for (auto& out : m_ctx.outs) {
        if (out->subtitleSource >= 0 && !m_encode.OpenSubtitleEncoder(*out))
            return false;
    }
    return true;
}

bool StreamMapping::SetUp() {
    const OutputSettings& o = m_ctx.job.output;
    std::string why;
    // The cancel flag is wrapped as an I/O interrupt, so creating the output can be cancelled.
    if (!m_ctx.output.Create(m_ctx.job.outputPath, o.format, CancelInterrupt(m_ctx.cancel), why))
        return m_ctx.Fail(why);
    // Mapping queries the container through format, so it must be set first.
    m_ctx.format = m_ctx.output.Format();
    std::vector<int> unlabelled;
    // The complex graph is parsed before mapping, so its labelled outputs exist when -map names
    // them.
    if (!o.filterComplex.empty() && !SetUpComplexGraph(unlabelled))
        return false;
    const bool mapped = o.maps.empty() ? MapAutomatically(unlabelled) : MapExplicitly(unlabelled);
    if (!mapped)
        return false;
    // e.g. a sound-only input written to a container that takes no sound.
    if (m_ctx.outs.empty())
        return m_ctx.Fail("the output would hold no stream");
    // Graph preparation follows mapping, since tails depend on each bound output's codec, rate and
    // format.
    return PrepareGraphs() && CreateMuxerStreams();
}

} // namespace quavix::engine
