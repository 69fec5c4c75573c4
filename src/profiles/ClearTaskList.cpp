/*
 * Empties the task list, turns DVD mode off and returns the quality slider and the compression
 * control to their empty-list state.
 */
#include "profiles/ClearTaskList.h"

namespace quavix::profiles {

void ClearTaskList(core::TaskSession& session, QualitySlider& quality,
                   CompressionControl& compression, core::ITaskListHost& host) {
    session.Tasks.Clear(host);
    session.DVDMode = false;
    quality.Reset();
    compression.Reset(); // CompressPercent back to 100 with it
}

} // namespace quavix::profiles
