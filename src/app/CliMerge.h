#pragma once
// quavix-cli merge: makes one pack of the files (several with --pack between them), turns
// each into a merge task as the merge window's OK does, and runs both phases: the parts
// are converted with common settings, then each pack is joined into "Merge Item " n.
#include "app/CliSession.h"

namespace quavix::app::cli {

int Merge(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err);

// The files of each pack, split at the --pack positions (empty packs dropped).
QList<QStringList> SplitPacks(const QStringList& files, const QList<int>& starts);

} // namespace quavix::app::cli
