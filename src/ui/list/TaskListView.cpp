/*
 * Shows the task list and turns mouse input into task actions. Repaint sets the scroll range, has
 * the painter compose the visible rows into its working image from a PaintState snapshot, and
 * schedules a paint that only copies that image. A press selects the row under the mouse,
 * hit-tests the part inside it and acts. A move sets the cursor, tooltips, the hover badge state
 * and the overlay fade direction. A release opens the editor for a pressed badge, or shows the
 * context menu. The fade timer steps m_opacity toward one end. The sibling ListBox_item keeps the
 * row and kind it was opened for until an entry is clicked.
 */
#include "ui/list/TaskListView.h"

#include "conversion/OutputFileName.h"
#include "core/SetupKeys.h"
#include "ui/controls/TGlyfScrollBar.h"
#include "ui/core/FileManager.h"
#include "ui/core/TForm_Tips.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolTip>
#include <QUrl>

namespace quavix::ui {

namespace {
// Shown by RenameSelected when another task in the list already uses the entered name.
const QString kNameTaken =
    QStringLiteral("このリストと同じ名前のタイトルが既に存在し、新しい名前を入力してください。");
// PickChosen compares the chosen entry's text with this; it asks for a subtitle file only when
// that entry is also the last one in the subtitle list.
const QString kAddSubtitle = QStringLiteral("サブタイトルの追加");
} // namespace

// Hint of the merge-download help picture; the program keeps it as the output box's hint.
const QString kMergeDownloadHint = QStringLiteral(
    "Sometimes you'll download some YouTube videos with no audio or video\r\n or \"Audio Out of "
    "Sync\". Cause YouTube video encryption technology \r\nmakes it harder to download some "
    "special videos, especially YouTube \r\n(1920*1080) HD videos. But Orvane software "
    "absolutely supports \r\nyou to download any YouTube videos. You only need to wait for "
    "the\r\nlast step \"Merging\". Duration time depends on the original YouTube \r\nvideo size.");

TaskListView::TaskListView(app::AppState& state, core::ITaskListHost& host, TForm_Tips& tips,
                           TGlyfScrollBar& scrollBar, const ListPictures& pictures, QWidget* parent)
    : TMYPaintBox(parent), m_state(state), m_host(host), m_tips(tips), m_scroll(scrollBar),
      m_painter(pictures) {
    setObjectName(QStringLiteral("PaintBox1"));
    setFixedSize(listgeo::ViewWidth, listgeo::ViewHeight);
    setMouseTracking(true);
    // Painting only copies the composed image, so any state change must go through Repaint;
    // update() alone would show the old picture.
    OnPaint = [this](QPainter& p) { p.drawImage(0, 0, m_painter.Working()); };

    // Each 50 ms tick moves m_opacity one FadeStep toward the current fade target.
    m_aniTimer.setInterval(50);
    connect(&m_aniTimer, &QTimer::timeout, this, &TaskListView::AniTimerTimer);
    // Any scroll bar change recomposes the rows at the new offset.
    connect(&m_scroll, &TGlyfScrollBar::changed, this, [this](int) { Repaint(); });

    // Parented to the view's parent rather than the view, so the list can reach past the view's
    // fixed size; ShowPickList therefore adds the view's own position to its coordinates.
    ListBox_item = new QListWidget(parent);
    ListBox_item->setObjectName(QStringLiteral("ListBox_item"));
    ListBox_item->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    ListBox_item->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox_item->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox_item->hide();
    connect(ListBox_item, &QListWidget::itemClicked, this, &TaskListView::PickChosen);

    BuildMenu();
    // Composes once so the first paint shows the background and any rows already in the list.
    Repaint();
}

void TaskListView::BuildMenu() {
    PopupMenu_list = new QMenu(this);
    PopupMenu_list->setObjectName(QStringLiteral("PopupMenu_list"));
    auto add = [this](const char* name, const QString& caption) {
        QAction* a = PopupMenu_list->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // Item positions 1, 4, 9 and 12 are separators.
    Preview1 = add("Preview1", QStringLiteral("プレビュー"));
    PopupMenu_list->addSeparator();
    Remove1 = add("Remove1", QStringLiteral("削除"));
    Clear1 = add("Clear1", QStringLiteral("クリア"));
    PopupMenu_list->addSeparator();
    Rename1 = add("Rename1", QStringLiteral("リネーム"));
    Edit2 = add("Edit2", QStringLiteral("編集"));
    Selectall1 = add("Selectall1", QStringLiteral("すべてアクティブ化"));
    Deactivateall1 = add("Deactivateall1", QStringLiteral("すべて非アクティブ化"));
    PopupMenu_list->addSeparator();
    OpenFildLocation1 = add("OpenFildLocation1", QStringLiteral("ファイル保存先を開く"));
    SourceFileInformation1 = add("SourceFileInformation1", QStringLiteral("ソースファイル情報"));
    PopupMenu_list->addSeparator();
    CopyURL1 = add("CopyURL1", QStringLiteral("URLの追加"));
    GotoSourcePage1 = add("GotoSourcePage1", QStringLiteral("ソースページへ"));

    // The menu preview is only for tasks that are not isDown and not unloaded titles; false means
    // no subtitle preparation, unlike a thumbnail click.
    connect(Preview1, &QAction::triggered, this, [this] {
        const core::TDVDItem* task = m_state.Tasks.Selected();
        if (task && !task->isDown && !IsUnloadedTitle(*task, Context()))
            emit previewRequested(false);
    });
    // Removes the selected task, which a right press has just set to the row under the mouse.
    connect(Remove1, &QAction::triggered, this, [this] {
        m_state.Tasks.RemoveSelected(m_host);
        Repaint();
    });
    connect(Clear1, &QAction::triggered, this, [this] { emit clearRequested(); });
    connect(Rename1, &QAction::triggered, this, &TaskListView::RenameSelected);
    connect(Edit2, &QAction::triggered, this, [this] {
        const core::TDVDItem* task = m_state.Tasks.Selected();
        if (!task || IsUnloadedTitle(*task, Context()))
            return;
        emit editorRequested(TaskEditor::Effect);
        Repaint();
    });
    connect(Selectall1, &QAction::triggered, this, [this] { m_state.Tasks.ActivateAll(m_host); });
    connect(Deactivateall1, &QAction::triggered, this,
            [this] { m_state.Tasks.DeactivateAll(m_host); });
    connect(OpenFildLocation1, &QAction::triggered, this, &TaskListView::OpenFileLocation);
    connect(SourceFileInformation1, &QAction::triggered, this,
            [this] { emit sourceInfoRequested(); });
    connect(CopyURL1, &QAction::triggered, this, [this] {
        if (const core::TDVDItem* task = m_state.Tasks.Selected())
            QGuiApplication::clipboard()->setText(task->SourcePage);
    });
    // fromUserInput also accepts a source page address that has no scheme.
    connect(GotoSourcePage1, &QAction::triggered, this, [this] {
        if (const core::TDVDItem* task = m_state.Tasks.Selected())
            QDesktopServices::openUrl(QUrl::fromUserInput(task->SourcePage));
    });
}

void TaskListView::SetBackground(const QImage& background) {
    m_painter.SetBackground(background);
    Repaint();
}

int TaskListView::Scroll() const {
    return m_scroll.Position();
}

// The converting, DVD-mode and external-engine flags that PressAllowed, EditorAllowed and
// IsUnloadedTitle use to decide what a row part may do.
ListContext TaskListView::Context() const {
    return {m_host.IsConverting(), m_state.DVDMode, ExternalEngine};
}

ListPaintState TaskListView::PaintState() const {
    ListPaintState s;
    s.scroll = Scroll();
    s.selected = m_state.Tasks.SelectedIndex;
    s.converting = m_host.IsConverting();
    s.dvdMode = m_state.DVDMode;
    s.externalEngine = ExternalEngine;
    s.overlayRow = m_overlayRow;
    s.overlayOnClose = m_overlayOnClose;
    s.opacity = m_opacity;
    s.badgeRow = m_badgeRow;
    s.badgeState = m_badgeState;
    return s;
}

// When the rows fill the view, the bar's range comes from ScrollMaxHeight. Otherwise the shown
// height and the maximum are both the view height, so there is nothing to scroll.
void TaskListView::Repaint() {
    const int n = m_state.Tasks.Count();
    if (listgeo::RowHeight * n >= listgeo::ViewHeight) {
        m_scroll.SetMaxHeight(ScrollMaxHeight(n));
    } else {
        m_scroll.SetShowHeight(listgeo::ViewHeight);
        m_scroll.SetMaxHeight(listgeo::ViewHeight);
    }
    m_painter.Compose(m_state.Tasks, PaintState());
    update();
}

// The pick list is placed for one scroll offset, so it is hidden first. A wheel turn only scrolls
// when the content is taller than the shown part. Example: position 60 and a backward turn (delta
// -120) give 90.
void TaskListView::Wheel(int delta) {
    ListBox_item->hide();
    if (m_scroll.MaxHeight() > m_scroll.ShowHeight())
        m_scroll.SetPosition(m_scroll.Position() + (delta < 0 ? 30 : -30));
    Repaint();
}

void TaskListView::wheelEvent(QWheelEvent* e) {
    Wheel(e->angleDelta().y());
    e->accept();
}

// Only records the direction when opacity is already at that end, so repeated calls during mouse
// moves do not restart a finished fade.
void TaskListView::StartFade(bool in) {
    m_fadeIn = in;
    if ((in && m_opacity < listgeo::OverlayMaxOpacity) ||
        (!in && m_opacity > listgeo::OverlayMinOpacity))
        m_aniTimer.start();
}

void TaskListView::AniTimerTimer() {
    if (m_fadeIn) {
        // Clamping makes opacity land exactly on the limit, so the equality test below can stop
        // the timer.
        m_opacity = std::min(m_opacity + listgeo::FadeStep, listgeo::OverlayMaxOpacity);
        if (m_opacity == listgeo::OverlayMaxOpacity)
            m_aniTimer.stop();
    } else {
        m_opacity = std::max(m_opacity - listgeo::FadeStep, listgeo::OverlayMinOpacity);
        if (m_opacity == listgeo::OverlayMinOpacity)
            m_aniTimer.stop();
    }
    Repaint();
}

// Any button selects the row and emits currentChanged. Only the left button then acts on a part,
// and only when PressAllowed permits that part for this task and context. A press below the last
// row (RowAt < 0) does nothing.
void TaskListView::mousePressEvent(QMouseEvent* e) {
    ListBox_item->hide();
    const QPoint pt = e->position().toPoint();
    const int scroll = Scroll();
    const int row = RowAt(pt.y(), scroll, m_state.Tasks.Count());
    if (row < 0)
        return;
    m_state.Tasks.SelectedIndex = row;
    emit currentChanged(row);
    if (e->button() != Qt::LeftButton) {
        Repaint();
        return;
    }
    core::TDVDItem& task = *m_state.Tasks[row];
    const ListPart part = PartAt(pt.x(), pt.y(), RowTop(row, scroll));
    if (!PressAllowed(part, task, Context())) {
        Repaint();
        return;
    }
    switch (part) {
    case ListPart::Close:
        // SelectedIndex was just set to this row, so this removes the pressed task.
        m_state.Tasks.RemoveSelected(m_host);
        break;
    case ListPart::Check:
        task.check = !task.check;
        break;
    case ListPart::Rename:
        RenameSelected();
        break;
    case ListPart::Clip:
    case ListPart::Crop:
    case ListPart::Effect: {
        // Clip, Crop and Effect map to 0, 1, 2, the order of TaskEditor that BadgeState indexes
        // with. A press only marks the badge as pressed (2); the editor opens on release.
        const int b = part == ListPart::Clip ? 0 : part == ListPart::Crop ? 1 : 2;
        m_badgeState = {0, 0, 0};
        m_badgeState[b] = 2;
        m_badgeRow = row;
        break;
    }
    case ListPart::Thumbnail:
        emit previewRequested(true);
        break;
    case ListPart::Audio:
        ShowPickList(row, 0);
        break;
    case ListPart::Subtitle:
        ShowPickList(row, 1);
        break;
    default:
        break;
    }
    Repaint();
}

// The tooltip and cursor are reset on every move so that nothing stays from the last part. A
// pressed badge survives only while the left button is still held.
void TaskListView::mouseMoveEvent(QMouseEvent* e) {
    QToolTip::hideText();
    setCursor(Qt::ArrowCursor);
    const bool badgePressed =
        e->buttons() & Qt::LeftButton && m_badgeRow >= 0 &&
        std::find(m_badgeState.begin(), m_badgeState.end(), 2) != m_badgeState.end();
    if (!badgePressed) {
        m_badgeRow = -1;
        m_badgeState = {0, 0, 0};
    }
    const int n = m_state.Tasks.Count();
    if (n == 0)
        return;
    const QPoint pt = e->position().toPoint();
    const int scroll = Scroll();
    // Unlike RowAt, the row is clamped, so the margin above the first row and the space below the
    // last map to those rows. Example: y 5 at scroll 0 gives (5 - 10) / RowHeight, which truncates
    // to 0.
    int row = (pt.y() + scroll - 10) / listgeo::RowHeight;
    row = std::clamp(row, 0, n - 1);
    const core::TDVDItem& task = *m_state.Tasks[row];
    const int top = RowTop(row, scroll);
    const ListPart part = PartAt(pt.x(), pt.y(), top);
    const ListContext context = Context();
    const bool acts = PressAllowed(part, task, context);
    switch (part) {
    // The close overlay fades in on hover even when a press there would be refused.
    case ListPart::Close:
        m_overlayRow = row;
        m_overlayOnClose = true;
        StartFade(true);
        break;
    case ListPart::Thumbnail:
        if (acts)
            setCursor(Qt::PointingHandCursor);
        m_overlayRow = row;
        m_overlayOnClose = false;
        StartFade(true);
        break;
    case ListPart::Check:
    case ListPart::Rename:
    case ListPart::Audio:
    case ListPart::Subtitle:
        if (acts)
            setCursor(Qt::PointingHandCursor);
        StartFade(false);
        break;
    case ListPart::Clip:
    case ListPart::Crop:
    case ListPart::Effect:
        // A hover state (1) and its tooltip only appear when no badge is held pressed and no
        // conversion runs.
        if (acts && !badgePressed && !context.converting) {
            const int b = part == ListPart::Clip ? 0 : part == ListPart::Crop ? 1 : 2;
            m_badgeState[b] = 1;
            m_badgeRow = row;
            static const char* hints[] = {"Clip", "Crop", "Effect"};
            QToolTip::showText(e->globalPosition().toPoint(), QLatin1String(hints[b]), this);
        }
        StartFade(false);
        break;
    default:
        // Outside every part, the merge-download help area shows its hint for up to 60 seconds.
        if (task.Merge_down && !context.converting && OnMergeHelp(pt.x(), pt.y(), top)) {
            setCursor(Qt::PointingHandCursor);
            QToolTip::showText(e->globalPosition().toPoint(), kMergeDownloadHint, this, {}, 60000);
        }
        StartFade(false);
        break;
    }
    Repaint();
}

void TaskListView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    const int scroll = Scroll();
    const int row = RowAt(pt.y(), scroll, m_state.Tasks.Count());
    // The right-button menu only opens over a row, and only if UpdateContextMenu left at least one
    // non-separator item visible.
    if (e->button() == Qt::RightButton) {
        if (row >= 0) {
            UpdateContextMenu();
            const bool any =
                std::any_of(PopupMenu_list->actions().begin(), PopupMenu_list->actions().end(),
                            [](QAction* a) { return a->isVisible() && !a->isSeparator(); });
            if (any)
                PopupMenu_list->popup(e->globalPosition().toPoint());
        }
        return;
    }
    if (e->button() != Qt::LeftButton || row < 0)
        return;
    const ListPart part = PartAt(pt.x(), pt.y(), RowTop(row, scroll));
    const bool badge = part == ListPart::Clip || part == ListPart::Crop || part == ListPart::Effect;
    const core::TDVDItem* current = m_state.Tasks.Selected();
    // The editor opens only when the release lands on a badge the rules allow for the released row
    // and the current task is not done. The repaint before the emit shows the badge still pressed
    // while the editorRequested handlers run.
    if (badge && current && EditorAllowed(part, *m_state.Tasks[row], Context()) && !current->done) {
        Repaint();
        emit editorRequested(part == ListPart::Clip   ? TaskEditor::Clip
                             : part == ListPart::Crop ? TaskEditor::Crop
                                                      : TaskEditor::Effect);
        m_badgeState = {0, 0, 0};
        m_badgeRow = -1;
        Repaint();
    } else if (m_badgeRow >= 0) {
        m_badgeState = {0, 0, 0};
        m_badgeRow = -1;
        Repaint();
    }
}

void TaskListView::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click is only the second press of two single clicks.
    mousePressEvent(e);
}

