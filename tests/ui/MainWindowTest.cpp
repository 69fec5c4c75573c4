// The bare main window, the splash and the program's single-instance start.
#include "app/Startup.h"
#include "core/IniFile.h"
#include "core/SingleInstance.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfScrollBar.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TLOGO_FLASH.h"
#include "ui/dvd/DvdSourceUi.h"
#include "ui/editing/TForm_merge.h"
#include "ui/extras/TForm_Network.h"
#include "ui/list/TaskListView.h"
#include "ui/profiles/PickerPanel.h"
#include "ui/profiles/ProfileBar.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quavix;

namespace {

// Ends in a slash so callers can append a file name directly, as in BinDir() + "quavix".
QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

// Keeps a look at what a person would see, for reviews of the artwork.
void SaveShot(QWidget& w, const QString& name) {
    // Pictures collect in a screenshots folder under the fixtures directory; mkpath creates any
    // missing parents and also succeeds when the folder already exists.
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

// Each test builds its window from an AppState that RunStartup has filled, using a scratch
// documents folder. The positional options are an empty string, that folder, the binary folder and
// a processor count of 2.
struct MainWindowFixture {
    app::AppState state;
    QString outputDir;
    MainWindowFixture() {
        const QString docs = QString::fromStdString(fixtures::ScratchDir("mainwindow"));
        outputDir = app::RunStartup(state, {QString(), docs, BinDir(), 2}).outputDir;
    }
};

} // namespace

// The window is frameless, so its shape, size and caption come from the window itself.
TEST(MainWindow, FramelessRoundedAndCaptioned) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    SaveShot(w, "main_window.png");
    EXPECT_EQ(w.windowTitle(), "Quavix");
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.size(), QSize(1000, 640)); // the background picture's size
    // The mask trims only the corners: (0,0) and the bottom-right pixel fall outside it, while
    // (6,6) and the middles of the top and left edges fall inside.
    const QRegion mask = w.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(w.width() - 1, w.height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(6, 6)));
    EXPECT_TRUE(mask.contains(QPoint(w.width() / 2, 0)));
    EXPECT_TRUE(mask.contains(QPoint(0, w.height() / 2)));
    EXPECT_EQ(w.GlyfButton6->toolTip(), "最小化");
    EXPECT_EQ(w.zvxsys_max->toolTip(), "閉じる");
    EXPECT_EQ(w.zvxsys_max->size(), QSize(28, 28)); // one frame of its strip
    // With nothing changed, the output folder field shows the work folder's OutputVideo subfolder.
    EXPECT_EQ(w.Edit1->text(), f.state.Paths.WorkDir + "OutputVideo/");
    // With an empty task list the logo picture fills the list area; adding tasks hides it (see
    // TasksInTheListAndTheClearButton).
    EXPECT_TRUE(w.LOGO_IMAGE->isVisible());
    EXPECT_FALSE(w.LOGO_IMAGE->pixmap().isNull());
}

// Every control lies inside the window, the opened picker with its last tab too, and the
// profile bar (its full 622-pixel slice) covers no other control of the tool strip.
TEST(MainWindow, ControlsAndTheOpenPickerFitTheWindow) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.FORMAT_BUTTON, Qt::LeftButton);
    ASSERT_TRUE(w.PRO_MENU->isVisible());
    // The picker's right edge is 55 + 940 = 995 and its bottom 152 + 306 = 458, both inside the
    // 1000x640 window.
    EXPECT_EQ(w.PRO_MENU->geometry(), QRect(55, 152, 940, 306));
    // Only direct, visible children are checked, so hidden controls such as the cancel button and
    // widgets nested inside other controls are skipped.
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            EXPECT_TRUE(w.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    // The bar is compared only with its two neighbours on the tool strip. Any other overlap is
    // left to ToolButtonsHaveTheirOwnVisiblePlaces.
    EXPECT_EQ(w.profile_bar->size(), QSize(622, 21));
    for (QWidget* neighbour :
         {static_cast<QWidget*>(w.Join_check), static_cast<QWidget*>(w.Set_button)})
        EXPECT_FALSE(w.profile_bar->geometry().intersects(neighbour->geometry()))
            << neighbour->objectName().toStdString();
    SaveShot(w, "main_window_picker.png");
}

