#pragma once
// Estimated output size of a task: the automatic video rate follows the codec and the frame
// size, the compression control scales it, and the result becomes the task's Size_t.
#include "core/TDVDItem.h"
#include "profiles/CompressionControl.h"
#include "profiles/IOutputCodecLookup.h"

#include <QString>
#include <cstdint>

namespace quavix::profiles {

// Kilobit-per-pixel divisor of the automatic rate for a codec name (lower case).
double AutoRateDivisor(const QString& codec);

// Codec the estimate uses: the task's encoder, or the container's default one when the
// encoder is automatic.
QString EstimateCodec(const core::TDVDItem& task, const IOutputCodecLookup& codecs);

// " MB" / " GB" text for a size in megabytes (1000 MB and more are written in GB).
QString EstimateSizeText(double megabytes);

// Fills task.Size_t and switches the compression controls; answers the video rate used for
// the estimate in bit/s (the task itself keeps -1 for an automatic rate).
int64_t EstimateOutput(core::TDVDItem& task, const IOutputCodecLookup& codecs,
                       CompressionControl& compression);

} // namespace quavix::profiles
