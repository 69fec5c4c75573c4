// The options dialog: values read from and written to section "Setup", the snapshot that
// Cancel restores, defaults, and the controls that store nothing.
#include "conversion/RunSettings.h"
#include "conversion/RunnerControls.h"
#include "core/AppPaths.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/core/TForm_option.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>

using namespace quavix;
using namespace quavix::ui;

namespace {

// Builds one options dialog over its own work directory. The dialog is given `controls` and `run`,
// and the tests read those same objects to see what it reported.
struct OptionsFixture {
    core::AppPaths paths;
    conversion::RunnerControls controls;
    conversion::RunSettings run;
    std::unique_ptr<TForm_option> dialog;
    // `processors` sets how many entries the cores list offers: with 4, ComboBox4 holds four
    // entries and defaults to the last one.
    explicit OptionsFixture(const std::string& name, int processors = 4) {
        // The trailing slash matters because the default sound path is formed as AppDir +
        // "Complete.wav".
        paths.AppDir = QStringLiteral(QUAVIX_BIN_DIR) + "/";
        // A directory named after the test, so no two tests share one Se001.ini and a fresh name
        // starts from defaults.
        paths.WorkDir = QString::fromStdString(fixtures::ScratchDir(name)) + "/";
        // Construction alone reads section "Setup" and writes every value back; the first test
        // checks the ini without ever calling exec().
        dialog = std::make_unique<TForm_option>(paths, processors, controls, run, nullptr);
    }
    // Returns the whole ini text. If the file is absent, open fails and readAll yields an empty
    // string, so `contains` checks fail rather than crash. Whole-text equality is used to prove
    // that a control wrote nothing.
    QString Ini() const {
        QFile f(paths.WorkDir + "Se001.ini");
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Shows the dialog, lets `act` change things, then presses `button`.
    template <typename Act> void Session(Act act, QWidget* button) {
        // exec() blocks in its own event loop, so the interaction is queued with a zero timer to
        // run inside that loop. It first waits up to 2000 ms for the dialog to become visible.
        // Tying the timer to the dialog drops the call if the dialog is gone.
        QTimer::singleShot(0, dialog.get(), [this, act, button] {
            QTest::qWaitFor([&] { return dialog->isVisible(); }, 2000);
            act();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        // Returns only once the pressed button has ended the modal loop.
        dialog->exec();
    }
};

} // namespace

TEST(OptionsDialog, FreshSettingsShowTheDefaults) {
    OptionsFixture f("options_fresh", 4);
    TForm_option& d = *f.dialog;
    EXPECT_EQ(d.ComboBox2->currentText(), "オート");
    // One entry per processor; see the cores test below for how an index maps to a count.
    EXPECT_EQ(d.ComboBox4->count(), 4);
    EXPECT_EQ(d.ComboBox4->currentText(), "4"); // all processors
    EXPECT_EQ(f.run.CoreCount, 4);
    // Priority index 3 is the radio button whose caption is checked two lines below.
    EXPECT_EQ(d.grpPriority(), 3);
    EXPECT_TRUE(d.RadioButtons[3]->isChecked());
    EXPECT_EQ(d.RadioButtons[3]->text(), "正常");
    EXPECT_TRUE(d.Sound_complete->isChecked());
    EXPECT_EQ(d.Edit3->text(), f.paths.AppDir + "Complete.wav");
    EXPECT_TRUE(d.update_check->isChecked());
    EXPECT_EQ(d.ComboBox3->currentText(), "毎日");
    EXPECT_TRUE(d.DVDloadtip_check->isChecked());
    EXPECT_EQ(d.ComboBox1->currentText(), "フォルダ開き");
    // The completion list's index 2 is mirrored into the runner controls.
    EXPECT_EQ(f.controls.ComboBox1, 2);
    // Page 0 first, its button down; the fourth page's button is never shown.
    EXPECT_EQ(d.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(d.GlyfButton5->Down());
    EXPECT_TRUE(d.GlyfButton8->isHidden());
    // Reading wrote every value back unchanged.
    EXPECT_TRUE(f.Ini().contains("SoundFile=" + f.paths.AppDir + "Complete.wav"));
    EXPECT_TRUE(f.Ini().contains("ThreadMode=3"));
}

TEST(OptionsDialog, CancelRestoresTheSoundFileAndItsKey) {
    OptionsFixture f("options_cancel");
    TForm_option& d = *f.dialog;
    const QString before = d.Edit3->text();
    f.Session(
        [&] {
            d.Edit3->setText("/tmp/other.wav");
            // Edits reach the ini immediately, so Cancel has to undo a write that already
            // happened, not merely skip one.
            EXPECT_TRUE(f.Ini().contains("SoundFile=/tmp/other.wav")); // written at once
            d.SetPriority(5);
            // The screenshot is taken while the dialog is shown with the changed values.
            d.grab().save(QString::fromStdString(fixtures::Dir()) + "/screenshots/options.png");
        },
        d.GlyfButton3);
    // After Cancel the text, the ini key and controls.Edit3 all hold the snapshot value, and the
    // priority is back at 3.
    EXPECT_EQ(d.Edit3->text(), before);
    EXPECT_TRUE(f.Ini().contains("SoundFile=" + before));
    EXPECT_EQ(f.controls.Edit3, before);
    EXPECT_EQ(d.grpPriority(), 3);
    EXPECT_TRUE(f.Ini().contains("ThreadMode=3"));

    // The close button restores too; OK keeps.
    f.Session([&] { d.Edit3->setText("/tmp/x.wav"); }, d.GlyfButton1);
    EXPECT_EQ(d.Edit3->text(), before);
    f.Session([&] { d.Edit3->setText("/tmp/kept.wav"); }, d.GlyfButton2);
    EXPECT_TRUE(f.Ini().contains("SoundFile=/tmp/kept.wav"));
    // A new dialog reads what was kept.
    conversion::RunnerControls c2;
    conversion::RunSettings r2;
    // Fresh controls and settings over the same paths, so the text can only come from the ini kept
    // by OK.
    TForm_option again(f.paths, 4, c2, r2, nullptr);
    EXPECT_EQ(again.Edit3->text(), "/tmp/kept.wav");
}

TEST(OptionsDialog, PagesDependentsAndKeysThatStayUntouched) {
    OptionsFixture f("options_pages");
    TForm_option& d = *f.dialog;
    d.show();
    // The click lands inside GlyfButton9, which switches to page 4 and takes the Down state from
    // GlyfButton5.
    QTest::mouseClick(d.GlyfButton9, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(d.PageControl1->currentIndex(), 4);
    EXPECT_TRUE(d.GlyfButton9->Down());
    EXPECT_FALSE(d.GlyfButton5->Down());

    // Snapshot taken before clicking both radio boxes; equal text afterwards proves they store
    // nothing.
    const QString ini = f.Ini();
    d.bsSkinCheckRadioBox4->click(); // フォースモード
    d.bsSkinCheckRadioBox2->click(); // GPU加速
    EXPECT_EQ(f.Ini(), ini);

    bool dvdCheck = true;
    // Hooking the callback captures what the dialog passes: unticking writes LoadDVDTip=0 yet
    // passes true.
    d.SetDvdLoadModeCheck = [&](bool on) { dvdCheck = on; };
    d.DVDloadtip_check->click();
    EXPECT_TRUE(f.Ini().contains("LoadDVDTip=0"));
    EXPECT_TRUE(dvdCheck); // the load-mode dialog's box shows the opposite

    // Unticking the completion sound disables the path field and reports false to the runner
    // controls.
    d.Sound_complete->click();
    EXPECT_FALSE(d.Edit3->isEnabled());
    EXPECT_FALSE(f.controls.Sound_complete);
    d.update_check->click();
    EXPECT_FALSE(d.ComboBox3->isEnabled());
    EXPECT_TRUE(f.Ini().contains("Updata=0"));

    // The ini stores the index while the settings get index + 1. Index 1 gives CpuCore=1 and
    // CoreCount 2.
    d.ComboBox4->setCurrentIndex(1);
    EXPECT_TRUE(f.Ini().contains("CpuCore=1"));
    EXPECT_EQ(f.run.CoreCount, 2);
    // ComboBox5 writes Download_Thread from its own index and leaves CpuCore at 1.
    d.ComboBox5->setCurrentIndex(0); // its own index, the cores list is not involved
    EXPECT_TRUE(f.Ini().contains("Download_Thread=0"));
    EXPECT_TRUE(f.Ini().contains("CpuCore=1"));

    d.ComboBox2->setCurrentIndex(3);
    EXPECT_EQ(f.controls.ComboBox2, 3);
    // Defaults reset the lists and ticks but keep the cores choice at index 1, and write
    // Autoupdata=1.
    d.DefaultsClick();
    EXPECT_EQ(d.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(d.ComboBox2->currentIndex(), 0);
    EXPECT_EQ(d.ComboBox3->currentIndex(), 1);
    EXPECT_TRUE(d.Sound_complete->isChecked());
    EXPECT_TRUE(d.update_check->isChecked());
    EXPECT_TRUE(d.DVDloadtip_check->isChecked());
    EXPECT_EQ(d.ComboBox4->currentIndex(), 1); // kept
    EXPECT_TRUE(f.Ini().contains("Autoupdata=1"));
}

TEST(OptionsDialog, CompletionListChecksTheMenuItem) {
    OptionsFixture f("options_completion");
    // `owned` keeps the actions alive, `items` is the pointer array the dialog receives, and the
    // group makes the actions exclusive.
    std::array<std::unique_ptr<QAction>, 6> owned;
    std::array<QAction*, 6> items{};
    QActionGroup group(nullptr);
    for (int k = 0; k < 6; ++k) {
        owned[k] = std::make_unique<QAction>();
        owned[k]->setCheckable(true);
        group.addAction(owned[k].get());
        items[k] = owned[k].get();
    }
    f.dialog->SetCompletionActions(items);
    // Handing over the actions at once checks the one matching the list's current index 2.
    EXPECT_TRUE(items[2]->isChecked());
    f.dialog->ComboBox1->setCurrentIndex(5);
    EXPECT_TRUE(items[5]->isChecked());
    EXPECT_EQ(f.controls.ComboBox1, 5);
    // The choice reaches the controls and the menu, but no key containing "ComboBox1" is written.
    EXPECT_FALSE(f.Ini().contains("ComboBox1"));
}

// Esc is Cancel: the changed values and their keys go back; Enter is OK and keeps them.
TEST(OptionsDialog, EscapeCancelsAndEnterConfirms) {
    OptionsFixture f("options_keys");
    TForm_option& d = *f.dialog;
    const QString before = d.Edit3->text();
    // Same queued pattern as Session, but ends with a key press and returns exec()'s result code.
    // Capturing `sound` and `key` by reference works because exec() keeps this frame alive until
    // the lambda has run.
    auto session = [&](const QString& sound, Qt::Key key) {
        QTimer::singleShot(0, &d, [&] {
            QTest::qWaitFor([&] { return d.isVisible(); }, 2000);
            d.Edit3->setText(sound);
            // Priority is moved to 1 so Esc can be shown to restore 3 and Enter to keep 1.
            d.SetPriority(1);
            QTest::keyClick(&d, key);
        });
        return d.exec();
    };
    EXPECT_EQ(session("/tmp/esc.wav", Qt::Key_Escape), QDialog::Rejected);
    EXPECT_EQ(d.Edit3->text(), before);
    EXPECT_TRUE(f.Ini().contains("SoundFile=" + before));
    EXPECT_EQ(d.grpPriority(), 3);
    EXPECT_EQ(session("/tmp/enter.wav", Qt::Key_Return), QDialog::Accepted);
    EXPECT_TRUE(f.Ini().contains("SoundFile=/tmp/enter.wav"));
    EXPECT_EQ(d.grpPriority(), 1);
}

// Every list shows a value and an arrow, and every note shows all its lines on its page.
TEST(OptionsDialog, ListsLookLikeListsAndNotesFit) {
    OptionsFixture f("options_look");
    TForm_option& d = *f.dialog;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    for (int page = 0; page < d.PageControl1->count(); ++page) {
        // Switches PageControl1 so only the visible page's widgets are searched.
        d.ShowPage(page);
        QWidget* shown = d.PageControl1->currentWidget();
        for (QComboBox* box : shown->findChildren<QComboBox*>()) {
            EXPECT_FALSE(box->currentText().isEmpty()) << "page " << page;
            // The drop-down part at the right end carries a drawn arrow, not plain field.
            const QImage look = box->grab().toImage();
            // A pixel a quarter of the way in, at mid height, is taken as the plain field colour.
            const QRgb field = look.pixel(box->width() / 4, box->height() / 2);
            int marked = 0;
            // Scans a strip 15 px wide ending 2 px from the right edge, skipping 4 px at top and
            // bottom. For a 120 px box, x runs from 103 to 117. More than 10 differing pixels
            // count as a drawn arrow.
            for (int x = box->width() - 17; x < box->width() - 2; ++x)
                for (int y = 4; y < box->height() - 4; ++y)
                    marked += look.pixel(x, y) != field;
            EXPECT_GT(marked, 10) << "page " << page;
        }
        for (QPlainTextEdit* note : shown->findChildren<QPlainTextEdit*>()) {
            // A scroll-bar maximum of 0 means every line fits without scrolling.
            EXPECT_EQ(note->verticalScrollBar()->maximum(), 0)
                << "page " << page << ": " << note->toPlainText().toStdString();
            // The note must also lie wholly inside its page.
            EXPECT_TRUE(shown->rect().contains(note->geometry())) << "page " << page;
        }
    }
    // Page 4 is shown again for the final screenshot.
    d.ShowPage(4);
    d.grab().save(QString::fromStdString(fixtures::Dir()) + "/screenshots/options_hd.png");
    d.hide();
}
