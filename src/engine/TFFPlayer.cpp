/*
 * Implements the player as one PlayerSession per Open, each with its own demux, decode and picture
 * threads. Stop does not destroy a session at once: it moves it to the retired list, and
 * JoinRetired joins it later unless the calling thread is one of that session's threads. Events go
 * out through SessionEvents. Each event is dropped once its session has ended (except psStop) or
 * once the player's PlayerLife is gone. CurrentPTS reads the session through the atomic `current`
 * pointer so that hooks can call it; after Stop it answers the position saved in lastPts.
 */
#include "engine/TFFPlayer.h"

#include "engine/IEventDispatcher.h"
#include "engine/PlayerSession.h"
#include "engine/PlayerStreams.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace quavix::engine {

namespace {

using namespace std::chrono_literals;

// How long Seek(wait) waits for the first picture or sound at the new place.
constexpr auto kSeekWait = 5s;

// Owned by Impl and seen only through weak pointers in posted events; the destructor resets it, so
// events still queued then find nothing to lock and do nothing.
struct PlayerLife {
    TFFPlayer* player;
};

// Posts one session's events to the main thread; once the session is stopped only its
// psStop still arrives, and nothing arrives once the player is gone.
class SessionEvents : public IPlayerEvents {
public:
    SessionEvents(IEventDispatcher* dispatcher, std::weak_ptr<PlayerLife> life)
        : m_dispatcher(dispatcher), m_life(std::move(life)) {}

    void FileOpened(const TPlayerFileInfo& info) override {
        Post([info](TFFPlayer& p) {
            if (p.OnFileOpen)
                p.OnFileOpen(info);
        });
    }
    void Position(int64_t pts) override {
        Post([pts](TFFPlayer& p) {
            if (p.OnPosition)
                p.OnPosition(pts);
        });
    }
    // psStop passes onlyWhileLive false, so the stop posted right after End still arrives while
    // every other later event is dropped.
    void StateChanged(TPlayState state, const std::string& reason) override {
        Post(
            [state, reason](TFFPlayer& p) {
                if (p.OnState)
                    p.OnState(state, reason);
            },
            state != TPlayState::psStop);
    }
    // The flag is shared with every lambda already posted, so events queued before End but run
    // after it are dropped too.
    void End() { m_live->store(false); }

private:
    // The checks run when the lambda executes, not when it is posted. The lambda holds copies of
    // life and live rather than this, so it does not depend on the SessionEvents object staying
    // alive. Without a dispatcher it runs at once on the calling thread.
    void Post(std::function<void(TFFPlayer&)> call, bool onlyWhileLive = true) {
        auto run = [life = m_life, live = m_live, call = std::move(call), onlyWhileLive] {
            auto player = life.lock();
            if (player && (!onlyWhileLive || live->load()))
                call(*player->player);
        };
        if (m_dispatcher)
            m_dispatcher->Post(std::move(run));
        else
            run();
    }

    IEventDispatcher* m_dispatcher;
    std::weak_ptr<PlayerLife> m_life;
    std::shared_ptr<std::atomic<bool>> m_live = std::make_shared<std::atomic<bool>>(true);
};

} // namespace

struct TFFPlayer::Impl {
    const AdapterRegistry* registry = nullptr;
    IEventDispatcher* dispatcher = nullptr;
    std::shared_ptr<PlayerLife> life;
    std::unique_ptr<PlayerSession> session;
    // The session for CurrentPTS, which a hook may call on the player's own thread.
    std::atomic<PlayerSession*> current{nullptr};
    // Stopped sessions waiting to be joined; a session stays here while a call runs on one of its
    // own threads.
    std::vector<std::unique_ptr<PlayerSession>> retired;
    std::string lastErrMsg;
    int volume = 128;
    bool mute = false;
    // One counter across all sessions, so each seek request gets a larger id than any before it.
    int seekIds = 0;
    // The position answered while no session plays; Stop saves the session's last position here.
    std::atomic<int64_t> lastPts{0};
    int64_t duration = 0;

    // Setting cancel and waking seekChanged lets threads blocked on a seek leave. Threads never
    // started (no audio or no video stream) are not joinable and are skipped.
    static void Join(PlayerSession& s) {
        s.cancel = true;
        s.seekChanged.notify_all();
        for (std::thread* t : Threads(s))
            if (t->joinable())
                t->join();
        s.audioOut.Close();
    }
    static std::array<std::thread*, 4> Threads(PlayerSession& s) {
        return {&s.demuxThread, &s.audioThread, &s.videoThread, &s.pictureThread};
    }
    // A handler called on a player thread (no dispatcher) may stop the player: that thread's
    // own session is kept until a later call can join it.
    static bool RunsHere(PlayerSession& s) {
        for (std::thread* t : Threads(s))
            if (t->get_id() == std::this_thread::get_id())
                return true;
        return false;
    }
    // Joined sessions stay in the vector until it is replaced by `kept`, which destroys them after
    // their threads have ended.
    void JoinRetired() {
        std::vector<std::unique_ptr<PlayerSession>> kept;
        for (auto& s : retired) {
            if (RunsHere(*s))
                kept.push_back(std::move(s));
            else
                Join(*s);
        }
        retired = std::move(kept);
    }
};

