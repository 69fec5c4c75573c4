// The main window as a new user drives it: user profiles saved and picked from page 0, the
// picker left without a choice, renaming rows, clearing the list, and the settings that hand
// a task to the external encoder.
#include "conversion/OpenDialogFilters.h"
#include "app/Startup.h"
#include "profiles/PickerModel.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/dialogs/TForm_saveof.h"
#include "ui/core/Translations.h"
#include "ui/list/TaskListView.h"
#include "ui/profiles/OutputSettingsDialog.h"
#include "ui/profiles/PickerPanel.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace quavix;

namespace {

QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

QString SmallClip(const std::string& name) {
    return QString::fromStdString(fixtures::Make(
        name, {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=1", "-f", "lavfi", "-i",
               "sine=f=440:r=44100:d=1", "-ac", "2", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"}));
}

void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

struct UseFixture {
    app::AppState state;
    QString outputDir;
    std::unique_ptr<ui::TDvdVideoConverter> w;
    explicit UseFixture(const std::string& name) {
        const QString docs = QString::fromStdString(fixtures::ScratchDir(name));
        app::StartupOptions options;
        options.documentsDir = docs;
        options.appDir = BinDir();
        options.processorCount = 2;
        outputDir = app::RunStartup(state, options).outputDir;
        w = std::make_unique<ui::TDvdVideoConverter>(state, outputDir);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void AddTwoClips() {
        w->AddFiles({SmallClip("use_a.mp4"), SmallClip("use_b.avi")},
                    conversion::ProbeSource::Drop);
        ASSERT_EQ(state.Tasks.Count(), 2);
        state.Tasks.SelectedIndex = 0;
    }
    void SaveUserProfile(const QString& name) {
        w->Form_Set->AskProfileName = [name](const QString&) { return name; };
        emit w->Form_Set->SAVE_BUTTON->clicked();
    }
    void CanvasPress(const QPoint& p) {
        QWidget* canvas = w->PRO_MENU->Menu_Canvas;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), canvas->mapToGlobal(QPointF(p)),
                         Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(canvas, &move);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, p);
    }
};

// Each save shows at once on page 0, newest first, and each tile applies its own profile.
TEST(MainWindowUse, SavedUserProfilesShowOnPageZeroAndApplyTheirOwnSettings) {
    UseFixture f("use_user_profiles");
    f.AddTwoClips();
    const int last = f.state.Profiles.LastCatalogueIndex;
    core::TDVDItem* task = f.state.Tasks[0];
    task->Width = 640;
    task->Height = 360;
    f.SaveUserProfile("小さい");
    const profiles::TSpriteEngine& page0 = f.w->PRO_MENU->Model().Pages[0].sprite;
    ASSERT_EQ(page0.Count(), 1);
    EXPECT_EQ(page0.At(0).Name, "小さい");
    EXPECT_EQ(page0.At(0).ProfileIndex, last + 1);

    task->Width = 1280;
    task->Height = 720;
    f.SaveUserProfile("大きい");
    ASSERT_EQ(page0.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const profiles::TFormat* p = f.state.Profiles.At(page0.At(i).ProfileIndex);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Name, page0.At(i).Name) << i; // the tile applies the profile it names
    }
    EXPECT_EQ(page0.At(0).Name, "大きい");

    // Page 0, the older tile: the tasks take its 640 x 360.
    QTest::mouseClick(f.w->FORMAT_BUTTON, Qt::LeftButton);
    ASSERT_TRUE(f.w->PRO_MENU->isVisible());
    f.CanvasPress(QPoint(33, 15)); // the first tab
    ASSERT_EQ(f.w->PRO_MENU->Model().CurrentPage, 0);
    SaveShot(*f.w, "picker_user_page.png");
    f.CanvasPress(page0.ShownRect(page0.At(1)).center());
    EXPECT_FALSE(f.w->PRO_MENU->isVisible());
    EXPECT_EQ(f.state.Profiles.CurrentIndex, last + 2);
    for (const auto& t : f.state.Tasks) {
        EXPECT_EQ(t->PROFILE, "小さい");
        EXPECT_EQ(t->Width, 640);
        EXPECT_EQ(t->Height, 360);
    }
}

// Esc and a press outside close the picker and change nothing; the profile in use is the
// marked one.
TEST(MainWindowUse, PickerClosesWithoutAChoiceOnEscapeOrAPressOutside) {
    UseFixture f("use_picker_close");
    f.AddTwoClips();
    core::TDVDItem* task = f.state.Tasks[0];
    task->Width = 480; // a change of the user's own that a re-chosen profile would undo
    const int current = f.state.Profiles.CurrentIndex;
    QTest::mouseClick(f.w->FORMAT_BUTTON, Qt::LeftButton);
    ASSERT_TRUE(f.w->PRO_MENU->isVisible());
    EXPECT_EQ(f.w->PRO_MENU->Model().CurrentProfile, current);
    QTest::keyClick(f.w.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.w->PRO_MENU->isVisible());

    QTest::mouseClick(f.w->FORMAT_BUTTON, Qt::LeftButton);
    ASSERT_TRUE(f.w->PRO_MENU->isVisible());
    QTest::mouseClick(f.w->PaintBox1, Qt::LeftButton, {}, QPoint(400, 40)); // above the panel
    EXPECT_FALSE(f.w->PRO_MENU->isVisible());
    // Closing chose nothing: the profile and the user's change stay.
    EXPECT_EQ(f.state.Profiles.CurrentIndex, current);
    EXPECT_EQ(task->Width, 480);

    // A press inside the panel (on a tab) keeps it open.
    QTest::mouseClick(f.w->FORMAT_BUTTON, Qt::LeftButton);
    f.CanvasPress(QPoint(66 * 3 + 33, 15));
    EXPECT_TRUE(f.w->PRO_MENU->isVisible());
    QTest::keyClick(f.w.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.w->PRO_MENU->isVisible());
}

} // namespace

namespace {
// An empty list leaves nothing to set, clear or convert: those controls are disabled,
// whether it was cleared at once or emptied row by row.
TEST(MainWindowUse, AnEmptyListDisablesWhatCannotAct) {
    UseFixture f("use_empty_list");
    EXPECT_FALSE(f.w->Set_button->isEnabled());
    f.AddTwoClips();
    EXPECT_TRUE(f.w->Set_button->isEnabled());
    EXPECT_TRUE(f.w->Form_Set->Video_size1->isEnabled());
    f.w->Clear_buttonClick();
    ASSERT_TRUE(f.state.Tasks.IsEmpty());
    EXPECT_FALSE(f.w->Set_button->isEnabled());
    EXPECT_FALSE(f.w->Clear_button->isEnabled());
    EXPECT_FALSE(f.w->run_button->isEnabled());
    EXPECT_FALSE(f.w->Form_Set->Video_size1->isEnabled());
    EXPECT_FALSE(f.w->Form_Set->SAVE_BUTTON->isEnabled());

    f.AddTwoClips();
    EXPECT_TRUE(f.w->Form_Set->Video_size1->isEnabled());
    while (!f.state.Tasks.IsEmpty()) {
        f.state.Tasks.SelectedIndex = 0;
        f.state.Tasks.RemoveSelected(*f.w);
    }
    EXPECT_FALSE(f.w->Set_button->isEnabled());
    EXPECT_FALSE(f.w->Clear_button->isEnabled());
    EXPECT_FALSE(f.w->run_button->isEnabled());
}
} // namespace

namespace {
// Choosing H.265 (or VP9, or 4K) hands the video to the external encoder: the list shows
// it and its crop and effect badges stop reacting; another profile brings them back.
TEST(MainWindowUse, TheExternalEncoderFlagReachesTheList) {
    UseFixture f("use_external_engine");
    f.AddTwoClips();
    EXPECT_FALSE(f.w->PaintBox1->ExternalEngine);
    int hevc = -1;
    for (int i = 0; i <= f.state.Profiles.LastCatalogueIndex && hevc < 0; ++i) {
        if (f.state.Profiles.Formats[i].VideoEncoder.toLower() == "h265")
            hevc = i;
    }
    ASSERT_GE(hevc, 0);
    ASSERT_TRUE(f.w->SettingsLogic().ChooseProfile(hevc, "ビデオ"));
    EXPECT_TRUE(f.w->PaintBox1->ExternalEngine);
    ASSERT_TRUE(f.w->SettingsLogic().ChooseProfile(5, "ビデオ"));
    EXPECT_FALSE(f.w->PaintBox1->ExternalEngine);
}
} // namespace

namespace {
// The open dialog speaks Japanese (Qt's own texts) and names each filter once.
TEST(MainWindowUse, OpenDialogInJapaneseWithEachFilterNamedOnce) {
    ASSERT_TRUE(ui::InstallQtTranslations());
    UseFixture f("use_open_dialog");
    const std::unique_ptr<QFileDialog> dialog = f.w->MakeOpenDialog(0);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    const auto filters = conversion::OpenDialogFilters();
    ASSERT_EQ(types->count(), filters.size());
    for (int i = 0; i < types->count(); ++i)
        EXPECT_EQ(types->itemText(i), conversion::FilterName(filters[i])) << i;
    EXPECT_EQ(types->currentIndex(), 0);
    // Its own captions are Qt's Japanese ones.
    auto* lookIn = dialog->findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text(), "Look in:");
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    QDir().mkpath(QString::fromStdString(fixtures::Dir()) + "/screenshots");
    dialog->grab().save(QString::fromStdString(fixtures::Dir()) +
                        "/screenshots/open_dialog.png");
    dialog->hide();
}
} // namespace

