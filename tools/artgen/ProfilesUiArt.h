#pragma once
#include <QString>

namespace artgen {
// The pictures of the profile controls under binDir + "/Skin/Profiles/": the profile bar
// strip, the quality slider with its knob and five stop buttons, the compression switch,
// track and knob.
bool DrawProfilesUiArt(const QString& binDir);
} // namespace artgen
