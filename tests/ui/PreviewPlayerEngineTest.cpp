// The preview window over the engine's own player and real clips: pictures reach the paint
// box, the end of a source returns the window to stopped, a missing file stops, and the
// main window opens the preview from its list, centred and modal.
#include "app/Startup.h"
#include "conversion/DrawSub.h"
#include "conversion/MakeSub.h"
#include "editing/EnginePreviewPlayer.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/core/QtEventDispatcher.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/editing/SeekSlider.h"
#include "ui/editing/TForm_play.h"
#include "ui/list/TaskListView.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <atomic>

using namespace quavix;
using namespace quavix::ui;
using engine::TPlayState;

namespace {

// QUAVIX_BIN_DIR comes from the build as a string literal. The trailing slash lets callers append
// file names directly.
QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

// Builds a clip of the given length from the lavfi test pattern (320 x 240, 25 fps) and a 440 Hz
// tone, encoded as H.264 with stereo AAC. -shortest ends the file with the shorter stream.
std::string Clip(const std::string& name, int seconds) {
    const std::string d = std::to_string(seconds);
    return fixtures::Make(
        name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=" + d, "-f", "lavfi",
               "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2", "-pix_fmt",
               "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

// Builds a task as the main window's list would hold it. The duration is in microseconds (2000000
// for a 2 s clip), with one audio entry and the two fixed subtitle entries, the first of which
// draws no subtitles.
std::unique_ptr<core::TDVDItem> Entry(const std::string& file, int64_t durationUs) {
    auto t = std::make_unique<core::TDVDItem>();
    t->S_file = QString::fromStdString(file);
    t->FDuration = durationUs;
    t->S_EXT = QStringLiteral("MP4");
    t->Audio_list << "eng AAC,1";
    t->Subtitle_list << "なし"
                     << "サブタイトルの追加";
    return t;
}

// The window bound to the engine's player the way the main window binds it.
struct EngineFixture {
    // Members are built in order, so the dispatcher exists before the player that is given it, and
    // the player exists before the form that holds it. They are destroyed the other way round.
    QtEventDispatcher dispatcher;
    editing::EnginePreviewPlayer player{nullptr, &dispatcher};
    TForm_play form{player, nullptr, nullptr, nullptr};
    std::vector<std::unique_ptr<core::TDVDItem>> items;
    engine::TPlayerFileInfo opened;
    int fileOpens = 0;

    // Wires the player's callbacks to the form's handlers, as the main window does. It also keeps
    // the last file-open info and counts the opens, which the audio-track test reads.
    EngineFixture() {
        player.OnFileOpen = [this](const engine::TPlayerFileInfo& i) {
            opened = i;
            ++fileOpens;
            form.FFPlayerFileOpen(i);
        };
        player.OnPosition = [this](int64_t pts) { form.FFPlayerPosition(pts); };
        player.OnState = [this](TPlayState s) { form.FFPlayerState(s); };
        player.OnVideoHook = [this](engine::TBitmap& b, int64_t pts) {
            form.FFPlayerVideoHook(b, pts);
        };
        // The form is shown and exposed before any test starts playback, so grabs and layout come
        // from a real window.
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Runs before any member is destroyed, so the player is stopped while the form its callbacks
    // call into still exists.
    ~EngineFixture() { player.Stop(true); }
    // The play list reads the items through lambdas that capture this, so it is usable only while
    // the fixture lives. The count is read at call time, so items pushed later are seen.
    editing::PlayList List() {
        return {[this] { return int(items.size()); }, [this](int i) { return items[i].get(); }};
    }
};

// Samples every third pixel in both directions and counts those with grey above 16. A 689 x 401
// grab gives 230 * 134 = 30820 samples, so a threshold of 4000 asks for roughly one sample in
// eight to be lit.
int NonBlackPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) > 16)
                ++n;
    return n;
}

} // namespace

