// The small windows: save dialog results, source information, wait animation, completion
// windows, new-version pictures, about and help.
#include "core/AppPaths.h"
#include "core/SetupKeys.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/dialogs/SourceInfoFields.h"
#include "ui/dialogs/TForm28.h"
#include "ui/dialogs/TForm_INFO.h"
#include "ui/dialogs/TForm_about.h"
#include "ui/dialogs/TForm_end_tip_hd.h"
#include "ui/dialogs/TForm_help.h"
#include "ui/dialogs/TForm_saveof.h"
#include "ui/dialogs/TForm_sub_wait.h"
#include "ui/dialogs/TForm_wait.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace quavix;
using namespace quavix::ui;

namespace {

// This is the build-time binary directory with a trailing slash, so names can be appended to it
// directly.
QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

// The folder is created on every call so each grab().save has somewhere to write. mkpath also
// succeeds when the folder already exists.
QString ShotDir() {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    return dir;
}

// exec() blocks in its own modal loop, so the action is queued on a zero timer that fires inside
// that loop. It waits up to two seconds for the dialog to show, then acts. The action must end the
// dialog, by a click, key, hide or reject, or exec never returns. The result is exec's code.
template <typename Dialog, typename Act> int ExecAndAct(Dialog& d, Act act) {
    QTimer::singleShot(0, &d, [&] {
        QTest::qWaitFor([&] { return d.isVisible(); }, 2000);
        act();
    });
    return d.exec();
}

} // namespace

// The same dialog runs twice. OK ends the first run with kSaved and Cancel ends the second with
// kCancelled.
TEST(SaveDialog, OkIsOneAndCancelIsTwo) {
    TForm_saveof save(BinDir(), nullptr);
    save.Edit1->setText("My profile");
    bool selected = false;
    EXPECT_EQ(ExecAndAct(save,
                         [&] {
                             // The selection is read inside the action so it reflects the dialog
                             // as shown, with the preset name already selected.
                             selected = save.Edit1->selectedText() == "My profile";
                             save.grab().save(ShotDir() + "save_dialog.png");
                             QTest::mouseClick(save.ok_button, Qt::LeftButton);
                         }),
              TForm_saveof::kSaved);
    EXPECT_TRUE(selected);
    EXPECT_EQ(ExecAndAct(save, [&] { QTest::mouseClick(save.cancel_button, Qt::LeftButton); }),
              TForm_saveof::kCancelled);
}

// The name and location come from the File Name line, split at its last slash. The duration stops
// at the first comma. The video stream's 900000 shows as 900 kbps in place of the overall 1234
// kb/s. The rate 30000/1001 = 29.97002 is shown to two decimals as 29.97.
TEST(SourceInfo, FieldsFromTheInformationText) {
    const QString text = "File Name: /media/clips/beach day.mkv\r\n"
                         "File Size: 12.50 MB\r\n"
                         "Duration: 00:01:23.450, start: 0.000000, bitrate: 1234 kb/s\r\n"
                         "Stream #0(eng): Video: h264 (High), yuv420p, 1280x720, 25 fps\r\n"
                         "Stream #1(jpn): Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s\r\n";
    engine::VideoStreamInfo video;
    video.Width = 1280;
    video.Height = 720;
    video.FrameRateNum = 30000;
    video.FrameRateDen = 1001;
    video.BitRate = 900000;
    engine::AudioStreamInfo audio;
    audio.BitRate = 128000;
    audio.SampleRate = 48000;
    audio.Channels = 2;
    SourceInfoFields f = MakeSourceInfoFields(text, video, audio);
    EXPECT_EQ(f.Name, "beach day.mkv");
    EXPECT_EQ(f.Location, "/media/clips");
    EXPECT_EQ(f.Duration, "00:01:23.450");
    EXPECT_EQ(f.Bitrate, "900 kbps"); // the video stream's rate replaces the overall one
    EXPECT_EQ(f.FileSize, "12.50 MB");
    EXPECT_EQ(f.VideoEncoder, "h264");
    EXPECT_EQ(f.Resolution, "1280 X 720 ピクセル");
    EXPECT_EQ(f.FrameRate, "29.97 fps");
    EXPECT_EQ(f.AudioEncoder, "aac");
    EXPECT_EQ(f.AudioBitrate, "128 kbps");
    EXPECT_EQ(f.SampleRate, "48000 Hz");
    EXPECT_EQ(f.Channels, "2");

    video.BitRate = 6000000; // outside the believable range: the overall rate stays
    audio.BitRate = 0;       // not reported: empty
    f = MakeSourceInfoFields(text, video, audio);
    EXPECT_EQ(f.Bitrate, "1234 kb/s");
    EXPECT_EQ(f.AudioBitrate, "");
    // Without stream information, every per-stream field is empty.
    f = MakeSourceInfoFields(text, std::nullopt, std::nullopt);
    EXPECT_EQ(f.VideoEncoder, "");
    EXPECT_EQ(f.Channels, "");
    // TwoDecimals rounds to two places and drops zero decimals: 25 stays "25", and 23.976 becomes
    // "23.98".
    EXPECT_EQ(TwoDecimals(25), "25");
    EXPECT_EQ(TwoDecimals(23.976), "23.98");
    // The date and time are zero-padded and joined by a comma, 19 characters in all, which the
    // real-clip test checks.
    EXPECT_EQ(CreatedText(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 2))), "2024-03-09,07:05:02");
}

