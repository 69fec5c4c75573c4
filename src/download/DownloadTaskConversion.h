#pragma once
// The end of a download: the new file is probed like an added file and the download task,
// in its place in the list, becomes an ordinary conversion task (keeping its link and page).
#include "conversion/MediaProbe.h"
#include "core/TDVDItem.h"

#include <QString>

namespace quavix::download {

// False with the reason when the file is no usable video (it cannot be opened or decoded,
// or holds one frame); a reason starting "decode:" means the conversion itself failed.
bool ConvertDownloadedTask(core::TDVDItem& task, const QString& path,
                           const conversion::MediaProbe& probe, int taskNumber, QString* reason);

} // namespace quavix::download