// Runs the real engine on a 2 s clip. It allows 10 s for more than five frames to be composed, and
// then the paint box must show the picture.
TEST(PreviewPlayerEngine, PlayingAClipPaintsItAndTheEndStops) {
    EngineFixture f;
    f.items.push_back(Entry(Clip("preview_engine_2s.mp4", 2), 2000000));
    f.form.Start(f.List(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.FramesComposed() > 5; }, 10000));
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    // A short wait so that the composed frame is painted before the grab.
    QTest::qWait(100);
    const QImage shown = f.form.PaintBox1->grab(QRect(0, 0, 689, 401)).toImage();
    EXPECT_GT(NonBlackPixels(shown), 4000);
    // The position label and the seek bar follow the playing position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.Label8->text() == "00:00:01"; }, 5000));
    // jd_bar runs from 0 to 1000 over the duration, so one second into two is 500. The check for
    // more than 400 leaves room below that mark.
    EXPECT_GT(f.form.jd_bar->value(), 400);
    // The end of the source: back to stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form.play_button->isHidden(); }, 10000));
    EXPECT_TRUE(f.form.pause_button->isHidden());
    EXPECT_EQ(f.form.jd_bar->value(), 0);
    EXPECT_FALSE(f.form.Image5->isHidden());
    EXPECT_TRUE(f.form.VideoPicture().isNull());
}

// The window as a person sees it while a clip plays, kept for reviews of the artwork.
TEST(PreviewPlayerEngine, ScreenshotWhilePlaying) {
    EngineFixture f;
    f.items.push_back(Entry(Clip("preview_engine_4s.mp4", 4), 4000000));
    // An added subtitle file, burnt in by the same drawing the main window installs.
    const std::string srt =
        fixtures::WriteFile(fixtures::Dir() + "/preview_shot.srt",
                            "1\n00:00:00,000 --> 00:00:09,000\nプレビュー Preview\n");
    // The cue runs from 0 to 9 s, longer than the 4 s clip, so every frame has subtitle text.
    core::TDVDItem& task = *f.items.back();
    // MakeSub loads the file into the task. The list entry at index 1, named with a leading '*',
    // and Subtitle_index 1 select it.
    ASSERT_TRUE(conversion::MakeSub(QString::fromStdString(srt), task, false));
    task.Subtitle_list.insert(1, QStringLiteral("* preview_shot.srt"));
    task.Subtitle_index = 1;
    // Atomic because the counter is bumped inside the video hook, which may run off the GUI
    // thread.
    std::atomic<int> drawn{0};
    f.form.DrawSubtitles = [&drawn](engine::TBitmap& b, core::TDVDItem& t, int64_t pts) {
        conversion::DrawSub(b, pts, t);
        ++drawn;
    };
    f.form.Start(f.List(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.FramesComposed() > 10; }, 10000));
    EXPECT_GT(drawn.load(), 0);
    QTest::qWait(400); // the pause button has replaced the play button
    // The seek bar shows for a cursor near the bottom of the video.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 380),
                     f.form.PaintBox1->mapToGlobal(QPointF(300, 380)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(f.form.PaintBox1, &move);
    QTest::qWait(150);
    const QImage shot = f.form.grab().toImage();
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    shot.save(dir + "preview_player.png");
    // The grab is checked in three bands: the picture, the 21 px title bar and the 51 px bottom
    // bar.
    EXPECT_EQ(shot.size(), QSize(689, 473));
    EXPECT_GT(NonBlackPixels(shot.copy(80, 60, 520, 300)), 3000); // the picture
    EXPECT_GT(NonBlackPixels(shot.copy(0, 0, 689, 21)), 100);     // the title bar
    EXPECT_GT(NonBlackPixels(shot.copy(0, 422, 689, 51)), 300);   // the bottom bar
    EXPECT_FALSE(f.form.jd_bar->isHidden());
}

