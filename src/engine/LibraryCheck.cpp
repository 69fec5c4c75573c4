/*
 * Checks at start-up that the media libraries the program runs with fit those it was compiled
 * against, and that SDL's audio can start. LoadAVLib compares each library's built and running
 * versions, then looks up every required encoder. LoadSDLLib checks SDL's major version and starts
 * the audio subsystem, which the destructor stops again. Each failure is stored through Fail as
 * the last error text, and a success clears it.
 */
#include "engine/LibraryCheck.h"

#include "engine/LibAV.h"

#include <SDL.h>

#include <filesystem>

namespace quavix::engine {

namespace {

// AV_VERSION_INT packs major, minor and micro into one number; it is unpacked here as text, e.g.
// 60.3.100.
std::string VersionText(unsigned version) {
    return std::to_string(AV_VERSION_MAJOR(version)) + "." +
           std::to_string(AV_VERSION_MINOR(version)) + "." +
           std::to_string(AV_VERSION_MICRO(version));
}

struct LibraryVersion {
    const char* name;
    unsigned built;
    unsigned (*running)();
};

// The major version fixes the binary interface; a run-time minor below the built one lacks
// functions the program calls.
bool VersionFits(unsigned built, unsigned running) {
    // Built 60.3 with running 60.5 fits; running 60.1 or 61.0 does not.
    return AV_VERSION_MAJOR(built) == AV_VERSION_MAJOR(running) &&
           AV_VERSION_MINOR(running) >= AV_VERSION_MINOR(built);
}

// An empty folder stands for the system's and never fails. The error_code form keeps is_directory
// from throwing, and an error reads as missing.
bool FolderMissing(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && !std::filesystem::is_directory(folder, ec);
}

} // namespace

LibraryCheck::~LibraryCheck() {
    // Stops only what LoadSDLLib started, so an SDL start that failed or never happened is not
    // undone.
    if (m_sdlLoaded)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool LibraryCheck::Fail(std::string message) {
    m_lastErrMsg = std::move(message);
    return false;
}

const std::vector<std::string>& LibraryCheck::RequiredEncoders() {
    static const std::vector<std::string> names = {
        "libx264",   "libx265", "libvpx", "libvpx-vp9", "libxvid", "libtheora", "libmp3lame",
        "libvorbis", "aac",     "ac3",    "mpeg2video", "wmv2",    "wmav2"};
    return names;
}

bool LibraryCheck::LoadAVLib(const std::string& folder) {
    // Reset first so that a failed second call reports the libraries as not loaded.
    m_avLoaded = false;
    if (FolderMissing(folder))
        return Fail("library folder not found: " + folder);
    const LibraryVersion libraries[] = {
        {"libavformat", LIBAVFORMAT_VERSION_INT, &avformat_version},
        {"libavcodec", LIBAVCODEC_VERSION_INT, &avcodec_version},
        {"libavutil", LIBAVUTIL_VERSION_INT, &avutil_version},
        {"libswscale", LIBSWSCALE_VERSION_INT, &swscale_version},
        {"libswresample", LIBSWRESAMPLE_VERSION_INT, &swresample_version},
    };
    for (const auto& lib : libraries) {
        unsigned running = lib.running();
        if (!VersionFits(lib.built, running))
            return Fail(std::string(lib.name) + " " + VersionText(running) +
                        " does not match the version " + VersionText(lib.built) +
                        " the program was built with");
    }
    std::string missing;
    // Every missing name is gathered before failing, e.g. "libx265, libxvid", so one message lists
    // them all.
    for (const auto& name : RequiredEncoders()) {
        if (!avcodec_find_encoder_by_name(name.c_str()))
            missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty())
        return Fail("encoders missing from the media libraries: " + missing);
    m_avLoaded = true;
    m_lastErrMsg.clear();
    return true;
}

bool LibraryCheck::LoadSDLLib(const std::string& folder) {
    // A repeated call does not start audio again, so the one start matches the destructor's one
    // stop.
    if (m_sdlLoaded)
        return true;
    if (FolderMissing(folder))
        return Fail("library folder not found: " + folder);
    SDL_version linked;
    SDL_GetVersion(&linked);
    if (linked.major != SDL_MAJOR_VERSION)
        return Fail("SDL " + std::to_string(linked.major) + " found, SDL " +
                    std::to_string(SDL_MAJOR_VERSION) + " needed");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Fail(std::string("SDL audio cannot start: ") + SDL_GetError());
    m_sdlLoaded = true;
    m_lastErrMsg.clear();
    return true;
}

} // namespace quavix::engine
