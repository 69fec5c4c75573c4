#pragma once
#include <QString>

namespace artgen {
// The task list's pictures, the skinned controls' strips, the dialogs' buttons, the wait
// animation "Load.gif", the new-version pictures "Tags/<n>.png" and the "Complete.wav"
// chime.
bool DrawUiArt(const QString& binDir);
} // namespace artgen
