#pragma once
// Rounding and number texts shared by every subsystem. Texts always use "." as the
// decimal separator: they end up in option texts and settings files, never in the UI.
#include <QString>
#include <cstdint>

namespace quavix::core {

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int64_t RoundHalfEven(double value); // saturates outside the 64-bit range, NaN gives 0

// The nearest even number not above a non-negative value (odd sizes lose one pixel);
// negative values move toward zero the same way.
int MakeEven(int value);

// Fixed number of decimals with ".", e.g. FormatNumber(1.5, 2) == "1.50".
QString FormatNumber(double value, int decimals);

// Shortest text that reads back as the same double, with "." (29.97 stays "29.97").
QString FormatReal(double value);

// Reads a decimal text with "." (a "," is taken as "." too); answers ok = false otherwise.
double ParseReal(const QString& text, bool* ok = nullptr);

} // namespace quavix::core
