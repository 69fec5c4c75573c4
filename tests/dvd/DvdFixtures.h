#pragma once
// DVD-Video structures for the DVD tests, authored by dvdauthor from ffmpeg clips and cached
// in the build's fixtures folder: "pal" (VTS_01 5 s with a menu VOB, VTS_02 11 s with AC-3
// 5.1 English, MP2 Japanese, LPCM French and a Japanese subpicture, VTS_03 8 s MP2 German),
// "ntsc" (one 6 s title, AC-3 English and MP2 German), "six" (six 5 s title sets).
#include <string>

namespace dvdfixtures {

// The folder holding VIDEO_TS; empty when the tools failed.
std::string Folder(const std::string& kind);
// A UDF image of the same disc, volume label "QX_" + kind in upper case.
std::string Image(const std::string& kind);
// A copy of the "pal" folder whose VTS_02 title is cut into three VOB parts.
std::string SplitFolder();
// A fresh writable copy of a fixture folder, for tests that damage it.
std::string CopyOf(const std::string& folder, const std::string& testName);

} // namespace dvdfixtures
