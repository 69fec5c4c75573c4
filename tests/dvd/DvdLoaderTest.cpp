// Loading authored discs into the task list: both modes, the main movie, when the wait for
// the probes ends, cancelling, and discs that are not what they claim.
#include "dvd/DvdLoader.h"
#include "dvd/DvdFixtures.h"
#include "dvd/DvdSettings.h"
#include "dvd/IfoReader.h"
#include "engine/IEventDispatcher.h"
#include "profiles/SettingsLists.h"

#include "common/Fixtures.h"
#include "core/RecordingTaskHost.h"

#include <QFile>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using namespace quavix;
using namespace quavix::dvd;
namespace fs = std::filesystem;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The main thread's queue, run one call at a time so a test sees every step of a load.
class StepDispatcher final : public engine::IEventDispatcher {
public:
    // Post may be called from probe threads. The lock guards the queue, and notify_one wakes a
    // RunOne that is waiting for work.
    void Post(std::function<void()> call) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_posted.notify_one();
    }
    // Runs one call, waiting up to 30 s for it; false when none came.
    bool RunOne() {
        // The call is moved out and run only after the lock is released, so a call that posts
        // again does not deadlock.
        std::function<void()> call;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate guards against spurious wake-ups. The 30 s timeout turns a stuck probe
            // into a failed step instead of a hung test.
            if (!m_posted.wait_for(lock, std::chrono::seconds(30),
                                   [this] { return !m_calls.empty(); }))
                return false;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        call();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
};

// Records every message and question, and answers each question with answer, so a test can decline
// a confirmation.
class RecordingPrompt final : public core::IUserPrompt {
public:
    void ShowMessage(const QString& text) override { messages << text; }
    bool Confirm(const QString& text) override {
        questions << text;
        return answer;
    }
    QStringList messages, questions;
    bool answer = true;
};

// Logs the loader's view calls as words ("begin", "mode", "progress N", "select", "end") so tests
// can check their order, and keeps every progress label.
class RecordingView final : public IDvdLoadView {
public:
    explicit RecordingView(StepDispatcher& d) : dispatcher(d) {}
    void BeginLoad() override { log << "begin"; }
    void CloseWait() override { log << "closewait"; }
    void EndLoad() override { log << "end"; }
    bool AskLoadMode() override {
        log << "mode";
        return modeAnswer;
    }
    void ShowProgress(int maximum) override {
        open = true;
        log << QStringLiteral("progress %1").arg(maximum);
    }
    void SetProgress(int position, const QString& label) override {
        labels << label;
        // onProgress lets a test act at a chosen step, such as cancelling the load or deleting the
        // disc in the middle of it.
        if (onProgress)
            onProgress(position);
    }
    void ShowWaitingLook(const QString& label) override {
        labels << label;
        waiting = true; // from here on every step waits for a probe to end
    }
    void CloseProgress() override { open = false; }
    bool ProgressOpen() const override { return open; }
    // Before the waiting look is shown, pumping events runs nothing. After it, each call runs
    // exactly one dispatched call, so the loader's wait advances by one finished probe per call.
    // On failure, ASSERT_TRUE records it and returns from this function.
    void ProcessEvents() override {
        if (waiting)
            ASSERT_TRUE(dispatcher.RunOne()) << "a probe never ended";
    }
    void Repaint() override {}
    void SelectFirstTask() override { log << "select"; }

    StepDispatcher& dispatcher;
    QStringList log, labels;
    std::function<void(int)> onProgress;
    bool modeAnswer = true;
    bool open = false;
    bool waiting = false;
};

// Bundles one loader with its collaborators. Members are constructed in declaration order, so
// everything the DvdLoadContext refers to must be declared above loader.
struct Load {
    core::TaskSession state;
    profiles::ProfileState profiles;
    RecordingPrompt prompt;
    quavix::testing::RecordingHost host;
    StepDispatcher dispatcher;
    RecordingView view{dispatcher};
    bool all = true;
    bool tip = false;
    // The two lambdas read tip and all only when the loader calls them, so a test may change those
    // fields after construction and before ADD_DVDClick.
    DvdLoader loader{DvdLoadContext{state,
                                    profiles,
                                    prompt,
                                    host,
                                    view,
                                    dispatcher,
                                    [this] { return tip; },
                                    [this] { return all; },
                                    {},
                                    {}}};

