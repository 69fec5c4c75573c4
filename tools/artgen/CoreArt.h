#pragma once
#include <QString>

namespace artgen {
// The sizes of the program's icon, Icon/quavix_<size>.png.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The splash picture, the program's icon and the main window's chrome.
bool DrawCoreArt(const QString& binDir);
} // namespace artgen
