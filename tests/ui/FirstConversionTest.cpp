// The first conversion by hand, through the real main window: clips dropped on the window
// are probed into rows, the run button converts them with per-row progress and remaining
// time, and the finish window reports the batch while the files wait in the output folder.
#include "app/Startup.h"
#include "conversion/CompletionActions.h"
#include "conversion/SystemActionsFake.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/dialogs/TForm_end_tip_hd.h"
#include "ui/profiles/OutputSettingsDialog.h"
#include "ui/profiles/PickerPanel.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace quavix;

namespace {

std::string Clip(const std::string& name, int frequency) {
    return fixtures::Make(name,
                          {"-f", "lavfi", "-i", "testsrc=s=1280x720:r=25:d=10", "-f", "lavfi", "-i",
                           "sine=f=" + std::to_string(frequency) + ":r=44100:d=10", "-ac", "2",
                           "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
}

// Drops local files on a widget the way a file manager does.
void DropFiles(QWidget& target, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPointF at(300, 300);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
}

struct ToolProbe {
    QString video; // "codec,width,height"
    QString audio; // codec
    double duration = 0;
};

ToolProbe ProbeOutput(const QString& file) {
    ToolProbe p;
    std::string out;
    const std::string quoted = "'" + file.toStdString() + "'";
    if (fixtures::Run("ffprobe -v error -select_streams v:0 -show_entries "
                      "stream=codec_name,width,height -of csv=p=0 " +
                          quoted,
                      &out) == 0)
        p.video = QString::fromStdString(out).trimmed();
    out.clear();
    if (fixtures::Run("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name "
                      "-of csv=p=0 " +
                          quoted,
                      &out) == 0)
        p.audio = QString::fromStdString(out).trimmed();
    out.clear();
    if (fixtures::Run("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted,
                      &out) == 0)
        p.duration = QString::fromStdString(out).trimmed().toDouble();
    return p;
}

// Notes whether a widget was shown at some moment, however briefly.
class ShowWatcher : public QObject {
public:
    bool shown = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show)
            shown = true;
        return false;
    }
};

// Keeps a look at what a person would see, for reviews of the artwork.
void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + "/screenshots/";
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

} // namespace

TEST(FirstConversion, DroppedClipsAreConvertedAndTheFinishWindowReportsThem) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    const QStringList clips{QString::fromStdString(Clip("first_1280x720_10s_a.mp4", 440)),
                            QString::fromStdString(Clip("first_1280x720_10s_b.mp4", 660))};
    const QString docs = QString::fromStdString(fixtures::ScratchDir("first_conversion"));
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
    ui::TDvdVideoConverter w(state, started.outputDir, &system);
    w.Edit1->setText(out);
    // The finish window, not a file manager: the window's open-folder choice.
    w.Controls.ComboBox1 = static_cast<int>(conversion::CompletionAction::OpenDestinationFolder1);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.run_button->isEnabled());

    DropFiles(w, clips);
    ASSERT_EQ(state.Tasks.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const core::TDVDItem& task = *state.Tasks[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(task.S_file, clips[i]);
        EXPECT_TRUE(task.check);
        EXPECT_EQ(task.S_WIDTH, 1280);
        EXPECT_EQ(task.S_HEIGHT, 720);
        ASSERT_FALSE(task.ico.isNull());
        // A frame of the clip, not an empty picture: testsrc has many colours.
        QSet<QRgb> colours;
        for (int y = 0; y < task.ico.height(); y += 4)
            for (int x = 0; x < task.ico.width(); x += 4)
                colours.insert(task.ico.pixel(x, y));
        EXPECT_GT(colours.size(), 8);
    }
    EXPECT_FALSE(w.LOGO_IMAGE->isVisible());
    EXPECT_TRUE(w.run_button->isEnabled());
    SaveShot(w, "first_conversion_rows.png");

    // The settings button opens the output settings (modal) over the added tasks.
    bool settingsShown = false;
    QTimer::singleShot(200, [&] {
        settingsShown = w.Form_Set->isVisible();
        w.Form_Set->reject(); // nothing changed: closes without a question
    });
    QTest::mouseClick(w.Set_button, Qt::LeftButton);
    EXPECT_TRUE(settingsShown);
    EXPECT_FALSE(w.Form_Set->isVisible());
    // The format button slides the picker in; the run puts it away.
    QTest::mouseClick(w.FORMAT_BUTTON, Qt::LeftButton);
    EXPECT_TRUE(w.PRO_MENU->isVisible());
    SaveShot(w, "first_conversion_picker.png");

    // Closes the modal finish window once it shows, keeping its text.
    QString finishText;
    ShowWatcher cancelShown;
    w.cancel_button->installEventFilter(&cancelShown);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (w.Form_end_tip_hd->isVisible()) {
            SaveShot(w, "first_conversion_done.png");
            SaveShot(*w.Form_end_tip_hd, "first_conversion_finish.png");
            finishText = w.Form_end_tip_hd->windowTitle();
            w.Form_end_tip_hd->done(1);
        }
    });
    closer.start(20);

    // What the rows show at each tick of Timer1 (after the runner's own handler): a row in
    // progress carries its remaining time.
    int ticks = 0;
    QStringList missingTimes;
    QObject::connect(&w.Timer1, &QTimer::timeout, [&] {
        ++ticks;
        for (const auto& task : state.Tasks) {
            if (task->Progress > 0 && task->Progress < 100 && task->TimeString.isEmpty())
                missingTimes << task->S_file;
        }
    });

    // The cancel button replaces the run button with the first progress report, and Timer1
    // writes the remaining times: both faster than a person needs, so these short clips
    // show them too.
    w.Encoder().ProgressInterval = 20;
    w.Timer1.setInterval(20);
    QTest::mouseClick(w.run_button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.TheRunner().Running(); }, 120000))
        << "the queue did not end in time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !finishText.isEmpty(); }, 5000));
    closer.stop();

    EXPECT_EQ(finishText, conversion::FinishWindowText(conversion::DoneText(false, 2)));
    EXPECT_TRUE(cancelShown.shown);
    EXPECT_FALSE(w.PRO_MENU->isVisible());
    EXPECT_FALSE(w.IsConverting());
    EXPECT_TRUE(w.run_button->isVisible());
    EXPECT_TRUE(missingTimes.isEmpty())
        << ticks << " ticks; rows without time: " << missingTimes.join(", ").toStdString();
    EXPECT_FALSE(w.Timer1.isActive());
    EXPECT_EQ(system.Restarts + system.ShutDowns, 0);

    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        const ToolProbe p = ProbeOutput(out + f);
        EXPECT_FALSE(p.video.isEmpty());
        EXPECT_FALSE(p.audio.isEmpty());
        EXPECT_NEAR(p.duration, 10.0, 0.3);
    }
    for (const auto& task : state.Tasks) {
        EXPECT_TRUE(task->done);
        EXPECT_EQ(task->Progress, 100);
    }
    EXPECT_TRUE(QFileInfo::exists(w.LastOutput)) << w.LastOutput.toStdString();
    EXPECT_EQ(w.Form_end_tip_hd->LastOutput, w.LastOutput);
}