    Load() { state.Paths.WorkDir = Q(fixtures::ScratchDir("dvd_load")) + "/"; }
    // Lets the remaining probes finish.
    void FinishProbes() {
        // Each turn of the loop runs one posted call, or waits up to 30 s for one. The loop ends
        // once the loader reports that no probe is still running.
        while (loader.Probing())
            dispatcher.RunOne();
    }
    // Keeps only the last path segment of each task's source file, so tests compare names without
    // the scratch path.
    QStringList Files() const {
        QStringList names;
        for (const auto& t : state.Tasks)
            names << t->S_file.section('/', -1);
        return names;
    }
};

TEST(DvdLoader, AllTitlesInOrderWithTheMainMovie) {
    const std::string pal = dvdfixtures::Folder("pal");
    ASSERT_FALSE(pal.empty());
    Load l;
    ASSERT_TRUE(l.loader.ADD_DVDClick({Q(pal)}));
    EXPECT_TRUE(l.state.DVDMode);
    EXPECT_EQ(l.Files(), (QStringList{"VTS_01_1.VOB", "VTS_02_1.VOB", "VTS_03_1.VOB"}));
    // VTS_02 is the longest title (11 s, against 5 s and 8 s). It is marked as the main movie and
    // prefixed in its output name; the other titles keep the plain disc-and-title name.
    EXPECT_EQ(l.state.Tasks[1]->outname, QStringLiteral("[メインムービー]pal_Title2"));
    EXPECT_EQ(l.state.Tasks[0]->outname, QStringLiteral("pal_Title1"));
    EXPECT_TRUE(l.state.Tasks[1]->DVDMAIN);
    EXPECT_EQ(l.state.Tasks[0]->dvdstartLBA, 0);
    // The first label counts the first of three titles. The last one is the loading-information
    // label, shown while the probes are awaited.
    EXPECT_EQ(l.view.labels.first(), QStringLiteral("サブタイトルの追加: 1 / 3"));
    EXPECT_EQ(l.view.labels.last(), kLoadingInformation);
    // With three titles the load waits for all three.
    EXPECT_EQ(l.loader.DVDProbedCount, 3);
    const core::TDVDItem& main = *l.state.Tasks[1];
    EXPECT_TRUE(main.DVDload_ok);
    EXPECT_TRUE(main.check);
    EXPECT_EQ(main.S_WIDTH, 720);
    EXPECT_EQ(main.S_HEIGHT, 576);
    EXPECT_EQ(main.length, QStringLiteral("00:00:11"));
    EXPECT_EQ(main.dvdfilecount, 1);
    EXPECT_EQ(main.s_VideoEncoder, QStringLiteral("mpeg2video"));
    EXPECT_EQ(main.ico.size(), QSize(130, 99));
    // The AC-3 track (private stream 0x80) carries the engine's stream number.
    ASSERT_EQ(main.Audio_list.size(), 3);
    EXPECT_TRUE(main.Audio_list[0].startsWith(QStringLiteral("English,AC3,48KHz,6ch,1    ")));
    // The entry's last character is the engine's stream number, placed after the blank padding.
    EXPECT_EQ(main.Audio_list[0].right(1), QStringLiteral("2"));
    EXPECT_EQ(main.Subtitle_list, (QStringList{"なし", "Japanese 1"}));
    EXPECT_EQ(main.Size_s, QStringLiteral("14 MB"));
}