// The controls of the title bar and the tool strip each have a place of their own: none
// overlaps another, and a click on a control's middle reaches that control, which for the
// upload and merge-list buttons opens their windows.
TEST(MainWindow, ToolButtonsHaveTheirOwnVisiblePlaces) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The DVD buttons come from the window's DvdSourceUi. geometry() is in parent coordinates, so
    // comparing it with w.rect() and using childAt assumes each listed control sits directly on
    // the main window.
    ui::DvdSourceUi& dvd = w.Dvd();
    const QList<QWidget*> controls{
        w.ADD_VIDEO,    w.GlyfButton9, w.videofile_button, dvd.ADD_DVD,    dvd.select_Button,
        w.Ftp_upload,   w.GlyfButton8, w.GlyfButton4,      w.GlyfButton3,  w.GlyfButton2,
        w.GlyfButton1,  w.GlyfButton6, w.zvxsys_max,       w.Clear_button, w.Join_check,
        w.merge_button, w.profile_bar, w.Set_button};
    // j starts at i + 1, so each pair is tested once: 18 controls give 18 * 17 / 2 = 153 overlap
    // checks.
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* c = controls[i];
        const std::string name = c->objectName().toStdString();
        EXPECT_TRUE(c->isVisible()) << name;
        EXPECT_TRUE(w.rect().contains(c->geometry())) << name;
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(c->geometry().intersects(controls[j]->geometry()))
                << name << " and " << controls[j]->objectName().toStdString();
        // childAt returns the deepest widget under the point, so a control made of sub-widgets
        // passes when the hit is one of its descendants.
        QWidget* hit = w.childAt(c->geometry().center());
        EXPECT_TRUE(hit == c || c->isAncestorOf(hit)) << name;
    }
    // The upload button sits among the title-bar icons, as large as they are.
    EXPECT_EQ(w.Ftp_upload->size(), w.GlyfButton8->size());
    EXPECT_EQ(w.Ftp_upload->y(), w.GlyfButton8->y());
    EXPECT_FALSE(w.Ftp_upload->toolTip().isEmpty());
    EXPECT_FALSE(w.merge_button->toolTip().isEmpty());

    // Clicks where a person sees them open the windows behind them.
    auto clickOpens = [&w](QWidget* button, QDialog* window) {
        bool opened = false;
        QTimer::singleShot(300, &w, [&] {
            opened = window->isVisible();
            window->reject();
        });
        const QPoint at = button->geometry().center();
        QWidget* hit = w.childAt(at);
        if (!hit)
            return false;
        // The click goes to whatever widget lies under the button's middle, with the point mapped
        // into that widget's coordinates. This tests what a person would actually hit, not the
        // button object itself.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&w, at));
        return opened;
    };
    EXPECT_TRUE(clickOpens(w.Ftp_upload, w.Form_Network));
    EXPECT_TRUE(clickOpens(w.merge_button, w.Form_merge));
}

// A drag with the left button on the background moves the window by the pointer's offset. A drag
// with the right button leaves it in place.
TEST(MainWindow, DraggedByItsBackgroundButNotWithTheRightButton) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.move(100, 100);
    const QPoint start = w.pos();
    // (300, 30) is on the top strip of the background, away from the listed controls.
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(300, 30));
    QTest::mouseMove(&w, QPoint(340, 50));
    QTest::mouseRelease(&w, Qt::RightButton, {}, QPoint(340, 50));
    EXPECT_EQ(w.pos(), start);

    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(300, 30));
    // The move is built by hand so that it carries Qt::LeftButton as a held button and a global
    // position. Moving from (300, 30) to (340, 50) should shift the window by (40, 20).
    QMouseEvent move(QEvent::MouseMove, QPointF(340, 50), w.mapToGlobal(QPointF(340, 50)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(340, 50));
    EXPECT_EQ(w.pos(), start + QPoint(40, 20));
}