namespace {
// What the screen shows (every window, as the window manager stacks them) under a real X
// server; the main window alone elsewhere.
void SaveScreen(QWidget& fallback, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(150); // let the X server show what was just painted
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + name);
    }
    else
        fallback.grab().save(dir + name);
}

// Answers every message box as it comes, the newest first, a little after it shows (so a
// second failure can arrive while the first is open), and closes the finish window.
struct Answerer {
    QStringList messages;
    int mostOpenAtOnce = 0;
    bool finished = false;
    QTimer timer;
    QElapsedTimer since;
    QWidget* lastSeen = nullptr;
    Answerer() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        timer.start();
    }
    void Tick() {
        int open = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            open += top->isVisible() && top->objectName() == "TForm_Tips";
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            lastSeen = nullptr;
            return;
        }
        if (modal != lastSeen) {
            lastSeen = modal;
            since.start();
            return;
        }
        if (since.elapsed() < 400)
            return;
        if (auto* tips = qobject_cast<ui::TForm_Tips*>(modal)) {
            if (open == 2 && messages.size() == 0) {
                auto* w = qobject_cast<QWidget*>(tips->parent());
                SaveScreen(w ? *w->window() : *tips, "session_two_errors.png");
            }
            messages << tips->Memo1->toPlainText();
            QTest::mouseClick(tips->OK_BUTTON, Qt::LeftButton);
        } else if (modal->objectName() == "TForm_end_tip_hd") {
            finished = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        }
        lastSeen = nullptr;
    }
};

