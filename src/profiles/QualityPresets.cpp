/*
 * Maps the five quality stops to resolution entries and frame sizes, and moves the slider's knob
 * between them. SetQC enables stops from the resolution list and places the knob for a task.
 * Press, Move and Release handle a drag and ClickStop handles a click. Every placement goes
 * through PlaceAt, which keeps KnobLeft in step with Stop.
 */
#include "profiles/QualityPresets.h"

#include <cstdlib>

namespace quavix::profiles {

namespace {
struct PresetSize {
    int width;
    int height;
    const char* entry;
};
constexpr PresetSize kPresets[QualityStopCount - 1] = {{720, 480, "720*480"},
                                                       {1280, 720, "1280*720"},
                                                       {1920, 1080, "1920*1080"},
                                                       {3840, 2160, "3840*2160"}};
} // namespace

QString QualityStopEntry(int stop) {
    if (stop >= 1 && stop < QualityStopCount)
        return QLatin1String(kPresets[stop - 1].entry);
    return QStringLiteral("キープオリジナル");
}

int QualityStopForSize(int width, int height) {
    // Only the first three presets need an exact match; 3840 x 2160 reaches stop 4 through the
    // size test below.
    for (int s = 1; s <= 3; ++s) {
        if (width == kPresets[s - 1].width && height == kPresets[s - 1].height)
            return s;
    }
    // Any 4K-class frame (4096 x 2160 too) counts as the 4K stop.
    return width > 3000 && height > 2000 ? 4 : 0;
}

int QualityStopForResolution(const QString& resolution) {
    for (int s = 1; s < QualityStopCount; ++s) {
        if (resolution == QLatin1String(kPresets[s - 1].entry))
            return s;
    }
    return 0;
}

void QualitySlider::SetQC(const QStringList& resolutionItems, const core::TDVDItem& task) {
    KnobEnabled = true;
    StopEnabled.fill(false);
    // Any item that is not a preset text maps to stop 0, so stop 0 is enabled only when the list
    // holds such an item. The knob is still placed by the task's size, even on a disabled stop.
    for (const QString& item : resolutionItems) {
        const int stop = QualityStopForResolution(item);
        StopEnabled[stop] = true;
    }
    PlaceAt(QualityStopForSize(task.Width, task.Height));
}

void QualitySlider::Reset() {
    PlaceAt(0);
    KnobEnabled = false;
    StopEnabled.fill(false);
    Dragging = false;
}

void QualitySlider::PlaceAt(int stop) {
    Stop = stop;
    KnobLeft = KnobLeftForStop(ImageLeft, stop);
}

void QualitySlider::Press(int cursorX) {
    Dragging = true;
    RememberedX = cursorX;
}

void QualitySlider::Release(bool taskListEmpty) {
    Dragging = false;
    if (taskListEmpty)
        PlaceAt(0);
}

bool QualitySlider::ClickStop(int stop) {
    if (stop < 0 || stop >= QualityStopCount || !KnobEnabled || !StopEnabled[stop])
        return false;
    PlaceAt(stop);
    return true;
}

std::optional<int> QualitySlider::Move(int cursorX) {
    if (!Dragging)
        return std::nullopt;
    const int dx = cursorX - RememberedX;
    const int target = KnobLeft + dx;
    // A move needs more than 35 px of travel and a target inside the stop range, and then the knob
    // goes exactly one stop. For example, with ImageLeft 0, knob at 13 and remembered x 100, a
    // cursor at 140 gives dx 40 and stop (13 + 45 - 13) / 45 = 1.
    if (target < ImageLeft + QualityKnobOffset ||
        target > ImageLeft + QualityKnobOffset + QualityStopSpacing * 4 || std::abs(dx) <= 35)
        return std::nullopt;
    const int step = dx <= 0 ? -QualityStopSpacing : QualityStopSpacing;
    // Integer division truncates toward zero, as the stop arithmetic wants.
    const int stop = (KnobLeft + step - ImageLeft - QualityKnobOffset) / QualityStopSpacing;
    // A disabled next stop halts the drag, so dragging never carries the knob past it.
    if (stop < 0 || stop >= QualityStopCount || !StopEnabled[stop])
        return std::nullopt;
    Stop = stop;
    RememberedX += step;
    KnobLeft += step;
    return stop;
}

} // namespace quavix::profiles
