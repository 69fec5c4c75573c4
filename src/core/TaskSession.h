#pragma once
// The task list and the flags of a run, with the folders they live in: what every
// subsystem that adds, converts or clears tasks shares. The application state adds the
// profile choice on top of it.
#include "core/AppPaths.h"
#include "core/TaskList.h"

#include <QString>

namespace quavix::core {

struct TaskSession {
    TaskSession() = default;
    TaskSession(const TaskSession&) = delete;
    TaskSession& operator=(const TaskSession&) = delete;

    AppPaths Paths;
    TaskList Tasks;
    QString DvdSource;
    bool FirstShow = true;
    bool StopRequested = false;
    bool DVDMode = false;
    bool DownloadMerging = false;
    bool FirstRun = false; // started with "FirstRun": nothing is set up or cleaned up
};

} // namespace quavix::core
