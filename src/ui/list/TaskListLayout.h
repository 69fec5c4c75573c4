#pragma once
// Geometry and rules of the task list: where rows lie for a scroll position, which part
// of a row a point hits, and which actions a task refuses. Coordinates are those of the
// paint box; a row image is placed 10 pixels to the right of the paint box's left edge.
#include "core/TDVDItem.h"
#include "core/TaskList.h"

#include <QString>

namespace quavix::ui {

namespace listgeo {
inline constexpr int RowHeight = 104;
inline constexpr int RowWidth = 716;
inline constexpr int RowLeft = 10;
inline constexpr int ViewWidth = 728;
inline constexpr int ViewHeight = 470;
inline constexpr int MaxRowsPainted = 7;
inline constexpr int OverlayMinOpacity = 80;
inline constexpr int OverlayMaxOpacity = 255;
inline constexpr int FadeStep = 20;
} // namespace listgeo

// Top of row i in the paint box for scroll position p.
inline int RowTop(int row, int scroll) {
    return 10 + listgeo::RowHeight * row - scroll;
}

// Row of a paint-box y, or -1 when the point hits no row.
int RowAt(int y, int scroll, int taskCount);

// Maximum height of the scroll bar for n tasks (its shown height stays 470).
int ScrollMaxHeight(int taskCount);

enum class ListPart {
    None,
    Close,
    Check,
    Rename,
    Clip,
    Crop,
    Effect,
    Thumbnail,
    Audio,
    Subtitle,
};

// The part of the row whose top is `top` that the paint-box point (x, y) hits, tested in
// the order close, check, rename, badges, thumbnail, audio, subtitle.
ListPart PartAt(int x, int y, int top);

// The merge-download help picture of a row (only meaningful when Merge_down is set).
bool OnMergeHelp(int x, int y, int top);

// What the list knows about the program's state when it decides.
struct ListContext {
    bool converting = false;     // the cancel button is visible
    bool dvdMode = false;        // the list holds DVD titles
    bool externalEngine = false; // h265/vp9/4K chosen: crop and effects are off
};

// A DVD title whose probe has not succeeded cannot be ticked, renamed, edited or previewed.
bool IsUnloadedTitle(const core::TDVDItem& task, const ListContext& context);

// Whether pressing `part` of the task acts. Pressing a badge is allowed while converting
// (its editor is refused on release instead).
bool PressAllowed(ListPart part, const core::TDVDItem& task, const ListContext& context);

// Whether releasing on a badge opens its editor.
bool EditorAllowed(ListPart badge, const core::TDVDItem& task, const ListContext& context);

// Whether a task's feature is in use, which draws its badge in the active frame.
bool ClipActive(const core::TDVDItem& task);
bool CropActive(const core::TDVDItem& task);
bool EffectActive(const core::TDVDItem& task);

// Visibility of the context menu's items for the current task.
struct ContextMenuItems {
    bool Preview = false;
    bool Remove = false;
    bool Clear = false;
    bool Rename = false;
    bool Edit = false;
    bool SelectAll = false;
    bool DeactivateAll = false;
    bool OpenFileLocation = false;
    bool SourceFileInformation = false;
    bool CopyURL = false;
    bool GotoSourcePage = false;
};
ContextMenuItems ContextMenuFor(const core::TDVDItem& task, bool converting);

// True when a task other than `index` already has this output name, ignoring case.
bool OutputNameTaken(const core::TaskList& tasks, int index, const QString& name);

// The entry of a pick list shown in the row, "お待ちください" while the list is not made.
QString ChosenEntry(const QStringList& list, int index);

// "Progress" + "." + tenths + "%" as the row shows it; empty when nothing is to be shown.
QString PercentText(const core::TDVDItem& task);

} // namespace quavix::ui
