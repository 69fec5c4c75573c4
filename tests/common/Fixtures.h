#pragma once
// Media fixtures made by the ffmpeg tool and cached in the build folder.
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Folder the fixtures are cached in (created on demand).
std::string Dir();

// Makes Dir()/name by running `ffmpeg -y <args> <tmp>` once; later calls reuse the file.
// The file is written under a temporary name and renamed, so parallel suites never see
// a half-written clip. Answers the full path, or an empty string when ffmpeg failed.
std::string Make(const std::string& name, const std::vector<std::string>& args);

// A fresh empty scratch folder for one test.
std::string ScratchDir(const std::string& testName);

// Writes bytes to a file; answers the path.
std::string WriteFile(const std::string& path, const std::string& bytes);

// Runs a command line through the shell; answers its exit code and fills out with stdout.
int Run(const std::string& command, std::string* out = nullptr);

// Every frame of a w x h video file as a raw 4:2:0 picture (its Y, U and V planes in turn),
// decoded by the ffmpeg tool into file + ".yuv".
std::vector<std::vector<uint8_t>> RawYuv420Frames(const std::string& file, int w, int h);

} // namespace fixtures
