// The DVD windows: the load-mode window, the progress window, and the main window's DVD
// button loading an authored disc into the list.
#include "app/Startup.h"
#include "core/SetupKeys.h"
#include "dvd/DvdFixtures.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/dvd/DvdSourceUi.h"
#include "ui/dvd/TForm_loaddvd.h"
#include "ui/dvd/TForm_loaddvdprogress.h"
#include "ui/editing/TForm_play.h"
#include "ui/list/TaskListView.h"
#include "ui/profiles/OutputSettingsDialog.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace quavix;

namespace {

// Returns the build's binary folder with a trailing slash, so callers can append a file name to it
// directly.
QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

// Saves a grab of the widget as a PNG in the fixtures' screenshots folder. mkpath creates the
// folder when it is missing, and the result of save is not checked, so a failed shot never fails a
// test.
void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

TEST(DvdWindows, LoadModeWindow) {
    // again starts true, so its expected false can only have come from the callback; calls shows
    // that the callback ran and how often.
    bool all = false, again = true;
    int calls = 0;
    // The third argument picks the starting choice. True here leaves All Movies checked, while the
    // second window below, built with false, starts on the main movie.
    ui::TForm_loaddvd w(BinDir(), nullptr, true, [&](bool a, bool s) {
        all = a;
        again = s;
        ++calls;
    });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    SaveShot(w, "dvd_load_mode.png");
    EXPECT_TRUE(w.RadioButton2->isChecked());
    EXPECT_EQ(w.RadioButton1->text(), "Main Movie (Recommend)");
    EXPECT_EQ(w.RadioButton2->text(), "All Movies");
    EXPECT_EQ(w.Label1->text(), "Don't Show it Again");
    // The label toggles the box.
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    EXPECT_TRUE(w.CheckBox1->isChecked());
    // Switching to the main movie before OK makes the callback's first argument false.
    w.RadioButton1->setChecked(true);
    // OK runs the callback exactly once. The first argument is false for the main movie, and the
    // second is false because the "Don't Show it Again" box is checked. The dialog ends accepted.
    QTest::mouseClick(w.Ok_button, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(all);
    EXPECT_FALSE(again);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // This callback only counts, so any call from the second window would show as calls going
    // above 1.
    ui::TForm_loaddvd closed(BinDir(), nullptr, false, [&](bool, bool) { ++calls; });
    EXPECT_TRUE(closed.RadioButton1->isChecked());
    closed.show();
    // Closing through the title-bar button rejects the dialog without running the callback.
    QTest::mouseClick(closed.zvxsys_max, Qt::LeftButton);
    EXPECT_EQ(closed.result(), QDialog::Rejected);
    EXPECT_EQ(calls, 1);
}

TEST(DvdWindows, ProgressWindowCancels) {
    int cancelled = 0;
    // Created with new and never deleted here: the window has to free itself, and the QPointer
    // below watches for that.
    auto* w = new ui::TForm_loaddvdprogress(BinDir(), nullptr, [&] { ++cancelled; });
    QPointer<ui::TForm_loaddvdprogress> alive(w);
    // The range and value are set by hand, so the screenshot shows a partly filled bar.
    w->ProgressBar1->setRange(0, 5);
    w->ProgressBar1->setValue(2);
    w->Label1->setText(QStringLiteral("サブタイトルの追加: 2 / 5"));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    SaveShot(*w, "dvd_progress.png");
    // The waiting look hides the progress bar and shows image_gif in its place.
    w->ShowWaitingLook(QStringLiteral("ロードインフォメーション"));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->image_gif->isVisible());
    // The button named Ok_button acts as cancel here: it runs the cancel callback once.
    QTest::mouseClick(w->Ok_button, Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);
    // Deferred deletions only run from the event loop. Sending them now lets the QPointer see the
    // window free itself without waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // frees itself when closed
}

TEST(DvdWindows, MainWindowListsTheTitlesOfADisc) {
    const QString pal = QString::fromStdString(dvdfixtures::Folder("pal"));
    ASSERT_FALSE(pal.isEmpty());
    app::AppState state;
    const QString docs = QString::fromStdString(fixtures::ScratchDir("dvd_main_window"));
    // RunStartup fills state and returns the output folder that the main window is built with.
    const QString outputDir = app::RunStartup(state, {QString(), docs, BinDir(), 2}).outputDir;
    // Written before the window exists, so LoadDVDTip already reads false when the disc is loaded.
    core::SetupSettings(state.Paths, 2).WriteBool(QStringLiteral("LoadDVDTip"), false);
    ui::TDvdVideoConverter w(state, outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ui::DvdSourceUi& dvd = w.Dvd();
    EXPECT_TRUE(dvd.ADD_DVD->isVisible());
    EXPECT_TRUE(dvd.select_Button->isVisible());
    // Collects the texts of the DVD button's popup menu so that the two source entries can be
    // checked by name.
    const QStringList entries = [&] {
        QStringList texts;
        for (QAction* a : dvd.PopupMenu1->actions())
            texts << a->text();
        return texts;
    }();
    EXPECT_TRUE(entries.contains(QStringLiteral("DVDフォルダ…")));
    EXPECT_TRUE(entries.contains(QStringLiteral("DVDイメージ…")));
    // LoadFrom only starts the load. Probing the titles goes on after it returns, hence the wait
    // below.
    ASSERT_TRUE(dvd.LoadFrom({pal}));
    // Polls every 10 ms for at most 3000 rounds, about 30 s. If probing never ends, the count
    // check below fails instead of the test hanging.
    for (int i = 0; i < 3000 && dvd.Loader().Probing(); ++i)
        QTest::qWait(10);
    // The authored PAL disc gives three titles. The second, at index 1, is the main movie, and
    // every title must have loaded.
    ASSERT_EQ(state.Tasks.Count(), 3);
    EXPECT_TRUE(state.DVDMode);
    EXPECT_TRUE(state.Tasks[1]->DVDMAIN);
    for (const auto& t : state.Tasks)
        EXPECT_TRUE(t->DVDload_ok);
    // Once loading ends, the progress window has either freed itself (a null QPointer) or is
    // hidden.
    EXPECT_TRUE(dvd.Form_loaddvdprogress.isNull() || !dvd.Form_loaddvdprogress->isVisible());
    EXPECT_TRUE(w.run_button->isEnabled());
    // The first title is selected as any selection does: the settings button and dialog work
    // on it, and the dialog's audio-track chooser holds its tracks behind "Disable".
    EXPECT_TRUE(w.Set_button->isEnabled());
    EXPECT_TRUE(w.Settings.ControlsEnabled);
    EXPECT_EQ(state.Tasks.SelectedIndex, 0);
    const core::TDVDItem& first = *state.Tasks[0];
    QComboBox* chooser = w.Form_Set->audiochannels_item;
    // The chooser holds one entry per audio track plus "Disable" at index 0, so index 1, the
    // current one, is the title's first track.
    ASSERT_EQ(chooser->count(), first.Audio_list.size() + 1);
    EXPECT_EQ(chooser->itemText(0), "Disable");
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(chooser->currentText(), first.Audio_list[0]);
    EXPECT_TRUE(w.Form_Set->Video_size1->count() > 0);
    EXPECT_TRUE(w.Form_Set->Video_size1->isEnabled());
    // Repaint and a short wait let the list draw the titles before the shot.
    w.Repaint();
    QTest::qWait(50);
    SaveShot(w, "dvd_titles.png");
}

// Loads the authored PAL disc into a main window, all titles probed.
struct DvdWindow {
    app::AppState state;
    QString outputDir;
    // Declared last, so it is destroyed first, before the state the window was built on.
    std::unique_ptr<ui::TDvdVideoConverter> w;

    explicit DvdWindow(const char* name) {
        const QString docs = QString::fromStdString(fixtures::ScratchDir(name));
        outputDir = app::RunStartup(state, {QString(), docs, BinDir(), 2}).outputDir;
        core::SetupSettings(state.Paths, 2).WriteBool(QStringLiteral("LoadDVDTip"), false);
        w = std::make_unique<ui::TDvdVideoConverter>(state, outputDir);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    // Returns false if LoadFrom refuses the source, or if probing is still running after 30 s. It
    // returns true once every title has been probed.
    bool Load(const QString& source) {
        if (!w->Dvd().LoadFrom({source}))
            return false;
        return QTest::qWaitFor([&] { return !w->Dvd().Loader().Probing(); }, 30000);
    }
};

// Counts pixels brighter than gray 16 on a 3-pixel grid; a 720x576 picture, for example, is
// sampled at 240x192 = 46080 points. A count far above zero tells a shown picture from a black
// window.
int NonBlackPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) > 16)
                ++n;
    return n;
}

