// The preview player window: layout, the transport rules, the seek bar drag, volume and
// mute, full screen, the stream choice it hands the engine, subtitles and frame painting.
#include "core/TDVDItem.h"
#include "engine/TFFDecoder.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/editing/SeekSlider.h"
#include "ui/editing/TForm_play.h"

#include "common/Fixtures.h"
#include "ui/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <thread>
#include <vector>

using namespace quavix;
using namespace quavix::ui;
using engine::TPlayState;
using quavix::testing::ScriptedPlayer;

namespace {

// Builds a clip of the given length and frame size: the lavfi test pattern at 25 fps with a 440 Hz
// tone, as H.264 and stereo AAC, cut to the shorter stream.
std::string Clip(const std::string& name, int seconds, const std::string& size = "320x240") {
    const std::string d = std::to_string(seconds);
    return fixtures::Make(name, {"-f", "lavfi", "-i",
                                 "testsrc=size=" + size + ":rate=25:duration=" + d, "-f", "lavfi",
                                 "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac",
                                 "2", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset",
                                 "ultrafast", "-c:a", "aac", "-shortest"});
}

// The extension is a parameter because the window's rules depend on it, such as drawing subtitles
// for MKV tasks.
std::unique_ptr<core::TDVDItem> Entry(const std::string& file, int64_t durationUs,
                                      const char* ext = "MP4") {
    auto t = std::make_unique<core::TDVDItem>();
    t->S_file = QString::fromStdString(file);
    t->FDuration = durationUs;
    t->S_EXT = QString::fromLatin1(ext);
    t->Audio_list << "eng AAC,1";
    t->Subtitle_list << "なし"
                     << "サブタイトルの追加";
    return t;
}

// A list of entries owned by the test, handed to the window as its play list.
struct Entries {
    // The entries own the tasks. List hands out lambdas that capture this, so the list is usable
    // only while the Entries object lives.
    std::vector<std::unique_ptr<core::TDVDItem>> items;
    editing::PlayList List() {
        return {[this] { return int(items.size()); }, [this](int i) { return items[i].get(); }};
    }
};

struct PlayerFixture {
    // The tests read the ScriptedPlayer's Opens, Seeks, state and counters to see what the window
    // asked of it. The form is built after it and holds it.
    ScriptedPlayer player;
    TForm_play form{player, nullptr, nullptr, nullptr};
    Entries entries;

