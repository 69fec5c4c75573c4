/*
 * Wraps a TFFPlayer, owned through a unique pointer, for the editors' previews. Its four events
 * are forwarded to this object's own callbacks, which may be set after construction or left empty.
 * Open copies the settings into the player before each open, and every other member passes
 * straight through.
 */
#include "editing/EnginePreviewPlayer.h"

namespace quavix::editing {

EnginePreviewPlayer::EnginePreviewPlayer(const engine::AdapterRegistry* registry,
                                         engine::IEventDispatcher* dispatcher)
    : m_player(std::make_unique<engine::TFFPlayer>(registry, dispatcher)) {
    // Each forwarder checks that its callback is set, so an unset callback is skipped.
    m_player->OnFileOpen = [this](const engine::TPlayerFileInfo& info) {
        if (OnFileOpen)
            OnFileOpen(info);
    };
    m_player->OnPosition = [this](int64_t pts) {
        if (OnPosition)
            OnPosition(pts);
    };
    // The state's message string is dropped; only the state reaches OnState.
    m_player->OnState = [this](engine::TPlayState state, const std::string&) {
        if (OnState)
            OnState(state);
    };
    m_player->OnVideoHook = [this](engine::TBitmap& picture, int64_t pts) {
        if (OnVideoHook)
            OnVideoHook(picture, pts);
    };
}

EnginePreviewPlayer::~EnginePreviewPlayer() {
    // The events point back here: the threads end before this object does.
    m_player->Stop(true);
}

bool EnginePreviewPlayer::Open(const std::string& fileName, bool paused) {
    engine::TFFPlayer& p = *m_player;
    // Only this copy puts the settings into the player, so settings changed later reach it at the
    // next Open.
    p.screen_width = m_settings.screen_width;
    p.screen_height = m_settings.screen_height;
    p.video_disable = m_settings.video_disable;
    p.display_disable = m_settings.display_disable;
    p.start_time = m_settings.start_time;
    p.AudioHook = m_settings.AudioHook;
    p.VideoHook = m_settings.VideoHook;
    p.VideoHookBitsPixel = m_settings.VideoHookBitsPixel;
    p.ShowMode = m_settings.ShowMode;
    p.AudioStreamIndex = m_settings.AudioStreamIndex;
    p.SubtitleStreamIndex = m_settings.SubtitleStreamIndex;
    return p.Open(fileName, paused);
}

void EnginePreviewPlayer::Pause() {
    m_player->Pause();
}
void EnginePreviewPlayer::Resume() {
    m_player->Resume();
}
void EnginePreviewPlayer::Stop(bool wait) {
    m_player->Stop(wait);
}
bool EnginePreviewPlayer::Seek(int64_t pts, unsigned flags, bool wait) {
    return m_player->Seek(pts, flags, wait);
}
engine::TPlayState EnginePreviewPlayer::State() const {
    return m_player->State();
}
int64_t EnginePreviewPlayer::CurrentPTS() const {
    return m_player->CurrentPTS();
}
int EnginePreviewPlayer::AudioVolume() const {
    return m_player->AudioVolume();
}
void EnginePreviewPlayer::SetAudioVolume(int volume) {
    m_player->SetAudioVolume(volume);
}
bool EnginePreviewPlayer::Mute() const {
    return m_player->Mute();
}
void EnginePreviewPlayer::SetMute(bool mute) {
    m_player->SetMute(mute);
}

} // namespace quavix::editing
