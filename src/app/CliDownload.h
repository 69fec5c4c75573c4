#pragma once
// quavix-cli download: analyses a video page through the link service and lists the
// offered versions, or downloads one (--choose N) into --out and turns it into a task.
#include "app/CliSession.h"

namespace quavix::app::cli {

int Download(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err);

} // namespace quavix::app::cli