TFFPlayer::TFFPlayer(const AdapterRegistry* registry, IEventDispatcher* dispatcher)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->registry = registry;
    m_impl->dispatcher = dispatcher;
    m_impl->life = std::make_shared<PlayerLife>(PlayerLife{this});
}

// Stop(true) joins every session it can. Resetting life then silences every event still queued in
// the dispatcher.
TFFPlayer::~TFFPlayer() {
    Stop(true);
    m_impl->life.reset();
    // Only a player destroyed by a handler on its own thread gets here with a session left.
    // That thread still runs in the session: it is let go and the session left to it.
    for (auto& s : m_impl->retired) {
        for (std::thread* t : Impl::Threads(*s)) {
            if (t->joinable() && t->get_id() == std::this_thread::get_id())
                t->detach();
            else if (t->joinable())
                t->join();
        }
        // The session is released without being deleted, so the detached thread keeps running on
        // valid memory.
        s.release();
    }
}

namespace {

PlayerSettings SettingsOf(const TFFPlayer& p) {
    PlayerSettings settings;
    // The size is taken only when both sides are positive; e.g. 640×0 keeps the source's display
    // size.
    if (p.screen_width > 0 && p.screen_height > 0) {
        settings.width = p.screen_width;
        settings.height = p.screen_height;
    }
    // Any value but 24 becomes 32, e.g. 16 gives BGRA.
    settings.bitsPerPixel = p.VideoHookBitsPixel == 24 ? 24 : 32;
    settings.deliverPictures = p.VideoHook && !p.display_disable;
    settings.videoHook = p.OnVideoHook;
    if (p.AudioHook)
        settings.audioHook = p.OnAudioHook;
    return settings;
}

// The demux and picture threads always start; a decode thread starts only when its stream exists.
// The others stay unjoinable, which Join and the destructor check for.
void StartThreads(PlayerSession& s) {
    s.demuxThread = std::thread(RunDemux, std::ref(s));
    if (s.HasAudio())
        s.audioThread = std::thread(RunAudioDecode, std::ref(s));
    if (s.HasVideo())
        s.videoThread = std::thread(RunVideoDecode, std::ref(s));
    s.pictureThread = std::thread(RunPictures, std::ref(s));
}

} // namespace

bool TFFPlayer::Open(const std::string& fileName, bool paused) {
    // The previous session is stopped and joined first, so only one session ever plays.
    Stop(true);
    auto s = std::make_unique<PlayerSession>();
    auto events = std::make_shared<SessionEvents>(m_impl->dispatcher, m_impl->life);
    s->events = events;
    s->settings = SettingsOf(*this);
    s->volume = m_impl->volume;
    s->mute = m_impl->mute;
    StreamChoice choice;
    choice.audioStreamIndex = AudioStreamIndex;
    choice.audioDisable = audio_disable;
    choice.videoDisable = video_disable;
    choice.waves = ShowMode == TShowMode::smWaves;
    std::string error;
    TPlayerFileInfo info;
    if (!OpenSession(*s, fileName, m_impl->registry, choice, info, error)) {
        m_impl->lastErrMsg = error;
        // On failure the psStop event carries the reason. End then keeps any later event of this
        // session away.
        events->StateChanged(TPlayState::psStop, error);
        events->End();
        return false;
    }
    m_impl->lastErrMsg.clear();
    m_impl->duration = s->duration;
    // Negative start times count as 0. Only a positive one queues a seek, e.g. start_time −5 gives
    // position 0 and no seek.
    m_impl->lastPts = std::max<int64_t>(0, start_time);
    s->clock.Invalidate(m_impl->lastPts, 0);
    if (start_time > 0) {
        std::lock_guard<std::mutex> lock(s->seekMutex);
        // Takes an id from the same counter as Seek, so a later Seek always supersedes it.
        s->seek = {true, start_time, sfNone, ++m_impl->seekIds};
    }
    s->state = paused ? TPlayState::psPause : TPlayState::psPlay;
    s->clock.SetPaused(paused);
    // Posted before the threads start, so that a source ending at once still reports its
    // opening before its end.
    events->FileOpened(info);
    events->StateChanged(s->state.load(), {});
    StartThreads(*s);
    s->audioOut.SetPaused(paused);
    m_impl->session = std::move(s);
    // Set only after the session is stored, so a hook reading `current` never sees a session that
    // Impl does not own.
    m_impl->current = m_impl->session.get();
    return true;
}

