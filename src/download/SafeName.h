#pragma once
// Names taken from web pages become parts of file names: nothing may lead outside the
// save folder or make a name the file system refuses.
#include <QString>

namespace quavix::download {

// Every character other than A-Z, a-z and 0-9 becomes "_"; at most maxChars are kept.
QString CleanTitle(const QString& title, int maxChars = 200);

// A file name that stays inside its folder: no "/" or "\", no control characters, never
// "." or ".." or empty (those become "_"), at most 255 bytes in UTF-8 (the extension kept).
QString SafeFileName(const QString& name);

} // namespace quavix::download
