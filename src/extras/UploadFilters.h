#pragma once
// The filter list of the network window's add-files dialog, as data.
#include "conversion/OpenDialogFilters.h"

namespace quavix::extras {

// The thirteen entries in order; entry 12 (index 11), all supported video files, is the one
// preselected.
QList<conversion::OpenDialogFilter> UploadDialogFilters();
inline constexpr int kUploadFilterPreselected = 11;

} // namespace quavix::extras
