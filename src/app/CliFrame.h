#pragma once
// quavix-cli frame: renders one frame of a source as the conversion would hand it to the
// encoder (profile and --set fields applied, subtitles drawn by the input hook, effects by
// the output hook) and writes it as PNG.
#include "app/CliSession.h"
#include "engine/EncoderEvents.h"

#include <functional>

namespace quavix::app::cli {

// The frame hooks of one task; `at` is the frame's time in the output, added to the hooks'
// own times (which start at 0 where the frame run starts).
struct FrameHooks {
    std::function<void(engine::THookInfo&)> Input;
    std::function<void(engine::THookInfo&)> Output;
};

int Frame(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err,
          const std::function<FrameHooks(TDVDItem&, int64_t at)>& makeHooks);

} // namespace quavix::app::cli
