/*
 * Builds test media with the ffmpeg command-line tool and hands out scratch folders, all under the
 * folder Dir() creates on each call. Make joins ShellQuote'd arguments into one ffmpeg command,
 * runs it through Run (a popen pipe) and renames the result into place. RawYuv420Frames also
 * shells out to ffmpeg and then slices the raw output into frames.
 */
#include "common/Fixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fixtures {

// Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'.
static std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string Dir() {
    fs::path dir = QUAVIX_FIXTURE_DIR;
    fs::create_directories(dir);
    return dir.string();
}

int Run(const std::string& command, std::string* out) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buf[4096];
    size_t n;
    // The pipe is read to its end even when out is null, so the command's whole output is consumed
    // before pclose.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) {
        if (out)
            out->append(buf, n);
    }
    int status = pclose(pipe);
    // Only a normal exit yields its exit code; a command ended by a signal answers -1, the same as
    // a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::vector<uint8_t>> RawYuv420Frames(const std::string& file, int w, int h) {
    const std::string raw = file + ".yuv";
    Run("ffmpeg -nostdin -v error -y -i '" + file + "' -f rawvideo -pix_fmt yuv420p '" + raw +
        "'");
    std::ifstream in(raw, std::ios::binary);
    const std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    // A 4:2:0 frame is w*h luma bytes plus two quarter-size chroma planes, e.g. 160x120 gives
    // 19200 + 2*4800 = 28800 bytes. A trailing partial frame is dropped, and a size of 0 yields no
    // frames instead of looping forever.
    const size_t size = size_t(w) * size_t(h) * 3 / 2;
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; size && at + size <= all.size(); at += size)
        frames.emplace_back(all.begin() + ptrdiff_t(at), all.begin() + ptrdiff_t(at + size));
    return frames;
}

std::string Make(const std::string& name, const std::vector<std::string>& args) {
    fs::path target = fs::path(Dir()) / name;
    // A cached non-empty file is reused; an empty one is built again.
    if (fs::exists(target) && fs::file_size(target) > 0)
        return target.string();
    fs::path tmp = target;
    // The temporary name keeps the extension, e.g. clip.mp4.tmp1234.mp4, so ffmpeg still sees the
    // container's extension, and the process id keeps parallel suites apart.
    tmp += ".tmp" + std::to_string(getpid()) + target.extension().string();
    std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y";
    for (const auto& a : args)
        cmd += " " + ShellQuote(a);
    // stderr is merged into the captured log, which is printed when the command fails.
    cmd += " " + ShellQuote(tmp.string()) + " 2>&1";
    std::string log;
    if (Run(cmd, &log) != 0 || !fs::exists(tmp)) {
        std::fprintf(stderr, "fixture %s failed: %s\n", name.c_str(), log.c_str());
        fs::remove(tmp);
        return {};
    }
    fs::rename(tmp, target);
    return target.string();
}

std::string ScratchDir(const std::string& testName) {
    fs::path dir = fs::path(Dir()) / "scratch" / (testName + "_" + std::to_string(getpid()));
    // Leftovers from an earlier run with the same process id are removed first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace fixtures