    PlayerFixture() {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Clip k lasts 2 + k seconds. With two clips the second is 3 s long and shows as 00:00:03.
    // Durations are in microseconds.
    void AddClips(int count) {
        for (int k = 0; k < count; ++k)
            entries.items.push_back(Entry(Clip("preview_" + std::to_string(k) + ".mp4", 2 + k),
                                          (2 + k) * int64_t(1000000)));
    }
    void Start(int index) { form.Start(entries.List(), index); }
    // The 300 ms swap of the play and pause buttons has run.
    void Settle() { QTest::qWait(400); }
};

// Release events carry no held buttons. Press and move events hold the given button, which is how
// a drag is told from a plain move.
void Send(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, const QPoint& pos) {
    Send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
}

// What the platform delivers for a double-click: press, release, double-click, release.
void DoubleClick(QWidget* w, const QPoint& pos) {
    Click(w, pos);
    Send(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
}

// Sends a press and a single move only. The test sends the release itself, so it can check the
// state in the middle of a drag.
void Drag(QWidget* w, const QPoint& from, const QPoint& to) {
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Send(w, QEvent::MouseMove, to, Qt::LeftButton);
}

// Only the key press is sent. The Esc tests expect the window to react to it alone.
void PressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// isHidden reads the widget's own hidden flag. So it answers even for a child of a window not yet
// shown, where isVisible would be false.
bool Shown(const QWidget* w) {
    return !w->isHidden();
}

// One decoded frame of a real clip, 32 bits per pixel, as the player's hook gets it.
struct DecodedFrame {
    std::vector<uint8_t> bits;
    engine::TBitmap bitmap;
    // Decodes the first frame at 32 bits per pixel into bits and points bitmap at them, with a
    // stride of 4 bytes a pixel; a 320 x 240 frame takes 307200 bytes. bitmap is valid only while
    // this object lives. On any failure bitmap keeps its default value, and the tests check its
    // Bits before use.
    explicit DecodedFrame(const std::string& file) {
        engine::TFFDecoder decoder;
        if (!decoder.LoadFile(file) || !decoder.SetBitmapBitsPixel(32) || !decoder.Decode())
            return;
        const int w = decoder.BitmapWidth();
        const int h = decoder.BitmapHeight();
        bits.resize(size_t(w) * h * 4);
        if (decoder.CopyToBitmap(bits.data(), w * 4))
            bitmap = engine::TBitmap{bits.data(), w, h, w * 4, 32};
    }
};

// Samples every second pixel within the area, with both bounds included, and counts those with
// grey above 16.
int NonBlackPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            if (qGray(image.pixel(x, y)) > 16)
                ++n;
    return n;
}

} // namespace

TEST(PreviewPlayer, LaidOutAsDesigned) {
    ScriptedPlayer player;
    TForm_play form(player, nullptr, nullptr, nullptr);
    EXPECT_EQ(form.objectName(), "Form_play");
    EXPECT_EQ(form.windowTitle(), "Play");
    EXPECT_EQ(form.size(), QSize(689, 473));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // The design places, before the first layout.
    struct Place {
        const char* name;
        QRect rect;
    } places[] = {
        {"stop_button", {231, 1, 43, 48}}, {"pre_button", {274, 1, 43, 48}},
        {"play_button", {317, 1, 53, 48}}, {"pause_button", {317, 1, 53, 48}},
        {"next_button", {370, 1, 43, 48}}, {"Image11", {456, 20, 58, 10}},
        {"Image14", {432, 16, 15, 15}},    {"Image15", {432, 16, 15, 15}},
        {"GlyfButton3", {662, 2, 24, 17}}, {"GlyfButton4", {638, 2, 24, 17}},
        {"GlyfButton5", {638, 2, 24, 17}}, {"Image9", {664, 25, 25, 25}},
        {"Image3", {0, 0, 122, 21}},       {"Panel2", {0, 0, 689, 21}},
        {"Panel1", {0, 422, 689, 51}},     {"PLAY_WINDOW", {0, 21, 689, 376}},
    };
    // Widgets are looked up by object name, so a renamed widget fails here with its name printed.
    for (const Place& p : places) {
        auto* w = form.findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.rect) << p.name;
    }
    // Before layout, the volume base is Image11's designed x, 456.
    EXPECT_EQ(form.VolumeBase(), 456);
    // Shown, the layout centres the transport: play at 689 div 2 - 53 div 2.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // 689 / 2 - 53 / 2 = 344 - 26 = 318, one more than the designed 317. The other buttons follow
    // at their design spacing: pre at 275, stop at 232, next at 318 + 53 = 371, and Image11 86 px
    // past next, at 457.
    EXPECT_EQ(form.play_button->x(), 318);
    EXPECT_EQ(form.pause_button->x(), 318);
    EXPECT_EQ(form.pre_button->x(), 275);
    EXPECT_EQ(form.stop_button->x(), 232);
    EXPECT_EQ(form.next_button->x(), 371);
    EXPECT_EQ(form.Image11->x(), 371 + 86);
    EXPECT_EQ(form.VolumeBase(), 371 + 86);
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 422, 689, 51));
    const QString shots = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(shots);
    form.grab().save(shots + "preview_player_stopped.png");
    EXPECT_FALSE(Shown(form.pause_button));
    EXPECT_FALSE(Shown(form.GlyfButton5));
    EXPECT_FALSE(Shown(form.Image15));
    // The seek bar stays hidden until the pointer nears the bottom of the video. Its range is 0 to
    // 1000 over the duration.
    EXPECT_FALSE(Shown(form.jd_bar));
    EXPECT_EQ(form.jd_bar->maximum(), 1000);
    EXPECT_EQ(form.Label8->text(), "00:00:00");
    EXPECT_EQ(form.Label7->text(), "00:00:00");
    // S_H_Timer1 is the 300 ms timer behind the play and pause swap that Settle waits for.
    // seek_timer keeps the position lock after a seek until it fires.
    EXPECT_EQ(form.S_H_Timer1.interval(), 300);
    EXPECT_EQ(form.seek_timer.interval(), 5000);
    const QStringList items{"Play", "Pause", "Stop", "Full screen", "Exit full screen"};
    QStringList captions;
    for (QAction* a : form.PopupMenu1->actions())
        captions << a->text();
    EXPECT_EQ(captions, items);
    // The buttons carry their pictures: the play button is not a blank area.
    const QImage play = form.play_button->grab().toImage();
    EXPECT_GT(NonBlackPixels(play, play.rect()), 50);
}

