#pragma once
// The download list's scan of the download folder: every new video file there becomes a
// record of the list (probed as an added file is); the files that are no video are counted
// and named in the "認識ファイル" message.
#include "conversion/MediaProbe.h"
#include "core/TDVDItem.h"

#include <QSet>
#include <QString>
#include <memory>
#include <vector>

namespace quavix::download {

struct FolderScan {
    std::vector<std::unique_ptr<core::TDVDItem>> Added;
    int Unrecognised = 0;
    QString Names; // the first nine names, each followed by "\r", then "......"
};

// known: the paths already listed (they are skipped). Names starting with ".", folders,
// names holding ".ini" and the parts of downloads still running are left out.
FolderScan ScanDownloadFolder(const QString& folder, const QSet<QString>& known,
                              const conversion::MediaProbe& probe);

// The message about unrecognised files; empty when there were none.
QString UnrecognisedText(const FolderScan& scan);

} // namespace quavix::download
