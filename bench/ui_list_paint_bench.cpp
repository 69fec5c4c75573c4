// Paint time of a full view of the task list: 1000 tasks, seven visible rows composed in
// their row images onto the working copy with the progress and hover overlays. Goal: well
// under 5 ms per paint, so scrolling stays smooth.
//
// Benchmarks other than the engine's link the logic library only; the list painter uses
// nothing but Qt Gui, so its sources are compiled into this program directly.
#include "ui/list/ListPictures.cpp"
#include "ui/list/RowBlend.cpp"
#include "ui/list/TaskListLayout.cpp"
#include "ui/list/TaskListPainter.cpp"

#include "core/ITaskListHost.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

class NoHost : public quavix::core::ITaskListHost {
public:
    bool IsConverting() const override { return false; }
    bool Confirm(const QString&) override { return true; }
    void ShowEmptyListPicture(bool) override {}
    void SetClearEnabled(bool) override {}
    void SetRunEnabled(bool) override {}
    void Repaint() override {}
    void RemoveMergeBar(int) override {}
    void RemoveMergeCandidate(const QString&) override {}
    void StopDownload(quavix::core::TDVDItem&) override {}
    void StopPreview() override {}
    void ClearSprites() override {}
    void ResetOutputControls() override {}
};

void BM_ListPaintFullView(benchmark::State& state) {
    using namespace quavix;
    ui::ListPictures pictures;
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    if (!pictures.Load(bin)) {
        state.SkipWithError("pictures missing: build the program folder first");
        return;
    }
    core::TaskList tasks;
    NoHost host;
    for (int i = 0; i < 1000; ++i) {
        auto t = std::make_unique<core::TDVDItem>();
        t->outname = QStringLiteral("休日の動画_%1_Output_%2").arg(i).arg(i + 1);
        t->EXT = ".mp4";
        t->S_EXT = "MOV";
        t->Size_s = "120 MB";
        t->Size_t = "48 MB";
        t->length = "00:03:12";
        t->EndTime = 192000000;
        t->Width = -1;
        t->S_WIDTH = 1920;
        t->S_HEIGHT = 1080;
        t->Audio_list = {"Japanese aac, 48000 Hz, stereo,1"};
        t->Subtitle_list = {"なし", "サブタイトルの追加"};
        t->ico = QImage(130, 99, QImage::Format_RGB32);
        t->ico.fill(QColor::fromHsv(i % 360, 120, 200));
        t->Progress = i % 3 == 0 ? (i % 100) : 0;
        t->_converter = "5";
        t->TimeString = QStringLiteral("残り時間: 00:01:10");
        t->Clip = i % 4 == 0;
        tasks.Add(std::move(t), host);
    }
    ui::TaskListPainter painter(pictures);
    QImage background(728, 470, QImage::Format_RGB32);
    background.fill(Qt::white);
    painter.SetBackground(background);
    ui::ListPaintState paint;
    paint.selected = 500;
    paint.overlayRow = 503;
    paint.opacity = 200;
    int scroll = 104 * 500;
    for (auto _ : state) {
        paint.scroll = scroll;
        benchmark::DoNotOptimize(painter.Compose(tasks, paint).constBits());
        scroll = scroll == 104 * 500 ? 104 * 500 + 37 : 104 * 500; // a scrolled, cut first row
    }
}
BENCHMARK(BM_ListPaintFullView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