TEST(MainWindow, CloseButtonClosesAndMarksTheStop) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // (10, 10) lies inside the 28x28 close button. Closing sets the shared stop flag as well as
    // hiding the window.
    QTest::mouseClick(w.zvxsys_max, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(f.state.StopRequested);
    EXPECT_FALSE(w.isVisible());
}

TEST(Splash, ShowsOurPictureFadesAndAnswersClicks) {
    // The picture is loaded from a file in the binary folder. Its corner pixel must be fully
    // transparent and its centre (210, 80) fully opaque.
    ui::TLOGO_FLASH splash(BinDir() + "RJL.dll");
    ASSERT_FALSE(splash.Picture().isNull());
    EXPECT_EQ(splash.Picture().size(), QSize(420, 160));
    EXPECT_TRUE(splash.Picture().hasAlphaChannel());
    EXPECT_EQ(qAlpha(splash.Picture().pixel(0, 0)), 0); // rounded, see-through corner
    EXPECT_EQ(qAlpha(splash.Picture().pixel(210, 80)), 255);
    EXPECT_EQ(splash.size(), QSize(420, 160));

    splash.show();
    // Waiting for three draws puts the fader part-way into the fade-in, where the drawn opacity is
    // still below 255.
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.Fader().DrawCount() >= 3; }, 2000));
    EXPECT_LT(splash.Fader().DrawnOpacity(), 255);
    QTest::mouseClick(&splash, Qt::LeftButton); // fading in: straight to the hold
    EXPECT_TRUE(splash.Fader().HoldTimerOn());
    EXPECT_EQ(splash.Fader().DrawnOpacity(), 255);
    SaveShot(splash, "splash.png");
    QTest::mouseClick(&splash, Qt::LeftButton); // holding: fade out at once
    EXPECT_TRUE(splash.Fader().FadingOut());
    // After the fade-out the splash closes itself as accepted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.result() == QDialog::Accepted; }, 3000));
    EXPECT_FALSE(splash.isVisible());
}

TEST(GlyfButton, StripFramesHoverAndClick) {
    // The strip holds four 100-pixel frames, chosen by colours[x / 100]. Frame 0 is shown at rest,
    // frame 1 for hover, frame 2 while pressed and frame 3 when disabled.
    QImage strip(400, 30, QImage::Format_ARGB32);
    const QRgb colours[4] = {qRgb(10, 20, 30), qRgb(110, 120, 130), qRgb(200, 0, 0),
                             qRgb(90, 90, 90)};
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 30; ++y)
            strip.setPixel(x, y, colours[x / 100]);
    QWidget parent;
    ui::TGlyfButton b(&parent);
    b.SetPicture(strip);
    // The button sizes itself to one frame of the strip, 400 / 4 = 100 by 30.
    EXPECT_EQ(b.size(), QSize(100, 30));
    EXPECT_TRUE(b.Ani);
    EXPECT_EQ(b.grab().toImage().pixel(50, 15), colours[0]);
    // Halfway through the fade each channel moves by (b - a) * 128 / 256.
    EXPECT_EQ(b.BlendedFrame(128).pixel(0, 0), qRgb(60, 70, 80));
    // With animation off, press and release switch frames at once instead of blending over time.
    b.Ani = false;
    parent.show();
    QSignalSpy clicks(&b, &ui::TGlyfButton::clicked);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.ShownFrame(), 2);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.ShownFrame(), 1);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 150 lies beyond the 100-pixel button, so the release emits no clicked signal.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 5)); // released outside
    EXPECT_EQ(clicks.count(), 1);
    b.setEnabled(false);
    EXPECT_EQ(b.grab().toImage().pixel(50, 15), colours[3]);
}

