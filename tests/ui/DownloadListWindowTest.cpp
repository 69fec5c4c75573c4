// The download list window on the real main window and the engine's player: preview from
// the menu, the thumbnail and a double click; the play overlay fading over a thumbnail; the
// source information window; deleting, clearing and converting rows with their questions;
// and the main window's two download-folder menu items.
#include "app/Startup.h"
#include "download/TDownloadThread.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_Tips.h"
#include "ui/dialogs/TForm_INFO.h"
#include "ui/download/TForm_download.h"
#include "ui/download/TForm_downloadfile.h"
#include "ui/editing/TForm_play.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <functional>

using namespace quavix;
using namespace quavix::ui;

namespace {

// A plain dark picture, so the play overlay's blend is easy to tell from the thumbnail.
QString Clip(int seconds) {
    const std::string d = std::to_string(seconds);
    return QString::fromStdString(fixtures::Make(
        "dllist_" + d + "s.mp4",
        {"-f", "lavfi", "-i", "color=c=0x203048:size=320x240:rate=25:duration=" + d, "-f", "lavfi",
         "-i", "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2", "-pix_fmt",
         "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"}));
}

struct ListFixture {
    app::AppState state;
    QString folder;
    std::unique_ptr<TDvdVideoConverter> w;
    QStringList shownFiles, openedFolders;

    explicit ListFixture(const std::string& name) {
        const QString docs = QString::fromStdString(fixtures::ScratchDir(name));
        const QString out =
            app::RunStartup(state, {QString(), docs, QStringLiteral(QUAVIX_BIN_DIR) + "/", 2})
                .outputDir;
        folder = docs + "/saved/";
        QDir().mkpath(folder);
        w = std::make_unique<TDvdVideoConverter>(state, out);
        w->Form_download->Edit3->setText(folder);
        w->Folders.ShowFile = [this](const QString& f) { shownFiles << f; };
        w->Folders.Open = [this](const QString& f) { openedFolders << f; };
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    TForm_downloadfile& List() { return *w->Form_downloadfile; }
    void Put(const QString& source, const QString& name) {
        ASSERT_FALSE(source.isEmpty());
        ASSERT_TRUE(QFile::copy(source, folder + name));
    }
    void Open() {
        List().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List()));
    }
};

void Send(QWidget* target, QEvent::Type type, const QPoint& pos,
          Qt::MouseButton button = Qt::NoButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// What the preview window showed while `act` ran; a look inside its modal loop closes it.
struct PreviewSeen {
    bool shown = false;
    bool playing = false;
    bool aboveList = false; // made a transient of the list while open
    int index = -1;
    QString file;
    QString total;
    QPoint place;
};

// whilePlaying, when given, acts once the first pictures arrived; the look then waits for
// pictures again before it records.
PreviewSeen DuringPreview(ListFixture& f, const std::function<void()>& act,
                          const std::function<void(TForm_play&)>& whilePlaying = {}) {
    TForm_play& play = *f.w->Form_play;
    PreviewSeen seen;
    int framesBefore = play.FramesComposed();
    int ticks = 0;
    bool acted = !whilePlaying;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!play.isVisible())
            return;
        seen.shown = true;
        seen.playing = play.FramesComposed() > framesBefore + 2;
        if (!seen.playing && ++ticks < 200)
            return;
        if (!acted) {
            acted = true;
            whilePlaying(play);
            framesBefore = play.FramesComposed();
            ticks = 0;
            return;
        }
        look.stop();
        seen.aboveList = play.windowHandle() &&
                         play.windowHandle()->transientParent() == f.List().windowHandle();
        seen.index = play.Session.PlayIndex;
        if (const core::TDVDItem* entry = play.Session.Current())
            seen.file = entry->S_file;
        seen.total = play.Label7->text();
        seen.place = play.pos();
        emit play.GlyfButton3->clicked();
    });
    look.start();
    act();
    look.stop();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f.w->FFPlayer().State() != engine::TPlayState::psPlay; }, 5000));
    return seen;
}

// Answers the tips dialog as scripted, recording each text it showed.
struct TipsScript {
    struct Answer {
        bool ok;
        bool tick = false;
    };
    TForm_Tips& tips;
    std::deque<Answer> answers;
    QStringList texts;
    QTimer timer;

