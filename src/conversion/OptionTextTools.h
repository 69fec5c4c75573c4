#pragma once
// Small helpers over option texts: the append rule with its value normalisation, removal
// of single options, and the readers the runner uses to build common merge settings.
#include <QString>
#include <cstdint>

namespace quavix::conversion {

// A number as decimal text with "." whatever the locale, at most six decimals, no exponent
// and no trailing zeros ("25", "29.97", "0.04").
QString DecimalText(double value);

// The value normalisation of the append rule: for an option naming "-r", "-aspect" or "-t "
// the first non-digit of its value becomes "." and later non-digits are dropped; fractions
// ("15000/1001") and ratios ("16:9") pass unchanged.
QString NormalizeOption(const QString& option);

// Appends one option (with its value) to an option text, a blank in front.
void AppendOption(QString& options, const QString& option);

// Removes the first occurrence of `name` (for example "-b:v") with its value: from its "-"
// up to the next "-" or the end of the text.
void RemoveOption(QString& options, const QString& name);

// The "-b:v", "-b:a", "-ar" and "-r" options of a text, each with its value and one blank
// after it, in that order; missing ones are left out.
QString Get5vluae(const QString& options);

// Values read back from a built option text; a missing option reads 0.
struct TMergeValues {
    double VideoBitrate = 0; // kbit/s
    double AudioBitrate = 0; // kbit/s
    int Channels = 0;
    int SampleRate = 0;
    double FrameRate = 0;
};

TMergeValues Get5vluae_xp(const QString& options);

} // namespace quavix::conversion