// The audio entry's number counts streams without the subtitles; the engine plays the
// file stream it stands for.
TEST(PreviewPlayerEngine, ChosenAudioTrackIsTheOneThatPlays) {
    // The inputs are numbered 0 to 4: a 2 s test pattern, the subtitle file, and tones of 440, 880
    // and 660 Hz.
    const std::string srt = fixtures::WriteFile(fixtures::Dir() + "/preview_tracks.srt",
                                                "1\n00:00:00,000 --> 00:00:02,000\nHello\n");
    const std::vector<std::string> sources{"-f", "lavfi",
                                           "-i", "testsrc=size=160x120:rate=25:duration=2",
                                           "-i", srt,
                                           "-f", "lavfi",
                                           "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                                           "-f", "lavfi",
                                           "-i", "sine=frequency=880:sample_rate=44100:duration=2",
                                           "-f", "lavfi",
                                           "-i", "sine=frequency=660:sample_rate=44100:duration=2"};
    // Each -map picks one input stream in turn, so the maps decide the stream order in the written
    // file. -t 2 caps the length.
    auto make = [&](const std::string& name, std::vector<std::string> maps) {
        std::vector<std::string> args = sources;
        for (const std::string& m : maps) {
            args.push_back("-map");
            args.push_back(m);
        }
        for (const char* a :
             {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-c:s", "srt", "-t", "2"})
            args.push_back(a);
        return fixtures::Make(name, args);
    };
    // audio and subtitle are the entries the task shows. fileStream is the stream index in the
    // file that the engine must report on opening.
    struct Case {
        std::string file;
        const char* audio;
        const char* subtitle;
        int fileStream;
    } cases[] = {
        // video 0, subtitle 1, audio 2 and 3: "eng,3" counts 2 without the subtitle.
        {make("preview_tracks_subfirst.mkv", {"0:v", "1:s", "2:a", "3:a"}), "b,3", "eng,1", 3},
        {make("preview_tracks_subfirst.mkv", {"0:v", "1:s", "2:a", "3:a"}), "a,2", "eng,1", 2},
        // video 0, audio 1 to 3, subtitle 4: numbers stand.
        {make("preview_tracks_sublast.mkv", {"0:v", "2:a", "3:a", "4:a", "1:s"}), "b,3", "eng,4",
         3},
    };
    // Each case gets a fresh fixture and waits up to 10 s for OnFileOpen before it compares the
    // audio stream the engine opened. The form is closed before the fixture goes out of scope at
    // the end of each pass.
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty());
        EngineFixture f;
        auto entry = Entry(c.file, 2000000);
        entry->S_EXT = "MKV";
        entry->Audio_list = QStringList{QString::fromLatin1(c.audio)};
        entry->Subtitle_list =
            QStringList{"なし", QString::fromLatin1(c.subtitle), "サブタイトルの追加"};
        f.items.push_back(std::move(entry));
        f.form.Start(f.List(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.fileOpens > 0; }, 10000)) << c.audio;
        EXPECT_EQ(f.opened.AudioStreamIndex, c.fileStream) << c.file << " " << c.audio;
        f.form.close();
    }
}

TEST(PreviewPlayerEngine, MissingFileLeavesTheWindowStopped) {
    EngineFixture f;
    // none.mp4 is never written, so the open fails. After 400 ms the window must still show play
    // and the logo, with no frame composed.
    f.items.push_back(Entry(fixtures::ScratchDir("preview_engine_missing") + "/none.mp4", 3000000));
    f.form.Start(f.List(), 0);
    QTest::qWait(400);
    EXPECT_NE(f.player.State(), TPlayState::psPlay);
    EXPECT_FALSE(f.form.play_button->isHidden());
    EXPECT_TRUE(f.form.pause_button->isHidden());
    EXPECT_FALSE(f.form.Image5->isHidden());
    EXPECT_EQ(f.form.FramesComposed(), 0);
}