TEST(PreviewPlayer, PlaysTheEntryAndSwapsToPause) {
    PlayerFixture f;
    f.AddClips(2);
    // Start(1) opens the second entry, the 3 s clip, exactly once and plays it. The video comes
    // through the paint box, so PLAY_WINDOW and the logo Image5 stay hidden.
    f.Start(1);
    ASSERT_EQ(f.player.Opens.size(), 1u);
    EXPECT_EQ(QString::fromStdString(f.player.Opens[0].Name), f.entries.items[1]->S_file);
    EXPECT_EQ(f.form.Session.CurrentFileName, f.entries.items[1]->S_file);
    EXPECT_EQ(f.form.Label7->text(), "00:00:03");
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_EQ(f.form.ShowMode(), engine::TShowMode::smDefault);
    EXPECT_FALSE(Shown(f.form.PLAY_WINDOW)); // the video comes through the paint box
    EXPECT_FALSE(Shown(f.form.Image5));
    // After the swap, the pause button shows and the menu enables Pause and Full screen but not
    // Play.
    f.Settle();
    EXPECT_TRUE(Shown(f.form.pause_button));
    EXPECT_FALSE(Shown(f.form.play_button));
    EXPECT_FALSE(f.form.Play1->isEnabled());
    EXPECT_TRUE(f.form.Pause1->isEnabled());
    EXPECT_TRUE(f.form.FullScreen1->isEnabled());

    // Pause and play again resume the same source.
    QTest::mouseClick(f.form.pause_button, Qt::LeftButton);
    EXPECT_EQ(f.player.State(), TPlayState::psPause);
    f.Settle();
    ASSERT_TRUE(Shown(f.form.play_button));
    QTest::mouseClick(f.form.play_button, Qt::LeftButton);
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_EQ(f.player.Resumes, 1);
    EXPECT_EQ(f.player.Opens.size(), 1u);
}

TEST(PreviewPlayer, PreviousOnFirstAndNextOnLast) {
    PlayerFixture f;
    f.AddClips(2);
    f.Start(0);
    f.Settle();
    // On the first entry, previous does nothing: no open, and still playing.
    QTest::mouseClick(f.form.pre_button, Qt::LeftButton);
    EXPECT_EQ(f.form.Session.PlayIndex, 0);
    EXPECT_EQ(f.player.Opens.size(), 1u);
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);

    QTest::mouseClick(f.form.next_button, Qt::LeftButton);
    EXPECT_EQ(f.form.Session.PlayIndex, 1);
    ASSERT_EQ(f.player.Opens.size(), 2u);
    EXPECT_EQ(QString::fromStdString(f.player.Opens[1].Name), f.entries.items[1]->S_file);
    EXPECT_EQ(f.form.Label7->text(), "00:00:03");

    // On the last entry: logo and seek bar at 0, while the source plays on.
    f.form.FFPlayerPosition(1500000);
    EXPECT_EQ(f.form.jd_bar->value(), 500);
    // Next on the last entry opens nothing and leaves the player playing. The window still shows
    // PLAY_WINDOW with the logo centred for a width of 464, and it resets the bar to 0.
    QTest::mouseClick(f.form.next_button, Qt::LeftButton);
    EXPECT_EQ(f.form.Session.PlayIndex, 1);
    EXPECT_EQ(f.player.Opens.size(), 2u);
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_TRUE(Shown(f.form.PLAY_WINDOW));
    EXPECT_TRUE(Shown(f.form.Image5));
    EXPECT_EQ(f.form.jd_bar->value(), 0);
    EXPECT_EQ(f.form.Image5->x(), f.form.PLAY_WINDOW->width() / 2 - 464 / 2);

    // Previous from the second entry opens the first one again, which is the third open.
    QTest::mouseClick(f.form.pre_button, Qt::LeftButton);
    EXPECT_EQ(f.form.Session.PlayIndex, 0);
    EXPECT_EQ(f.player.Opens.size(), 3u);
}

