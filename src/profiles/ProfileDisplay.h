#pragma once
// What the main window shows for a profile: the three description labels, the large
// picture blended over the window background, and where the pictures lie.
#include "core/TDVDItem.h"
#include "profiles/TFormat.h"

#include <QImage>
#include <QString>

namespace quavix::profiles {

// Large profile picture, tile picture of the picker and category icon (ROOTPRO), relative
// to the program folder.
QString ProfilePicturePath(const QString& binDir, const QString& icon);
QString ProfileTilePath(const QString& binDir, const QString& icon);
QString CategoryIconPath(const QString& binDir, int categoryId);

inline constexpr int ProfilePictureWidth = 200;
inline constexpr int ProfilePictureHeight = 230;
inline constexpr int ProfileTileWidth = 85;
inline constexpr int ProfileTileHeight = 110;
inline constexpr int CategoryIconSize = 16;

struct ProfileLabels {
    QString Format; // "フォーマット: MP4"
    QString Video;  // "ビデオコーデック: ..."
    QString Audio;  // "オーディオコーデック: ..."
};

// Labels for a profile. With a task in the list (firstTask) its encoders are shown as they
// are; otherwise the profile's, upper-cased. "-1" reads "スマートフィット".
ProfileLabels GetpngLabels(const TFormat& profile, const core::TDVDItem* firstTask);

// The picture buffer: `background` (the window area under the picture) with the picture
// blended on at 0,0 by its alpha, d + (s - d) * a / 256 rounded down.
QImage ComposeProfilePicture(const QImage& background, const QImage& picture);

} // namespace quavix::profiles
