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

// Whether the option builder will copy the source's video stream as it is: nothing about
// the picture changes (no subtitle, trim, merge or drawing; source rate, frame rate and
// size) and the output's video codec is the source's. The live deinterlace box is not
// known here; the builder also refuses the copy when it is ticked.
bool VideoStreamCopied(const core::TDVDItem& task, const IOutputCodecLookup& codecs,
                       const CompressionControl& compression);

// Fills task.Size_t and switches the compression controls; answers the video rate used for
// the estimate in bit/s (the task itself keeps -1 for an automatic rate). A task whose
// video is copied is promised the source's size.
int64_t EstimateOutput(core::TDVDItem& task, const IOutputCodecLookup& codecs,
                       CompressionControl& compression);

} // namespace quavix::profiles