// Leaving the view fades the overlay out; m_overlayRow is kept, so the fading overlay stays on the
// same row.
void TaskListView::leaveEvent(QEvent*) {
    StartFade(false);
}

// With no current task, every item keeps ContextMenuItems' default visibility.
void TaskListView::UpdateContextMenu() {
    const core::TDVDItem* task = m_state.Tasks.Selected();
    ContextMenuItems items;
    if (task)
        items = ContextMenuFor(*task, m_host.IsConverting());
    Preview1->setVisible(items.Preview);
    Remove1->setVisible(items.Remove);
    Clear1->setVisible(items.Clear);
    Rename1->setVisible(items.Rename);
    Edit2->setVisible(items.Edit);
    Selectall1->setVisible(items.SelectAll);
    Deactivateall1->setVisible(items.DeactivateAll);
    OpenFildLocation1->setVisible(items.OpenFileLocation);
    SourceFileInformation1->setVisible(items.SourceFileInformation);
    CopyURL1->setVisible(items.CopyURL);
    GotoSourcePage1->setVisible(items.GotoSourcePage);
}

// The dialog's answer is checked in order: cancelled, invalid name, then a name used by another
// task. Each failure leaves the task unchanged, and the last two show their message through the
// tips dialog. Both outname and OUTPUT take the new name.
void TaskListView::RenameSelected() {
    core::TDVDItem* task = m_state.Tasks.Selected();
    if (!task)
        return;
    const std::optional<QString> name = m_tips.AskRename(task->outname);
    if (!name)
        return;
    if (const QString problem = conversion::OutputNameProblem(*name); !problem.isEmpty()) {
        m_tips.ShowText(problem, 0);
        return;
    }
    if (OutputNameTaken(m_state.Tasks, m_state.Tasks.SelectedIndex, *name)) {
        m_tips.ShowText(kNameTaken, 0);
        return;
    }
    task->outname = *name;
    task->OUTPUT = *name;
    Repaint();
}

