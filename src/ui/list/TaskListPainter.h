#pragma once
// Composes the visible part of the task list: each row is drawn into its own row image,
// the row images go onto one working copy of the list background, the overlays go on top,
// and the caller puts the working copy on the screen in a single copy.
#include "core/TaskList.h"
#include "ui/list/ListPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <array>

namespace quavix::ui {

struct ListPaintState {
    int scroll = 0;
    int selected = -1;
    bool converting = false;
    bool dvdMode = false;
    bool externalEngine = false;
    // Overlays: the row under the mouse, whether its close button (true) or its thumbnail
    // is hovered, and the animated opacity (80..255) of the hovered one.
    int overlayRow = -1;
    bool overlayOnClose = false;
    int opacity = 80;
    // Badges: the row whose badges are hovered and the clip, crop and effect states
    // (0 normal, 1 hover, 2 pressed, 3 active).
    int badgeRow = -1;
    std::array<int, 3> badgeState{0, 0, 0};
};

class TaskListPainter {
public:
    explicit TaskListPainter(const ListPictures& pictures);

    // The part of the window picture under the list (728 x 470).
    void SetBackground(const QImage& background);

    // Composes the list for the state; with no task the background alone.
    const QImage& Compose(const core::TaskList& tasks, const ListPaintState& state);
    const QImage& Working() const { return m_working; }

    // One row as it is drawn before the overlays (for tests and the download list).
    const QImage& PaintRow(const core::TDVDItem& task, int index, const ListPaintState& state);

private:
    void TaskLayout(QPainter& p, const core::TDVDItem& task, int index,
                    const ListPaintState& state);
    void DownloadLayout(QPainter& p, const core::TDVDItem& task);
    void ProgressOverlay(const core::TDVDItem& task);
    void Text(QPainter& p, int x, int y, const QString& text);
    // Text at x, y that ends before `right`: drawn smaller when needed, then cut.
    void TextFit(QPainter& p, int x, int y, int right, const QString& text);
    void TextIn(QPainter& p, const QRect& r, const QString& text, int align = Qt::AlignLeft);
    const QImage& ScaledProgress(int width);

    const ListPictures& m_pics;
    QImage m_background;
    QImage m_working;
    QImage m_row;
    QFont m_font;
    QFont m_bold;
    QFontMetrics m_metrics;
    QFontMetrics m_boldMetrics;
    QHash<int, QImage> m_progressCache;
};

} // namespace quavix::ui