// A new user's session: two clips dropped, the picker opened and left with Esc, a setting
// changed and saved as a user profile, that profile picked from page 0, a row renamed, and
// a run whose outputs cannot be written: each failure shown is answered and readable from
// its first line, and nothing is left open.
TEST(MainWindowUse, NewUserSession) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    UseFixture f("use_session");
    SaveScreen(*f.w, "session_0_start.png");
    f.AddTwoClips();
    SaveScreen(*f.w, "session_1_two_clips.png");

    QTest::mouseClick(f.w->FORMAT_BUTTON, Qt::LeftButton);
    SaveScreen(*f.w, "session_2_picker.png");
    QTest::keyClick(f.w.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.w->PRO_MENU->isVisible());

    // The settings window: 640*360, saved as "会議用" through the save dialog, then OK.
    QTimer::singleShot(100, f.w.get(), [&f] {
        ui::TForm_Set& set = *f.w->Form_Set;
        const int entry = set.Video_size1->findText("640*360");
        ASSERT_GE(entry, 0);
        set.Video_size1->setCurrentIndex(entry);
        emit set.Video_size1->activated(entry);
        SaveScreen(set, "session_3_settings.png");
        QTimer::singleShot(100, &set, [&f] {
            auto* save = f.w->Form_Set->findChild<ui::TForm_saveof*>();
            ASSERT_NE(save, nullptr);
            save->Edit1->setText("会議用");
            SaveScreen(*save, "session_4_save_profile.png");
            QTest::keyClick(save->Edit1, Qt::Key_Return);
            QTimer::singleShot(100, f.w->Form_Set,
                               [&f] { QTest::keyClick(f.w->Form_Set, Qt::Key_Return); });
        });
        emit set.SAVE_BUTTON->clicked();
    });
    QTest::mouseClick(f.w->Set_button, Qt::LeftButton);
    EXPECT_FALSE(f.w->Form_Set->isVisible());
    const profiles::TSpriteEngine& page0 = f.w->PRO_MENU->Model().Pages[0].sprite;
    ASSERT_EQ(page0.Count(), 1);

    // A different profile first, then the user profile from page 0.
    ASSERT_TRUE(f.w->SettingsLogic().ChooseProfile(f.state.Profiles.LastCatalogueIndex, "x"));
    QTest::mouseClick(f.w->FORMAT_BUTTON, Qt::LeftButton);
    f.CanvasPress(QPoint(33, 15));
    SaveScreen(*f.w, "session_5_user_page.png");
    f.CanvasPress(page0.ShownRect(page0.At(0)).center());
    for (const auto& t : f.state.Tasks) {
        EXPECT_EQ(t->PROFILE, "会議用");
        EXPECT_EQ(t->Width, 640);
        EXPECT_EQ(t->Height, 360);
    }

    // Rename the first row.
    f.state.Tasks.SelectedIndex = 0;
    QTimer::singleShot(100, f.w.get(), [&f] {
        f.w->Form_Tips->Rename->setText("meeting.2024.final");
        SaveScreen(*f.w->Form_Tips, "session_6_rename.png");
        QTest::keyClick(f.w->Form_Tips->Rename, Qt::Key_Return);
    });
    f.w->PaintBox1->RenameSelected();
    EXPECT_EQ(f.state.Tasks[0]->outname, "meeting.2024.final");

    // An output folder that takes no file, whoever runs the test: both tasks fail while
    // they convert side by side.
    f.w->Edit1->setText("/proc/");
    Answerer answers;
    QTest::mouseClick(f.w->run_button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !f.w->TheRunner().Running() && !QApplication::activeModalWidget(); },
        60000));
    SaveScreen(*f.w, "session_7_after_run.png");
    // Every failure shown was answered and read from its first line, which names the file.
    ASSERT_FALSE(answers.messages.isEmpty());
    for (const QString& m : answers.messages)
        EXPECT_TRUE(m.startsWith("Title ")) << m.toStdString();
}
} // namespace