// The end of a load selects the first title as any selection does: the settings lists come
// from its profile and values, the controls are enabled, and the audio-track chooser holds
// the title's probed tracks behind "Disable", showing the first one.
TEST(DvdLoader, FirstTitleFillsTheSettingsAndTheAudioChooser) {
    const std::string pal = dvdfixtures::Folder("pal");
    ASSERT_FALSE(pal.empty());
    Load l;
    ASSERT_EQ(l.profiles.LoadCatalogue(QStringLiteral(QUAVIX_SOURCE_DIR "/data/format.dat")),
              profiles::CatalogueLoad::Loaded);
    profiles::OutputSettingsState settings;
    profiles::QualitySlider quality;
    bool filling = false;
    DvdSettingsTargets targets{l.profiles, settings, quality, filling};
    // A second loader that shares l's session, prompt, host, view and dispatcher, but is given
    // settings targets. Both lambdas return false, and with that only the main movie is added, as
    // the count below shows.
    DvdLoader loader{DvdLoadContext{l.state,
                                    l.profiles,
                                    l.prompt,
                                    l.host,
                                    l.view,
                                    l.dispatcher,
                                    [] { return false; },
                                    [] { return false; },
                                    {},
                                    {},
                                    &targets}};
    // Stale lists of an earlier file task: the load replaces them.
    settings.audiochannels_item.Items = {"old"};
    // A stale entry is selected first, to show that the load replaces both the items and the
    // index.
    settings.audiochannels_item.ItemIndex = 0;
    ASSERT_TRUE(loader.ADD_DVDClick({Q(pal)}));
    ASSERT_EQ(l.state.Tasks.Count(), 1); // the main movie: three audio tracks
    const core::TDVDItem& title = *l.state.Tasks[0];
    ASSERT_TRUE(title.DVDload_ok);
    ASSERT_EQ(title.Audio_list.size(), 3);
    EXPECT_EQ(l.state.Tasks.SelectedIndex, 0);
    EXPECT_TRUE(settings.ControlsEnabled);
    EXPECT_FALSE(filling);
    const QStringList resolutions = profiles::SplitItems(l.profiles.At(title.Index)->Resolution);
    EXPECT_EQ(settings.Video_size1.Items, resolutions);
    EXPECT_GE(settings.Video_size1.ItemIndex, 0);
    EXPECT_TRUE(quality.KnobEnabled);
    EXPECT_EQ(settings.audiochannels_item.Items, QStringList{kAudioChooserOff} + title.Audio_list);
    // Index 1 is the first probed track, because index 0 holds the "Disable" entry.
    EXPECT_EQ(settings.audiochannels_item.ItemIndex, 1);
    EXPECT_EQ(settings.audiochannels_item.Text(), title.Audio_list[0]);
    EXPECT_TRUE(settings.audiochannels_item.Enabled);
    EXPECT_EQ(l.view.log.last(), QStringLiteral("select"));
    // This loader is declared after l, so it is destroyed first; StopProbe is called while l's
    // members are still alive.
    loader.StopProbe();
}

TEST(DvdSettings, AudioChooserFromTheTitlesTracks) {
    const struct {
        QStringList audio;
        QStringList items;
        int index;
        bool enabled;
    } cases[] = {
        {{"English,AC3,48KHz,6ch,1    2", "Japanese,MP2,48KHz,2ch,1    3"},
         {"Disable", "English,AC3,48KHz,6ch,1    2", "Japanese,MP2,48KHz,2ch,1    3"},
         1,
         true},
        {{"Error."}, {"Disable", "Error."}, 1, true},
        {{"なし"}, {"N/A"}, 0, false},
        {{}, {"N/A"}, 0, false},
    };
    // Each case starts from a disabled list with stale entries, so every field checked must have
    // been set by FillAudioChannelsItem. Real tracks, and also "Error.", get "Disable" in front
    // with the first track chosen. "なし" alone, or no tracks at all, give a single disabled "N/A".
    for (const auto& c : cases) {
        profiles::SettingsList item{{"stale", "entries"}, 0, false};
        FillAudioChannelsItem(item, c.audio);
        EXPECT_EQ(item.Items, c.items) << c.audio.join('|').toStdString();
        EXPECT_EQ(item.ItemIndex, c.index);
        EXPECT_EQ(item.Enabled, c.enabled);
    }
}

