#include "app/Startup.h"

#include "core/SetupKeys.h"
#include "engine/LibraryCheck.h"
#include "profiles/RecentProfiles.h"
#include "profiles/UserProfiles.h"

namespace quavix::app {

StartupResult RunStartup(AppState& state, const StartupOptions& options) {
    StartupResult result;
    state.Paths.AppDir = core::WithSlash(options.appDir);
    if (options.firstArgument == kFirstRunArgument) {
        // Started only to test the privileges: no folders, nothing loaded, no clean-up.
        state.FirstRun = true;
        result.endAtOnce = true;
        return result;
    }
    state.Paths.WorkDir = core::PrepareWorkDir(options.documentsDir);
    state.CompressPercent = 100;
    if (options.checkEngine) {
        // The encoder's libraries, the player's libraries, then the player's sound output.
        const std::string folder = options.engineFolder.toStdString();
        engine::LibraryCheck encoderLibs;
        engine::LibraryCheck playerLibs;
        engine::LibraryCheck sound;
        const char* code = nullptr;
        const engine::LibraryCheck* failed = nullptr;
        if (!encoderLibs.LoadAVLib(folder)) {
            code = "001";
            failed = &encoderLibs;
        } else if (!playerLibs.LoadAVLib(folder)) {
            code = "002";
            failed = &playerLibs;
        } else if (!sound.LoadSDLLib(folder)) {
            code = "002-1";
            failed = &sound;
        }
        if (code) {
            result.ok = false;
            result.failureText = kStartFailurePrefix + QLatin1String(code);
            result.failureReason = QString::fromStdString(failed->LastErrMsg());
            return result;
        }
    }
    state.Tasks.FreeAll();
    state.Tasks.SelectedIndex = -1;

    // The catalogue; without it nothing can be converted. A damaged one keeps what was
    // read, but the user profiles and the default choice that refer to it are skipped.
    QString catalogueError;
    const profiles::CatalogueLoad load = state.Profiles.LoadCatalogue(
        state.Paths.AppDir + QStringLiteral("format.dat"), &catalogueError);
    if (load == profiles::CatalogueLoad::Unreadable) {
        result.ok = false;
        result.failureText = kStartFailurePrefix + QStringLiteral("003");
        result.failureReason = catalogueError;
        return result;
    }
    if (load == profiles::CatalogueLoad::Loaded) {
        const core::IniFile userIni(state.Paths.WorkDir + QStringLiteral("User.ini"));
        profiles::LoadUserProfiles(state.Profiles, userIni);
        const core::IniFile settings(state.Paths.WorkDir + core::kSettingsFileName);
        profiles::SelectDefaultProfile(state.Profiles, settings);
    }
    result.catalogueWarning = catalogueError;

    core::SetupSettings setup(state.Paths, options.processorCount);
    result.outputDir = setup.ReadString(QStringLiteral("OutputDIR"));
    return result;
}

} // namespace quavix::app
