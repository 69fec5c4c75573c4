#pragma once
// IFileManager of the desktop: the freedesktop file-manager interface on the session bus
// (org.freedesktop.FileManager1 ShowItems), else xdg-open of the folder.
#include "conversion/FileManager.h"

namespace quavix::conversion {

class DesktopFileManager final : public IFileManager {
public:
    bool ShowFile(const QString& file) override;
    bool OpenFolder(const QString& folder) override;
};

} // namespace quavix::conversion