TEST(DvdLoader, MainMovieModeAndImageLabel) {
    const std::string image = dvdfixtures::Image("pal");
    ASSERT_FALSE(image.empty());
    Load l;
    // With all false and tip true, the loader asks for the mode (logged as "mode") and adds only
    // the main movie.
    l.all = false;
    l.tip = true;
    // The first path does not exist and is passed over. The image is then addressed like a folder,
    // with VIDEO_TS paths inside it.
    ASSERT_TRUE(l.loader.ADD_DVDClick({"/nonexistent", Q(image)}));
    EXPECT_TRUE(l.view.log.contains("mode"));
    EXPECT_TRUE(l.view.log.contains("progress 1"));
    ASSERT_EQ(l.state.Tasks.Count(), 1);
    const core::TDVDItem& t = *l.state.Tasks[0];
    EXPECT_EQ(t.S_file, Q(image) + "/VIDEO_TS/VTS_02_1.VOB");
    // The name comes from the image's volume label, and the single title is numbered 1 although
    // its file is VTS_02.
    EXPECT_EQ(t.outname, QStringLiteral("[メインムービー]QX_PAL_Title1"));
    EXPECT_TRUE(t.DVDload_ok);
    EXPECT_EQ(l.state.DvdSource, Q(image));
}

TEST(DvdLoader, ClosingTheModeWindowStopsTheLoad) {
    Load l;
    l.tip = true;
    // A false answer to the mode question stands for closing the window: the load ends with
    // EndLoad and leaves the session untouched.
    l.view.modeAnswer = false;
    EXPECT_FALSE(l.loader.ADD_DVDClick({Q(dvdfixtures::Folder("pal"))}));
    EXPECT_TRUE(l.state.Tasks.IsEmpty());
    EXPECT_FALSE(l.state.DVDMode);
    EXPECT_EQ(l.view.log.last(), QStringLiteral("end"));
}

TEST(DvdLoader, SixTitlesWaitForFourThenProbeOn) {
    const std::string six = dvdfixtures::Folder("six");
    ASSERT_FALSE(six.empty());
    Load l;
    // ADD_DVDClick returns with four of the six titles probed. The other two run on and are pumped
    // by FinishProbes.
    ASSERT_TRUE(l.loader.ADD_DVDClick({Q(six)}));
    ASSERT_EQ(l.state.Tasks.Count(), 6);
    EXPECT_EQ(l.loader.DVDProbedCount, 4);
    int loaded = 0;
    for (const auto& t : l.state.Tasks)
        loaded += t->DVDload ? 1 : 0;
    EXPECT_EQ(loaded, 4);
    l.FinishProbes();
    EXPECT_EQ(l.loader.DVDProbedCount, 6);
    for (const auto& t : l.state.Tasks)
        EXPECT_TRUE(t->DVDload_ok);
    // Equal sizes: the first is the main movie.
    EXPECT_TRUE(l.state.Tasks[0]->DVDMAIN);
}

TEST(DvdLoader, TwoTitlesWaitForBoth) {
    // Deleting VTS_03's IFO and VOB from a copy leaves a disc with two titles.
    const std::string two = dvdfixtures::CopyOf(dvdfixtures::Folder("pal"), "dvd_two");
    for (const char* name : {"VTS_03_0.IFO", "VTS_03_1.VOB"})
        fs::remove(fs::path(two) / "VIDEO_TS" / name);
    Load l;
    ASSERT_TRUE(l.loader.ADD_DVDClick({Q(two)}));
    EXPECT_EQ(l.state.Tasks.Count(), 2);
    EXPECT_EQ(l.loader.DVDProbedCount, 2);
    EXPECT_FALSE(l.loader.Probing());
}

