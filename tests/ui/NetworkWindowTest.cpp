// The network window against a real FTP server on loopback, the update check from the main
// window against a real HTTP server, and the automatic upload after a real conversion.
#include "app/Startup.h"
#include "conversion/SystemActionsFake.h"
#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "extras/ExtrasTestSupport.h"
#include "extras/LoopbackServer.h"
#include "extras/StoredPassword.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/core/TForm_option.h"
#include "ui/dialogs/TForm28.h"
#include "ui/dialogs/TForm_end_tip_hd.h"
#include "ui/extras/TForm_Network.h"
#include "ui/extras/UpdateController.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace quavix;
using testsupport::LoopbackServer;
using testsupport::Sha256Of;
using testsupport::WritePattern;

namespace {

// Returns the build's binary folder with a trailing slash, so callers can append file names to it
// directly. Both window constructors and core::AppPaths take it as the application directory.
QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

// Grabs the widget into the fixtures folder's screenshots subfolder. mkpath also succeeds when the
// folder already exists, so repeated calls in one run keep working.
void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

// A working folder with its settings, and the messages and questions of the window.
struct NetworkFixture {
    // dir is this test's scratch root. In the upload tests remote is the FTP server's root and
    // local holds the files to upload, so the source files and the uploaded copies never share a
    // folder.
    QString dir, remote, local;
    core::AppPaths paths;
    // Script fills these with every MessageBox text and every Question text, in the order the
    // window raised them. The tests compare the lists whole.
    QStringList messages, questions;
    // Answers are handed to questions in order. Once the list is used up, each further question is
    // answered false.
    QList<bool> answers;

    // The "netwin_" prefix keeps these scratch folders apart from those of other fixtures. The
    // work dir is prepared under docs before AppPaths is built from it.
    explicit NetworkFixture(const std::string& name) {
        dir = QString::fromStdString(fixtures::ScratchDir("netwin_" + name));
        remote = dir + "/remote";
        local = dir + "/local";
        QDir().mkpath(remote);
        QDir().mkpath(local);
        paths = {core::PrepareWorkDir(dir + "/docs"), BinDir()};
    }
    // Swaps the window's message box and question callbacks for recorders, so no modal box can
    // block the test. It must be called before any action that may show a message.
    void Script(ui::TForm_Network& w) {
        w.MessageBox = [this](const QString& text, const QString&) { messages << text; };
        w.Question = [this](const QString& text, const QString&) {
            questions << text;
            // takeFirst consumes the answer. With answers {false}, the first question is refused,
            // and every later one also gets false from the empty list.
            return answers.isEmpty() ? false : answers.takeFirst();
        };
    }
    // Points the window at the loopback server with port, user "user", password "secret" and TLS
    // unticked. A test can still overwrite the password afterwards to force a failed login.
    void Account(ui::TForm_Network& w, const LoopbackServer& server) {
        w.LabeledEdit1.Edit->setText("127.0.0.1");
        w.LabeledEdit2.Edit->setText(server.PortText());
        w.LabeledEdit3.Edit->setText("user");
        w.LabeledEdit4.Edit->setText("secret");
        w.TlsCheck->setChecked(false);
    }
};

// Runs `act` once the modal window shows, then waits for exec to return.
template <typename Act> void ExecAndAct(QDialog& d, Act act) {
    // The single shot fires once exec has entered its event loop. It then waits up to two seconds
    // for the dialog to show before running act. The captured references stay valid because
    // d.exec() blocks until the dialog closes.
    QTimer::singleShot(0, &d, [&] {
        QTest::qWaitFor([&] { return d.isVisible(); }, 2000);
        act();
    });
    // Returns only when act, or an event it triggers, closes the dialog.
    d.exec();
}

} // namespace