    explicit TipsScript(TForm_Tips& t) : tips(t) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (!tips.isVisible())
                return;
            texts << tips.windowTitle();
            const Answer a = answers.empty() ? Answer{false} : answers.front();
            if (!answers.empty())
                answers.pop_front();
            tips.CheckBox1->setChecked(a.tick);
            QTest::mouseClick(a.ok ? tips.OK_BUTTON : tips.CANCEL_BUTTON, Qt::LeftButton);
        });
        timer.start();
    }
};

QPoint FirstWhitePoint(const QImage& mask) {
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixel(x, y) == qRgb(255, 255, 255))
                return {x, y};
    return {-1, -1};
}

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

} // namespace

TEST(DownloadListWindow, PreviewsFromMenuThumbnailAndDoubleClick) {
    ListFixture f("dllist_preview");
    f.Put(Clip(2), "first.mp4");
    f.Put(Clip(4), "second.mp4");
    f.Open();
    TForm_downloadfile& list = f.List();
    ASSERT_EQ(list.DownloadItems.size(), 2u);
    // Rows follow the names.
    const QString first = f.folder + "first.mp4", second = f.folder + "second.mp4";
    ASSERT_EQ(list.DownloadItems[0]->S_file, first);

    // The menu's entry plays the current row with the list as the play list.
    list.DownloadCurrent = 0;
    auto* preview = list.PopupMenu_list->findChild<QAction*>("Preview1");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isEnabled());
    EXPECT_EQ(preview->text(), "プレビュー");
    PreviewSeen seen = DuringPreview(f, [&] { preview->trigger(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.playing);
    EXPECT_TRUE(seen.aboveList);
    EXPECT_EQ(seen.index, 0);
    EXPECT_EQ(seen.file, first);
    EXPECT_EQ(seen.total, "00:00:02");
    EXPECT_EQ(f.w->Form_play->Session.List.Size(), 2);
    // Afterwards the player belongs to the main window again.
    EXPECT_NE(f.w->Form_play->windowHandle()->transientParent(), list.windowHandle());
    // The first opening placed it over the list; later ones leave it where it was put.
    const QPoint overList = list.pos() + QPoint(list.width() / 2 - f.w->Form_play->width() / 2,
                                                list.height() / 2 - f.w->Form_play->height() / 2);
    EXPECT_LE((seen.place - overList).manhattanLength(), 2);
    f.w->Form_play->move(33, 44);

    // A left press on the second row's thumbnail makes it current and plays it.
    seen = DuringPreview(f, [&] {
        Send(list.PaintBox1, QEvent::MouseButtonPress, {60, 130}, Qt::LeftButton);
    });
    Send(list.PaintBox1, QEvent::MouseButtonRelease, {60, 130}, Qt::LeftButton);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.index, 1);
    EXPECT_EQ(seen.file, second);
    EXPECT_EQ(seen.total, "00:00:04");
    EXPECT_EQ(seen.place, QPoint(33, 44));
    EXPECT_EQ(list.DownloadCurrent, 1);

    // Next walks on through the list's rows.
    list.DownloadCurrent = 0;
    seen = DuringPreview(
        f, [&] { preview->trigger(); }, [](TForm_play& play) { play.next_buttonClick(); });
    EXPECT_TRUE(seen.playing);
    EXPECT_EQ(seen.index, 1);
    EXPECT_EQ(seen.file, second);
    EXPECT_EQ(seen.total, "00:00:04");

    // A right press on the second row's thumbnail only picks the row.
    list.DownloadCurrent = 0;
    seen = DuringPreview(f, [&] {
        Send(list.PaintBox1, QEvent::MouseButtonPress, {60, 130}, Qt::RightButton);
    });
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(list.DownloadCurrent, 1);
    list.PopupMenu_list->hide();

    // A double click on a row's text previews the current row...
    Send(list.PaintBox1, QEvent::MouseMove, {400, 45});
    Send(list.PaintBox1, QEvent::MouseButtonPress, {400, 45}, Qt::LeftButton);
    EXPECT_EQ(list.DownloadCurrent, 0);
    seen = DuringPreview(f, [&] {
        Send(list.PaintBox1, QEvent::MouseButtonDblClick, {400, 45}, Qt::LeftButton);
    });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.index, 0);
    // ...but not over an icon, where the hand shows and the press has acted.
    Send(list.PaintBox1, QEvent::MouseMove, {860, 18});
    EXPECT_EQ(list.PaintBox1->cursor().shape(), Qt::PointingHandCursor);
    seen = DuringPreview(f, [&] {
        Send(list.PaintBox1, QEvent::MouseButtonDblClick, {860, 18}, Qt::LeftButton);
    });
    EXPECT_FALSE(seen.shown);
    list.done(0);
}

