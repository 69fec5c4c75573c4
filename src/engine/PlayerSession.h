#pragma once
// What the player's threads share while one source plays: the input and its decoders, the
// queues between the threads, the clock, and the requests of the controlling thread. One
// session per Open; Stop ends its threads and the session is dropped.
#include "engine/EncoderEvents.h"
#include "engine/InputFile.h"
#include "engine/LibAV.h"
#include "engine/PlayerAudioOut.h"
#include "engine/PlayerClock.h"
#include "engine/PlayerQueue.h"
#include "engine/StreamDecoder.h"
#include "engine/TFFPlayer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quavix::engine {

struct PlayerPacket {
    PacketPtr packet; // null for the markers
    int serial = 0;
    bool flush = false;      // a seek happened: the decoder forgets what it holds
    int64_t dropBefore = -1; // with flush: frames that end before this time are not shown
    bool end = false;        // the input has no more packets
};

struct PlayerPicture {
    FramePtr frame; // null for the end marker
    int serial = 0;
    int64_t pts = 0; // microseconds from the start
    bool end = false;
};

struct PlayerSound {
    std::vector<int16_t> samples; // interleaved, the device's rate and channels
    int serial = 0;
    int64_t pts = 0;
    bool end = false;
};

// The main-thread events of one session.
class IPlayerEvents {
public:
    virtual ~IPlayerEvents() = default;
    virtual void FileOpened(const TPlayerFileInfo& info) = 0;
    virtual void Position(int64_t pts) = 0;
    virtual void StateChanged(TPlayState state, const std::string& reason) = 0;
};

struct PlayerSettings {
    int width = 0; // 0: the display size of each picture
    int height = 0;
    int bitsPerPixel = 32;
    bool deliverPictures = true; // VideoHook on and the display not disabled
    bool waves = false;          // draw the sound instead of pictures
    std::function<void(TBitmap&, int64_t)> videoHook;
    std::function<void(int16_t*, int, int, int, int64_t)> audioHook;
};

struct SeekRequest {
    bool pending = false;
    int64_t target = 0;
    unsigned flags = 0;
    int id = 0;
};

struct PlayerSession {
    PlayerSettings settings;
    std::shared_ptr<IPlayerEvents> events;

    std::atomic<bool> cancel{false}; // ends slow reads and every thread
    InputFile input;
    StreamDecoder audioDecoder;
    StreamDecoder videoDecoder;
    int64_t startTime = 0; // container start, microseconds
    int64_t duration = 0;  // microseconds, 0 when unknown
    AVRational videoRate{0, 1};

    PlayerQueue<PlayerPacket> audioPackets{256};
    PlayerQueue<PlayerPacket> videoPackets{96};
    PlayerQueue<PlayerSound> sounds{24};
    PlayerQueue<PlayerPicture> pictures{4};
    PlayerAudioOut audioOut;
    PlayerClock clock;

    // Bumped by each seek; data of an older serial is dropped wherever it is met.
    std::atomic<int> serial{0};
    // The current serial comes from a seek that decodes forward to its time.
    std::atomic<bool> accurateSeek{true};
    std::atomic<bool> audioDone{false};
    std::atomic<bool> videoDone{false};
    std::atomic<TPlayState> state{TPlayState::psStop};
    std::atomic<int> volume{128};
    std::atomic<bool> mute{false};

    std::mutex seekMutex;
    std::condition_variable seekChanged;
    SeekRequest seek;
    int serialSeekId = 0;             // the request the current serial answers (seekMutex)
    std::string endReason;            // why the input ended early, empty at its end (seekMutex)
    std::atomic<int> servedSeekId{0}; // requests whose first picture or sound went out
    std::atomic<int> deliveredSerial{-1};

    // The sound being fed to the device (SDL's audio thread only).
    PlayerSound feedChunk;
    size_t feedOffset = 0;

    // The latest sound heard, for the waveform.
    std::mutex wavesMutex;
    std::vector<int16_t> waves;

    std::thread demuxThread;
    std::thread audioThread;
    std::thread videoThread;
    std::thread pictureThread;

    bool HasAudio() const { return audioDecoder.IsOpen(); }
    bool HasVideo() const { return videoDecoder.IsOpen(); }
    // Microseconds from the start of a decoded frame (its best guess of a time stamp).
    int64_t FramePts(const AVFrame* frame, const AVStream* stream) const;
    // Marks the current serial's first output; Seek(wait) returns on it.
    void Delivered(int frameSerial);
};

// The threads' bodies (each in its own file).
void RunDemux(PlayerSession& session);
void RunAudioDecode(PlayerSession& session);
void RunVideoDecode(PlayerSession& session);
void RunPictures(PlayerSession& session);
// SDL's audio callback body.
void FillSound(PlayerSession& session, uint8_t* stream, int bytes);

} // namespace quavix::engine
