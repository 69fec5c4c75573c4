#pragma once
// quavix-cli frame: renders one frame of a source as the conversion would hand it to the
// encoder (profile and --set fields applied, subtitles drawn by the input hook, effects by
// the output hook) and writes it as PNG.
#include "app/CliSession.h"

namespace quavix::app::cli {

int Frame(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err);

} // namespace quavix::app::cli
