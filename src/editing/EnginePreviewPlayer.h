#pragma once
// The engine's media player behind the preview interface: settings are copied into the
// player on Open, its events are passed on.
#include "editing/IPreviewPlayer.h"
#include "engine/TFFPlayer.h"

#include <memory>

namespace quavix::engine {
class AdapterRegistry;
class IEventDispatcher;
} // namespace quavix::engine

namespace quavix::editing {

class EnginePreviewPlayer final : public IPreviewPlayer {
public:
    EnginePreviewPlayer(const engine::AdapterRegistry* registry,
                        engine::IEventDispatcher* dispatcher);
    ~EnginePreviewPlayer() override;

    PlayerSettings& Settings() override { return m_settings; }
    bool Open(const std::string& fileName, bool paused) override;
    void Pause() override;
    void Resume() override;
    void Stop(bool wait) override;
    bool Seek(int64_t pts, unsigned flags, bool wait) override;
    engine::TPlayState State() const override;
    int64_t CurrentPTS() const override;
    int AudioVolume() const override;
    void SetAudioVolume(int volume) override;
    bool Mute() const override;
    void SetMute(bool mute) override;

    engine::TFFPlayer& Engine() { return *m_player; }

private:
    PlayerSettings m_settings;
    std::unique_ptr<engine::TFFPlayer> m_player;
};

} // namespace quavix::editing
