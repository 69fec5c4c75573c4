#pragma once
// Showing the output to the user: the file manager with one file selected, or a folder.
#include <QString>

namespace quavix::conversion {

class IFileManager {
public:
    virtual ~IFileManager() = default;
    // Opens the file's folder with the file selected; false when no file manager answered.
    virtual bool ShowFile(const QString& file) = 0;
    virtual bool OpenFolder(const QString& folder) = 0;
};

} // namespace quavix::conversion