TEST(DownloadListWindow, PlayOverlayFadesInOverThumbnailAndOut) {
    ListFixture f("dllist_overlay");
    f.Put(Clip(2), "a.mp4");
    f.Put(Clip(4), "b.mp4");
    f.Open();
    TForm_downloadfile& list = f.List();
    ASSERT_EQ(list.DownloadItems.size(), 2u);
    ASSERT_FALSE(list.PlayOverlay().isNull());
    EXPECT_EQ(list.PlayOverlay().size(), QSize(106, 80));
    const QPoint mark =
        FirstWhitePoint(list.PlayOverlayMask().convertToFormat(QImage::Format_RGB32));
    ASSERT_GE(mark.x(), 0);
    const QRgb markColour = list.PlayOverlay().pixel(mark);
    const QPoint row0(7 + mark.x(), 5 + 2 + mark.y());
    const QPoint row1 = row0 + QPoint(0, 85);
    const QImage before = list.PaintBox1->Compose();
    EXPECT_EQ(list.OverlayAlpha(), TForm_downloadfile::OverlayMinAlpha);
    // At rest the mark is blended faintly over the thumbnail.
    EXPECT_GT(Distance(before.pixel(row0), markColour), 60);

    Send(list.PaintBox1, QEvent::MouseMove, {60, 45});
    EXPECT_EQ(list.PaintBox1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(list.HoverRow(), 0);
    EXPECT_TRUE(list.OverThumbnail());
    EXPECT_TRUE(list.ANi_Timer.isActive());
    EXPECT_EQ(list.ANi_Timer.interval(), 50);
    list.ANi_Timer.stop();
    list.ANi_TimerTimer();
    EXPECT_EQ(list.OverlayAlpha(), 100); // 20 a tick
    list.ANi_Timer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.ANi_Timer.isActive(); }, 3000));
    EXPECT_EQ(list.OverlayAlpha(), 255);
    const QImage lit = list.PaintBox1->Compose();
    EXPECT_LE(Distance(lit.pixel(row0), markColour), 3);
    EXPECT_EQ(lit.pixel(row1), before.pixel(row1)); // the other row stays faint

    // Leaving the thumbnail fades it back to the resting picture.
    Send(list.PaintBox1, QEvent::MouseMove, {400, 45});
    EXPECT_FALSE(list.OverThumbnail());
    EXPECT_EQ(list.PaintBox1->cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.ANi_Timer.isActive(); }, 3000));
    EXPECT_EQ(list.OverlayAlpha(), 80);
    EXPECT_EQ(list.PaintBox1->Compose().pixel(row0), before.pixel(row0));

    // The icons show a hand and name themselves; the thumbnail's edge (x = 7) and the gap
    // between rows do not count.
    const QString none = kDownloadListHint;
    const struct {
        QPoint at;
        bool hand;
        QString hint;
    } cases[] = {{{860, 18}, true, "Delete"},
                 {{810, 45}, true, "フォルダオープン"},
                 {{770, 45}, true, "...に変換します"},
                 {{7, 45}, false, none},
                 {{112, 45}, true, none},
                 {{60, 90}, false, none},
                 {{60, 91}, true, none},
                 {{600, 45}, false, none},
                 {{860, 103}, true, "Delete"},
                 {{851, 18}, false, none}};
    for (const auto& c : cases) {
        Send(list.PaintBox1, QEvent::MouseMove, c.at);
        EXPECT_EQ(list.PaintBox1->cursor().shape() == Qt::PointingHandCursor, c.hand)
            << c.at.x() << "," << c.at.y();
        EXPECT_EQ(list.PaintBox1->toolTip(), c.hint) << c.at.x() << "," << c.at.y();
    }
    list.done(0);
}

