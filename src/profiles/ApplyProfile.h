#pragma once
// Copies a profile into tasks. A merge task's sub-tasks take the profile too, and the merge
// task itself gets a frame size between its sources' and the sum of their estimates.
#include "core/TDVDItem.h"
#include "core/TaskList.h"
#include "profiles/CompressionControl.h"
#include "profiles/IOutputCodecLookup.h"
#include "profiles/ProfileState.h"

#include <QString>

namespace quavix::profiles {

// Copies index, name, label, extension and the output parameters; the frame size only when
// copySize is set.
void CopyProfileFields(core::TDVDItem& task, const TFormat& profile, int index, bool copySize);

// A size text ("12 MB", "1.5 GB", "800 KB") read back in megabytes; 0 when unreadable.
double SizeTextMegabytes(const QString& text);

struct MergeTotals {
    bool HasSize = false; // false without sub-tasks or source heights
    int Width = 0;
    int Height = 0;
    QString SizeText;
};

// Frame size and size text of a merge task from its sub-tasks.
MergeTotals ComputeMergeTotals(const core::TDVDItem& merge);

// One task (not one still downloading: the caller filters those).
void ApplyProfile(core::TDVDItem& task, const TFormat& profile, int index,
                  const IOutputCodecLookup& codecs, CompressionControl& compression);

// Every task of the list that is not being downloaded. An index outside the array is
// refused (false).
bool ApplyProfile(core::TaskList& tasks, const ProfileState& profiles, int index,
                  const IOutputCodecLookup& codecs, CompressionControl& compression);

} // namespace quavix::profiles
