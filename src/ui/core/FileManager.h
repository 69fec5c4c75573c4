#pragma once
// Opens folders in the user's file manager: with a file selected through the
// freedesktop FileManager1 D-Bus service, else the folder itself by its URL.
#include <QString>
#include <functional>

namespace quavix::ui {

// Selects `file` in a file manager window; falls back to opening its folder.
void ShowFileInFolder(const QString& file);
// Opens a folder.
void OpenFolder(const QString& folder);

// What a window calls to open folders, replaceable so tests can watch instead of opening.
struct FolderOpener {
    std::function<void(const QString&)> ShowFile = ShowFileInFolder;
    std::function<void(const QString&)> Open = OpenFolder;
};

} // namespace quavix::ui