TEST(PreviewPlayer, ShortSourceIsNotPlayed) {
    PlayerFixture f;
    // A duration of 0.4 s is not played. Start opens nothing, and the window keeps its stopped
    // look with Play enabled.
    f.entries.items.push_back(Entry(Clip("preview_short.mp4", 1), 400000));
    f.Start(0);
    EXPECT_TRUE(f.player.Opens.empty());
    f.Settle();
    EXPECT_TRUE(Shown(f.form.play_button));
    EXPECT_FALSE(Shown(f.form.pause_button));
    EXPECT_TRUE(f.form.Play1->isEnabled());
}

TEST(PreviewPlayer, MissingFileEndsStopped) {
    PlayerFixture f;
    f.entries.items.push_back(
        Entry(fixtures::ScratchDir("preview_missing") + "/gone.mp4", 5000000));
    f.Start(0);
    // The missing file is opened once, and the scripted player ends in psStop. The window then
    // shows the stopped look, with Stop disabled and the position at zero.
    ASSERT_EQ(f.player.Opens.size(), 1u);
    f.Settle();
    EXPECT_EQ(f.player.State(), TPlayState::psStop);
    EXPECT_TRUE(Shown(f.form.play_button));
    EXPECT_FALSE(Shown(f.form.pause_button));
    EXPECT_TRUE(Shown(f.form.Image5));
    EXPECT_TRUE(f.form.Play1->isEnabled());
    EXPECT_FALSE(f.form.Stop1->isEnabled());
    EXPECT_EQ(f.form.Label8->text(), "00:00:00");
}

TEST(PreviewPlayer, PlayPressedTwiceOpensOnceMore) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    // Before the swap shows the pause button, the play button is pressed again.
    f.form.play_buttonClick();
    EXPECT_EQ(f.player.Opens.size(), 2u);
    EXPECT_GE(f.player.WaitingStops, 2); // each opening stops the previous one first
    f.Settle();
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_TRUE(Shown(f.form.pause_button));
    EXPECT_FALSE(Shown(f.form.play_button));
}

TEST(PreviewPlayer, EndOfSourceReturnsToStopped) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    f.Settle();
    // One second into the 2 s clip gives 00:00:01 and 500 on the bar.
    f.form.FFPlayerPosition(1000000);
    EXPECT_EQ(f.form.Label8->text(), "00:00:01");
    EXPECT_EQ(f.form.jd_bar->value(), 500);
    // End moves the scripted player to its end. The form's state handler is then called by hand
    // with psEnd.
    f.player.End();
    f.form.FFPlayerState(TPlayState::psEnd);
    f.Settle();
    EXPECT_TRUE(Shown(f.form.play_button));
    EXPECT_FALSE(Shown(f.form.pause_button));
    EXPECT_EQ(f.form.jd_bar->value(), 0);
    EXPECT_EQ(f.form.Label8->text(), "00:00:00");
    EXPECT_TRUE(Shown(f.form.Image5));
    EXPECT_GE(f.player.QuickStops, 2); // the opener's stop and the end's
}

TEST(PreviewPlayer, SeekBarReleaseResumesOnlyWhatTheDragPaused) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    f.Settle();
    f.form.jd_bar->show();
    const int x = f.form.jd_bar->width() / 2;
    // A drag on a playing source pauses it and locks the position. While locked, position events
    // cannot move the bar under the pointer.
    Drag(f.form.jd_bar, QPoint(x, 12), QPoint(x + 40, 12));
    EXPECT_EQ(f.player.State(), TPlayState::psPause);
    EXPECT_TRUE(f.form.Seeks().PausedForSeek());
    EXPECT_TRUE(f.form.Seeks().PositionLock());
    const int value = f.form.jd_bar->value();
    f.form.FFPlayerPosition(100000); // the lock keeps the bar where the user put it
    EXPECT_EQ(f.form.jd_bar->value(), value);
    // The release seeks with sfAny and resumes once. With v the bar value from 0 to 1000, the
    // target is 2000000 * v / 1000 microseconds, so v = 600 would seek to 1200000.
    Send(f.form.jd_bar, QEvent::MouseButtonRelease, QPoint(x + 40, 12), Qt::LeftButton);
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_EQ(f.player.Resumes, 1);
    ASSERT_FALSE(f.player.Seeks.empty());
    EXPECT_EQ(f.player.Seeks.back().Flags, unsigned(engine::sfAny));
    EXPECT_EQ(f.player.Seeks.back().Pts, int64_t(2000000) * value / 1000);
    EXPECT_TRUE(f.form.seek_timer.isActive());
    // The lock outlives the release until seek_timer fires. Firing it by hand lets the next
    // position through: 100000 of 2000000 is 50 on the bar.
    f.form.seek_timerTimer();
    f.form.FFPlayerPosition(100000);
    EXPECT_EQ(f.form.jd_bar->value(), 50);

    // A drag on a paused source leaves it paused.
    QTest::mouseClick(f.form.pause_button, Qt::LeftButton);
    f.Settle();
    const int resumes = f.player.Resumes;
    // A drag on a paused source neither resumes it nor adds a resume on release.
    Drag(f.form.jd_bar, QPoint(x, 12), QPoint(x - 60, 12));
    Send(f.form.jd_bar, QEvent::MouseButtonRelease, QPoint(x - 60, 12), Qt::LeftButton);
    EXPECT_EQ(f.player.State(), TPlayState::psPause);
    EXPECT_EQ(f.player.Resumes, resumes);
    // While paused the position label follows the drag.
    EXPECT_EQ(f.form.Label8->text(), "00:00:00");
}

