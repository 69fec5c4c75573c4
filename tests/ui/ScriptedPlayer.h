#pragma once
// A player for the preview window's rules: it keeps the engine's state machine (open ->
// play, pause, resume, stop, end), refuses sources that do not exist, and records every
// call so tests can see what the window asked of the engine. Pictures are fed by the tests
// themselves, decoded from real clips.
#include "editing/IPreviewPlayer.h"

#include <QFileInfo>
#include <QString>
#include <string>
#include <vector>

namespace quavix::testing {

class ScriptedPlayer final : public editing::IPreviewPlayer {
public:
    struct Opened {
        std::string Name;
        editing::PlayerSettings Settings; // as they were when Open ran
    };
    struct SeekCall {
        int64_t Pts;
        unsigned Flags;
    };

    editing::PlayerSettings& Settings() override { return m_settings; }
    bool Open(const std::string& fileName, bool paused) override {
        Opens.push_back({fileName, m_settings});
        const bool memory = fileName.rfind("memory:", 0) == 0;
        if (!memory && !QFileInfo::exists(QString::fromStdString(fileName))) {
            m_state = engine::TPlayState::psStop;
            return false;
        }
        m_state = paused ? engine::TPlayState::psPause : engine::TPlayState::psPlay;
        return true;
    }
    void Pause() override {
        ++Pauses;
        if (m_state == engine::TPlayState::psPlay)
            m_state = engine::TPlayState::psPause;
    }
    void Resume() override {
        ++Resumes;
        if (m_state == engine::TPlayState::psPause)
            m_state = engine::TPlayState::psPlay;
    }
    void Stop(bool wait) override {
        (wait ? WaitingStops : QuickStops)++;
        m_state = engine::TPlayState::psStop;
    }
    bool Seek(int64_t pts, unsigned flags, bool) override {
        Seeks.push_back({pts, flags});
        return m_state != engine::TPlayState::psStop;
    }
    engine::TPlayState State() const override { return m_state; }
    int64_t CurrentPTS() const override { return 0; }
    int AudioVolume() const override { return m_volume; }
    void SetAudioVolume(int volume) override { m_volume = volume; }
    bool Mute() const override { return m_mute; }
    void SetMute(bool mute) override { m_mute = mute; }

    // The engine reaching the end of the source.
    void End() { m_state = engine::TPlayState::psEnd; }

    std::vector<Opened> Opens;
    std::vector<SeekCall> Seeks;
    int Pauses = 0;
    int Resumes = 0;
    int WaitingStops = 0;
    int QuickStops = 0;

private:
    editing::PlayerSettings m_settings;
    engine::TPlayState m_state = engine::TPlayState::psStop;
    int m_volume = 128;
    bool m_mute = false;
};

} // namespace quavix::testing
