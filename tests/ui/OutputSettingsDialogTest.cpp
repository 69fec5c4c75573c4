// The output settings dialog driven like a person would: lists chosen, VBR ticked, Cancel
// with its question, defaults and save.
#include "ui/profiles/OutputSettingsDialog.h"
#include "ProfileUiTestSupport.h"
#include "ui/controls/TGlyfButton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

using C = SettingsControl;

// Three tasks, with the middle one added with the extra true flag and given Width 320. Tests check
// that it stays 320 to show that choices pass over it.
struct DialogWorld : UiWorld {
    std::unique_ptr<ui::TForm_Set> dialog;
    core::TDVDItem* a;
    core::TDVDItem* b;
    core::TDVDItem* down;
    explicit DialogWorld(const std::string& name) : UiWorld(name) {
        a = world.AddTask("a.mp4");
        down = world.AddTask("down.mp4", true);
        b = world.AddTask("b.mp4");
        down->Width = 320;
        world.tasks.SelectedIndex = 0;
        world.settings.ControlsEnabled = true;
        // The lists are filled from task a before the dialog is built. The empty-list test builds
        // the dialog without this step and finds the controls disabled.
        world.logic.FillSettingsLists(0, *a);
        world.quality.SetQC(world.settings.Video_size1.Items, *a);
        dialog = std::make_unique<ui::TForm_Set>(AppDir(), world.logic, viewSignals);
    }
    // Opens the dialog without blocking, as exec() would show it.
    void Open() {
        // show() plus waiting for exposure lets the tests click directly, with no queued timer as
        // exec() would need.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // A choice made in a list's drop-down.
    void Pick(QComboBox* box, const QString& caption) {
        // findText returns -1 for a missing caption; the ASSERT then leaves only Pick, printing
        // the caption.
        const int index = box->findText(caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        box->setCurrentIndex(index);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted
        // by hand to make the dialog react as to a person's pick.
        emit box->activated(index);
    }
};

TEST(OutputSettingsDialog, ShowsEveryListWithItsCaption) {
    DialogWorld w("ui_dialog_lists");
    w.Open();
    ui::TForm_Set& d = *w.dialog;
    // Fixed size and frameless window.
    EXPECT_EQ(d.size(), QSize(680, 426));
    EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(d.Video_size1->count(), 4);
    EXPECT_EQ(d.Video_size1->currentText(), "キープオリジナル");
    // The automatic encoder reads "スマートフィット" on screen.
    EXPECT_EQ(d.Video_Encoder->itemText(0), "スマートフィット");
    EXPECT_EQ(d.AspectRatio->count(), 5);
    EXPECT_EQ(d.Audio_Volume->itemText(0), "キープオリジナル");
    EXPECT_EQ(d.Audio_Volume->itemText(8), "0");
    EXPECT_EQ(d.Norm->currentText(), "NTSC");
    // Pairs each control with its expected label. Two pairs of captions repeat, so only the
    // control identifies an entry.
    const struct {
        QWidget* control;
        const char* caption;
    } captions[] = {{d.Video_size1, "解像度:"},
                    {d.Video_Encoder, "エンコーダー:"},
                    {d.video_quality1, "ビットレート:"},
                    {d.Video_FrameRate, "フレームレート:"},
                    {d.AspectRatio, "アスペクト比:"},
                    {d.Channels, "チャンネル:"},
                    {d.Audio_Encoder, "エンコーダー:"},
                    {d.audio_quality1, "ビットレート:"},
                    {d.Audio_SampleRate, "サンプルレート:"},
                    {d.Audio_Volume, "ボリューム:"},
                    {d.Norm, "ノーム:"},
                    {d.Subtitle_item, "字幕:"}};
    for (const auto& c : captions) {
        ASSERT_NE(d.CaptionOf(c.control), nullptr) << c.caption;
        EXPECT_EQ(d.CaptionOf(c.control)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(d.CaptionOf(c.control)->font().family(), "MS UI Gothic");
        // Nothing is cut: the caption and every entry fit their boxes.
        const QFontMetrics fm(d.CaptionOf(c.control)->font());
        EXPECT_LE(fm.horizontalAdvance(d.CaptionOf(c.control)->text()),
                  d.CaptionOf(c.control)->width())
            << c.caption;
    }
    EXPECT_EQ(d.VBR_CHECK->text(), "VBR");
    EXPECT_TRUE(d.VBR_CHECK->toolTip().startsWith("可変ビットレート（VBR）とは、"));
    EXPECT_EQ(d.Deinterlace_check->text(), "デインターレース");
    EXPECT_EQ(d.Join_check->text(), "一つにマージ");
    // These controls start hidden.
    EXPECT_FALSE(d.Join_check->isVisible());
    EXPECT_FALSE(d.Subtitle_item->isVisible());
    EXPECT_FALSE(d.audiochannels_item->isVisible());
    EXPECT_FALSE(d.Vbr_value->isVisible());
    SaveShot(d, "settings_dialog.png");
}

TEST(OutputSettingsDialog, EntriesFitTheirBoxes) {
    DialogWorld w("ui_dialog_fit");
    w.Open();
    for (QComboBox* box : w.dialog->findChildren<QComboBox*>()) {
        const QFontMetrics fm(box->font());
        for (int i = 0; i < box->count(); ++i)
            EXPECT_LE(fm.horizontalAdvance(box->itemText(i)), box->width() - 24)
                << box->objectName().toStdString() << " " << box->itemText(i).toStdString();
    }
}

TEST(OutputSettingsDialog, ChoicesReachTheTasksAndTheKnob) {
    DialogWorld w("ui_dialog_choices");
    w.Open();
    // The pick reaches tasks a and b but not the flagged one, and moves the quality knob to 2.
    w.Pick(w.dialog->Video_size1, "1280*720");
    EXPECT_EQ(w.a->Width, 1280);
    EXPECT_EQ(w.b->Height, 720);
    EXPECT_EQ(w.down->Width, 320);
    EXPECT_EQ(w.world.quality.Stop, 2);
    w.Pick(w.dialog->Video_FrameRate, "29.97 fps");
    EXPECT_DOUBLE_EQ(w.a->Frame_Rate, 29.97);
    w.Pick(w.dialog->Channels, "5.1 チャンネル");
    EXPECT_EQ(w.b->Channels, 6);
    w.Pick(w.dialog->Video_Encoder, "h265");
    // Choosing h265 switches the logic to the external engine.
    EXPECT_TRUE(w.world.logic.ExternalEngine);
}

TEST(OutputSettingsDialog, VbrTickShowsItsQualityListAt288And70) {
    DialogWorld w("ui_dialog_vbr");
    w.Open();
    // The click at (8, 13) lands on the check box; ticking shows Vbr_value at (288, 70) inside
    // VideoPanel.
    QTest::mouseClick(w.dialog->VBR_CHECK, Qt::LeftButton, {}, QPoint(8, 13));
    EXPECT_TRUE(w.world.settings.VBR_CHECK);
    EXPECT_TRUE(w.dialog->Vbr_value->isVisible());
    EXPECT_EQ(w.dialog->Vbr_value->pos(), QPoint(288, 70));
    EXPECT_EQ(w.dialog->Vbr_value->parentWidget(), w.dialog->VideoPanel);
    EXPECT_EQ(w.dialog->Vbr_value->count(), 3);
    w.Pick(w.dialog->Vbr_value, "ミディアム");
    // The pick is stored as index 1.
    EXPECT_EQ(w.world.settings.Vbr_value.ItemIndex, 1);
    SaveShot(*w.dialog, "settings_dialog_vbr.png");
    QTest::mouseClick(w.dialog->VBR_CHECK, Qt::LeftButton, {}, QPoint(8, 13));
    EXPECT_FALSE(w.dialog->Vbr_value->isVisible());
}

TEST(OutputSettingsDialog, CancelWithoutChangesAsksNothing) {
    DialogWorld w("ui_dialog_cancel_quiet");
    w.Open();
    QTest::mouseClick(w.dialog->cancel_button, Qt::LeftButton);
    // With nothing changed, Cancel closes without a single question.
    EXPECT_TRUE(w.world.prompt.questions.isEmpty());
    EXPECT_FALSE(w.dialog->isVisible());
    EXPECT_EQ(w.dialog->result(), QDialog::Rejected);
}

TEST(OutputSettingsDialog, CancelWithChangesAndNoRestoresEveryTask) {
    DialogWorld w("ui_dialog_cancel_no");
    // Chosen before Open, so the snapshot taken at opening holds 1920*1080.
    w.world.Choose(C::Video_size1, "1920*1080");
    w.Open();
    const core::TDVDItem before = *w.a;
    w.Pick(w.dialog->Video_size1, "1280*720");
    w.Pick(w.dialog->Video_FrameRate, "25 fps");
    w.Pick(w.dialog->Audio_Volume, "200");
    QTest::mouseClick(w.dialog->Deinterlace_check, Qt::LeftButton, {}, QPoint(8, 13));
    ASSERT_EQ(w.a->Width, 1280);
    w.world.prompt.answer = false;
    // zvxsys_max acts as Cancel here. With changes made, it asks one question, and the false
    // answer restores every task, the lists and the knob.
    QTest::mouseClick(w.dialog->zvxsys_max, Qt::LeftButton);
    EXPECT_EQ(w.world.prompt.questions, QStringList({"変更を保存しますか?"}));
    for (core::TDVDItem* t : {w.a, w.b}) {
        EXPECT_EQ(t->Width, before.Width);
        EXPECT_EQ(t->Height, before.Height);
        EXPECT_EQ(t->Frame_Rate, before.Frame_Rate);
        EXPECT_EQ(t->Audio_Volume, before.Audio_Volume);
    }
    EXPECT_EQ(w.down->Width, 320);
    EXPECT_EQ(w.dialog->Video_size1->currentText(), "1920*1080");
    EXPECT_FALSE(w.dialog->Deinterlace_check->isChecked());
    // The knob returns to 3, its value for the snapshot state.
    EXPECT_EQ(w.world.quality.Stop, 3);
    EXPECT_FALSE(w.dialog->isVisible());

    // The next opening takes a new snapshot: OK keeps what was chosen.
    w.Open();
    w.Pick(w.dialog->Video_size1, "720*480");
    QTest::mouseClick(w.dialog->ok_button, Qt::LeftButton);
    EXPECT_EQ(w.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(w.a->Width, 720);
    // OK asks nothing, so the question count stays at the one from the earlier Cancel.
    EXPECT_EQ(w.world.prompt.questions.size(), 1);
}

TEST(OutputSettingsDialog, DefaultsAndSave) {
    DialogWorld w("ui_dialog_defaults");
    w.Open();
    w.Pick(w.dialog->Video_size1, "1280*720");
    w.Pick(w.dialog->AspectRatio, "16:9");
    QTest::mouseClick(w.dialog->DEFAULT_BUTTON, Qt::LeftButton);
    // Defaults set task a's width to -1 and the knob to 0, and leave the flagged task untouched.
    EXPECT_EQ(w.a->Width, -1);
    EXPECT_EQ(w.down->Width, 320);
    EXPECT_EQ(w.dialog->Video_size1->currentIndex(), 0);
    EXPECT_EQ(w.dialog->AspectRatio->currentText(), "オート");
    EXPECT_EQ(w.world.quality.Stop, 0);

    QSignalSpy saved(w.dialog.get(), &ui::TForm_Set::userProfileSaved);
    QString proposed;
    // The hook receives the proposed name; returning nullopt declines, so no signal is sent and
    // the count stays 3.
    w.dialog->AskProfileName = [&](const QString& p) -> std::optional<QString> {
        proposed = p;
        return std::nullopt;
    };
    QTest::mouseClick(w.dialog->SAVE_BUTTON, Qt::LeftButton);
    EXPECT_EQ(proposed, "MP4 ビデオ");
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(w.world.profiles.Count(), 3);
    // With a name given, one signal is sent, the profile is appended at index 3, and it is written
    // under section Save_1.
    w.dialog->AskProfileName = [](const QString&) { return std::optional<QString>("自分用"); };
    QTest::mouseClick(w.dialog->SAVE_BUTTON, Qt::LeftButton);
    EXPECT_EQ(saved.count(), 1);
    ASSERT_EQ(w.world.profiles.Count(), 4);
    EXPECT_EQ(w.world.profiles.Formats[3].Name, "自分用");
    EXPECT_EQ(w.world.user.ReadString("Save_1", "Name", ""), "自分用");
}

TEST(OutputSettingsDialog, OwnSaveDialogProposesTheProfileName) {
    DialogWorld w("ui_dialog_save_own");
    w.Open();
    // Without the hook the dialog opens its own save dialog. The click below returns only after
    // that dialog closes, so this queued lambda runs inside its loop.
    QTimer::singleShot(0, [&] {
        auto* saveDialog = w.dialog->findChild<QDialog*>("TForm_saveof");
        ASSERT_NE(saveDialog, nullptr);
        auto* edit = saveDialog->findChild<QLineEdit*>("Edit1");
        EXPECT_EQ(edit->text(), "MP4 ビデオ");
        edit->setText("縮小版");
        SaveShot(*saveDialog, "settings_save_dialog.png");
        QTest::mouseClick(saveDialog->findChild<QWidget*>("ok_button"), Qt::LeftButton);
    });
    QTest::mouseClick(w.dialog->SAVE_BUTTON, Qt::LeftButton);
    ASSERT_EQ(w.world.profiles.Count(), 4);
    EXPECT_EQ(w.world.profiles.Formats[3].Name, "縮小版");
}

TEST(OutputSettingsDialog, EmptyListDisablesTheControls) {
    UiWorld w("ui_dialog_empty");
    // No tasks and unfilled lists: the controls start disabled, yet OK still closes the dialog.
    ui::TForm_Set dialog(AppDir(), w.world.logic, w.viewSignals);
    dialog.show();
    EXPECT_FALSE(dialog.Video_size1->isEnabled());
    EXPECT_FALSE(dialog.VBR_CHECK->isEnabled());
    EXPECT_FALSE(dialog.DEFAULT_BUTTON->isEnabled());
    QTest::mouseClick(dialog.ok_button, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace quavix::testing
