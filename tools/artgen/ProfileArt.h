#pragma once
#include <QString>

namespace artgen {
// The profile pictures: for every icon name of dataDir/format.dat the large picture
// "Format/<Icon>.png" (200 x 230) and the picker tile "Format/Tile/<Icon>.png" (85 x 110),
// and the fourteen category icons "Format/Root/<k>.png" (16 x 16), all under binDir.
bool DrawProfileArt(const QString& binDir, const QString& dataDir);
} // namespace artgen