TEST(NetworkWindow, LabelsFiltersAndStoredSettings) {
    NetworkFixture f("settings");
    ui::TForm_Network w(f.paths, 2, nullptr);
    EXPECT_EQ(w.LabeledEdit1.EditLabel->text(), "ホスト名  ");
    EXPECT_EQ(w.LabeledEdit2.EditLabel->text(), "ポート  ");
    EXPECT_EQ(w.LabeledEdit3.EditLabel->text(), "ユーザー名  ");
    EXPECT_EQ(w.LabeledEdit4.EditLabel->text(), "パスワード  ");
    // With no stored settings the port field starts at 21, the usual FTP port.
    EXPECT_EQ(w.LabeledEdit2.text(), "21");
    EXPECT_EQ(w.LabeledEdit4.Edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w.Edit1->isReadOnly());
    EXPECT_EQ(w.CheckBox1->text(), "Automatically upload after conversion progress completed.");
    EXPECT_EQ(w.DeleteFile1->text(), "Delete File");
    EXPECT_EQ(
        w.Memo1->toPlainText(),
        "注意:\nアカウントを確認し、アップロードしたいターゲットフォルダを選択するためにあなたの"
        "FTP情報を入力してください。完了していたら、再び検証する必要がありません。\n"
        "パスワードは難読化して保存されます。暗号化ではありません。");
    EXPECT_TRUE(w.Memo1->isReadOnly());
    // The dialog carries 13 name filters, and index 11 is the all-supported-video entry. The combo
    // check below shows that this entry is the one preselected.
    const auto dialog = w.MakeOpenDialog();
    ASSERT_EQ(dialog->nameFilters().size(), 13);
    EXPECT_TRUE(dialog->nameFilters()[11].contains("*.dat *.DAT *.wtv *.WTV *.ogm"));
    EXPECT_TRUE(dialog->nameFilters()[0].startsWith("AVI *.avi;*.avm;*.avs ("));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 13);
    EXPECT_EQ(types->currentIndex(), 11);
    EXPECT_TRUE(types->currentText().startsWith("All Supported Video Files"))
        << types->currentText().toStdString();
    dialog->hide();

    // The three passwords are an empty one, an ASCII one and a multibyte one. Each is saved
    // through OK and read back by a fresh window, so the scrambled form must round-trip exactly.
    const QStringList passwords{"", "1234567", "ひみつのパスワード123"};
    for (const QString& password : passwords) {
        w.LabeledEdit1.Edit->setText("ftp.example.test");
        w.LabeledEdit2.Edit->setText("2121");
        w.LabeledEdit3.Edit->setText("名前");
        w.LabeledEdit4.Edit->setText(password);
        w.Edit1->setText("/videos/new");
        w.CheckBox1->setChecked(true);
        w.OK_buttonClick();
        core::IniFile ini(f.paths.WorkDir + "Se001.ini");
        const QString stored = ini.ReadString("Setup", "Ftppassword", "?");
        EXPECT_EQ(stored, extras::ScramblePassword(password));
        // The stored form is one character longer than the password. For an empty password that is
        // the single character "P", so an empty password stays distinct from a missing key, which
        // reads as "?".
        EXPECT_EQ(stored.size(), password.size() + 1);
        if (password.isEmpty())
            EXPECT_EQ(stored, "P");
        EXPECT_EQ(ini.ReadString("Setup", "FtpHostname", ""), "ftp.example.test");
        EXPECT_EQ(ini.ReadString("Setup", "FtpPort", ""), "2121");
        EXPECT_EQ(ini.ReadString("Setup", "Ftpusername", ""), "名前");
        EXPECT_EQ(ini.ReadString("Setup", "FtpDir", ""), "/videos/new");
        EXPECT_EQ(ini.ReadString("Setup", "AutoFtp", ""), "1");
        // 0x0077 masks the group and other read, write and execute bits of QFile::Permissions. All
        // of them must be clear right after OK writes the file.
        EXPECT_EQ(QFile::permissions(f.paths.WorkDir + "Se001.ini") & 0x0077, 0)
            << "group or others may read the settings";
        // Later writes of other settings keep the file private.
        core::IniFile(f.paths.WorkDir + "Se001.ini").WriteString("Setup", "Sound", "0");
        EXPECT_EQ(QFile::permissions(f.paths.WorkDir + "Se001.ini") & 0x0077, 0)
            << "a later write opened the settings to others";
        // A second window reads the same Se001.ini. This proves that the password, the remote
        // folder and the auto-upload tick survive a restart.
        ui::TForm_Network again(f.paths, 2, nullptr);
        EXPECT_EQ(again.LabeledEdit4.text(), password);
        EXPECT_EQ(again.Edit1->text(), "/videos/new");
        EXPECT_TRUE(again.CheckBox1->isChecked());
    }
}

