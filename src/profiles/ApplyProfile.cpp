/*
 * Copies a chosen profile into tasks. Plain tasks take every field and are then estimated. Merge
 * tasks pass the profile to each sub-task first, then take their own frame size and size text from
 * the sub-tasks' totals; SizeTextMegabytes reads the sub-tasks' size texts back so they can be
 * summed.
 */
#include "profiles/ApplyProfile.h"

#include "core/Numbers.h"
#include "profiles/EstimateOutput.h"

#include <algorithm>

namespace quavix::profiles {

void CopyProfileFields(core::TDVDItem& task, const TFormat& profile, int index, bool copySize) {
    task.Index = index;
    task.PROFILE = profile.Name;
    task.FourCC = profile.FourCC;
    task.EXT = profile.Format;
    if (copySize) {
        task.Width = profile.Width;
        task.Height = profile.Height;
    }
    task.Video_Bitrate = profile.Video_Bitrate;
    task.Frame_Rate = profile.Frame_Rate;
    task.Sample_Rate = profile.Sample_Rate;
    task.Audio_Bitrate = profile.Audio_Bitrate;
    task.Channels = profile.Channels;
    task.Interpolation = profile.Interpolation;
    task.ResizeStyle = profile.ResizeStyle;
    task.Zoom = profile.Zoom;
    task.AudioEncoder = profile.AudioEncoder;
    task.VideoEncoder = profile.VideoEncoder;
    task.Norm = profile.Norm;
    task.Formate = profile.Formate;
}

double SizeTextMegabytes(const QString& text) {
    const QString t = text.trimmed();
    // The number is what precedes the last blank and the unit what follows it: "1.5 GB" gives 1536
    // and "800 KB" gives 0.78125, while "12MB" or a lower-case unit gives 0.
    const qsizetype blank = t.lastIndexOf(u' ');
    if (blank < 0)
        return 0;
    bool ok = false;
    const double value = core::ParseReal(t.left(blank), &ok);
    if (!ok)
        return 0;
    const QString unit = t.mid(blank + 1);
    if (unit == QLatin1String("KB"))
        return value / 1024;
    if (unit == QLatin1String("GB"))
        return value * 1024;
    return unit == QLatin1String("MB") ? value : 0;
}

MergeTotals ComputeMergeTotals(const core::TDVDItem& merge) {
    MergeTotals totals;
    int maxW = 0;
    int maxH = 0;
    int minH = 0;
    double sum = 0;
    bool first = true;
    // The first sub-task seeds all three values; the widest and the tallest may come from
    // different sources.
    for (const auto& sub : merge.MergeItem) {
        maxW = first ? sub->S_WIDTH : std::max(maxW, sub->S_WIDTH);
        maxH = first ? sub->S_HEIGHT : std::max(maxH, sub->S_HEIGHT);
        minH = first ? sub->S_HEIGHT : std::min(minH, sub->S_HEIGHT);
        first = false;
        sum += SizeTextMegabytes(sub->Size_t);
    }
    // maxH > 0 guards the division below. Example: 1280x720 and 640x480 give a height of 600 and a
    // width of 1280*600/720 = 1066.67, rounded to 1067 and made even as 1066x600.
    if (!first && maxH > 0) {
        // Halfway between the tallest and the shortest source, width by the widest one's
        // proportions; encoders want even sizes.
        const int64_t height = core::RoundHalfEven((double(maxH) + double(minH)) / 2);
        const int64_t width = core::RoundHalfEven(double(maxW) * double(height) / double(maxH));
        totals.HasSize = true;
        totals.Width = static_cast<int>(width) & ~1;
        totals.Height = static_cast<int>(height) & ~1;
    }
    // 1536 MB gives 15 tenths after rounding, so 1.5 GB. Below 1024 MB whole megabytes are shown,
    // and with nothing readable the merge task keeps its source size text.
    if (sum >= 1024)
        totals.SizeText = core::FormatNumber(double(core::RoundHalfEven(sum / 1024 * 10)) / 10, 1) +
                          QStringLiteral(" GB");
    else if (sum > 0)
        totals.SizeText =
            core::FormatNumber(double(core::RoundHalfEven(sum)), 0) + QStringLiteral(" MB");
    else
        totals.SizeText = merge.Size_s;
    return totals;
}

void ApplyProfile(core::TDVDItem& task, const TFormat& profile, int index,
                  const IOutputCodecLookup& codecs, CompressionControl& compression) {
    if (task.Merge) {
        // Sub-tasks take the profile and their estimates before ComputeMergeTotals reads their
        // sizes. The merge task itself is never estimated; its size text is the sum.
        for (const auto& sub : task.MergeItem) {
            CopyProfileFields(*sub, profile, index, true);
            EstimateOutput(*sub, codecs, compression);
        }
        const MergeTotals totals = ComputeMergeTotals(task);
        // With a "keep the source size" profile the merged file takes the size derived from
        // its parts; a fixed profile size wins otherwise.
        const bool keepDerived = profile.Width == -1;
        CopyProfileFields(task, profile, index, !keepDerived);
        if (keepDerived && totals.HasSize) {
            task.Width = totals.Width;
            task.Height = totals.Height;
        }
        task.Size_t = totals.SizeText;
    } else {
        CopyProfileFields(task, profile, index, true);
        EstimateOutput(task, codecs, compression);
    }
    task.State = QStringLiteral("Ready");
}

bool ApplyProfile(core::TaskList& tasks, const ProfileState& profiles, int index,
                  const IOutputCodecLookup& codecs, CompressionControl& compression) {
    // An index that the profile state does not hold leaves every task untouched.
    const TFormat* profile = profiles.At(index);
    if (!profile)
        return false;
    for (const auto& task : tasks) {
        if (!task->isDown)
            ApplyProfile(*task, *profile, index, codecs, compression);
    }
    return true;
}

} // namespace quavix::profiles