// The preview of a DVD row plays the title through the DVD preview stream in the real
// player: its pictures reach PLAY_WINDOW, the window shows the title's duration, and the
// title plays to its end (every VOB byte of it read), after which the window stops.
TEST(DvdWindows, PreviewPlaysTheSelectedTitle) {
    const QString pal = QString::fromStdString(dvdfixtures::Folder("pal"));
    ASSERT_FALSE(pal.isEmpty());
    DvdWindow d("dvd_preview");
    ASSERT_TRUE(d.Load(pal));
    ASSERT_EQ(d.state.Tasks.Count(), 3);
    d.state.Tasks.SelectedIndex = 1; // the main movie, 11 s
    const core::TDVDItem& title = *d.state.Tasks[1];
    ASSERT_TRUE(title.DVDload_ok);
    ui::TDvdVideoConverter& w = *d.w;

    engine::TPlayerFileInfo opened;
    int opens = 0;
    int64_t lastPosition = 0;
    editing::IPreviewPlayer& player = w.FFPlayer();
    // The window's own handlers are kept and called from the wrappers, so the player still works
    // while the test records each open and position.
    const auto openHandler = player.OnFileOpen;
    player.OnFileOpen = [&](const engine::TPlayerFileInfo& i) {
        opened = i;
        ++opens;
        openHandler(i);
    };
    const auto positionHandler = player.OnPosition;
    player.OnPosition = [&](int64_t pts) {
        // Keeps the furthest position seen, which is later compared with the title's duration.
        lastPosition = std::max(lastPosition, pts);
        positionHandler(pts);
    };
    bool shown = false, stoppedAtEnd = false;
    QString durationText;
    int pictures = 0, ticks = 0;
    QImage seen;
    // The checks come straight after trigger(), so this polling has to record everything and close
    // the player through GlyfButton3 before trigger() returns.
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, &w, [&] {
        ++ticks;
        shown = shown || w.Form_play->isVisible();
        pictures = w.Form_play->EngineFramesShown();
        // The duration text and the picture are captured once, after more than 10 frames and past
        // a position of 2'000'000. This way they come from a playing picture, not the first blank
        // one.
        if (seen.isNull() && pictures > 10 && lastPosition > 2'000'000) {
            durationText = w.Form_play->Label7->text();
            seen = w.Form_play->PLAY_WINDOW->grab().toImage();
        }
        // The end of the title brings back the play button and the logo.
        stoppedAtEnd = !seen.isNull() && !w.Form_play->play_button->isHidden() &&
                       !w.Form_play->Image5->isHidden();
        // Polling goes on until the stopped look shows up or 800 ticks pass (about 40 s at 50 ms).
        // Either way, the timer then stops and the player is closed.
        if (!stoppedAtEnd && ticks < 800)
            return;
        look.stop();
        w.Form_play->GlyfButton3->clicked();
    });
    look.start();
    w.PaintBox1->Preview1->trigger();
    EXPECT_TRUE(shown);
    EXPECT_GT(pictures, 100) << "pictures in PLAY_WINDOW";
    EXPECT_TRUE(w.Form_play->Session.DvdMode);
    EXPECT_EQ(durationText, title.length);
    EXPECT_EQ(durationText, "00:00:11");
    ASSERT_EQ(opens, 1);
    // The player opens an in-memory stream named after the DVD stream's preview number, not a file
    // on disc.
    EXPECT_EQ(opened.FileName,
              "memory:" + std::to_string(w.Dvd().Stream().PreviewNumber()) + ":PrivateData - ");
    EXPECT_TRUE(opened.HasVideo);
    EXPECT_TRUE(opened.HasAudio);
    EXPECT_EQ(opened.Height, 576);
    // The width follows the title's aspect at 576 rows: 1024 for daHDTV, 768 otherwise.
    EXPECT_EQ(opened.Width, title.Title.Video.Aspect == core::daHDTV ? 1024 : 768);
    ASSERT_FALSE(seen.isNull());
    // The grab is trimmed by 100 pixels on the left and right and 30 at the top and bottom before
    // counting, so the borders don't count.
    EXPECT_GT(NonBlackPixels(seen.copy(seen.rect().adjusted(100, 30, -100, -30))), 2000);
    EXPECT_TRUE(stoppedAtEnd);
    // The furthest position must lie within 1e6 of FDuration, which is one second for this
    // 11-second title.
    EXPECT_NEAR(double(lastPosition), double(title.FDuration), 1.0e6);
    // After the close, the player must no longer be playing.
    EXPECT_NE(w.FFPlayer().State(), engine::TPlayState::psPlay);
}

} // namespace