// The fixture builds a one-second 320x240, 25 fps H.264 clip with 44100 Hz stereo AAC. An empty
// path means it could not be made. Load returns false for a missing file before the real clip is
// read.
TEST(SourceInfo, WindowReadsARealClipAndRefusesAMissingOne) {
    const std::string clip =
        fixtures::Make("ui_info_clip.mp4",
                       {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f",
                        "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac",
                        "2", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-c:a", "aac", "-shortest"});
    ASSERT_FALSE(clip.empty());
    TForm_INFO info(BinDir(), nullptr);
    EXPECT_FALSE(info.Load("/no/such/file.mp4"));
    ASSERT_TRUE(info.Load(QString::fromStdString(clip)));
    EXPECT_EQ(info.NameValue->text(), "ui_info_clip.mp4");
    EXPECT_EQ(info.Fields().Resolution, "320 X 240 ピクセル");
    EXPECT_EQ(info.Fields().FrameRate, "25 fps");
    EXPECT_EQ(info.Fields().VideoEncoder, "h264");
    EXPECT_EQ(info.Fields().AudioEncoder, "aac");
    EXPECT_EQ(info.Fields().SampleRate, "44100 Hz");
    EXPECT_EQ(info.Fields().Channels, "2");
    EXPECT_TRUE(info.Fields().Duration.startsWith("00:00:01"));
    EXPECT_EQ(info.Fields().Created.size(), 19);
    info.show();
    info.grab().save(ShotDir() + "source_info.png");
}

// The animation timer is idle after construction, starts on show and stops on hide. After 350 ms
// the frame shown has moved on.
TEST(WaitWindows, AnimationRunsOnlyWhileShown) {
    TForm_wait wait(BinDir(), nullptr);
    ASSERT_TRUE(wait.AnimationLoaded());
    EXPECT_EQ(wait.Label1->text(), "やく30秒かかります.");
    EXPECT_FALSE(wait.TimerActive());
    wait.show();
    EXPECT_TRUE(wait.TimerActive());
    const int first = wait.FrameShown();
    QTest::qWait(350);
    EXPECT_NE(wait.FrameShown(), first);
    wait.grab().save(ShotDir() + "wait.png");
    wait.hide();
    EXPECT_FALSE(wait.TimerActive());
}

TEST(EndTip, TextAndOpenFolderSelectsTheLastOutput) {
    core::AppPaths paths;
    paths.AppDir = BinDir();
    paths.WorkDir = QString::fromStdString(fixtures::ScratchDir("endtip")) + "/";
    QDir().mkpath(paths.WorkDir + "OutputVideo");
    TForm_end_tip_hd tip(paths, nullptr);
    QStringList shown, opened;
    tip.Folders.ShowFile = [&](const QString& f) { shown << f; };
    tip.Folders.Open = [&](const QString& f) { opened << f; };
    const QString output = paths.WorkDir + "OutputVideo/a.mp4";
    QString label;
    QTimer::singleShot(0, &tip, [&] {
        QTest::qWaitFor([&] { return tip.isVisible(); }, 2000);
        label = tip.Label1->text();
        tip.grab().save(ShotDir() + "end_tip.png");
        QTest::mouseClick(tip.GlyfButton1, Qt::LeftButton); // no such file yet: the folder
        QFile f(output);
        f.open(QIODevice::WriteOnly);
        f.close();
        tip.LastOutput = output;
        QTest::mouseClick(tip.GlyfButton1, Qt::LeftButton);
        QTest::mouseClick(tip.zvxsys_max, Qt::LeftButton);
    });
    // ShowText runs the window modally and returns its result. The \r in the text becomes \n in
    // Label1.
    EXPECT_EQ(tip.ShowText("2 タスクが終了しました。\r" + kOpenOutputHint), 1);
    EXPECT_EQ(label, "2 タスクが終了しました。\n" + kOpenOutputHint);
    EXPECT_EQ(opened, QStringList{paths.WorkDir + "OutputVideo/"});
    EXPECT_EQ(shown, QStringList{output});
}

// A plain owner image is given as the background. Each click in the picture area advances the
// number until it stops at 7, so eight clicks after the first reading give 1 to 7 and then 7
// twice. Both buttons show only after the last picture. GlyfButton2 calls OpenUrl once and closes
// the window.
TEST(NewVersion, SevenPicturesThenTheButtons) {
    TForm28 window(BinDir(), nullptr);
    QImage owner(960, 640, QImage::Format_RGB32);
    owner.fill(Qt::darkBlue);
    window.TakeWallpaperFrom(owner);
    QList<int> numbers;
    bool buttonsEarly = true, buttonsLate = false;
    QStringList urls;
    window.OpenUrl = [&](const QString& u) { urls << u; };
    ExecAndAct(window, [&] {
        numbers << window.PictureNumber();
        buttonsEarly = window.GlyfButton1->isVisible();
        for (int k = 0; k < 8; ++k) {
            QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(200, 120));
            numbers << window.PictureNumber();
        }
        buttonsLate = window.GlyfButton1->isVisible() && window.GlyfButton2->isVisible();
        window.grab().save(ShotDir() + "new_version.png");
        QTest::mouseClick(window.GlyfButton2, Qt::LeftButton);
    });
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6, 7, 7, 7}));
    EXPECT_FALSE(buttonsEarly);
    EXPECT_TRUE(buttonsLate);
    EXPECT_EQ(urls.size(), 1);
    EXPECT_FALSE(window.isVisible());
}

