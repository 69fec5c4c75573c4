#pragma once
// The quality slider of the main window as plain state: a knob over five stops (automatic,
// 480, 720, 1080, 4K), one toggle button per stop, each enabled only when the current
// profile offers its resolution.
#include "core/TDVDItem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace quavix::profiles {

inline constexpr int QualityStopCount = 5;
inline constexpr int QualityStopSpacing = 45;
inline constexpr int QualityKnobOffset = 13; // knob left of stop 0, from the picture's left

// Resolution entry of a stop: "キープオリジナル", "720*480", "1280*720", "1920*1080",
// "3840*2160".
QString QualityStopEntry(int stop);

// Stop for a frame size: the four preset sizes, anything else (source size too) stop 0.
int QualityStopForSize(int width, int height);

// Stop for a resolution text of the settings dialog.
int QualityStopForResolution(const QString& resolution);

class QualitySlider {
public:
    int ImageLeft = 0; // left edge of the slider picture
    int KnobLeft = QualityKnobOffset;
    int Stop = 0;
    bool KnobEnabled = false;
    std::array<bool, QualityStopCount> StopEnabled{};
    bool Dragging = false;
    int RememberedX = 0;

    static int KnobLeftForStop(int imageLeft, int stop) {
        return imageLeft + QualityKnobOffset + QualityStopSpacing * stop;
    }

    // Enables the stops the resolution items offer and places the knob for the task.
    void SetQC(const QStringList& resolutionItems, const core::TDVDItem& task);

    // Empty task list: stop 0, knob and stops disabled.
    void Reset();

    // Puts the knob on a stop (its button down, the others up).
    void PlaceAt(int stop);

    void Press(int cursorX);
    // Releasing over an empty task list sends the knob back to stop 0.
    void Release(bool taskListEmpty);
    // A move during a drag; answers the stop the knob moved to, whose resolution entry the
    // caller then selects in the settings dialog when the list holds it.
    std::optional<int> Move(int cursorX);
    // A click on a stop's button: the knob goes there as a drag onto it would. Answers
    // whether it moved (only an enabled stop of an enabled slider takes the knob).
    bool ClickStop(int stop);
};

} // namespace quavix::profiles
