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

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>
#include <QTest>

using namespace quavix;

namespace {

QString BinDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + "/";
}

void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

TEST(DvdWindows, LoadModeWindow) {
    bool all = false, again = true;
    int calls = 0;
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
    w.RadioButton1->setChecked(true);
    QTest::mouseClick(w.Ok_button, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(all);
    EXPECT_FALSE(again);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ui::TForm_loaddvd closed(BinDir(), nullptr, false, [&](bool, bool) { ++calls; });
    EXPECT_TRUE(closed.RadioButton1->isChecked());
    closed.show();
    QTest::mouseClick(closed.zvxsys_max, Qt::LeftButton);
    EXPECT_EQ(closed.result(), QDialog::Rejected);
    EXPECT_EQ(calls, 1);
}

TEST(DvdWindows, ProgressWindowCancels) {
    int cancelled = 0;
    auto* w = new ui::TForm_loaddvdprogress(BinDir(), nullptr, [&] { ++cancelled; });
    QPointer<ui::TForm_loaddvdprogress> alive(w);
    w->ProgressBar1->setRange(0, 5);
    w->ProgressBar1->setValue(2);
    w->Label1->setText(QStringLiteral("サブタイトルの追加: 2 / 5"));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    SaveShot(*w, "dvd_progress.png");
    w->ShowWaitingLook(QStringLiteral("ロードインフォメーション"));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->image_gif->isVisible());
    QTest::mouseClick(w->Ok_button, Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // frees itself when closed
}

TEST(DvdWindows, MainWindowListsTheTitlesOfADisc) {
    const QString pal = QString::fromStdString(dvdfixtures::Folder("pal"));
    ASSERT_FALSE(pal.isEmpty());
    app::AppState state;
    const QString docs = QString::fromStdString(fixtures::ScratchDir("dvd_main_window"));
    const QString outputDir = app::RunStartup(state, {QString(), docs, BinDir(), 2}).outputDir;
    core::SetupSettings(state.Paths, 2).WriteBool(QStringLiteral("LoadDVDTip"), false);
    ui::TDvdVideoConverter w(state, outputDir);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ui::DvdSourceUi& dvd = w.Dvd();
    EXPECT_TRUE(dvd.ADD_DVD->isVisible());
    EXPECT_TRUE(dvd.select_Button->isVisible());
    const QStringList entries = [&] {
        QStringList texts;
        for (QAction* a : dvd.PopupMenu1->actions())
            texts << a->text();
        return texts;
    }();
    EXPECT_TRUE(entries.contains(QStringLiteral("DVDフォルダ…")));
    EXPECT_TRUE(entries.contains(QStringLiteral("DVDイメージ…")));
    ASSERT_TRUE(dvd.LoadFrom({pal}));
    for (int i = 0; i < 3000 && dvd.Loader().Probing(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(state.Tasks.Count(), 3);
    EXPECT_TRUE(state.DVDMode);
    EXPECT_TRUE(state.Tasks[1]->DVDMAIN);
    for (const auto& t : state.Tasks)
        EXPECT_TRUE(t->DVDload_ok);
    EXPECT_TRUE(dvd.Form_loaddvdprogress.isNull() || !dvd.Form_loaddvdprogress->isVisible());
    EXPECT_TRUE(w.run_button->isEnabled());
    w.Repaint();
    QTest::qWait(50);
    SaveShot(w, "dvd_titles.png");
}

} // namespace