TEST(NetworkWindow, ConnectsBrowsesAndUploadsWithProgress) {
    NetworkFixture f("upload");
    QDir().mkpath(f.remote + "/clips");
    QDir().mkpath(f.remote + "/アーカイブ");
    // The remote tree mixes plain, spaced, quoted and non-ASCII names, so the listing parser is
    // tested on each kind.
    WritePattern(f.remote + "/clips/old clip.mp4", 1234, 2);
    QDir().mkpath(f.remote + "/clips/2023 冬");
    WritePattern(f.remote + "/clips/interview \"part 1\".mov", 52431, 2);
    // 6 << 20 is 6 MiB. The progress watcher below must catch the bar mid-upload at over 200
    // pixels wide, so the file has to be large enough for that.
    const QString big = WritePattern(f.local + "/夏の旅行 2024.mp4", 6 << 20, 1);
    const QString small = WritePattern(f.local + "/small.mkv", 1000, 3);
    LoopbackServer server("ftp_server.py",
                          {"--root", f.remote, "--read-limit", QString::number(3 << 20)});
    ASSERT_GT(server.Port(), 0);
    ui::TForm_Network w(f.paths, 2, nullptr);
    f.Script(w);
    f.Account(w, server);
    // The wrong password makes the first Button3Click fail with the connection message and leaves
    // Button4 disabled. The second attempt, with "secret", succeeds and lists the root.
    w.LabeledEdit4.Edit->setText("wrong");
    int beeps = 0;
    w.Beep = [&] { ++beeps; };
    bool shot = false;
    int widest = 0;
    QStringList progressTexts;
    ExecAndAct(w, [&] {
        w.Button3Click();
        EXPECT_EQ(f.messages, QStringList{"FTPサービスの接続が失敗しました。"});
        EXPECT_FALSE(w.Button4->isEnabled());
        w.LabeledEdit4.Edit->setText("secret");
        w.Button3Click();
        // Folders are listed as "<name>" and sort ahead of files, which read "name size: bytes".
        // At the root, only the two folders appear.
        ASSERT_EQ(w.ListBox1->count(), 2);
        EXPECT_EQ(w.ListBox1->item(0)->text().front(), '<');
        EXPECT_EQ(w.Edit1->text(), "/");
        w.ListBox1DblClick("<clips>");
        EXPECT_EQ(w.Edit1->text(), "/clips");
        ASSERT_EQ(w.ListBox1->count(), 3);
        EXPECT_EQ(w.ListBox1->item(0)->text(), "<2023 冬>");
        EXPECT_TRUE(w.ListBox1->findItems("old clip.mp4 size: 1234", Qt::MatchExactly).size());
        EXPECT_TRUE(
            w.ListBox1->findItems("interview \"part 1\".mov size: 52431", Qt::MatchExactly).size());
        // Double-clicking a folder that does not exist calls the Beep hook once and leaves the
        // current path at /clips.
        w.ListBox1DblClick("<gone>");
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(w.Edit1->text(), "/clips");
        // big is added twice but only two rows appear, so the list drops a path it already holds.
        w.AddFiles({big, small, big});
        EXPECT_EQ(w.ListBox2->count(), 2);
        // The click on GlyfButton4 returns only after the uploads finish, so this 50 ms timer
        // samples the bar width and the label text while they run. The first sample wider than 200
        // pixels is where the buttons, the first file's Uploading status and the screenshot are
        // checked.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            widest = std::max(widest, w.Image3->width());
            if (w.Label1->isVisible() && !w.Label1->text().isEmpty())
                progressTexts << w.Label1->text();
            if (!shot && w.Image3->width() > 200) {
                shot = true;
                EXPECT_FALSE(w.GlyfButton4->isEnabled());
                EXPECT_TRUE(w.GlyfButton2->isEnabled());
                EXPECT_EQ(w.UploadList().Status[0], extras::UploadStatus::Uploading);
                SaveShot(w, "network_window.png");
            }
        });
        watch.start(50);
        QTest::mouseClick(w.GlyfButton4, Qt::LeftButton);
        watch.stop();
        // Nothing is busy any more, so this closes the window without a question, as the empty
        // questions list below confirms.
        w.GlyfButton2Click();
    });
    EXPECT_TRUE(f.questions.isEmpty()) << f.questions.join(" | ").toStdString();
    EXPECT_TRUE(shot);
    EXPECT_GT(widest, 200);
    EXPECT_LE(widest, 884);
    ASSERT_FALSE(progressTexts.isEmpty());
    // A progress text starts with a fixed prefix and ends with a fixed percent suffix, with the
    // number between them.
    EXPECT_TRUE(progressTexts.first().startsWith("アップロード... "));
    EXPECT_TRUE(progressTexts.first().endsWith(" % 完成しました。"));
    EXPECT_EQ(f.messages.value(f.messages.size() - 1),
              "おめでとう、すべてのファイルが正常にアップロードされます!");
    EXPECT_EQ(Sha256Of(f.remote + "/clips/夏の旅行 2024.mp4"), Sha256Of(big));
    EXPECT_EQ(Sha256Of(f.remote + "/clips/small.mkv"), Sha256Of(small));
    EXPECT_FALSE(w.Ftp().Connected()); // closing ends the connection
    EXPECT_FALSE(w.isVisible());
}