TEST(DownloadListWindow, SourceInformationOfTheRow) {
    ListFixture f("dllist_info");
    f.Put(Clip(2), "info.mp4");
    f.Open();
    TForm_downloadfile& list = f.List();
    ASSERT_EQ(list.DownloadItems.size(), 1u);
    auto* item = list.PopupMenu_list->findChild<QAction*>("SourceFileInformation1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "ソースファイル情報");
    TForm_INFO& info = *f.w->Form_INFO;
    bool shown = false, above = false;
    QString name, duration;
    QPoint centre;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!info.isVisible())
            return;
        shown = true;
        above = info.windowHandle()->transientParent() == list.windowHandle();
        name = info.NameValue->text();
        duration = info.DurationValue->text();
        centre = info.frameGeometry().center();
        info.reject();
    });
    look.start();
    item->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(above);
    EXPECT_EQ(name, "info.mp4");
    EXPECT_TRUE(duration.startsWith("00:00:02")) << duration.toStdString();
    EXPECT_LE((centre - f.w->frameGeometry().center()).manhattanLength(), 2);

    // A file gone from the disk since the scan opens nothing.
    shown = false;
    ASSERT_TRUE(QFile::remove(list.DownloadItems[0]->S_file));
    item->trigger();
    QTest::qWait(200);
    EXPECT_FALSE(shown);
    look.stop();
    list.done(0);
}

TEST(DownloadListWindow, ConvertDeleteAndClearAskTheirQuestions) {
    ListFixture f("dllist_rows");
    const QString clip = Clip(2);
    f.Put(clip, "a.mp4");
    f.Put(clip, "b.mp4");
    ASSERT_TRUE(download::WriteSourcePage(f.folder, "a.mp4", "http://127.0.0.1/a"));
    ASSERT_TRUE(download::WriteSourcePage(f.folder, "b.mp4", "http://127.0.0.1/b"));
    fixtures::WriteFile((f.folder + "notes.txt").toStdString(), "not a video");
    TipsScript tips(*f.w->Form_Tips);
    tips.answers = {{true}};
    f.Open();
    TForm_downloadfile& list = f.List();
    // Neither Download.ini nor the text file is listed; the text file is named.
    ASSERT_EQ(list.DownloadItems.size(), 2u);
    ASSERT_EQ(tips.texts.size(), 1);
    EXPECT_EQ(tips.texts[0], "認識ファイル: 1\r\rnotes.txt\r");
    const QString a = f.folder + "a.mp4", b = f.folder + "b.mp4";
    ASSERT_EQ(list.DownloadItems[0]->S_file, a);

    // The convert icon adds the row once; the second time asks about the duplicate.
    tips.answers = {{true}, {false}};
    Send(list.PaintBox1, QEvent::MouseButtonPress, {770, 45}, Qt::LeftButton);
    ASSERT_EQ(f.state.Tasks.Count(), 1);
    EXPECT_EQ(f.state.Tasks[0]->S_file, a);
    Send(list.PaintBox1, QEvent::MouseButtonPress, {770, 45}, Qt::LeftButton);
    EXPECT_EQ(f.state.Tasks.Count(), 1);
    ASSERT_EQ(tips.texts.size(), 3);
    EXPECT_EQ(tips.texts[1], kDownloadListAdded);
    EXPECT_EQ(tips.texts[2], kDownloadListDuplicate);

    // The folder icon selects the file; Cancel on the delete question keeps everything.
    Send(list.PaintBox1, QEvent::MouseButtonPress, {810, 45}, Qt::LeftButton);
    EXPECT_EQ(f.shownFiles, QStringList{a});
    tips.answers = {{false, true}};
    Send(list.PaintBox1, QEvent::MouseButtonPress, {860, 18}, Qt::LeftButton);
    EXPECT_EQ(tips.texts.last(), kDownloadListDeleteOne);
    EXPECT_EQ(list.DownloadItems.size(), 2u);
    EXPECT_TRUE(QFile::exists(a));

    // OK with the tick: the file, its task and its page go; the other row's page stays.
    tips.answers = {{true, true}};
    Send(list.PaintBox1, QEvent::MouseButtonPress, {860, 18}, Qt::LeftButton);
    EXPECT_EQ(list.DownloadItems.size(), 1u);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(f.state.Tasks.Count(), 0);
    EXPECT_TRUE(download::ReadSourcePage(f.folder, "a.mp4").isEmpty());
    EXPECT_EQ(list.SourcePageOf(0), "http://127.0.0.1/b");

    // OK without the tick removes only the row; the only row leaves no current row.
    tips.answers = {{true, false}};
    list.PopupMenu_list->findChild<QAction*>("Remove1")->trigger();
    EXPECT_TRUE(list.DownloadItems.empty());
    EXPECT_EQ(list.DownloadCurrent, -1);
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(download::ReadSourcePage(f.folder, "b.mp4"), "http://127.0.0.1/b");

    // Reopened, the folder lists b again (and names the text file again); Clear empties
    // the list and, without the tick, leaves the files.
    list.done(0);
    tips.answers = {{true}};
    f.Open();
    ASSERT_EQ(list.DownloadItems.size(), 1u);
    f.Put(clip, "c.mp4");
    list.done(0);
    tips.answers = {{true}};
    f.Open();
    ASSERT_EQ(list.DownloadItems.size(), 2u);
    tips.answers = {{true, false}};
    list.PopupMenu_list->findChild<QAction*>("Clear1")->trigger();
    EXPECT_EQ(tips.texts.last(), kDownloadListDeleteAll);
    EXPECT_TRUE(list.DownloadItems.empty());
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(f.folder + "c.mp4"));
    list.done(0);
}