// The audio list (kind 0) sits at x 153 with width 138, the subtitle list at x 296 with width 128,
// and both start 100 pixels below the row top. The height is the entry count, at least 1, times a
// row height of at least 16, plus the frames. Example: 3 entries with a size hint of 14 give 48
// plus twice the frame width.
void TaskListView::ShowPickList(int row, int kind) {
    const core::TDVDItem& task = *m_state.Tasks[row];
    const QStringList& entries = kind == 0 ? task.Audio_list : task.Subtitle_list;
    ListBox_item->clear();
    ListBox_item->addItems(entries);
    m_pickKind = kind;
    m_pickRow = row;
    const int rowHeight = std::max(ListBox_item->sizeHintForRow(0), 16);
    const int top = RowTop(row, Scroll()) + 80 + 20;
    ListBox_item->setGeometry(x() + (kind == 0 ? 153 : 296), y() + top, kind == 0 ? 138 : 128,
                              rowHeight * std::max<int>(entries.size(), 1) +
                                  2 * ListBox_item->frameWidth());
    ListBox_item->show();
    ListBox_item->raise();
}

void TaskListView::PickChosen(QListWidgetItem* item) {
    ListBox_item->hide();
    // Uses the row saved at open time, not the current selection; At gives null when that row no
    // longer exists.
    core::TDVDItem* task = m_state.Tasks.At(m_pickRow);
    if (!task || !item)
        return;
    const int index = ListBox_item->row(item);
    if (m_pickKind == 0) {
        task->Audio_index = index;
    } else if (index == task->Subtitle_list.size() - 1 && item->text() == kAddSubtitle) {
        task->Subtitle_index = index;
        emit subtitleFileRequested(m_pickRow);
    } else {
        task->Subtitle_index = index;
    }
    Repaint();
}

// Shows the task's own file when it exists on disk; otherwise opens the DownFilePath folder read
// from the setup settings.
void TaskListView::OpenFileLocation() {
    const core::TDVDItem* task = m_state.Tasks.Selected();
    if (!task)
        return;
    if (QFileInfo::exists(task->S_file)) {
        Folders.ShowFile(task->S_file);
        return;
    }
    core::SetupSettings setup(m_state.Paths, 1);
    Folders.Open(setup.ReadString(QStringLiteral("DownFilePath")));
}

} // namespace quavix::ui
