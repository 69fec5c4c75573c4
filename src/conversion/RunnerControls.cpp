/*
 * Fills RunnerControls from five setup settings; Join_check and ComboBox1 are not read here, so
 * they keep their struct defaults.
 */
#include "conversion/RunnerControls.h"

namespace quavix::conversion {

RunnerControls LoadRunnerControls(const core::SetupSettings& setup) {
    RunnerControls controls;
    controls.Edit1 = setup.ReadString(QStringLiteral("OutputDIR"));
    // The stored index is taken as is; MaxBatchNumber treats values outside 1 to 10 as 10.
    controls.ComboBox2 = setup.ReadInteger(QStringLiteral("BatchCount"));
    controls.grpPriority = setup.ReadInteger(QStringLiteral("ThreadMode"));
    controls.Sound_complete = setup.ReadBool(QStringLiteral("Sound"));
    controls.Edit3 = setup.ReadString(QStringLiteral("SoundFile"));
    return controls;
}

} // namespace quavix::conversion