TEST(DownloadListWindow, MainMenuOpensTheListAndItsFolder) {
    ListFixture f("dllist_menu");
    auto* listItem = f.w->PopupMenu2->findChild<QAction*>("DownloadedVideos1");
    auto* folderItem = f.w->PopupMenu2->findChild<QAction*>("OpenFileLocation2");
    ASSERT_NE(listItem, nullptr);
    ASSERT_NE(folderItem, nullptr);
    EXPECT_EQ(listItem->text(), "ダウンロードリスト");
    EXPECT_EQ(folderItem->text(), "ファイル保存先を開く");

    // The save folder is opened, made first when it is missing.
    const struct {
        QString edit;
        QString expected;
    } cases[] = {{f.folder + "new/deeper", f.folder + "new/deeper/"},
                 {QString(), f.state.Paths.WorkDir + "Download_Video/"}};
    for (const auto& c : cases) {
        QDir(c.expected).removeRecursively();
        f.w->Form_download->Edit3->setText(c.edit);
        f.openedFolders.clear();
        folderItem->trigger();
        EXPECT_EQ(f.openedFolders, QStringList{c.expected});
        EXPECT_TRUE(QDir(c.expected).exists()) << c.expected.toStdString();
    }

    // The list item shows the window modally over the main window.
    bool shown = false, modal = false;
    QTimer::singleShot(300, [&] {
        shown = f.List().isVisible();
        modal = f.List().isModal();
        f.List().done(0);
    });
    listItem->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(f.List().DownloadScanned);
}

TEST(DownloadListWindow, WheelScrollsOnlyALongList) {
    ListFixture f("dllist_wheel");
    const QString clip = Clip(2);
    for (int i = 0; i < 2; ++i)
        f.Put(clip, QStringLiteral("v%1.mp4").arg(i));
    f.Open();
    TForm_downloadfile& list = f.List();
    ASSERT_EQ(list.DownloadItems.size(), 2u);
    auto wheel = [&](int delta) {
        const QPointF at(400, 100);
        QWheelEvent e(at, list.PaintBox1->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.PaintBox1, &e);
        return list.GlyfScrollBar1->value();
    };
    EXPECT_EQ(wheel(-120), 0); // two rows fit: nothing moves

    list.done(0);
    for (int i = 2; i < 9; ++i)
        f.Put(clip, QStringLiteral("v%1.mp4").arg(i));
    f.Open();
    ASSERT_EQ(list.DownloadItems.size(), 9u);
    EXPECT_EQ(list.GlyfScrollBar1->maximum(), 9 * 85 + 5 - list.PaintBox1->height());
    EXPECT_EQ(wheel(-120), 30);
    EXPECT_EQ(wheel(-120), 60);
    EXPECT_EQ(wheel(120), 30);
    // Rows follow the scroll position: the second row now starts at y = 60.
    EXPECT_EQ(list.PaintBox1->RowAt(59), 0);
    EXPECT_EQ(list.PaintBox1->RowAt(60), 1);
    EXPECT_EQ(list.PaintBox1->RowTop(1), 55);
    for (int i = 0; i < 40; ++i)
        wheel(-120);
    EXPECT_EQ(list.GlyfScrollBar1->value(), list.GlyfScrollBar1->maximum());
    EXPECT_EQ(list.PaintBox1->RowAt(list.PaintBox1->height() - 1), 8);
    list.done(0);
}
