#pragma once
// The hook stage: hands decoded pictures (input hook) and filtered pictures (output hook) to
// the program as BGRA bitmaps drawn on in place, and takes preview pictures. A handler that
// throws fails its task with the reason instead of ending the program.
#include "engine/HookBand.h"
#include "engine/PixelConverter.h"
#include "engine/TranscodeContext.h"

namespace quavix::engine {

class HookStage {
public:
    explicit HookStage(TranscodeContext& ctx) : m_ctx(ctx) {}

    // With an input hook: replaces `frame` by a BGRA copy (held in `owned`) the hook drew on;
    // with an area question too, only the asked part goes to BGRA and back into `frame`.
    bool InputHook(Source& src, AVFrame*& frame, FramePtr& owned, int64_t ptsUs);
    // Whether the input hook's frames keep the decoder's format (the filter graph's input).
    static bool KeepsFormat(const TranscodeCallbacks& cb, int pixelFormat);
    // The output hook on a BGRA frame about to be encoded.
    bool OutputHook(OutStream& out, AVFrame* frame, int64_t ptsUs);
    // A preview picture at most every preview interval.
    void Preview(const AVFrame* frame, int64_t ptsUs);

private:
    bool CallHook(const std::function<void(THookInfo&)>& hook, AVFrame* frame, int64_t ptsUs,
                  bool& stopped, const char* which);
    bool CallHook(const std::function<void(THookInfo&)>& hook, THookInfo& info, bool& stopped,
                  const char* which);
    bool InputHookInArea(Source& src, AVFrame* frame, int64_t ptsUs);

    TranscodeContext& m_ctx;
    PixelConverter m_toBgra{SWS_FAST_BILINEAR};
    HookBand m_band;
    PixelConverter m_toPreview{SWS_BILINEAR};
    TranscodeContext::Clock::time_point m_lastPreview{};
    bool m_previewed = false;
};

} // namespace quavix::engine