TEST(PreviewPlayer, ClosingWhileASeekIsPendingStopsAndLetsGo) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    f.Settle();
    f.form.jd_bar->show();
    // Closing while a drag is under way must stop the player with one more quick stop. A release
    // arriving afterwards must clear the pending seek without starting playback, and later
    // position events must leave the label alone.
    Drag(f.form.jd_bar, QPoint(100, 12), QPoint(300, 12));
    ASSERT_TRUE(f.form.Seeks().SeekPending());
    const int stops = f.player.QuickStops;
    f.form.close();
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.player.QuickStops, stops + 1);
    EXPECT_EQ(f.player.State(), TPlayState::psStop);
    // The release that still comes seeks the stopped player without waking it.
    Send(f.form.jd_bar, QEvent::MouseButtonRelease, QPoint(300, 12), Qt::LeftButton);
    EXPECT_EQ(f.player.State(), TPlayState::psStop);
    EXPECT_FALSE(f.form.Seeks().SeekPending());
    // Position events after closing leave the window alone.
    f.form.FFPlayerPosition(1000000);
    EXPECT_EQ(f.form.Label8->text(), "00:00:00");
}

TEST(PreviewPlayer, VolumeKnob) {
    PlayerFixture f;
    // Volume 64 puts the knob 27 px past the volume base, so the scale is 54 px for the full 128.
    // Drags past either end clamp the knob to the base or base + 54, and the volume to 0 or 128.
    f.player.SetAudioVolume(64);
    // A file-open with default info is what places the knob for the player's current volume.
    f.form.FFPlayerFileOpen({});
    const int base = f.form.VolumeBase();
    EXPECT_EQ(f.form.Image12->x(), base + 27);
    EXPECT_EQ(f.form.Image13->width(), 27);
    const QPoint at(2, 5);
    Drag(f.form.Image12, at, at + QPoint(200, 0));
    Send(f.form.Image12, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    EXPECT_EQ(f.form.Image12->x(), base + 54);
    EXPECT_EQ(f.player.AudioVolume(), 128);
    Drag(f.form.Image12, at, at - QPoint(300, 0));
    Send(f.form.Image12, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    EXPECT_EQ(f.form.Image12->x(), base);
    EXPECT_EQ(f.form.Image13->width(), 0);
    EXPECT_EQ(f.player.AudioVolume(), 0);

    // Mute and back.
    Click(f.form.Image14, QPoint(5, 5));
    EXPECT_TRUE(f.player.Mute());
    EXPECT_TRUE(Shown(f.form.Image15));
    EXPECT_FALSE(Shown(f.form.Image14));
    Click(f.form.Image15, QPoint(5, 5));
    EXPECT_FALSE(f.player.Mute());
    EXPECT_TRUE(Shown(f.form.Image14));
}

TEST(PreviewPlayer, SubtitlesDrawnForTheLastEntryOfAnMkvOnly) {
    struct Case {
        const char* ext;
        int drawn;
    } cases[] = {{"MKV", 1}, {"MP4", 0}};
    for (const Case& c : cases) {
        PlayerFixture f;
        auto entry = Entry(Clip("preview_0.mp4", 2), 2000000, c.ext);
        entry->Subtitle_list = QStringList{"なし", "eng,2", "サブタイトルの追加"};
        // Subtitle_index 2 points at the last list entry. For an MKV task the drawer must run once
        // with the frame's pts and receive the task itself, and for an MP4 task it must not run at
        // all.
        entry->Subtitle_index = 2;
        f.entries.items.push_back(std::move(entry));
        int calls = 0;
        int64_t seen = -1;
        f.form.DrawSubtitles = [&](engine::TBitmap&, core::TDVDItem& item, int64_t pts) {
            ++calls;
            seen = pts;
            EXPECT_EQ(&item, f.entries.items[0].get());
        };
        f.Start(0);
        // A real decoded frame is fed to the hook directly, with the scripted player producing no
        // pictures.
        DecodedFrame frame(f.entries.items[0]->S_file.toStdString());
        ASSERT_NE(frame.bitmap.Bits, nullptr);
        f.form.FFPlayerVideoHook(frame.bitmap, 40000);
        EXPECT_EQ(calls, c.drawn) << c.ext;
        EXPECT_EQ(seen, c.drawn ? 40000 : -1);
    }
}

TEST(PreviewPlayer, FramesFromThePlayerThreadArePainted) {
    PlayerFixture f;
    // Frames arrive from a second thread. The form must count all five as composed and paint the
    // last one, fitted into the paint box.
    f.AddClips(1);
    f.Start(0);
    DecodedFrame frame(f.entries.items[0]->S_file.toStdString());
    ASSERT_NE(frame.bitmap.Bits, nullptr);
    // A subtitle drawer that marks the frame, the way subtitles are burnt into it.
    f.form.DrawSubtitles = [](engine::TBitmap& b, core::TDVDItem&, int64_t) {
        for (int y = b.Height - 6; y < b.Height; ++y)
            for (int x = 0; x < b.Width; ++x)
                reinterpret_cast<uint32_t*>(b.Bits + y * b.Stride)[x] = 0xffff0000u;
    };
    // With the '*' entry selected, the hook runs the drawer for this task, as the red check below
    // confirms.
    f.entries.items[0]->Subtitle_list = QStringList{"なし", "* a.srt", "サブタイトルの追加"};
    f.entries.items[0]->Subtitle_index = 1;
    std::thread picture([&] {
        for (int k = 0; k < 5; ++k)
            f.form.FFPlayerVideoHook(frame.bitmap, k * 40000);
    });
    picture.join();
    // After the join, a 50 ms wait lets the paint box repaint before the grab.
    QTest::qWait(50);
    EXPECT_EQ(f.form.FramesComposed(), 5);
    const QImage shown = f.form.PaintBox1->grab().toImage();
    // 320 x 240 fitted into 689 x 401: full height, bars left and right.
    const QRect fit = editing::FitRect(QRect(0, 0, 320, 240), QRect(0, 0, 689, 401));
    // Inside the fit, shrunk by 4 px, more than half the samples must be lit, since step-2
    // sampling takes area / 4 samples and the bound is area / 8. The left bar, stopping one pixel
    // short of the fit, must be fully black.
    EXPECT_GT(NonBlackPixels(shown, fit.adjusted(4, 4, -4, -4)), fit.width() * fit.height() / 8);
    EXPECT_EQ(NonBlackPixels(shown, QRect(0, 0, fit.left() - 1, 400)), 0);
    // The marked bottom rows reached the screen in red.
    const QRgb marked = shown.pixel(fit.center().x(), fit.bottom() - 3);
    EXPECT_GT(qRed(marked), 150);
    EXPECT_LT(qGreen(marked), 100);

    // Stop clears the picture.
    QTest::mouseClick(f.form.stop_button, Qt::LeftButton);
    EXPECT_TRUE(f.form.VideoPicture().isNull());
}

TEST(PreviewPlayer, DoubleClickFlipsBackItsOwnClick) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    f.Settle();
    ASSERT_EQ(f.player.State(), TPlayState::psPlay);
    const QPoint mid(300, 200);
    // The first click of the double-click pauses, and the double-click plays again and enters full
    // screen. The net state is playing, with both panels hidden and PLAY_WINDOW over the whole
    // client area.
    DoubleClick(f.form.PaintBox1, mid);
    // The first click paused, the double-click played again: playing, in full screen.
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_TRUE(f.form.FullScreen());
    EXPECT_FALSE(Shown(f.form.Panel1));
    EXPECT_FALSE(Shown(f.form.Panel2));
    EXPECT_TRUE(f.form.PlayWindowFillsClient());
    EXPECT_FALSE(f.form.FullScreen1->isEnabled());
    EXPECT_TRUE(f.form.Exitfullscreen1->isEnabled());
    // PLAY_WINDOW covers the video in full screen: the double-click there leaves it.
    f.Settle();
    // In full screen, PLAY_WINDOW receives the double-click and leaves full screen, still playing.
    DoubleClick(f.form.PLAY_WINDOW, mid);
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_FALSE(f.form.FullScreen());
    EXPECT_TRUE(Shown(f.form.Panel1));
    EXPECT_TRUE(Shown(f.form.Panel2));
}

TEST(PreviewPlayer, EscapeInMaximisedAndInFullScreen) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    f.Settle();
    // Esc in the normal window does nothing, and never closes it.
    PressKey(&f.form, Qt::Key_Escape);
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_FALSE(f.form.FullScreen());

    // GlyfButton4 maximises, and after the swap GlyfButton5 takes its place. From maximised, Esc
    // enters full screen, and a second Esc returns to maximised.
    QTest::mouseClick(f.form.GlyfButton4, Qt::LeftButton);
    EXPECT_TRUE(f.form.isMaximized());
    f.Settle();
    EXPECT_TRUE(Shown(f.form.GlyfButton5));
    EXPECT_FALSE(Shown(f.form.GlyfButton4));
    PressKey(&f.form, Qt::Key_Escape);
    EXPECT_TRUE(f.form.FullScreen());
    EXPECT_FALSE(Shown(f.form.Panel1));
    EXPECT_EQ(f.player.State(), TPlayState::psPlay); // Esc does not pause
    PressKey(&f.form, Qt::Key_Escape);
    EXPECT_FALSE(f.form.FullScreen());
    EXPECT_TRUE(Shown(f.form.Panel1));
    EXPECT_TRUE(f.form.isMaximized()); // back to the state it came from
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
}

