#pragma once
// The two folders everything else is found from: the per-user working folder and the
// program's own folder. Both end with "/".
#include <QString>
#include <QStringList>

namespace quavix::core {

struct AppPaths {
    QString WorkDir; // settings, user profiles and the working subfolders
    QString AppDir;  // the program file, catalogue, pictures, sounds, helper programs
};

// The five working subfolders, each ending with "/".
QStringList WorkSubfolders();

// The user's documents folder (XDG), ending with "/".
QString DocumentsDir();

// Documents + "Orvane Soft/Quavix/". When that folder is missing it is created with its
// five subfolders; when it cannot be created the documents folder itself becomes the
// working folder and gets the subfolders. An existing folder is taken as it is.
QString PrepareWorkDir(const QString& documentsDir);

// Adds a trailing "/" when missing.
QString WithSlash(const QString& folder);

// Deletes the files and folders inside a folder, keeping the folder itself.
void ClearFolder(const QString& folder);

} // namespace quavix::core