TEST(PreviewPlayerEngine, PauseHoldsThePictureAndResumeGoesOn) {
    EngineFixture f;
    f.items.push_back(Entry(Clip("preview_engine_4s.mp4", 4), 4000000));
    f.form.Start(f.List(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.FramesComposed() > 3; }, 10000));
    // 350 ms after the first frames, the 300 ms swap has shown the pause button, so the click
    // lands on it.
    QTest::qWait(350);
    QTest::mouseClick(f.form.pause_button, Qt::LeftButton);
    EXPECT_EQ(f.player.State(), TPlayState::psPause);
    QTest::qWait(300);
    // The second sample allows one more frame than the first, for a picture already under way when
    // the pause landed.
    const int frames = f.form.FramesComposed();
    QTest::qWait(300);
    EXPECT_LE(f.form.FramesComposed(), frames + 1); // no more pictures while paused
    QTest::mouseClick(f.form.play_button, Qt::LeftButton);
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.FramesComposed() > frames + 3; }, 5000));
    f.form.close();
    // Closing the window must take the player out of play within 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.player.State() != TPlayState::psPlay; }, 5000));
}

TEST(PreviewPlayerEngine, MainWindowOpensThePreviewOfTheSelectedTask) {
    app::AppState state;
    app::StartupOptions options;
    // The real startup runs into a scratch documents directory, with the binary directory as the
    // application directory. Then a full main window opens on the output directory it reports.
    options.documentsDir = QString::fromStdString(fixtures::ScratchDir("preview_main"));
    options.appDir = BinDir();
    options.processorCount = 2;
    const QString out = app::RunStartup(state, options).outputDir;
    TDvdVideoConverter w(state, out);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Both clips are added as a drop. The second one is selected, so the preview must open at
    // index 1.
    w.AddFiles({QString::fromStdString(Clip("preview_engine_2s.mp4", 2)),
                QString::fromStdString(Clip("preview_engine_4s.mp4", 4))},
               conversion::ProbeSource::Drop);
    ASSERT_EQ(state.Tasks.Count(), 2);
    state.Tasks.SelectedIndex = 1;

    // The window opens modally: a timer inside its loop looks and closes it.
    bool shown = false;
    bool playing = false;
    QPoint centre;
    int index = -1;
    int ticks = 0;
    QTimer look;
    look.setInterval(50);
    // Preview1's trigger runs the window modally and does not return until it closes. This timer
    // runs inside that loop every 50 ms and waits until the window is shown with more than two
    // frames, or at most 200 ticks (10 s). It then records the centre and the index and emits
    // GlyfButton3's clicked signal.
    QObject::connect(&look, &QTimer::timeout, &w, [&] {
        ++ticks;
        shown = w.Form_play->isVisible();
        playing = w.Form_play->FramesComposed() > 2;
        if (!(shown && playing) && ticks < 200)
            return;
        look.stop();
        centre = w.Form_play->geometry().center();
        index = w.Form_play->Session.PlayIndex;
        w.Form_play->GlyfButton3->clicked();
    });
    look.start();
    w.PaintBox1->Preview1->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(playing);
    EXPECT_EQ(index, 1);
    // Label7 holds the duration, and the selected task is the 4 s clip.
    EXPECT_EQ(w.Form_play->Label7->text(), "00:00:04");
    // The preview must open centred on the main window, within 2 px.
    EXPECT_LE((centre - w.geometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.FFPlayer().State() != TPlayState::psPlay; }, 5000));

    // The thumbnail of the first row opens the preview of that row.
    ticks = 0;
    shown = playing = false;
    index = -1;
    look.start();
    // (70, 50) is on the first row's thumbnail. The click also makes row 0 the selection, and the
    // preview then shows the 2 s clip.
    QTest::mouseClick(w.PaintBox1, Qt::LeftButton, {}, QPoint(70, 50));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(playing);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(state.Tasks.SelectedIndex, 0);
    EXPECT_EQ(w.Form_play->Label7->text(), "00:00:02");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.FFPlayer().State() != TPlayState::psPlay; }, 5000));

    // A task being downloaded is not previewed.
    state.Tasks.Selected()->isDown = true;
    bool opened = false;
    QTimer guard; // closes a preview that should not have opened
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &w, [&] {
        opened = w.Form_play->isVisible();
        w.Form_play->close();
    });
    guard.start(1000);
    // Preview1Click on a task marked isDown must return without showing the window. opened stays
    // false only if the guard never found it visible.
    w.Preview1Click();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(w.Form_play->isVisible());
}
