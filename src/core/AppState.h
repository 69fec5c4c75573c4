#pragma once
// The main window's state: folders, the task list and the flags of a run. One object,
// owned by the program and handed by reference to whatever needs it.
#include "core/AppPaths.h"
#include "core/TaskList.h"
#include "profiles/CompressionControl.h"
#include "profiles/ProfileState.h"
#include "profiles/QualityPresets.h"

#include <QString>

namespace quavix::core {

struct AppState {
    AppState() = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    AppPaths Paths;
    TaskList Tasks;
    profiles::ProfileState Profiles;
    profiles::QualitySlider Quality;
    profiles::CompressionControl Compression;
    QString DvdSource;
    // The share of automatic video rates kept by the compression knob (100 = none taken).
    int& CompressPercent = Compression.CompressPercent;
    bool FirstShow = true;
    bool StopRequested = false;
    bool DVDMode = false;
    bool DownloadMerging = false;
    bool FirstRun = false; // started with "FirstRun": nothing is set up or cleaned up

    // Clear of the list: frees every task, leaves DVD mode and resets the compression.
    void ClearTasks(ITaskListHost& host);

    // The clean-up of an orderly exit for what the state holds: empties the merge
    // folder (intermediates are useless after exit) and frees every task.
    void Shutdown();
};

// Deletes the files and folders inside a folder, keeping the folder itself.
void ClearFolder(const QString& folder);

} // namespace quavix::core