TEST(DvdLoader, CancelAfterTheSecondTitleKeepsTwo) {
    Load l;
    // Position 3 is the step for the third title. Cancelling there keeps the two titles already
    // added, and only their probes ever finish.
    l.view.onProgress = [&](int position) {
        if (position == 3)
            l.loader.Cancel();
    };
    ASSERT_TRUE(l.loader.ADD_DVDClick({Q(dvdfixtures::Folder("six"))}));
    EXPECT_EQ(l.state.Tasks.Count(), 2);
    l.FinishProbes();
    EXPECT_EQ(l.loader.DVDProbedCount, 2);
}

TEST(DvdLoader, OnlyTheVideoManagersVob) {
    const std::string pal = dvdfixtures::Folder("pal");
    // A hand-made disc: the video manager's IFO with a title VOB's contents as VIDEO_TS.VOB, and
    // title set 1's IFO with its menu VOB in place of its title VOB. Only VIDEO_TS.VOB becomes a
    // task, and no message is shown.
    const fs::path disc = fs::path(fixtures::ScratchDir("dvd_vmg")) / "disc";
    fs::create_directories(disc / "VIDEO_TS");
    fs::copy_file(fs::path(pal) / "VIDEO_TS" / "VIDEO_TS.IFO", disc / "VIDEO_TS" / "VIDEO_TS.IFO");
    fs::copy_file(fs::path(pal) / "VIDEO_TS" / "VTS_02_1.VOB", disc / "VIDEO_TS" / "VIDEO_TS.VOB");
    fs::copy_file(fs::path(pal) / "VIDEO_TS" / "VTS_01_0.IFO", disc / "VIDEO_TS" / "VTS_01_0.IFO");
    fs::copy_file(fs::path(pal) / "VIDEO_TS" / "VTS_01_0.VOB", disc / "VIDEO_TS" / "VTS_01_1.VOB");
    Load l;
    ASSERT_TRUE(l.loader.ADD_DVDClick({Q(disc.string())}));
    ASSERT_EQ(l.state.Tasks.Count(), 1);
    EXPECT_TRUE(l.state.Tasks[0]->S_file.endsWith("/VIDEO_TS/VIDEO_TS.VOB"));
    EXPECT_TRUE(l.state.Tasks[0]->DVDload_ok);
    EXPECT_TRUE(l.prompt.messages.isEmpty());
}

TEST(DvdLoader, NothingToLoad) {
    const std::string scratch = fixtures::ScratchDir("dvd_none");
    const fs::path small = fs::path(scratch) / "small";
    fs::create_directories(small / "VIDEO_TS");
    // A VIDEO_TS folder with one 4 MiB VOB of filler and no IFO: it is found as a DVD but yields
    // no titles.
    fixtures::WriteFile((small / "VIDEO_TS" / "VTS_01_1.VOB").string(),
                        std::string(4'194'304, 'x'));
    const std::string notDvd =
        fixtures::WriteFile(scratch + "/plain.iso", std::string(1 << 20, '\0'));
    struct NoneCase {
        const char* name;
        QString path;
        QString message;
    };
    const std::vector<NoneCase> cases{{"no folder", "/nonexistent/disc", kNoDvdFound},
                                      {"no VIDEO_TS", Q(scratch), kNoDvdFound},
                                      {"an image that is not a DVD", Q(notDvd), kNoDvdFound},
                                      {"only a 4 MiB VOB", Q(small.string()), kNoDvdTitles}};
    for (const NoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh Load holding one file task. A failed load must leave that
        // task in place and DVD mode off.
        Load l;
        auto file = std::make_unique<core::TDVDItem>();
        file->S_file = "/clips/a.mp4";
        l.state.Tasks.Add(std::move(file), l.host);
        EXPECT_FALSE(l.loader.ADD_DVDClick({c.path}));
        EXPECT_EQ(l.prompt.messages, QStringList{c.message});
        EXPECT_FALSE(l.loader.LastError.isEmpty());
        // The list is as it was.
        EXPECT_EQ(l.Files(), QStringList{"a.mp4"});
        EXPECT_FALSE(l.state.DVDMode);
    }
}