// The about window's version label must also read as a number. The guide button calls the OpenUrl
// hook once.
TEST(AboutAndHelp, VersionAndGuide) {
    TForm_about about(BinDir(), nullptr);
    EXPECT_EQ(about.ver->text(), "9.6");
    EXPECT_EQ(about.ver->text().toDouble(), 9.6);
    about.show();
    about.grab().save(ShotDir() + "about.png");
    TForm_help help(BinDir(), nullptr);
    QStringList urls;
    help.OpenUrl = [&](const QString& u) { urls << u; };
    help.show();
    QTest::mouseClick(help.GuideButton, Qt::LeftButton);
    EXPECT_EQ(urls.size(), 1);
    help.grab().save(ShotDir() + "help.png");
}

// The small windows are dragged by any point of their background; the information window
// keeps its top strip.
TEST(SmallWindows, DraggedByTheirWholeBackground) {
    TForm_wait wait(BinDir(), nullptr);
    TForm_sub_wait subWait(BinDir(), nullptr);
    TForm_saveof save(BinDir(), nullptr);
    TForm_about about(BinDir(), nullptr);
    TForm_help help(BinDir(), nullptr);
    TForm_INFO info(BinDir(), nullptr);
    const struct {
        SkinDialog* dialog;
        bool movesFromBelowTheStrip;
    } cases[] = {{&wait, true},  {&subWait, true}, {&save, true},
                 {&about, true}, {&help, true},    {&info, false}};
    // Each window is pressed 6 pixels in from its bottom-left corner and sent a move of (25, 15)
    // with the left button held, then released. Only a window that drags from its whole background
    // changes position.
    for (const auto& c : cases) {
        SkinDialog& d = *c.dialog;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QPoint before = d.pos();
        const QPoint at(6, d.height() - 6);
        QTest::mousePress(&d, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(25, 15)),
                         d.mapToGlobal(QPointF(at + QPoint(25, 15))), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&d, &move);
        QTest::mouseRelease(&d, Qt::LeftButton, {}, at);
        EXPECT_EQ(d.pos() != before, c.movesFromBelowTheStrip) << d.objectName().toStdString();
        d.hide();
    }
}

// Enter and Esc in the small windows: the save dialog saves and cancels, the information
// window, about and help close, and the wait windows ignore Esc (the work closes them).
TEST(SmallWindows, EnterAndEscape) {
    // Return in the name field saves and Escape cancels, the same codes as the buttons.
    TForm_saveof save(BinDir(), nullptr);
    save.Edit1->setText("name");
    EXPECT_EQ(ExecAndAct(save, [&] { QTest::keyClick(save.Edit1, Qt::Key_Return); }),
              TForm_saveof::kSaved);
    EXPECT_EQ(ExecAndAct(save, [&] { QTest::keyClick(save.Edit1, Qt::Key_Escape); }),
              TForm_saveof::kCancelled);
    TForm_about about(BinDir(), nullptr);
    TForm_help help(BinDir(), nullptr);
    // About and help must close on both Return and Escape. If a key leaves one open, the action
    // rejects it, so exec still returns and the check fails instead of hanging.
    for (SkinDialog* d : {static_cast<SkinDialog*>(&about), static_cast<SkinDialog*>(&help)}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            bool closed = false;
            ExecAndAct(*d, [&] {
                QTest::keyClick(d, key);
                closed = !d->isVisible();
                if (!closed)
                    d->reject();
            });
            EXPECT_TRUE(closed) << d->objectName().toStdString() << " " << key;
        }
    }
    // The sub-wait window stays up after Escape. The action hides it itself, which is what ends
    // exec.
    TForm_sub_wait subWait(BinDir(), nullptr);
    bool stillShown = false;
    ExecAndAct(subWait, [&] {
        QTest::keyClick(&subWait, Qt::Key_Escape);
        stillShown = subWait.isVisible();
        subWait.hide();
    });
    EXPECT_TRUE(stillShown);
}
