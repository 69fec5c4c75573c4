#pragma once
// The task list of the main window (PaintBox1): paints the rows, hit-tests the mouse
// against each row's fixed rectangles, fades the play and close overlays, offers the
// audio and subtitle pick list, the context menu and renaming.
#include "app/AppState.h"
#include "core/ITaskListHost.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/core/FileManager.h"
#include "ui/list/ListPictures.h"
#include "ui/list/TaskListLayout.h"
#include "ui/list/TaskListPainter.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

namespace quavix::ui {

class TForm_Tips;
class TGlyfScrollBar;

// Which editor a badge opens.
enum class TaskEditor { Clip, Crop, Effect };

class TaskListView : public TMYPaintBox {
    Q_OBJECT
public:
    // itemList: the hidden pick list ListBox_item, a sibling of the view placed in the
    // view's coordinates plus the view's position.
    TaskListView(app::AppState& state, core::ITaskListHost& host, TForm_Tips& tips,
                 TGlyfScrollBar& scrollBar, const ListPictures& pictures, QWidget* parent);

    void SetBackground(const QImage& background);

    // Set by the output settings dialog for "h265", "vp9" and "3840*2160".
    bool ExternalEngine = false;

    // Repaints the list now (PaintBox1Paint): updates the scroll range, composes and shows.
    void Repaint();
    const QImage& Composed() const { return m_painter.Working(); }
    const TaskListPainter& Painter() const { return m_painter; }
    ListPaintState PaintState() const;

    // Moves the scroll position by a wheel turn: 30 pixels, down for a backward turn.
    void Wheel(int delta);

    QListWidget* ListBox_item = nullptr;
    QMenu* PopupMenu_list = nullptr;
    QAction* Preview1 = nullptr;
    QAction* Remove1 = nullptr;
    QAction* Clear1 = nullptr;
    QAction* Rename1 = nullptr;
    QAction* Edit2 = nullptr;
    QAction* Selectall1 = nullptr;
    QAction* Deactivateall1 = nullptr;
    QAction* OpenFildLocation1 = nullptr;
    QAction* SourceFileInformation1 = nullptr;
    QAction* CopyURL1 = nullptr;
    QAction* GotoSourcePage1 = nullptr;

    // Sets the items' visibility for the current task (the menu's showing rule).
    void UpdateContextMenu();

    // Rename of the current task through the tips dialog's name field.
    void RenameSelected();

    // Overlay fading state.
    int Opacity() const { return m_opacity; }
    bool FadingIn() const { return m_fadeIn; }
    bool FadeTimerActive() const { return m_aniTimer.isActive(); }
    int OverlayRow() const { return m_overlayRow; }
    bool OverlayOnClose() const { return m_overlayOnClose; }
    int BadgeRow() const { return m_badgeRow; }
    int BadgeState(TaskEditor badge) const { return m_badgeState[int(badge)]; }

    // Which list the pick list shows: 0 audio, 1 subtitle, -1 none.
    int PickListKind() const { return m_pickKind; }

    // How folders are opened (replaced by tests).
    FolderOpener Folders;

signals:
    // The row pressed last became the current task.
    void currentChanged(int row);
    // The preview player for the current task; prepareSubtitles asks for the embedded
    // subtitle track to be turned into a file first (thumbnail click, not the menu).
    void previewRequested(bool prepareSubtitles);
    void editorRequested(quavix::ui::TaskEditor editor);
    void sourceInfoRequested();
    void clearRequested();
    // The subtitle list's last entry "サブタイトルの追加" was chosen for the task of row.
    void subtitleFileRequested(int row);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    ListContext Context() const;
    int Scroll() const;
    void StartFade(bool in);
    void AniTimerTimer();
    void ShowPickList(int row, int kind);
    void PickChosen(QListWidgetItem* item);
    void OpenFileLocation();
    void BuildMenu();

    app::AppState& m_state;
    core::ITaskListHost& m_host;
    TForm_Tips& m_tips;
    TGlyfScrollBar& m_scroll;
    TaskListPainter m_painter;
    QTimer m_aniTimer;
    int m_opacity = listgeo::OverlayMinOpacity;
    bool m_fadeIn = false;
    int m_overlayRow = -1;
    bool m_overlayOnClose = false;
    int m_badgeRow = -1;
    std::array<int, 3> m_badgeState{0, 0, 0};
    int m_pickKind = -1;
    int m_pickRow = -1;
};

} // namespace quavix::ui
