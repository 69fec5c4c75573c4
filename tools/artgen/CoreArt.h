#pragma once
#include <QString>

namespace artgen {
// The splash picture and the main window's chrome.
bool DrawCoreArt(const QString& binDir);
} // namespace artgen
