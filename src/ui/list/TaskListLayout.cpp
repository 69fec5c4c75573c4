/*
 * Maps paint-box points to rows and to parts of a row, and sizes the scroll range. It also decides
 * which presses, editors and menu items each task allows, and builds the texts a row shows for
 * pick lists and progress. The hit tests take a row top such as RowTop gives. The press and
 * release checks share BadgeRefused and IsUnloadedTitle, so both apply the same badge rules.
 */
#include "ui/list/TaskListLayout.h"

namespace quavix::ui {

// For example, y=120 at scroll 50 gives (120+50-10)/104 = 1, and row 1's top is RowTop(1,50) = 64.
int RowAt(int y, int scroll, int taskCount) {
    // Truncating division: the 10 pixels above the first row still count as row 0.
    const int row = (y + scroll - 10) / listgeo::RowHeight;
    return row < 0 || row >= taskCount ? -1 : row;
}

// Four tasks fill 416 pixels, less than the 470-pixel view, so the range stays 470. Five fill 520,
// which gives 530 with the 10-pixel top margin.
int ScrollMaxHeight(int taskCount) {
    const int content = listgeo::RowHeight * taskCount;
    return content >= listgeo::ViewHeight ? content + 10 : listgeo::ViewHeight;
}

// The first matching box wins, and a point outside every box gives None. Close and audio include
// their edges; the other boxes exclude them.
ListPart PartAt(int x, int y, int t) {
    if (x >= 707 && x <= 722 && y > t + 4 && y < t + 21)
        return ListPart::Close;
    if (x > 155 && x < 173 && y > t + 2 && y < t + 20)
        return ListPart::Check;
    if (x > 430 && x < 495 && y > t + 80 && y < t + 99)
        return ListPart::Rename;
    if (y > t + 80 && y < t + 101) {
        if (x > 621 && x < 647)
            return ListPart::Clip;
        if (x > 654 && x < 680)
            return ListPart::Crop;
        if (x > 688 && x < 714)
            return ListPart::Effect;
    }
    if (x > 13 && x < 143 && y > t - 5 && y < t + 95)
        return ListPart::Thumbnail;
    if (y > t + 80 && y < t + 99) {
        if (x >= 154 && x <= 290)
            return ListPart::Audio;
        if (x > 296 && x < 424)
            return ListPart::Subtitle;
    }
    return ListPart::None;
}

bool OnMergeHelp(int x, int y, int t) {
    return x > 620 && x < 632 && y > t + 39 && y < t + 51;
}

bool IsUnloadedTitle(const core::TDVDItem& task, const ListContext& context) {
    return context.dvdMode && !task.DVDload_ok;
}

// Downloads, merges, finished tasks and unloaded titles refuse all three badges. With the external
// engine, clip stays usable but crop and effect are refused.
static bool BadgeRefused(ListPart part, const core::TDVDItem& task, const ListContext& context) {
    if (task.isDown || task.Merge || task.done || IsUnloadedTitle(task, context))
        return true;
    return part != ListPart::Clip && context.externalEngine;
}

bool PressAllowed(ListPart part, const core::TDVDItem& task, const ListContext& context) {
    switch (part) {
    case ListPart::Clip:
    case ListPart::Crop:
    case ListPart::Effect:
        return !BadgeRefused(part, task, context);
    case ListPart::None:
        return false;
    default:
        break;
    }
    // Every part other than a badge, close included, is refused while converting.
    if (context.converting)
        return false;
    switch (part) {
    case ListPart::Close:
        return true;
    case ListPart::Check:
    case ListPart::Rename:
        return !task.isDown && !IsUnloadedTitle(task, context);
    case ListPart::Thumbnail:
        return !task.isDown && !task.done && !task.Merge && !IsUnloadedTitle(task, context);
    case ListPart::Audio:
    case ListPart::Subtitle:
        return !task.isDown;
    default:
        return false;
    }
}

bool EditorAllowed(ListPart badge, const core::TDVDItem& task, const ListContext& context) {
    return !context.converting && !BadgeRefused(badge, task, context);
}

bool ClipActive(const core::TDVDItem& task) {
    return task.Clip;
}

bool CropActive(const core::TDVDItem& task) {
    return task.vflip || task.hflip || task.cw90 != 0 || task.Crop;
}

bool EffectActive(const core::TDVDItem& task) {
    return task.light != 0 || task.MSC != 0 || task.Contrast != 0 || task.Saturation != 0 ||
           task.BLUR != 0 || task.RH != 0 || task.FD != 0 || task.NOISE != 0 || task.OLD != 0 ||
           task.RED != 0 || task.GREEN != 0 || task.BLUE != 0 || task.pen;
}

// While converting, every item stays hidden. Otherwise downloads get only Remove, the two
// select/deactivate items, the file location, the URL copy and the source page.
ContextMenuItems ContextMenuFor(const core::TDVDItem& task, bool converting) {
    ContextMenuItems items;
    if (converting)
        return items;
    const bool down = task.isDown;
    items.Preview = !down;
    items.Remove = true;
    items.Clear = !down;
    items.Rename = !down;
    items.Edit = !down;
    items.SelectAll = true;
    items.DeactivateAll = true;
    items.OpenFileLocation = true;
    items.SourceFileInformation = !down;
    items.CopyURL = down;
    items.GotoSourcePage = down;
    return items;
}

// An index of -1, or one past the end, compares the name against every task.
bool OutputNameTaken(const core::TaskList& tasks, int index, const QString& name) {
    for (int i = 0; i < tasks.Count(); ++i) {
        if (i != index && tasks[i]->outname.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ChosenEntry(const QStringList& list, int index) {
    if (list.isEmpty())
        return QStringLiteral("お待ちください");
    // An out-of-range index yields an empty entry rather than the placeholder.
    return index >= 0 && index < list.size() ? list[index] : QString();
}

// Progress 42 with _converter "7" gives "42.7%", and with _converter "0" gives "42%". Progress 0
// with "5" gives "0.5%". At 100 the fraction is dropped, giving "100%".
QString PercentText(const core::TDVDItem& task) {
    const bool fraction =
        !task._converter.isEmpty() && task._converter != QLatin1String("0") && task.Progress < 100;
    if (task.Progress <= 0 && !fraction)
        return {};
    QString text = QString::number(task.Progress);
    if (fraction)
        text += QLatin1Char('.') + task._converter;
    return text + QLatin1Char('%');
}

} // namespace quavix::ui