TEST(Program, ASecondStartLeavesOneInstance) {
    const QString home = QString::fromStdString(fixtures::ScratchDir("program_home"));
    const QString runtime = home + "/run";
    QDir().mkpath(runtime);
    // Owner-only access on the runtime folder matches what the XDG rules require of
    // XDG_RUNTIME_DIR. HOME and the documents folder point into scratch space, and the offscreen
    // platform needs no display.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_DOCUMENTS_DIR", home + "/Documents");
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(BinDir() + "quavix", {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy is ready once its socket exists (where a deep folder puts it).
    const QString socket = core::SingleInstance(QStringLiteral("Tarnwick"), runtime).SocketPath();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(BinDir() + "quavix", {});
    // The second copy must end on its own with exit code 0 while the first keeps running.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // "FirstRun" ignores the running copy and ends at once without creating folders.
    QProcessEnvironment fresh = env;
    // A separate home keeps this run from seeing the folders that the first copy created.
    const QString otherHome = home + "/other";
    QDir().mkpath(otherHome);
    fresh.insert("HOME", otherHome);
    fresh.insert("XDG_DOCUMENTS_DIR", otherHome + "/Documents");
    QProcess firstRun;
    firstRun.setProcessEnvironment(fresh);
    firstRun.start(BinDir() + "quavix", {"FirstRun"});
    ASSERT_TRUE(firstRun.waitForFinished(10000));
    EXPECT_EQ(firstRun.exitCode(), 0);
    EXPECT_FALSE(QDir(otherHome + "/Documents/Orvane Soft").exists());

    // The first copy's startup created the output folder under its own documents folder.
    EXPECT_TRUE(QDir(home + "/Documents/Orvane Soft/Quavix/OutputVideo").exists());
    first.kill();
    first.waitForFinished();
}

TEST(MainWindow, MenusHintsAndControls) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    const QStringList info = [&] {
        QStringList t;
        for (QAction* a : w.PopupMenu_info->actions())
            t << a->text();
        return t;
    }();
    // The first two entries of the info menu are not checked. mid(2) compares the remaining five
    // captions in order.
    ASSERT_EQ(info.size(), 7);
    EXPECT_EQ(info.mid(2), (QStringList{"再生", "電子メールサポート", "Twitterサポート",
                                        "アップデートログをチェック", "アバウト"}));
    EXPECT_EQ(w.PopupMenu2->actions()[0]->text(), "ダウンロードリスト");
    EXPECT_EQ(w.PopupMenu2->actions()[2]->text(), "ファイル保存先を開く");
    const QList<QAction*> list = w.PaintBox1->PopupMenu_list->actions();
    ASSERT_EQ(list.size(), 15);
    // Only the listed indices are compared; entries 1, 4, 9 and 12 are counted but their text is
    // not checked.
    const std::pair<int, const char*> captions[] = {{0, "プレビュー"},
                                                    {2, "削除"},
                                                    {3, "クリア"},
                                                    {5, "リネーム"},
                                                    {6, "編集"},
                                                    {7, "すべてアクティブ化"},
                                                    {8, "すべて非アクティブ化"},
                                                    {10, "ファイル保存先を開く"},
                                                    {11, "ソースファイル情報"},
                                                    {13, "URLの追加"},
                                                    {14, "ソースページへ"}};
    for (const auto& [index, caption] : captions)
        EXPECT_EQ(list[index]->text(), QString::fromUtf8(caption)) << index;
    const std::pair<ui::TGlyfButton*, const char*> hints[] = {
        {w.GlyfButton8, "Chimeforge"}, {w.GlyfButton4, "アップデートの確認"},
        {w.GlyfButton3, "オプション"}, {w.GlyfButton2, "ヘルプセンター"},
        {w.GlyfButton1, "メニュー"},   {w.GlyfButton6, "最小化"},
        {w.zvxsys_max, "閉じる"}};
    for (const auto& [button, hint] : hints)
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
    // The window's idle state: no tasks, so nothing to run, no cancel button and no conversion in
    // progress.
    EXPECT_FALSE(w.run_button->isEnabled());
    EXPECT_TRUE(w.cancel_button->isHidden());
    EXPECT_FALSE(w.IsConverting());
    EXPECT_EQ(w.PaintBox1->size(), QSize(728, 470));
    EXPECT_TRUE(w.OpenDestinationFolder1->isChecked());
    EXPECT_TRUE(w.Label1->text().startsWith("フォーマット: "));
}

TEST(MainWindow, FirstShowingAdvancesTheUpdateSchedule) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    // The spy is attached before show() so that the signal from the first showing is recorded.
    QSignalSpy check(&w, &ui::TDvdVideoConverter::updateCheckRequested);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(f.state.FirstShow);
    core::IniFile ini(f.state.Paths.WorkDir + "Se001.ini");
    // The date is stored in yyyy-MM-dd form under Setup/Date in Se001.ini in the work folder.
    EXPECT_EQ(ini.ReadString("Setup", "Date", ""), QDate::currentDate().toString("yyyy-MM-dd"));
    // A fresh folder counts its first day and checks (every day is the default interval).
    EXPECT_EQ(check.count(), 1);
    // Showing the window again does not emit a second check; the request belongs only to the first
    // showing.
    w.hide();
    w.show();
    EXPECT_EQ(check.count(), 1);
}