TEST(PreviewPlayer, MenuFullScreenLeavesPlaybackAlone) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    f.Settle();
    // Full screen from the menu changes only the view, and no pause reaches the player.
    f.form.FullScreen1->trigger();
    EXPECT_TRUE(f.form.FullScreen());
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    f.form.Exitfullscreen1->trigger();
    EXPECT_FALSE(f.form.FullScreen());
    EXPECT_EQ(f.player.State(), TPlayState::psPlay);
    EXPECT_EQ(f.player.Pauses, 0);
}

TEST(PreviewPlayer, SeekBarShowsNearTheBottomOfTheVideo) {
    PlayerFixture f;
    f.AddClips(1);
    f.Start(0);
    f.Settle();
    // y 100 is far from the bottom, so the bar stays hidden. At y 380 the bar shows just above
    // Panel1, at 473 - 51 - 25 = 397. On the same row at x 5 it hides again.
    Send(f.form.PaintBox1, QEvent::MouseMove, QPoint(300, 100), Qt::NoButton);
    EXPECT_FALSE(Shown(f.form.jd_bar));
    Send(f.form.PaintBox1, QEvent::MouseMove, QPoint(300, 380), Qt::NoButton);
    EXPECT_TRUE(Shown(f.form.jd_bar));
    EXPECT_EQ(f.form.jd_bar->geometry(), QRect(0, 473 - 51 - 25, 689, 25));
    Send(f.form.PaintBox1, QEvent::MouseMove, QPoint(5, 380), Qt::NoButton);
    EXPECT_FALSE(Shown(f.form.jd_bar));
}

