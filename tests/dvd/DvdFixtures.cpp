/*
 * Builds the DVD fixture folders and images on demand and caches them in a "dvd" directory under
 * the fixtures folder, so later runs and other suites reuse them. Each builder works in a
 * temporary path named with the process id, checks the result, then renames it into place; if the
 * rename fails, another process has already built it and the temporary copy is dropped. Folder is
 * the base for the others: Image and SplitFolder call it first and return empty when it returned
 * empty. Failures print the tool's log to stderr and return an empty string.
 */
#include "dvd/DvdFixtures.h"

#include "common/Fixtures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dvdfixtures {

namespace {

fs::path Base() {
    const fs::path dir = fs::path(fixtures::Dir()) / "dvd";
    fs::create_directories(dir);
    return dir;
}

// A fixture counts as complete only once its VIDEO_TS.IFO exists, so a half-written folder is
// never taken for a finished one.
bool Ready(const fs::path& folder) {
    return fs::exists(folder / "VIDEO_TS" / "VIDEO_TS.IFO");
}

// Writes size bytes of in from offset into a new file.
void CopyRange(std::ifstream& in, int64_t offset, int64_t size, const fs::path& to) {
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    in.seekg(offset);
    std::string buffer(static_cast<size_t>(size), '\0');
    in.read(buffer.data(), size);
    out.write(buffer.data(), size);
}

} // namespace

std::string Folder(const std::string& kind) {
    const fs::path folder = Base() / kind;
    if (Ready(folder))
        return folder.string();
    const fs::path script = fs::path(QUAVIX_SOURCE_DIR) / "tests" / "dvd" / "make-dvd-fixture.sh";
    // The pid suffix keeps concurrent test processes from building into the same directory.
    const fs::path tmp = Base() / (kind + ".tmp" + std::to_string(getpid()));
    std::string log;
    // The script's stderr is merged into log so a failure report shows everything it printed. A
    // zero exit status is not enough on its own: the IFO must exist too.
    if (fixtures::Run(script.string() + " " + kind + " " + tmp.string() + " 2>&1", &log) != 0 ||
        !Ready(tmp)) {
        std::fprintf(stderr, "DVD fixture %s failed: %s\n", kind.c_str(), log.c_str());
        fs::remove_all(tmp);
        return {};
    }
    std::error_code ec;
    fs::rename(tmp, folder, ec);
    if (ec) // another suite made it meanwhile
        fs::remove_all(tmp);
    return folder.string();
}

std::string Image(const std::string& kind) {
    const std::string folder = Folder(kind);
    const fs::path image = Base() / (kind + ".iso");
    if (folder.empty())
        return {};
    // A zero-length image is treated as unfinished and rebuilt.
    if (fs::exists(image) && fs::file_size(image) > 0)
        return image.string();
    // For "pal" the label becomes "QX_PAL", which the loader tests expect in the main movie's
    // output name.
    std::string label = "QX_" + kind;
    std::transform(label.begin(), label.end(), label.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const fs::path tmp = Base() / (kind + ".tmp" + std::to_string(getpid()) + ".iso");
    const std::string cmd = "genisoimage -quiet -dvd-video -udf -V " + label + " -o " +
                            tmp.string() + " " + folder + " 2>&1";
    std::string log;
    if (fixtures::Run(cmd, &log) != 0 || !fs::exists(tmp)) {
        std::fprintf(stderr, "DVD image %s failed: %s\n", kind.c_str(), log.c_str());
        fs::remove(tmp);
        return {};
    }
    fs::rename(tmp, image);
    return image.string();
}

std::string SplitFolder() {
    const std::string pal = Folder("pal");
    const fs::path folder = Base() / "pal_split";
    if (pal.empty())
        return {};
    if (Ready(folder))
        return folder.string();
    const fs::path tmp = Base() / ("pal_split.tmp" + std::to_string(getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp / "VIDEO_TS");
    // Every file except the title VOB is copied as it is; that VOB is replaced by the three parts
    // below.
    for (const auto& entry : fs::directory_iterator(fs::path(pal) / "VIDEO_TS"))
        if (entry.path().filename() != "VTS_02_1.VOB")
            fs::copy_file(entry.path(), tmp / "VIDEO_TS" / entry.path().filename());
    // Three parts cut at sector boundaries, as a disc's 1 GB parts are.
    const fs::path whole = fs::path(pal) / "VIDEO_TS" / "VTS_02_1.VOB";
    const int64_t sectors = static_cast<int64_t>(fs::file_size(whole)) / 2048;
    // The two leading parts each take a third of the sectors, rounded down, and the last part
    // takes the rest. For example, 100 sectors give 33, 33 and 34, so no byte is lost and every
    // cut falls on a 2048-byte boundary.
    const int64_t first = sectors / 3, second = sectors / 3;
    std::ifstream in(whole, std::ios::binary);
    CopyRange(in, 0, first * 2048, tmp / "VIDEO_TS" / "VTS_02_1.VOB");
    CopyRange(in, first * 2048, second * 2048, tmp / "VIDEO_TS" / "VTS_02_2.VOB");
    CopyRange(in, (first + second) * 2048, (sectors - first - second) * 2048,
              tmp / "VIDEO_TS" / "VTS_02_3.VOB");
    std::error_code ec;
    fs::rename(tmp, folder, ec);
    if (ec)
        fs::remove_all(tmp);
    return folder.string();
}

// The recursive copy puts the whole tree under "disc" in the test's own scratch directory.
std::string CopyOf(const std::string& folder, const std::string& testName) {
    const fs::path to = fs::path(fixtures::ScratchDir(testName)) / "disc";
    fs::copy(folder, to, fs::copy_options::recursive);
    return to.string();
}

} // namespace dvdfixtures