TEST(DvdLoader, FilesInTheListAskFirst) {
    Load l;
    l.state.Tasks.Add(std::make_unique<core::TDVDItem>(), l.host);
    // Declining the replace question keeps the file task. Accepting it replaces the task with the
    // NTSC disc's single title, which is 480 lines high.
    l.prompt.answer = false;
    EXPECT_FALSE(l.loader.ADD_DVDClick({Q(dvdfixtures::Folder("ntsc"))}));
    EXPECT_EQ(l.prompt.questions, QStringList{kConfirmReplaceFiles});
    EXPECT_EQ(l.state.Tasks.Count(), 1);
    l.prompt.answer = true;
    EXPECT_TRUE(l.loader.ADD_DVDClick({Q(dvdfixtures::Folder("ntsc"))}));
    ASSERT_EQ(l.state.Tasks.Count(), 1);
    EXPECT_EQ(l.state.Tasks[0]->S_HEIGHT, 480);
    EXPECT_EQ(l.state.Tasks[0]->outname, QStringLiteral("[メインムービー]ntsc_Title1"));
}

TEST(DvdLoader, BrokenDiscsKeepTheListConsistent) {
    // No IFO files: the titles come with unknown size and length, after the tip.
    const std::string noIfo = dvdfixtures::CopyOf(dvdfixtures::Folder("pal"), "dvd_noifo");
    // Every IFO is removed, while the three title VOBs stay.
    for (const auto& e : fs::directory_iterator(fs::path(noIfo) / "VIDEO_TS"))
        if (e.path().extension() == ".IFO")
            fs::remove(e.path());
    Load l;
    ASSERT_TRUE(l.loader.ADD_DVDClick({Q(noIfo)}));
    EXPECT_EQ(l.state.Tasks.Count(), 3);
    EXPECT_EQ(l.prompt.messages.count(kIfoUnreadable), 3);
    // A disc taken out while loading: the probes of the titles still to come fail.
    const std::string gone = dvdfixtures::CopyOf(dvdfixtures::Folder("pal"), "dvd_gone");
    Load g;
    // Removing VIDEO_TS at the second step means every title's probe fails. Each failed title is
    // marked with "Error.", a zero length and an unchecked box.
    g.view.onProgress = [&](int position) {
        if (position == 2)
            fs::remove_all(fs::path(gone) / "VIDEO_TS");
    };
    ASSERT_TRUE(g.loader.ADD_DVDClick({Q(gone)}));
    g.FinishProbes();
    ASSERT_EQ(g.state.Tasks.Count(), 3);
    int failed = 0;
    for (const auto& t : g.state.Tasks)
        if (!t->DVDload_ok) {
            ++failed;
            EXPECT_EQ(t->Audio_list.first(), QStringLiteral("Error."));
            EXPECT_EQ(t->length, QStringLiteral("00:00:00"));
            EXPECT_FALSE(t->check);
        }
    EXPECT_EQ(failed, 3);
}

} // namespace

namespace {

// The list cleared and a file added while probes still run: the file task is left alone.
TEST(DvdLoader, ProbesEndingAfterAClearLeaveFileTasksAlone) {
    // The list is cleared while probes run, DVD mode is turned off and a file task is placed at
    // index 0. Probes that finish afterwards must not write their results into that task.
    Load l;
    ASSERT_TRUE(l.loader.ADD_DVDClick({Q(dvdfixtures::Folder("six"))}));
    ASSERT_TRUE(l.loader.Probing());
    l.state.Tasks.FreeAll();
    l.state.DVDMode = false;
    auto file = std::make_unique<core::TDVDItem>();
    file->S_file = "/clips/a.mp4";
    file->S_EXT = "MP4";
    l.state.Tasks.Add(std::move(file), l.host);
    l.FinishProbes();
    const core::TDVDItem& t = *l.state.Tasks[0];
    EXPECT_FALSE(t.DVDload);
    EXPECT_TRUE(t.Audio_list.isEmpty());
    EXPECT_FALSE(l.loader.Probing());
}

} // namespace