TEST(PreviewPlayer, ResizeGripAndRelayout) {
    PlayerFixture f;
    const QPoint at(10, 10);
    // Pressing the grip hides it, and the form takes over the drag and resizes by the global
    // movement: +100 and +60 give 789 x 533.
    Send(f.form.Image9, QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_FALSE(Shown(f.form.Image9));
    // The form has the mouse while the grip is hidden.
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 0),
                     f.form.Image9->mapToGlobal(at) + QPoint(100, 60), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&f.form, &move);
    EXPECT_EQ(f.form.size(), QSize(789, 533));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The release shows the grip again at (789 - 25, 51 - 25) in its parent.
    QApplication::sendEvent(&f.form, &release);
    EXPECT_TRUE(Shown(f.form.Image9));
    EXPECT_EQ(f.form.Image9->pos(), QPoint(789 - 25, 51 - 25));
    // Title buttons moved with the width, transport centred, volume follows next_button.
    EXPECT_EQ(f.form.GlyfButton3->x(), 662 + 100);
    EXPECT_EQ(f.form.play_button->x(), 789 / 2 - 53 / 2);
    EXPECT_EQ(f.form.next_button->x(), f.form.play_button->x() + 53);
    EXPECT_EQ(f.form.Image11->x(), f.form.next_button->x() + 86);
    EXPECT_EQ(f.form.Image14->x(), f.form.next_button->x() + 62);
    EXPECT_EQ(f.form.VolumeBase(), f.form.Image13->x());
    EXPECT_EQ(f.form.Image8->x(), 789 - 25);

    // Never below 210 x 150.
    Send(f.form.Image9, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // A drag far past the top left clamps the size at 210 x 150.
    QMouseEvent shrink(QEvent::MouseMove, QPointF(0, 0), QPointF(-5000, -5000), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.form, &shrink);
    QApplication::sendEvent(&f.form, &release);
    EXPECT_EQ(f.form.size(), QSize(210, 150));
}

