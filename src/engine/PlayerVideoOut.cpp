// The player's picture thread: shows each picture when the clock reaches it (dropping those
// overtaken by the next one), draws the waveform for sound without pictures, posts the
// position and notices the end.
#include "engine/PixelConverter.h"
#include "engine/PlayerSession.h"
#include "engine/WaveformPicture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace quavix::engine {

namespace {

constexpr int64_t kPositionEvery = 100000; // microseconds
constexpr int64_t kWavesEvery = 40000;
// How long pictures wait for the first sound before they start the clock themselves.
constexpr int64_t kSoundGrace = 1000000;
constexpr int64_t kLongestWait = 10000;

struct PictureState {
    PixelConverter converter{SWS_BILINEAR};
    std::vector<uint8_t> pixels;
    int shownSerial = -1;
    int endedSerial = -1;
    int64_t clockWaitSince = -1;
    int64_t lastPosition = 0;
    int64_t lastWaves = 0;
};

struct FrontInfo {
    bool any = false;
    int serial = 0;
    bool end = false;
    int64_t pts = 0;
    bool nextDue = false; // the picture after it belongs to the same serial and is due too
};

FrontInfo Front(const PlayerSession& s, int64_t now) {
    return s.pictures.Inspect([&](const std::deque<PlayerPicture>& items) {
        FrontInfo info;
        if (items.empty())
            return info;
        const PlayerPicture& p = items.front();
        info = {true, p.serial, p.end, p.pts, false};
        if (items.size() > 1) {
            const PlayerPicture& n = items[1];
            info.nextDue = n.serial == p.serial && !n.end && n.pts <= now;
        }
        return info;
    });
}

uint8_t* Canvas(PictureState& st, TBitmap& bitmap, int width, int height, int bitsPerPixel) {
    const int rowBytes = width * (bitsPerPixel / 8);
    bitmap = {nullptr, width, height, (rowBytes + 3) & ~3, bitsPerPixel};
    st.pixels.resize(static_cast<size_t>(bitmap.Stride) * height);
    bitmap.Bits = st.pixels.data();
    return bitmap.Bits;
}

void CallHook(PlayerSession& s, TBitmap& bitmap, int64_t pts) {
    try {
        s.settings.videoHook(bitmap, pts);
    } catch (...) {
        // The receiver's failure loses this picture only.
    }
}

void ShowPicture(PlayerSession& s, PictureState& st, const PlayerPicture& picture) {
    if (!s.settings.deliverPictures || !s.settings.videoHook || !picture.frame)
        return;
    const AVFrame* frame = picture.frame.get();
    int width = s.settings.width;
    int height = s.settings.height;
    if (width <= 0 || height <= 0) {
        width = frame->width;
        height = frame->height;
        const AVRational sar = frame->sample_aspect_ratio;
        if (sar.num > 0 && sar.den > 0 && sar.num != sar.den)
            width = std::max(1, static_cast<int>(av_rescale(width, sar.num, sar.den)));
    }
    TBitmap bitmap;
    Canvas(st, bitmap, width, height, s.settings.bitsPerPixel);
    std::string error;
    if (st.converter.Convert(frame, bitmap.Bits, width, height, bitmap.Stride, bitmap.BitsPixel,
                             error))
        CallHook(s, bitmap, picture.pts);
}

void Present(PlayerSession& s, PictureState& st) {
    PlayerPicture picture;
    if (!s.pictures.TryPop(picture))
        return;
    st.shownSerial = picture.serial;
    ShowPicture(s, st, picture);
    s.Delivered(picture.serial);
}

void DropFront(PlayerSession& s) {
    PlayerPicture dropped;
    s.pictures.TryPop(dropped);
}

// True when the clock runs (or may be started by this picture).
bool ClockReady(PlayerSession& s, PictureState& st, const FrontInfo& front) {
    if (s.clock.Valid()) {
        st.clockWaitSince = -1;
        return true;
    }
    const int64_t now = PlayerClock::Now();
    if (st.clockWaitSince < 0)
        st.clockWaitSince = now;
    // Sound leads; without it (or when it is over or far late) the pictures start the clock.
    if (!s.HasAudio() || s.audioDone.load() || now - st.clockWaitSince > kSoundGrace) {
        s.clock.Set(front.pts, front.serial);
        st.clockWaitSince = -1;
        return true;
    }
    return false;
}

// Answers how long the thread may sleep before the next look, in microseconds.
int64_t ShowDuePicture(PlayerSession& s, PictureState& st) {
    const int serial = s.serial.load();
    FrontInfo front = Front(s, s.clock.Get());
    if (!front.any)
        return 5000;
    if (front.serial != serial) {
        DropFront(s);
        return 0;
    }
    if (front.end) {
        DropFront(s);
        s.videoDone = true;
        return 0;
    }
    const bool firstOfSerial = front.serial != st.shownSerial;
    const TPlayState state = s.state.load();
    if (state == TPlayState::psPause) {
        // Paused: only the first picture after the open or a seek is shown. A fast seek
        // stands where that picture is; an accurate one at the time asked for.
        if (firstOfSerial) {
            if (!s.accurateSeek.load())
                s.clock.Invalidate(front.pts, front.serial);
            Present(s, st);
        }
        return 5000;
    }
    if (state != TPlayState::psPlay)
        return kLongestWait;
    if (!ClockReady(s, st, front))
        return 5000;
    const int64_t delay = front.pts - s.clock.Get();
    if (delay > 0)
        return std::min(delay, kLongestWait);
    if (front.nextDue && !firstOfSerial) {
        DropFront(s);
        return 0;
    }
    Present(s, st);
    return 0;
}

void DrawWaves(PlayerSession& s, PictureState& st) {
    const int64_t now = PlayerClock::Now();
    if (s.state.load() != TPlayState::psPlay || now - st.lastWaves < kWavesEvery)
        return;
    st.lastWaves = now;
    if (!s.settings.deliverPictures || !s.settings.videoHook)
        return;
    std::vector<int16_t> heard;
    {
        std::lock_guard<std::mutex> lock(s.wavesMutex);
        heard = s.waves;
    }
    const int width = s.settings.width > 0 ? s.settings.width : WaveformPicture::kDefaultWidth;
    const int height = s.settings.height > 0 ? s.settings.height : WaveformPicture::kDefaultHeight;
    TBitmap bitmap;
    Canvas(st, bitmap, width, height, s.settings.bitsPerPixel);
    const int channels = std::max(1, s.audioOut.Channels());
    WaveformPicture::Draw(heard.data(), static_cast<int>(heard.size()) / channels, channels,
                          bitmap.Bits, width, height, bitmap.Stride, bitmap.BitsPixel);
    CallHook(s, bitmap, std::max<int64_t>(0, s.clock.Get()));
}

void NoticeEnd(PlayerSession& s, PictureState& st) {
    const int serial = s.serial.load();
    if (st.endedSerial == serial)
        return;
    const bool videoOver = !s.HasVideo() || s.videoDone.load();
    const bool audioOver = !s.HasAudio() || s.audioDone.load();
    if (!videoOver || !audioOver)
        return;
    TPlayState playing = TPlayState::psPlay;
    if (!s.state.compare_exchange_strong(playing, TPlayState::psEnd))
        return;
    st.endedSerial = serial;
    // A seek that waits for its first picture must not wait past the end.
    s.deliveredSerial = -1;
    s.Delivered(serial);
    std::string reason;
    {
        std::lock_guard<std::mutex> lock(s.seekMutex);
        reason = s.endReason;
    }
    s.events->StateChanged(TPlayState::psEnd, reason);
}

void PostPosition(PlayerSession& s, PictureState& st) {
    const int64_t now = PlayerClock::Now();
    if (s.state.load() != TPlayState::psPlay || now - st.lastPosition < kPositionEvery)
        return;
    st.lastPosition = now;
    int64_t pts = std::max<int64_t>(0, s.clock.Get());
    if (s.duration > 0)
        pts = std::min(pts, s.duration);
    s.events->Position(pts);
}

} // namespace

void RunPictures(PlayerSession& s) {
    PictureState st;
    while (!s.cancel.load()) {
        int64_t sleep = kLongestWait;
        if (s.HasVideo())
            sleep = ShowDuePicture(s, st);
        else if (s.state.load() == TPlayState::psPause)
            s.Delivered(s.serial.load()); // a seek while paused has nothing to show
        if (s.settings.waves)
            DrawWaves(s, st);
        NoticeEnd(s, st);
        PostPosition(s, st);
        if (sleep > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(std::min(sleep, kLongestWait)));
    }
}

} // namespace quavix::engine
