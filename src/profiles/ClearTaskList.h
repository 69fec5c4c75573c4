#pragma once
// Emptying the task list: the quality slider and the compression control describe the
// tasks that were there, so they go back to their empty-list state with it.
#include "core/ITaskListHost.h"
#include "core/TaskSession.h"
#include "profiles/CompressionControl.h"
#include "profiles/QualityPresets.h"

namespace quavix::profiles {

// Frees every task, leaves DVD mode and resets the quality slider and the compression.
void ClearTaskList(core::TaskSession& session, QualitySlider& quality,
                   CompressionControl& compression, core::ITaskListHost& host);

} // namespace quavix::profiles
