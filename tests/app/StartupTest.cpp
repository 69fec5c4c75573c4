// The start-up of the application state: working folders, the engine check, the catalogue
// with the user profiles and the default profile, the output folder; and the orderly exit.
#include "app/Startup.h"

#include "common/Fixtures.h"
#include "core/IniFile.h"
#include "core/RecordingTaskHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace quavix::app;
using quavix::core::IniFile;
using quavix::core::TDVDItem;

namespace {
// ScratchDir answers a freshly emptied folder without a trailing slash, so one is added here and
// the tests can join names on directly, as in docs + "Orvane Soft/Quavix/".
QString Scratch(const char* name) {
    return QString::fromStdString(fixtures::ScratchDir(name)) + "/";
}
} // namespace

TEST(Startup, PreparesFoldersAndReadsTheOutputFolder) {
    const QString docs = Scratch("startup_normal");
    AppState state;
    // The options are filled by position; the first field is the start word from the command line,
    // left empty here for a normal start, while the FirstRun test puts "FirstRun" there.
    StartupOptions options{QString(), docs, QUAVIX_BIN_DIR, 4};
    const StartupResult result = RunStartup(state, options);
    EXPECT_TRUE(result.ok) << result.failureReason.toStdString();
    EXPECT_FALSE(result.endAtOnce);
    EXPECT_EQ(state.Paths.AppDir, QUAVIX_BIN_DIR "/");
    EXPECT_EQ(state.Paths.WorkDir, docs + "Orvane Soft/Quavix/");
    EXPECT_EQ(result.outputDir, state.Paths.WorkDir + "OutputVideo/");
    EXPECT_EQ(state.CompressPercent, 100);
    EXPECT_EQ(state.Tasks.SelectedIndex, -1);

    // Writes OutputDIR into Se001.ini in the work folder and starts again on a fresh state, so the
    // output folder comes from the settings file instead of the default OutputVideo/ under
    // WorkDir.
    IniFile(state.Paths.WorkDir + "Se001.ini").WriteString("Setup", "OutputDIR", "/media/out/");
    AppState again;
    EXPECT_EQ(RunStartup(again, options).outputDir, "/media/out/");
}

TEST(Startup, FirstRunSetsNothingUpAndCleansNothing) {
    const QString docs = Scratch("startup_firstrun");
    AppState state;
    // With "FirstRun" as the start word, startup asks for an immediate end and leaves WorkDir
    // empty, creating no folder under docs.
    const StartupResult result = RunStartup(state, {"FirstRun", docs, "/opt/q", 2});
    EXPECT_TRUE(result.endAtOnce);
    EXPECT_TRUE(state.Paths.WorkDir.isEmpty());
    EXPECT_FALSE(QDir(docs + "Orvane Soft").exists());
    // Shutdown runs on a state whose WorkDir is empty, and the folder check after it shows it
    // created nothing.
    state.Shutdown(); // must not touch anything
    EXPECT_FALSE(QDir(docs + "Orvane Soft").exists());
}

TEST(Startup, ShutdownEmptiesTheMergeFolderAndFreesTasks) {
    const QString docs = Scratch("startup_shutdown");
    AppState state;
    ASSERT_TRUE(RunStartup(state, {QString(), docs, QUAVIX_BIN_DIR, 2}).ok);
    const QString merge = state.Paths.WorkDir + "MergeVideo/";
    // Seeds the merge folder with a file and nested folders, and the output folder with a file
    // that must survive Shutdown.
    fixtures::WriteFile((merge + "part_1.ts").toStdString(), "x");
    QDir().mkpath(merge + "nested/deeper");
    fixtures::WriteFile((state.Paths.WorkDir + "OutputVideo/keep.mp4").toStdString(), "y");
    quavix::testing::RecordingHost host;
    // A task is added so that Shutdown has one to free; the recording host only stands in for the
    // task list's host.
    state.Tasks.Add(std::make_unique<TDVDItem>(), host);
    state.Shutdown();
    EXPECT_TRUE(QDir(merge).exists());
    // The merge folder itself is kept, but no entry may remain in it, hidden ones included.
    EXPECT_TRUE(QDir(merge).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFileInfo::exists(state.Paths.WorkDir + "OutputVideo/keep.mp4"));
    EXPECT_TRUE(state.Tasks.IsEmpty());
}

TEST(Startup, MissingMediaLibrariesEndWithCode001) {
    const QString docs = Scratch("startup_engine");
    AppState state;
    StartupOptions options{QString(), docs, "/opt/q", 2};
    // Pointing the engine folder at a folder that does not exist makes the engine check fail with
    // code 001; the run below leaves engineFolder unset and succeeds.
    options.engineFolder = docs + "no-such-folder";
    const StartupResult result = RunStartup(state, options);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failureText,
              "初期化失敗しました。もう一度インストールしてください！ コード=001");
    EXPECT_FALSE(result.failureReason.isEmpty());

    AppState fine;
    EXPECT_TRUE(RunStartup(fine, {QString(), docs, QUAVIX_BIN_DIR, 2}).ok); // system libraries
}

TEST(Startup, CatalogueDecidesTheStartAndTheDefaultProfile) {
    const QString docs = Scratch("startup_catalogue");
    const QString emptyApp = Scratch("startup_catalogue_app");
    AppState missing;
    // An empty app folder holds no catalogue, so startup fails with code 003.
    const StartupResult failed = RunStartup(missing, {QString(), docs, emptyApp, 2});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.failureText,
              "初期化失敗しました。もう一度インストールしてください！ コード=003");

    struct Case {
        const char* stored;
        int expected;
    } cases[] = {{nullptr, 5}, {"12", 12}, {"100000", 5}};
    for (const Case& c : cases) {
        AppState state;
        IniFile settings(docs + "Orvane Soft/Quavix/Se001.ini");
        // Every case reuses the same docs folder and settings file, so the section is erased first
        // to keep one case's stored value out of the next.
        settings.EraseSection("ProFiles");
        if (c.stored)
            settings.WriteString("ProFiles", "Default", c.stored);
        ASSERT_TRUE(RunStartup(state, {QString(), docs, QUAVIX_BIN_DIR, 2}).ok);
        EXPECT_GT(state.Profiles.LastCatalogueIndex, 100);
        EXPECT_EQ(state.Profiles.CurrentIndex, c.expected) << (c.stored ? c.stored : "none");
    }
}
