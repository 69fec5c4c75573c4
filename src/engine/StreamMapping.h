#pragma once
// The stream mapping stage: creates the output file and decides which input streams (or
// filter graph outputs) become which output streams: -map, -filter_complex, or the ffmpeg
// tool's automatic choice (the largest picture, the sound with most channels, the first
// subtitles), and whether each is copied or encoded.
#include "engine/EncodeStage.h"
#include "engine/TranscodeInputs.h"

namespace quavix::engine {

class StreamMapping {
public:
    StreamMapping(TranscodeContext& ctx, InputStage& inputs, EncodeStage& encode, MuxStage& mux)
        : m_ctx(ctx), m_inputs(inputs), m_encode(encode), m_mux(mux) {}

    bool SetUp();

private:
    bool MapExplicitly(const std::vector<int>& unlabelledOutputs);
    bool MapAutomatically(const std::vector<int>& unlabelledOutputs);
    bool PrepareGraphs();
    bool CreateMuxerStreams();
    int ResolveLabel(const std::string& label, int& input, AVMediaType want) const;
    std::vector<int> ExpandMap(const StreamMapSpec& mapping) const;
    int SourceFor(int input, int stream);
    const std::string& CodecNameFor(AVMediaType type) const;
    AVRational OutputRate(const AVCodec* codec, AVRational sourceRate) const;
    void HoldToFixedProfile(OutStream& out, int sourceWidth, int sourceHeight) const;
    std::string VideoTail(const OutStream& out) const;
    bool AddEncodedFromStream(int input, int stream);
    bool AddCopy(int input, int stream);
    bool AddFromStream(int input, int stream);
    bool SetUpComplexGraph(std::vector<int>& unlabelledOutputs);
    bool AddGraphOutput(int graphIndex, int pad);
    bool AddSubtitlesIfUsable(int input, int stream);

    TranscodeContext& m_ctx;
    InputStage& m_inputs;
    EncodeStage& m_encode;
    MuxStage& m_mux;
};

} // namespace quavix::engine
