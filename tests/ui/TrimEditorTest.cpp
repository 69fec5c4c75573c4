// The trim editor: the typed times and what OK stores, the markers dragged with the mouse,
// Cancel's question, the player's events shown in the window, the clip badge of the main
// list opening it, and a trimmed task converted to the section's length.
#include "app/Startup.h"
#include "conversion/SystemActionsFake.h"
#include "core/TDVDItem.h"
#include "engine/TFFPlayer.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/editing/TForm_clip.h"
#include "ui/list/TaskListView.h"

#include "common/Fixtures.h"
#include "ui/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace quavix;
using namespace quavix::ui;
using engine::TPlayState;
using quavix::testing::ScriptedPlayer;

namespace {

// Builds a test clip with ffmpeg's lavfi sources: a 320x240 test pattern at 25 fps and a 440 Hz
// stereo tone, both `seconds` long, as H.264 and AAC. `-shortest` keeps the two streams the same
// length. The returned string is used as the source file path.
std::string TrimClip(const std::string& name, int seconds) {
    const std::string d = std::to_string(seconds);
    return fixtures::Make(
        name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=" + d, "-f", "lavfi",
               "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2", "-pix_fmt",
               "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

// In microseconds, the unit of every time in these tests: 600 000 000 µs is 600 s. So 2 ×
// kTenMinutes is the "00:20:00.00" the editor shows.
const int64_t kTenMinutes = 600000000;

// Builds a task that covers its whole source, with StartTime 0 and EndTime equal to the duration.
// FDuration is the given value, not the real length of the file, and the tests measure against
// that claimed length.
core::TDVDItem TaskOf(const std::string& file, int64_t duration) {
    core::TDVDItem t;
    t.S_file = QString::fromStdString(file);
    t.FDuration = duration;
    t.StartTime = 0;
    t.EndTime = duration;
    t.Video_Bitrate = 10000000;
    t.Audio_Bitrate = 128000;
    t.Size_t = QStringLiteral("7.6 GB");
    t.State = QStringLiteral("Ready");
    // The editor is expected to open the player with audio stream index 1 for this entry.
    t.Audio_list << QStringLiteral("ランゲージ 1");
    // With "なし" as the first subtitle entry, the player is expected to get subtitle index -1.
    t.Subtitle_list << QStringLiteral("なし") << QStringLiteral("サブタイトルの追加");
    return t;
}

// Members are built in declaration order, so `player` exists before `form` takes a reference to
// it.
struct ClipFixture {
    ScriptedPlayer player;
    TForm_clip form{QStringLiteral(QUAVIX_BIN_DIR) + "/", player, nullptr};
    core::TDVDItem task;
    // Every text the form passed to Confirm, in the order it was asked.
    QStringList asked;
    // Confirm's reply. The default false means "do not save".
    bool answer = false;

    // The default of 20 minutes is far longer than the 2-s file. The marker and label numbers in
    // the tests come from this claimed length.
    explicit ClipFixture(int64_t duration = kTenMinutes * 2)
        : task(TaskOf(TrimClip("trim_2s.mp4", 2), duration)) {
        form.Confirm = [this](const QString& text) {
            asked << text;
            return answer;
        };
        // The form gets the fixture's own task, so anything OK stores can be read back through
        // `f.task`.
        form.SetTask(&task, false);
        form.show();
        // The marker positions the tests read are taken after the window is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Only sets the two boxes. The markers stay where they are, and the boxes are read when OK is
    // pressed.
    void Type(const char* start, const char* end) {
        form.Edit1->setText(QString::fromUtf8(start));
        form.Edit2->setText(QString::fromUtf8(end));
    }
    // Drags a marker with the mouse by dx pixels in steps, as a hand does.
    void Drag(QWidget* marker, int dx) {
        // Presses at the marker's centre. Each move keeps that local position and advances only
        // the global one, so the drag has to follow global coordinates.
        const QPoint at(marker->width() / 2, marker->height() / 2);
        const QPoint origin = marker->mapToGlobal(at);
        QTest::mousePress(marker, Qt::LeftButton, {}, at);
        // Integer steps truncate toward zero. dx = -383 gives -95, -191, -287 and then exactly
        // -383.
        const int steps = 4;
        for (int k = 1; k <= steps; ++k) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at),
                             QPointF(origin + QPoint(dx * k / steps, 0)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(marker, &move);
        }
        QTest::mouseRelease(marker, Qt::LeftButton, {}, at);
    }
};

// Compares only the fields that OK or a save can change.
bool SameFields(const core::TDVDItem& a, const core::TDVDItem& b) {
    return a.StartTime == b.StartTime && a.EndTime == b.EndTime && a.Clip == b.Clip &&
           a.Size_t == b.Size_t && a.State == b.State;
}

} // namespace

TEST(TrimEditor, OpensWithTheTaskAndThePlayerPaused) {
    ClipFixture f;
    EXPECT_EQ(f.form.Edit1->text(), "00:00:00.00");
    EXPECT_EQ(f.form.Edit2->text(), "00:20:00.00");
    EXPECT_EQ(f.form.Label7->text(), "00:20:00");
    // With the full range selected, the start marker sits at x 7 and the end marker at x 883.
    EXPECT_EQ(f.form.GlyfButton_start->x(), 7);
    EXPECT_EQ(f.form.GlyfButoon_end->x(), 883);
    ASSERT_EQ(f.player.Opens.size(), 1u);
    EXPECT_EQ(QString::fromStdString(f.player.Opens[0].Name), f.task.S_file);
    EXPECT_EQ(f.player.State(), TPlayState::psPause);
    EXPECT_EQ(f.player.Opens[0].Settings.AudioStreamIndex, 1); // "ランゲージ 1"
    EXPECT_EQ(f.player.Opens[0].Settings.SubtitleStreamIndex, -1);
    EXPECT_EQ(f.player.AudioVolume(), 128);
    EXPECT_FALSE(f.form.stop_button->isEnabled());
}

// Stored values are in microseconds. "00:02:30.50" becomes 150 500 000. An end past the duration
// is cut to 20 minutes. When the section is the whole source, Clip stays false. A two-part time,
// garbage text or a negative time is rejected, and the full-range markers are kept.
TEST(TrimEditor, TypedTimesAndOk) {
    struct Case {
        const char *what, *start, *end;
        int64_t storedStart, storedEnd;
        bool clip;
    } cases[] = {
        {"typed section", "00:01:00.00", "00:02:30.50", 60000000, 150500000, true},
        {"end beyond the duration", "00:01:00.00", "05:00:00.00", 60000000, 2 * kTenMinutes, true},
        {"hyphen delimiter", "00-01-00.00", "00-02-00.00", 60000000, 120000000, true},
        {"whole source", "00:00:00.00", "00:20:00.00", 0, 2 * kTenMinutes, false},
        {"two-part start keeps the markers", "1:00", "00:02:00.00", 0, 2 * kTenMinutes, false},
        {"garbage keeps the markers", "abc", "-5", 0, 2 * kTenMinutes, false},
        {"negative keeps the markers", "-00:00:05.00", "00:02:00.00", 0, 2 * kTenMinutes, false},
    };
    // Each case gets a fresh fixture, so no earlier OK leaves its state behind.
    for (const Case& c : cases) {
        ClipFixture f;
        SCOPED_TRACE(c.what);
        f.Type(c.start, c.end);
        QTest::mouseClick(f.form.OK_button, Qt::LeftButton);
        EXPECT_EQ(f.task.StartTime, c.storedStart);
        EXPECT_EQ(f.task.EndTime, c.storedEnd);
        EXPECT_EQ(f.task.Clip, c.clip);
        EXPECT_EQ(f.task.State, "Ready");
        EXPECT_FALSE(f.form.isVisible());
        EXPECT_EQ(f.player.State(), TPlayState::psStop); // closing stops the player
    }
}

TEST(TrimEditor, TenMinuteSectionEstimate) {
    ClipFixture f;
    f.Type("00:01:00.00", "00:11:00.00");
    QTest::mouseClick(f.form.OK_button, Qt::LeftButton);
    EXPECT_EQ(f.task.Size_t, "760 MB");
}

TEST(TrimEditor, MarkersDraggedWithTheMouse) {
    ClipFixture f;
    // 1 200 s over 866 pixels.
    f.Drag(f.form.GlyfButton_start, 100);
    // 7 + 100.
    EXPECT_EQ(f.form.GlyfButton_start->x(), 107);
    EXPECT_EQ(f.form.Markers().Start, editing::StartTimeOfMarker(107, f.task.FDuration));
    EXPECT_EQ(f.form.Edit1->text(), editing::ClipTimeText(f.form.Markers().Start));
    EXPECT_TRUE(f.form.IsEdit());
    EXPECT_TRUE(f.form.rest_button->isEnabled());
    // The release seeks the player to the start marker.
    ASSERT_FALSE(f.player.Seeks.empty());
    EXPECT_EQ(f.player.Seeks.back().Pts, f.form.Markers().Start);
    // The seek goes backward to any frame, so it may land on a frame that is not a keyframe.
    EXPECT_EQ(f.player.Seeks.back().Flags, unsigned(engine::sfBackward | engine::sfAny));

    f.Drag(f.form.GlyfButoon_end, -383); // 883 -> 500
    EXPECT_EQ(f.form.GlyfButoon_end->x(), 500);
    // After the end marker has been dragged, it is the active marker.
    EXPECT_EQ(f.form.ActiveMarker(), 2);
    // Dragged onto the end marker, the start stops 11 pixels before it.
    f.Drag(f.form.GlyfButton_start, 500 - 107);
    // A drag of 393 px would reach 500, the end marker's left edge. The start marker stops at 489,
    // which is 11 px short of it.
    EXPECT_EQ(f.form.GlyfButton_start->x(), 489);
    // The section bar shrinks to the 3 px between the two markers.
    EXPECT_EQ(f.form.Image_clip->x(), 494);
    EXPECT_EQ(f.form.Image_clip->width(), 3);

    // A two-part time typed afterwards: OK keeps the dragged markers.
    const editing::TrimMarkers dragged = f.form.Markers();
    // The form rejects a two-part time. OK then stores the dragged positions, and Clip is set
    // because the section is no longer the whole source.
    f.form.Edit1->setText("1:00");
    QTest::mouseClick(f.form.OK_button, Qt::LeftButton);
    EXPECT_EQ(f.task.StartTime, dragged.Start);
    EXPECT_EQ(f.task.EndTime, dragged.End);
    EXPECT_TRUE(f.task.Clip);
}

TEST(TrimEditor, CancelAsksOnlyAfterAMarkerMoved) {
    {
        ClipFixture f;
        const core::TDVDItem before = f.task;
        f.Type("00:01:00.00", "00:02:00.00"); // typing alone is no marker edit
        // Typing in the boxes does not count as a marker edit. Cancel asks nothing and stores
        // nothing.
        QTest::mouseClick(f.form.cancel_button, Qt::LeftButton);
        EXPECT_TRUE(f.asked.isEmpty());
        EXPECT_TRUE(SameFields(f.task, before));
    }
    {
        ClipFixture f;
        const core::TDVDItem before = f.task;
        f.Drag(f.form.GlyfButton_start, 50);
        f.answer = false;
        // The title-bar close takes the same path as Cancel: it asks the question, and a "no"
        // leaves the task as it was.
        QTest::mouseClick(f.form.GlyfButton1, Qt::LeftButton); // the title-bar close
        EXPECT_EQ(f.asked, QStringList{"変更を保存しますか?"});
        EXPECT_TRUE(SameFields(f.task, before));
        EXPECT_FALSE(f.form.isVisible());
    }
    {
        ClipFixture f;
        f.Drag(f.form.GlyfButton_start, 50);
        f.answer = true;
        QTest::mouseClick(f.form.cancel_button, Qt::LeftButton);
        // Saving runs OK, which reads the boxes: the marker's time to the hundredth.
        const int64_t marker = editing::StartTimeOfMarker(57, f.task.FDuration);
        EXPECT_EQ(f.task.StartTime, editing::ClipTextToMicroseconds(editing::ClipTimeText(marker)));
        EXPECT_NEAR(double(f.task.StartTime), double(marker), 10000);
        EXPECT_TRUE(f.task.Clip);
    }
}

TEST(TrimEditor, ResetPutsTheMarkersBackButOnlyOkStores) {
    ClipFixture f;
    f.task.Clip = true;
    f.task.StartTime = 60000000;
    f.task.EndTime = 120000000;
    // Closing and showing again makes the form load the markers from the task's new 1-to-2-minute
    // section.
    f.form.close();
    f.form.show();
    ASSERT_EQ(f.form.GlyfButton_start->x(), editing::StartMarkerLeft(60000000, f.task.FDuration));
    const core::TDVDItem before = f.task;
    // Reset is disabled until a marker moves, so this click changes nothing.
    QTest::mouseClick(f.form.rest_button, Qt::LeftButton); // disabled: nothing moved yet
    f.Drag(f.form.GlyfButoon_end, 30);
    // Reset returns to the whole source (x 7 and x 883), not to the stored section.
    QTest::mouseClick(f.form.rest_button, Qt::LeftButton);
    EXPECT_EQ(f.form.GlyfButton_start->x(), 7);
    EXPECT_EQ(f.form.GlyfButoon_end->x(), 883);
    EXPECT_EQ(f.form.Edit2->text(), "00:20:00.00");
    EXPECT_FALSE(f.form.IsEdit());
    // After a reset, IsEdit is false, so Cancel asks nothing and the task keeps its stored
    // section.
    QTest::mouseClick(f.form.cancel_button, Qt::LeftButton);
    EXPECT_TRUE(SameFields(f.task, before));
}

TEST(TrimEditor, PlayerEventsWhileShowing) {
    ClipFixture f;
    engine::TPlayerFileInfo info;
    info.Duration = 2 * kTenMinutes;
    f.form.FFPlayerFileOpen(info);
    f.form.FFPlayerPosition(kTenMinutes);
    EXPECT_EQ(f.form.Label8->text(), "00:10:00");
    // Ten of twenty minutes is half of the 866-px track, which gives 433.
    EXPECT_EQ(f.form.Image_play->width(), 433);
    f.form.FFPlayerState(TPlayState::psStop);
    EXPECT_EQ(f.form.Label8->text(), "00:00:00");
    EXPECT_EQ(f.form.Image_play->width(), 0);
    // The end of the file: stopped, reopened paused by nobody but the window's own stop.
    QTest::mouseClick(f.form.Play_Button, Qt::LeftButton);
    EXPECT_TRUE(f.form.stop_button->isEnabled());
    // At the end of the file, the form stops the player itself, which QuickStops counts. The play
    // button comes back after a delay, and the 400 ms wait covers it.
    f.form.FFPlayerState(TPlayState::psEnd);
    EXPECT_FALSE(f.form.stop_button->isEnabled());
    EXPECT_GE(f.player.QuickStops, 1);
    QTest::qWait(400);
    EXPECT_TRUE(f.form.Play_Button->isVisible());
    // Closed, the editor leaves the events to the preview window.
    f.form.close();
    // Once the form is closed, it ignores position events and the bar stays at 0.
    f.form.FFPlayerPosition(kTenMinutes / 2);
    EXPECT_EQ(f.form.Image_play->width(), 0);
}

TEST(TrimEditor, ShortAndZeroLengthSources) {
    // For a zero-length or 0.4 s source, Play opens nothing. Dragging and junk text must still
    // leave the section ordered and inside [0, duration].
    for (int64_t duration : {int64_t(0), int64_t(400000)}) {
        ClipFixture f(duration);
        SCOPED_TRACE(duration);
        const size_t opens = f.player.Opens.size();
        QTest::mouseClick(f.form.Play_Button, Qt::LeftButton);
        EXPECT_EQ(f.player.Opens.size(), opens); // nothing played
        EXPECT_TRUE(f.form.Play_Button->isVisible());
        f.Drag(f.form.GlyfButton_start, 300);
        f.Type("junk", "00:00:01.00");
        QTest::mouseClick(f.form.OK_button, Qt::LeftButton);
        EXPECT_GE(f.task.StartTime, 0);
        EXPECT_LE(f.task.EndTime, duration);
        EXPECT_LE(f.task.StartTime, f.task.EndTime);
    }
}

namespace {

// Drops local files on a widget the way a file manager does.
void DropOn(QWidget& target, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPointF at(300, 300);
    // The enter event goes first, so the widget receives the same sequence a real drag produces.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
}

// Asks ffprobe for the container duration as a bare number of seconds. A failed command gives -1.
double ToolDuration(const QString& file) {
    std::string out;
    if (fixtures::Run("ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                          file.toStdString() + "'",
                      &out) != 0)
        return -1;
    return QString::fromStdString(out).trimmed().toDouble();
}

} // namespace

// The clip badge of the first row opens the editor over the real player; the typed section
// is stored, the list shows the badge, and the converted file is as long as the section.
TEST(TrimEditorEndToEnd, BadgeEditAndConvertedLength) {
    // SDL's dummy audio driver lets the real player run with no sound device.
    qputenv("SDL_AUDIODRIVER", "dummy");
    const QString clip = QString::fromStdString(TrimClip("trim_10s.mp4", 10));
    const QString docs = QString::fromStdString(fixtures::ScratchDir("trim_end_to_end"));
    app::AppState state;
    app::StartupOptions options;
    options.documentsDir = docs;
    options.appDir = QStringLiteral(QUAVIX_BIN_DIR) + "/";
    options.processorCount = 2;
    const app::StartupResult started = app::RunStartup(state, options);
    ASSERT_TRUE(started.ok) << started.failureText.toStdString();
    const QString out = docs + "/out/";
    ASSERT_TRUE(QDir().mkpath(out));
    conversion::FakeSystemActions system;
    TDvdVideoConverter w(state, started.outputDir, &system);
    w.Edit1->setText(out);
    w.Controls.ComboBox1 = 0; // no completion action
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    DropOn(w, {clip});
    ASSERT_EQ(state.Tasks.Count(), 1);
    const int64_t duration = state.Tasks[0]->FDuration;
    // The 10-s clip is expected to probe at more than 9 s, in microseconds.
    ASSERT_GT(duration, 9000000);

    bool shown = false;
    int framesShown = 0;
    // The editor is driven from this repeating timer. The release below returns only after the
    // editor has closed, since `shown` is checked right after it. So the timer must fire while the
    // editor is open, from inside the editor's own event loop.
    QTimer act;
    act.setSingleShot(false);
    QObject::connect(&act, &QTimer::timeout, [&] {
        if (!w.Form_clip->isVisible())
            return;
        act.stop();
        shown = true;
        // The real player paints the paused source into the window.
        (void)QTest::qWaitFor([&] { return w.Form_clip->FramesShown() > 0; }, 5000);
        framesShown = w.Form_clip->FramesShown();
        // A section from 2 s to 6 s. It should be stored as 2 000 000 and 6 000 000 µs and convert
        // to a file about 4 s long.
        w.Form_clip->Edit1->setText("00:00:02.00");
        w.Form_clip->Edit2->setText("00:00:06.00");
        QTest::qWait(100);
        const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
        QDir().mkpath(dir);
        w.Form_clip->grab().save(dir + "trim_editor.png");
        QTest::mouseClick(w.Form_clip->OK_button, Qt::LeftButton);
    });
    act.start(50);
    // The clip badge of row 0 (its top at 10): pressed and released on it.
    const QPoint badge(634, 10 + 90);
    QTest::mousePress(w.PaintBox1, Qt::LeftButton, {}, badge);
    QTest::mouseRelease(w.PaintBox1, Qt::LeftButton, {}, badge);
    EXPECT_TRUE(shown);
    EXPECT_GT(framesShown, 0);
    const core::TDVDItem& task = *state.Tasks[0];
    EXPECT_EQ(task.StartTime, 2000000);
    EXPECT_EQ(task.EndTime, 6000000);
    EXPECT_TRUE(task.Clip);
    EXPECT_FALSE(w.Form_clip->isVisible());

    w.Encoder().ProgressInterval = 20;
    QTest::mouseClick(w.run_button, Qt::LeftButton);
    // The conversion gets up to two minutes to finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.TheRunner().Running(); }, 120000));
    const QStringList files = QDir(out).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
    const double length = ToolDuration(out + files[0]);
    // 6 s − 2 s = 4 s, with 0.25 s allowed for how the encoder cuts the stream.
    EXPECT_NEAR(length, 4.0, 0.25) << files[0].toStdString();
}
