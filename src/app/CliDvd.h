#pragma once
// quavix-cli dvd: the titles of a DVD (mount point, VIDEO_TS folder or image) as the DVD
// load makes them, every probe finished; and the DVD side of convert --dvd.
#include "app/CliSession.h"

namespace quavix::app::cli {

// Loads the DVD into the session's list (all titles, or the main movie only) and waits until
// every title's probe has ended. False with the reason on err.
bool LoadDvdTitles(Session& s, const QString& path, bool all, QTextStream& err);

// Ticks only title `number` of the list (its outname ends with the number); false with the
// reason when there is no such title or its probe failed.
bool PickDvdTitle(Session& s, int number, QTextStream& err);

int Dvd(const CliArgs& args, Session& s, QTextStream& out, QTextStream& err);

} // namespace quavix::app::cli