TEST(NetworkWindow, ClosingDuringAnUploadAsksAndNoKeepsItRunning) {
    NetworkFixture f("close");
    const QString big = WritePattern(f.local + "/long.bin", 4 << 20, 5);
    LoopbackServer server("ftp_server.py",
                          {"--root", f.remote, "--read-limit", QString::number(2 << 20)});
    ASSERT_GT(server.Port(), 0);
    ui::TForm_Network w(f.paths, 2, nullptr);
    f.Script(w);
    f.Account(w, server);
    f.answers = {false};
    bool visibleAfterNo = false;
    ExecAndAct(w, [&] {
        w.AddFiles({big});
        // Fires 600 ms into the upload, inside GlyfButton4Click's run. The scripted "no" must
        // leave the window visible and UploadBusy still true at that moment.
        QTimer::singleShot(600, &w, [&] {
            QTest::mouseClick(w.GlyfButton2, Qt::LeftButton);
            visibleAfterNo = w.isVisible() && w.Logic().UploadBusy;
        });
        w.GlyfButton4Click();
        // By the time GlyfButton4Click returns, the refused close has let the upload run to Done.
        w.GlyfButton2Click(); // not busy any more: closes without asking
    });
    ASSERT_EQ(f.questions.size(), 1);
    EXPECT_EQ(f.questions[0], "アップロード中です。終了を確認しますか?");
    EXPECT_TRUE(visibleAfterNo);
    EXPECT_EQ(w.UploadList().Status[0], extras::UploadStatus::Done);
    EXPECT_EQ(Sha256Of(f.remote + "/long.bin"), Sha256Of(big));
}

TEST(NetworkWindow, ClosingDuringAnUploadWithYesStopsItAndMarksTheFileFailed) {
    NetworkFixture f("close_yes");
    const QString big = WritePattern(f.local + "/long.bin", 8 << 20, 5);
    LoopbackServer server("ftp_server.py",
                          {"--root", f.remote, "--read-limit", QString::number(2 << 20)});
    ASSERT_GT(server.Port(), 0);
    ui::TForm_Network w(f.paths, 2, nullptr);
    f.Script(w);
    f.Account(w, server);
    // This time the one question is answered yes, and the file is twice the size of the one in the
    // "no" test.
    f.answers = {true};
    ExecAndAct(w, [&] {
        w.AddFiles({big});
        QTimer::singleShot(600, &w, [&] { QTest::mouseClick(w.GlyfButton2, Qt::LeftButton); });
        w.GlyfButton4Click();
    });
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.questions, QStringList{"アップロード中です。終了を確認しますか?"});
    EXPECT_EQ(w.UploadList().Status[0], extras::UploadStatus::Failed);
    // The remote file is shorter than the 8 MiB source, so the transfer was cut off. The empty
    // messages list shows that no success box followed.
    EXPECT_LT(QFileInfo(f.remote + "/long.bin").size(), 8 << 20);
    EXPECT_TRUE(f.messages.isEmpty());
}