TEST(PreviewPlayer, DvdTitlePlaysFromTheMemoryStream) {
    PlayerFixture f;
    auto title = Entry(Clip("preview_0.mp4", 2), 2000000);
    title->Audio_list = QStringList{"ja 128", "en 129"};
    title->Audio_index = 1;
    title->Subtitle_list = QStringList{"なし", "en 32"};
    title->Subtitle_index = 0;
    f.entries.items.push_back(std::move(title));
    // In DVD mode the window opens memory stream 3 instead of the file and turns on the audio
    // hook. The stream numbers come from the chosen entries: "en 129" gives 129, and "なし" gives no
    // subtitle stream, -1.
    f.form.Session.DvdMode = true;
    f.form.Session.MemoryStream = 3;
    int subtitleCalls = 0;
    f.form.DrawSubtitles = [&](engine::TBitmap&, core::TDVDItem&, int64_t) { ++subtitleCalls; };
    // The window takes the task for subtitle drawing from DvdCurrentTask, here the only entry.
    f.form.DvdCurrentTask = [&] { return f.entries.items[0].get(); };
    f.Start(0);
    ASSERT_EQ(f.player.Opens.size(), 1u);
    EXPECT_EQ(f.player.Opens[0].Name, "memory:3:PrivateData - ");
    EXPECT_TRUE(f.player.Opens[0].Settings.AudioHook);
    EXPECT_EQ(f.player.Opens[0].Settings.AudioStreamIndex, 129);
    EXPECT_EQ(f.player.Opens[0].Settings.SubtitleStreamIndex, -1);
    EXPECT_TRUE(Shown(f.form.PLAY_WINDOW));
    f.Settle();

    // The title's pictures show in PLAY_WINDOW; "なし" draws no subtitles.
    DecodedFrame frame(f.entries.items[0]->S_file.toStdString());
    ASSERT_NE(frame.bitmap.Bits, nullptr);
    // In DVD mode frames go to PLAY_WINDOW, so FramesComposed stays 0. The middle of PLAY_WINDOW
    // must still show the picture after the repaint.
    f.form.FFPlayerVideoHook(frame.bitmap, 0);
    EXPECT_EQ(subtitleCalls, 0);
    EXPECT_EQ(f.form.FramesComposed(), 0); // nothing for PaintBox1
    QTest::qWait(50);
    const QImage shown = f.form.PLAY_WINDOW->grab().toImage();
    EXPECT_GT(NonBlackPixels(shown, shown.rect().adjusted(150, 20, -150, -20)), 1000);

    // The seek bar never shows over a DVD title.
    Send(f.form.PLAY_WINDOW, QEvent::MouseMove, QPoint(300, f.form.PLAY_WINDOW->height() - 10),
         Qt::NoButton);
    EXPECT_FALSE(Shown(f.form.jd_bar));

    // With a subtitle chosen, the hook draws it.
    f.entries.items[0]->Subtitle_index = 1;
    f.form.play_buttonClick();
    f.form.FFPlayerVideoHook(frame.bitmap, 0);
    EXPECT_EQ(subtitleCalls, 1);
    EXPECT_EQ(f.player.Opens.back().Settings.SubtitleStreamIndex, 32);
}
