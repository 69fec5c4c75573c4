#pragma once
// The compression switch and knob of the main window as plain state: while the switch is
// down, automatic video bit rates keep CompressPercent per cent of their value.
#include <QString>

namespace quavix::profiles {

class CompressionControl {
public:
    static constexpr int KnobMinLeft = 187;
    static constexpr int KnobMaxLeft = 723;

    bool SwitchDown = false;
    // Decided by the last estimate: only automatic video rates can be compressed.
    bool SwitchEnabled = false;
    bool KnobEnabled = false;
    int KnobLeft = KnobMinLeft;
    int Percent = 0;           // p, the share taken away, shown as p + " %"
    int CompressPercent = 100; // 100 - p, the share of the automatic rate that remains
    bool Dragging = false;
    int RememberedX = 0;

    // p for a knob position: nearest integer, halves to even.
    static int PercentForLeft(int left);

    QString PercentText() const { return QString::number(Percent) + QStringLiteral(" %"); }

    // Empty task list: everything off, knob at the left end.
    void Reset();

    // A drag starts only on an enabled switch that is down.
    void Press(int cursorX);
    // Moves the knob with the cursor; true when the caller must re-apply the settings
    // (every move during a drag changes the estimates).
    bool Move(int cursorX);
    void Release() { Dragging = false; }
};

// "圧縮比: " + ratio + " %" from a source size text and an estimated size text, each a
// number, a blank and "MB" or "GB".
QString CompressionRatioText(const QString& sourceSize, const QString& estimatedSize);

} // namespace quavix::profiles
