/*
 * Sets up the shared state at start. It fixes the application folder and, unless this is a
 * privilege-test start, prepares the work folder, empties the task list and reads the output
 * folder.
 */
#include "core/Startup.h"

#include "core/SetupKeys.h"

namespace quavix::core {

StartupResult RunStartup(AppState& state, const StartupOptions& options) {
    StartupResult result;
    state.Paths.AppDir = WithSlash(options.appDir);
    if (options.firstArgument == kFirstRunArgument) {
        // Started only to test the privileges: no folders, nothing loaded, no clean-up.
        state.FirstRun = true;
        result.endAtOnce = true;
        return result;
    }
    state.Paths.WorkDir = PrepareWorkDir(options.documentsDir);
    state.CompressPercent = 100;
    state.Tasks.FreeAll();
    state.Tasks.SelectedIndex = -1;
    // Built only after WorkDir is set, because its settings file lives in the work folder.
    SetupSettings setup(state.Paths, options.processorCount);
    result.outputDir = setup.ReadString(QStringLiteral("OutputDIR"));
    return result;
}

} // namespace quavix::core
