#pragma once
// The main window's state: folders, the task list, the flags of a run and the profile
// choice. One object, owned by the program and handed by reference to whatever needs it;
// subsystems below the application see only its task session.
#include "core/ITaskListHost.h"
#include "core/TaskSession.h"
#include "profiles/CompressionControl.h"
#include "profiles/ProfileState.h"
#include "profiles/QualityPresets.h"

namespace quavix::app {

struct AppState : core::TaskSession {
    profiles::ProfileState Profiles;
    profiles::QualitySlider Quality;
    profiles::CompressionControl Compression;
    // The share of automatic video rates kept by the compression knob (100 = none taken).
    int& CompressPercent = Compression.CompressPercent;

    // Clear of the list: frees every task, leaves DVD mode and resets the compression.
    void ClearTasks(core::ITaskListHost& host);

    // The clean-up of an orderly exit for what the state holds: empties the merge
    // folder (intermediates are useless after exit) and frees every task.
    void Shutdown();
};

} // namespace quavix::app