void TFFPlayer::Pause() {
    PlayerSession* s = m_impl->session.get();
    TPlayState playing = TPlayState::psPlay;
    // The compare-exchange only succeeds from psPlay. Pausing while paused, ended or stopped does
    // nothing and posts nothing.
    if (!s || !s->state.compare_exchange_strong(playing, TPlayState::psPause))
        return;
    s->clock.SetPaused(true);
    s->audioOut.SetPaused(true);
    s->events->StateChanged(TPlayState::psPause, {});
}

void TFFPlayer::Resume() {
    PlayerSession* s = m_impl->session.get();
    TPlayState paused = TPlayState::psPause;
    // Only psPause turns into psPlay; in any other state Resume is ignored.
    if (!s || !s->state.compare_exchange_strong(paused, TPlayState::psPlay))
        return;
    s->clock.SetPaused(false);
    s->audioOut.SetPaused(false);
    s->events->StateChanged(TPlayState::psPlay, {});
}

void TFFPlayer::Stop(bool wait) {
    // Moving the session out makes State report psStop at once, even before the threads end.
    std::unique_ptr<PlayerSession> s = std::move(m_impl->session);
    m_impl->current = nullptr;
    if (s) {
        // Read before cancel is set, so CurrentPTS after Stop answers where playing stopped.
        m_impl->lastPts = CurrentPtsOf(*s);
        s->cancel = true;
        s->state = TPlayState::psStop;
        s->seekChanged.notify_all();
        // The device is closed at once: no sound after Stop even when the threads lag.
        s->audioOut.Close();
        auto* events = static_cast<SessionEvents*>(s->events.get());
        // End comes before the stop event, so that event is the last one this session delivers.
        events->End();
        events->StateChanged(TPlayState::psStop, {});
        m_impl->retired.push_back(std::move(s));
    }
    // Without wait the session stays retired until the next Stop(true), Open or the destructor
    // joins it.
    if (wait)
        m_impl->JoinRetired();
}

bool TFFPlayer::Seek(int64_t pts, unsigned flags, bool wait) {
    PlayerSession* s = m_impl->session.get();
    if (!s)
        return false;
    // Negative times seek to 0.
    pts = std::max<int64_t>(0, pts);
    int id = 0;
    {
        // The id and the request are written together under seekMutex, so a reader of `seek` never
        // pairs one request with another's id.
        std::lock_guard<std::mutex> lock(s->seekMutex);
        id = ++m_impl->seekIds;
        s->seek = {true, pts, flags, id};
    }
    s->seekChanged.notify_all();
    m_impl->lastPts = pts;
    TPlayState ended = TPlayState::psEnd;
    // Seeking after the end resumes playing, even if the player was paused before it ended.
    if (s->state.compare_exchange_strong(ended, TPlayState::psPlay))
        s->events->StateChanged(TPlayState::psPlay, {});
    if (wait) {
        std::unique_lock<std::mutex> lock(s->seekMutex);
        // Waits until a thread reports this id (or a later one) as served, or until cancel; after
        // kSeekWait it gives up and still returns true.
        s->seekChanged.wait_for(lock, kSeekWait,
                                [&] { return s->servedSeekId.load() >= id || s->cancel.load(); });
    }
    return true;
}

TPlayState TFFPlayer::State() const {
    return m_impl->session ? m_impl->session->state.load() : TPlayState::psStop;
}

int64_t TFFPlayer::CurrentPTS() const {
    // Reads the atomic pointer so hooks on the player threads can call it. Without a session it
    // falls back to lastPts.
    if (const PlayerSession* s = m_impl->current.load())
        return CurrentPtsOf(*s);
    return m_impl->lastPts.load();
}

int64_t TFFPlayer::Duration() const {
    return m_impl->duration;
}

const std::string& TFFPlayer::LastErrMsg() const {
    return m_impl->lastErrMsg;
}

int TFFPlayer::AudioVolume() const {
    return m_impl->volume;
}

void TFFPlayer::SetAudioVolume(int volume) {
    // Out-of-range values are clamped, e.g. 200 → 128 and −3 → 0. The value is kept for the next
    // Open even without a session.
    m_impl->volume = std::clamp(volume, 0, 128);
    if (m_impl->session)
        m_impl->session->volume = m_impl->volume;
}

bool TFFPlayer::Mute() const {
    return m_impl->mute;
}

void TFFPlayer::SetMute(bool mute) {
    // Kept for the next Open and passed to the playing session when there is one.
    m_impl->mute = mute;
    if (m_impl->session)
        m_impl->session->mute = mute;
}

} // namespace quavix::engine
