#pragma once
// The network window's upload list: display names, full local paths and one status per
// entry, always of the same length and in the same order.
#include <QList>
#include <QString>
#include <QStringList>

namespace quavix::extras {

enum class UploadStatus : unsigned char {
    Listed = 0,    // listed, not queued
    Queued = 1,    // queued for upload
    Uploading = 2, // being uploaded
    Done = 3,      // uploaded, or skipped by the user
    Failed = 4,
};

struct UploadList {
    QStringList Names; // ListBox2: file name with extension
    QStringList Paths; // ListBox3: full local path
    QList<UploadStatus> Status;

    int Count() const { return static_cast<int>(Paths.size()); }
    // Appends a path not yet listed; either way every status goes back to Listed.
    bool Add(const QString& path);
    void Remove(int index);
    void Clear();
    void SetAll(UploadStatus status);
};

} // namespace quavix::extras
