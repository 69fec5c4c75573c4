#pragma once
// Start-up checks of the media libraries. The FFmpeg libraries are linked into the program;
// loading them means checking that the ones found at run time are those the program was
// built against and that every encoder the program names is present. SDL must be able to
// start its audio. Each check answers false with the reason in LastErrMsg.
#include <string>
#include <vector>

namespace quavix::engine {

class LibraryCheck {
public:
    LibraryCheck() = default;
    ~LibraryCheck();
    LibraryCheck(const LibraryCheck&) = delete;
    LibraryCheck& operator=(const LibraryCheck&) = delete;

    // folder: where the program keeps its libraries; empty means the system's. A folder that
    // does not exist fails the check.
    bool LoadAVLib(const std::string& folder = {});
    bool AVLibLoaded() const { return m_avLoaded; }
    // Starts SDL's audio (SDL_AUDIODRIVER picks the driver) and keeps it until destruction.
    bool LoadSDLLib(const std::string& folder = {});
    bool SDLLibLoaded() const { return m_sdlLoaded; }

    const std::string& LastErrMsg() const { return m_lastErrMsg; }

    // The encoders the program writes with.
    static const std::vector<std::string>& RequiredEncoders();

private:
    bool Fail(std::string message);

    std::string m_lastErrMsg;
    bool m_avLoaded = false;
    bool m_sdlLoaded = false;
};

} // namespace quavix::engine