namespace {

// Runs the app start-up into a scratch documents folder. The brace list fills StartupOptions
// positionally, so its order must match that struct's member order.
struct MainFixture {
    app::AppState state;
    QString outputDir, docs;
    explicit MainFixture(const std::string& name) {
        docs = QString::fromStdString(fixtures::ScratchDir("netmain_" + name));
        outputDir = app::RunStartup(state, {QString(), docs, BinDir(), 2}).outputDir;
    }
    // Returns a new IniFile on the work dir's Se001.ini on each call.
    core::IniFile Ini() { return core::IniFile(state.Paths.WorkDir + "Se001.ini"); }
};

// Closes each tip and new-version window as it shows and notes what it said.
struct WindowCloser {
    QStringList tips, announcements;
    QTimer timer;
    // Every 20 ms, a visible tip is recorded by its title and closed with result 1. A visible
    // new-version window is recorded by its label text, captured first when shot is set, then
    // closed. The timer stops when the closer goes out of scope, so each loop pass gets a fresh
    // one.
    explicit WindowCloser(ui::TDvdVideoConverter& w, bool shot = false) {
        QObject::connect(&timer, &QTimer::timeout, [&w, this, shot] {
            if (w.Form_Tips->isVisible()) {
                tips << w.Form_Tips->windowTitle();
                w.Form_Tips->done(1);
            }
            if (w.Form28->isVisible()) {
                announcements << w.Form28->Label1->text();
                if (shot)
                    SaveShot(*w.Form28, "new_version_announced.png");
                w.Form28->done(1);
            }
        });
        timer.start(20);
    }
};

// True once the window's update check has stopped running, within 20 seconds.
bool WaitForCheck(ui::TDvdVideoConverter& w) {
    return QTest::qWaitFor([&] { return !w.Update->Check.Running(); }, 20000);
}

} // namespace

