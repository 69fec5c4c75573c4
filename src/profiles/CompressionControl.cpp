/*
 * Converts knob positions into the compression percentage, moves the knob through a press, move
 * and release drag, and builds the compression-ratio label from a source size text and an
 * estimated size text.
 */
#include "profiles/CompressionControl.h"

#include "core/Numbers.h"

#include <algorithm>

namespace quavix::profiles {

int CompressionControl::PercentForLeft(int left) {
    // The knob maps linearly onto 0 to 100 between its two ends. For example, left 455 gives (455
    // - 187) / 536 = 0.5, so p is 50, and the ends give 0 and 100.
    const double share = double(left - KnobMinLeft) / double(KnobMaxLeft - KnobMinLeft);
    return static_cast<int>(core::RoundHalfEven(share * 100.0));
}

void CompressionControl::Reset() {
    SwitchDown = false;
    SwitchEnabled = false;
    KnobEnabled = false;
    KnobLeft = KnobMinLeft;
    Percent = 0;
    CompressPercent = 100;
    Dragging = false;
}

void CompressionControl::Press(int cursorX) {
    // The cursor is remembered whether or not a drag starts, because Move measures the knob's
    // shift from it.
    Dragging = SwitchEnabled && SwitchDown;
    RememberedX = cursorX;
}

bool CompressionControl::Move(int cursorX) {
    if (!Dragging)
        return false;
    // The knob moves by the cursor's shift since the last event and is clamped to the track.
    // RememberedX keeps the raw cursor, so after the knob hits an end it turns back as soon as the
    // cursor does.
    KnobLeft = std::clamp(KnobLeft + cursorX - RememberedX, KnobMinLeft, KnobMaxLeft);
    RememberedX = cursorX;
    Percent = PercentForLeft(KnobLeft);
    CompressPercent = 100 - Percent;
    return true;
}

namespace {

// A size text without its two-letter unit, in megabytes; unreadable numbers count 0.
double SizeInMegabytes(const QString& text) {
    bool ok = false;
    // The last two characters are taken as the unit and cut off before parsing. Only "GB" and "KB"
    // rescale the number; any other unit is read as megabytes.
    double value = core::ParseReal(text.left(std::max<qsizetype>(0, text.size() - 2)), &ok);
    if (!ok)
        value = 0;
    // The probe writes small sources in KB: read them as such, not as megabytes.
    if (text.endsWith(QLatin1String("GB")))
        value *= 1024;
    else if (text.endsWith(QLatin1String("KB")))
        value /= 1024;
    return value;
}

} // namespace

QString CompressionRatioText(const QString& sourceSize, const QString& estimatedSize) {
    const double s = SizeInMegabytes(sourceSize);
    const double e = SizeInMegabytes(estimatedSize);
    // An unreadable or zero source size falls back to the estimate, which gives a ratio of 0. For
    // example, source 200 MB and estimate 150 MB give (200 - 150) / 200 = 25 %, and an estimate
    // larger than the source is clamped to 0.
    const double b = s > 0 ? s : e;
    int64_t ratio = 0;
    if (b != 0)
        ratio = std::max<int64_t>(0, core::RoundHalfEven((b - e) / b * 100.0));
    return QStringLiteral("圧縮比: ") + QString::number(ratio) + QStringLiteral(" %");
}

} // namespace quavix::profiles
