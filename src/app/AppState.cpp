/*
 * Forwards a list clear to ClearTaskList with the quality and compression state; Shutdown empties
 * the merge folder and frees every task.
 */
#include "app/AppState.h"

#include "profiles/ClearTaskList.h"

namespace quavix::app {

void AppState::ClearTasks(core::ITaskListHost& host) {
    profiles::ClearTaskList(*this, Quality, Compression, host);
}

void AppState::Shutdown() {
    if (FirstRun || Paths.WorkDir.isEmpty())
        return;
    core::ClearFolder(Paths.WorkDir + QStringLiteral("MergeVideo/"));
    Tasks.FreeAll();
    Tasks.SelectedIndex = -1;
}

} // namespace quavix::app