// The announcement arrives with its line feed: its line still shows whole in the label.
TEST(UpdateFromMainWindow, AnnouncementWithItsLineFeedShowsWhole) {
    ui::TForm28 window(BinDir(), nullptr);
    // The announcement text ends with a line feed, as it arrives from the server.
    window.Label1->setText(QStringLiteral("新しいバージョン 9.7 Quavix\n"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab(window.Label1->geometry()).toImage();
    // Ink: pixels far from the backdrop, which the label's right end shows on every row.
    int first = -1, last = -1;
    // For each row, the label's rightmost pixel is taken as the backdrop. A pixel whose grey level
    // differs from it by more than 60 counts as ink, and first and last keep the top and bottom
    // ink rows.
    for (int y = 0; y < shot.height(); ++y) {
        const int backdrop = qGray(shot.pixel(shot.width() - 1, y));
        for (int x = 0; x < shot.width() - 1; ++x)
            if (std::abs(qGray(shot.pixel(x, y)) - backdrop) > 60) {
                first = first < 0 ? y : first;
                last = y;
            }
    }
    ASSERT_GE(first, 0) << "no text seen";
    // Ink on the first or last row would mean the glyphs touch the label's edge. Requiring the ink
    // to span at least half the ascent rules out a line squeezed into a thin stripe.
    EXPECT_GT(first, 0) << "the line is cut at the top";
    EXPECT_LT(last, shot.height() - 1) << "the line is cut at the bottom";
    EXPECT_GE(last - first, QFontMetrics(window.Label1->font()).ascent() / 2);
    window.close();
}

TEST(UpdateFromMainWindow, TheButtonShowsTheAnnouncementOrTheLatestVersionTip) {
    MainFixture f("update_button");
    const QString root = QString::fromStdString(fixtures::ScratchDir("netmain_update_root"));
    LoopbackServer server("http_server.py", {root});
    ASSERT_GT(server.Port(), 0);
    const QString base = QString("http://127.0.0.1:%1/file/").arg(server.Port());
    // The first line of each file is the version and the rest is the announcement, which is
    // exactly what the label shows.
    fixtures::WriteFile((root + "/newer").toStdString(), "9.7\n新しいバージョン 9.7\n");
    fixtures::WriteFile((root + "/same").toStdString(), "9.6\nsame\n");
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Waits out any check that showing the window starts, so each click below begins a fresh one.
    ASSERT_TRUE(WaitForCheck(w));
    struct Case {
        QString address;
        QStringList tips, announcements;
    };
    const QList<Case> cases = {
        {base + "newer", {}, {"新しいバージョン 9.7\n"}},
        {base + "same", {"今は最新版です。"}, {}},
        {QString("http://127.0.0.1:%1/file/newer").arg(1), {"今は最新版です。"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        f.Ini().WriteString("Setup", "UpdateURL", c.address);
        // The screenshot is taken only in the case that expects an announcement.
        WindowCloser closer(w, c.tips.isEmpty());
        QTest::mouseClick(w.GlyfButton4, Qt::LeftButton);
        ASSERT_TRUE(WaitForCheck(w));
        // This wait is not asserted. If a case shows nothing, it simply times out and the lists
        // are compared as they are.
        QTest::qWaitFor([&] { return !closer.tips.isEmpty() || !closer.announcements.isEmpty(); },
                        3000);
        EXPECT_EQ(closer.tips, c.tips);
        EXPECT_EQ(closer.announcements, c.announcements);
    }
}

// Each pass writes an old Date and a Date_count of 5, so a start-up check is due; checks are off
// in the first pass and on in the second. Both passes must reset Date_count to 0, but only the
// "on" pass may fetch.
TEST(UpdateFromMainWindow, AStartUpCheckDueWithChecksOffAsksNobodyAndResetsTheCount) {
    MainFixture f("update_startup");
    const QString root = QString::fromStdString(fixtures::ScratchDir("netmain_startup_root"));
    LoopbackServer server("http_server.py", {root});
    ASSERT_GT(server.Port(), 0);
    fixtures::WriteFile((root + "/up").toStdString(), "9.9\nstart-up news\n");
    const QString address = QString("http://127.0.0.1:%1/file/up").arg(server.Port());
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        f.state.FirstShow = true;
        core::IniFile ini = f.Ini();
        ini.WriteString("Setup", "UpdateURL", address);
        ini.WriteString("Setup", "Updata", on ? "1" : "0");
        ini.WriteString("Setup", "Date", "2011-01-01");
        ini.WriteString("Setup", "Date_count", "5");
        ui::TDvdVideoConverter w(f.state, f.outputDir);
        EXPECT_EQ(w.Form_option->update_check->isChecked(), on);
        WindowCloser closer(w);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_TRUE(WaitForCheck(w));
        // With checks off, no announcement is expected, so the wait is kept to 300 ms.
        QTest::qWaitFor([&] { return !closer.announcements.isEmpty(); }, on ? 3000 : 300);
        EXPECT_EQ(f.Ini().ReadString("Setup", "Date_count", "?"), "0");
        QFile log(root + "/requests.log");
        // The server logs one line per request into a file that persists across both passes. The
        // "off" pass runs first, so it must see zero lines, and the "on" pass must see exactly
        // one.
        const int requests = log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
        EXPECT_EQ(requests, on ? 1 : 0);
        EXPECT_EQ(closer.announcements, on ? QStringList{"start-up news\n"} : QStringList{});
        EXPECT_TRUE(closer.tips.isEmpty());
    }
}

namespace {

std::string Clip(const std::string& name) {
    // A two-second 320x240 test pattern with a 440 Hz tone. The ultrafast x264 preset keeps the
    // later conversion short.
    return fixtures::Make(name, {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=2", "-f", "lavfi",
                                 "-i", "sine=f=440:r=44100:d=2", "-ac", "2", "-c:v", "libx264",
                                 "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

} // namespace

TEST(AutoUpload, FinishedOutputsAreUploadedAtTheEndOfTheBatch) {
    // SDL's dummy audio driver lets any playback run without a sound device.
    qputenv("SDL_AUDIODRIVER", "dummy");
    MainFixture f("auto_upload");
    const QString clip = QString::fromStdString(Clip("netwin_auto_320x240_2s.mp4"));
    ASSERT_FALSE(clip.isEmpty());
    const QString remote = f.docs + "/remote";
    QDir().mkpath(remote + "/uploads");
    LoopbackServer server("ftp_server.py", {"--root", remote});
    ASSERT_GT(server.Port(), 0);
    const QString out = f.docs + "/out/";
    QDir().mkpath(out);

    conversion::FakeSystemActions system;
    ui::TDvdVideoConverter w(f.state, f.outputDir, &system);
    w.Edit1->setText(out);
    ui::TForm_Network& net = *w.Form_Network;
    // This second fixture supplies only the scripted callbacks and the account for the main
    // window's own network form. Its scratch folders play no part here.
    NetworkFixture scripted("auto_upload_answers");
    scripted.Script(net);
    scripted.Account(net, server);
    net.Edit1->setText("/uploads");
    net.CheckBox1->setChecked(true);
    net.AddFiles({"/some/old/file.mp4"}); // the first batch starts with an empty list
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.AddFiles({clip}, conversion::ProbeSource::Drop);
    ASSERT_EQ(f.state.Tasks.Count(), 1);

    bool uploadWindowShown = false;
    QTimer closer;
    // Once the upload window is visible and has reported a message, it is closed. The finish
    // window and any tip are also dismissed, so the batch never waits on them.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (net.isVisible() && !scripted.messages.isEmpty()) {
            uploadWindowShown = true;
            net.GlyfButton2Click();
        }
        if (w.Form_end_tip_hd->isVisible())
            w.Form_end_tip_hd->done(1);
        if (w.Form_Tips->isVisible())
            w.Form_Tips->done(1);
    });
    closer.start(20);
    QTest::mouseClick(w.run_button, Qt::LeftButton);
    // Succeeds only when the conversion has stopped, the upload window has closed, and that window
    // was seen at least once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !w.TheRunner().Running() && !net.isVisible() && uploadWindowShown; }, 120000));
    closer.stop();
    // The stale path added before the run is gone, and the list holds only this batch's single
    // output.
    ASSERT_EQ(net.UploadList().Count(), 1);
    const QString output = net.UploadList().Paths[0];
    EXPECT_TRUE(output.startsWith(out));
    EXPECT_EQ(scripted.messages,
              QStringList{"おめでとう、すべてのファイルが正常にアップロードされます!"});
    const QString uploaded = remote + "/uploads/" + QFileInfo(output).fileName();
    ASSERT_TRUE(QFileInfo::exists(uploaded));
    EXPECT_GT(QFileInfo(uploaded).size(), 1000);
    // Matching hashes show the uploaded file is byte for byte the converted output.
    EXPECT_EQ(Sha256Of(uploaded), Sha256Of(output));
}

TEST(NetworkWindow, TheMainWindowsButtonOpensItWithAnEmptyList) {
    MainFixture f("ftp_button");
    ui::TDvdVideoConverter w(f.state, f.outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(WaitForCheck(w));
    ui::TForm_Network& net = *w.Form_Network;
    // A leftover row from earlier that opening the window must clear.
    net.AddFiles({"/a/left/over.mp4"});
    int rowsWhenShown = -1;
    bool centred = false;
    // Queued before the click, so it runs inside the modal loop the click starts. It records the
    // row count and how far the window sits from centre, then closes it through GlyfButton2.
    QTimer::singleShot(0, &net, [&] {
        QTest::qWaitFor([&] { return net.isVisible(); }, 2000);
        rowsWhenShown = net.ListBox2->count();
        const QPoint offset = net.geometry().center() - w.geometry().center();
        // Centred means the network window's centre lies within one pixel of the main window's
        // centre on each axis.
        centred = std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
        QTest::mouseClick(net.GlyfButton2, Qt::LeftButton);
    });
    QTest::mouseClick(w.Ftp_upload, Qt::LeftButton);
    EXPECT_EQ(rowsWhenShown, 0);
    EXPECT_EQ(net.UploadList().Count(), 0);
    EXPECT_TRUE(centred);
    EXPECT_FALSE(net.isVisible());
}