TEST(MainWindow, TasksInTheListAndTheClearButton) {
    MainWindowFixture f;
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    for (int i = 0; i < 6; ++i) {
        auto t = std::make_unique<core::TDVDItem>();
        t->outname = QStringLiteral("夏休みの思い出_%1_Output_%2").arg(i).arg(i + 1);
        t->EXT = ".mp4";
        t->S_EXT = "MOV";
        t->Size_s = "120 MB";
        t->Size_t = "48 MB";
        t->length = "00:03:12";
        t->EndTime = 192000000;
        t->Width = -1;
        t->S_WIDTH = 1920;
        t->S_HEIGHT = 1080;
        t->Title.Video.Width = 1920;
        t->Title.Video.Height = 1080;
        t->Audio_list = {"Japanese aac, 48000 Hz, stereo,1"};
        t->Subtitle_list = {"なし", "サブタイトルの追加"};
        t->ico = QImage(130, 99, QImage::Format_RGB32);
        t->ico.fill(QColor::fromHsv(40 * i, 120, 200));
        t->Progress = i == 1 ? 64 : 0;
        t->_converter = "3";
        t->TimeString = i == 1 ? "残り時間: 00:01:10" : "";
        t->Clip = i == 2;
        // Add takes ownership of each task and is given the window. Row 1 shows progress with a
        // remaining time and row 2 is marked as a clip.
        f.state.Tasks.Add(std::move(t), w);
    }
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.LOGO_IMAGE->isVisible());
    EXPECT_TRUE(w.run_button->isEnabled());
    EXPECT_TRUE(w.Clear_button->isEnabled());
    EXPECT_EQ(w.GlyfScrollBar1->MaxHeight(), 634);
    SaveShot(w, "main_window_tasks.png");
    // -120 is one notch of a mouse wheel in Qt's units, and one notch moves the list's scroll
    // position from 0 to 30.
    w.ListWheel(-120);
    EXPECT_EQ(w.GlyfScrollBar1->Position(), 30);
    // Clearing empties the shared task list and returns the window to its idle look: the logo is
    // shown and the run button is disabled.
    QTest::mouseClick(w.Clear_button, Qt::LeftButton);
    EXPECT_TRUE(f.state.Tasks.IsEmpty());
    EXPECT_TRUE(w.LOGO_IMAGE->isVisible());
    EXPECT_FALSE(w.run_button->isEnabled());
}
