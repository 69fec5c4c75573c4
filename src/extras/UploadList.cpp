/*
 * Keeps the three parallel lists of the upload list in step: every change touches names, paths and
 * statuses together.
 */
#include "extras/UploadList.h"

#include <QFileInfo>

namespace quavix::extras {

bool UploadList::Add(const QString& path) {
    // Duplicates are judged by exact path text; the status reset below runs even when nothing is
    // added.
    const bool added = !Paths.contains(path);
    if (added) {
        Names << QFileInfo(path).fileName();
        Paths << path;
        Status << UploadStatus::Listed;
    }
    SetAll(UploadStatus::Listed);
    return added;
}

void UploadList::Remove(int index) {
    if (index < 0 || index >= Count())
        return;
    Names.removeAt(index);
    Paths.removeAt(index);
    Status.removeAt(index);
    SetAll(UploadStatus::Listed);
}

void UploadList::Clear() {
    Names.clear();
    Paths.clear();
    Status.clear();
}

void UploadList::SetAll(UploadStatus status) {
    for (UploadStatus& s : Status)
        s = status;
}

} // namespace quavix::extras
