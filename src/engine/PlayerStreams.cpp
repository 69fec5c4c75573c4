/*
 * Opens a source for a session. It first opens the input while a watchdog sets the session's
 * cancel flag after five seconds. It then picks one picture stream and one sound stream, opens
 * their decoders and the sound device, and finally records the start time and duration and fills
 * the file description. OpenSession runs these steps in that order, since choosing streams reads
 * the input's streams.
 */
#include "engine/PlayerStreams.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace quavix::engine {

namespace {

using namespace std::chrono_literals;

constexpr auto kOpenTimeout = 5s;

// Opens the input on the calling thread while a watchdog ends the attempt after the timeout.
// The session's own cancel flag serves both: libav keeps the flag it was opened with for the
// file's whole life, so it must live as long as the input.
bool OpenInput(PlayerSession& s, const std::string& fileName, const AdapterRegistry* registry,
               std::string& error) {
    // The watchdog sets the same flag the threads read later; after a timeout it stays true.
    std::atomic<bool>& giveUp = s.cancel;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a spurious wake and a notify sent before the wait began.
        if (!done.wait_for(lock, kOpenTimeout, [&] { return finished; }))
            giveUp = true;
    });
    InputSpec spec;
    spec.url = fileName;
    spec.cancel = &s.cancel;
    const bool ok = s.input.Open(spec, registry, error);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex before notifying, so the watchdog cannot miss the finish and cancel
        // a completed open.
        finished = true;
    }
    done.notify_all();
    // Joined before returning, because the watchdog uses the mutex, condition variable and flag on
    // this stack.
    watchdog.join();
    if (!ok) {
        // A cancelled open, which is what the watchdog's timeout produces, is reported as a source
        // that did not answer; other errors pass through unchanged.
        if (error == InputFile::kOpenCancelled)
            error = "the source did not answer: " + fileName;
        return false;
    }
    return true;
}

bool IsPicture(const AVStream* st) {
    // Attached pictures such as cover art are not treated as video.
    return st && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

bool IsSound(const AVStream* st) {
    // Streams with no channels or a zero rate are rejected, because the device needs both.
    return st && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
           st->codecpar->ch_layout.nb_channels > 0 && st->codecpar->sample_rate > 0;
}

// The first picture stream whose decoder opens.
void OpenVideo(PlayerSession& s, std::string& why) {
    // The best stream is tried first, then every other stream in index order. For example, with
    // three streams and best 2, the order is 2, 0, 1.
    const int best = av_find_best_stream(s.input.Context(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::vector<int> order;
    if (best >= 0)
        order.push_back(best);
    for (int i = 0; i < s.input.StreamCount(); ++i)
        if (i != best)
            order.push_back(i);
    for (int i : order) {
        const AVStream* st = s.input.Stream(i);
        if (IsPicture(st) && s.videoDecoder.Open(st, why)) {
            // The average rate is used unless it is unknown (num 0); then the real base rate is
            // used.
            s.videoRate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
            return;
        }
    }
}

void OpenAudio(PlayerSession& s, int wanted, std::string& why) {
    // A requested index that is not a usable sound stream falls back to libav's best audio stream,
    // related to the open video stream when there is one.
    int index = IsSound(s.input.Stream(wanted)) ? wanted : -1;
    if (index < 0)
        index = av_find_best_stream(s.input.Context(), AVMEDIA_TYPE_AUDIO, -1,
                                    s.HasVideo() ? s.videoDecoder.StreamIndex() : -1, nullptr, 0);
    const AVStream* st = s.input.Stream(index);
    // Failures leave the session without sound and put the reason in why; OpenSession fails only
    // when neither stream opened.
    if (!IsSound(st) || !s.audioDecoder.Open(st, why))
        return;
    const int rate = st->codecpar->sample_rate;
    // The device gets at most two channels; a 5.1 source opens it with 2.
    const int channels = std::min(2, st->codecpar->ch_layout.nb_channels);
    // The callback holds the session by reference, so the session must outlive the device.
    auto fill = [&s](uint8_t* stream, int bytes) { FillSound(s, stream, bytes); };
    // Without a device the decoder is closed too, so HasAudio turns false.
    if (!s.audioOut.Open(rate, channels, fill, why))
        s.audioDecoder.Close();
}

void ChooseStreams(PlayerSession& s, const StreamChoice& choice, std::string& why) {
    bool hasSound = false;
    for (int i = 0; i < s.input.StreamCount(); ++i)
        hasSound = hasSound || IsSound(s.input.Stream(i));
    // Waves replace pictures only when some stream is sound and sound is not disabled; in that
    // case no video stream is opened.
    const bool waves = choice.waves && hasSound && !choice.audioDisable;
    if (!choice.videoDisable && !waves)
        OpenVideo(s, why);
    if (!choice.audioDisable)
        OpenAudio(s, choice.audioStreamIndex, why);
    // If the sound fails to open while waves were wanted, there is neither sound nor video, and
    // OpenSession fails.
    s.settings.waves = waves && s.HasAudio();
}

void Describe(const PlayerSession& s, const std::string& fileName, TPlayerFileInfo& info) {
    info.FileName = fileName;
    info.Duration = s.duration;
    info.HasAudio = s.HasAudio();
    info.HasVideo = s.HasVideo();
    info.AudioStreamIndex = s.HasAudio() ? s.audioDecoder.StreamIndex() : -1;
    info.VideoStreamIndex = s.HasVideo() ? s.videoDecoder.StreamIndex() : -1;
    if (!s.HasVideo())
        return;
    const AVCodecParameters* par = s.input.Stream(info.VideoStreamIndex)->codecpar;
    info.Width = s.settings.width > 0 ? s.settings.width : par->width;
    info.Height = s.settings.height > 0 ? s.settings.height : par->height;
    const AVRational sar = par->sample_aspect_ratio;
    // The width is stretched by the sample aspect ratio only when no width was set. For example,
    // 720 wide with SAR 16:15 gives 768.
    if (s.settings.width <= 0 && sar.num > 0 && sar.den > 0 && sar.num != sar.den)
        info.Width = std::max(1, static_cast<int>(av_rescale(par->width, sar.num, sar.den)));
}

} // namespace

bool OpenSession(PlayerSession& s, const std::string& fileName, const AdapterRegistry* registry,
                 const StreamChoice& choice, TPlayerFileInfo& info, std::string& error) {
    if (!OpenInput(s, fileName, registry, error))
        return false;
    std::string why;
    ChooseStreams(s, choice, why);
    if (!s.HasAudio() && !s.HasVideo()) {
        // why holds the reason from the last failed open, if any.
        error = "nothing to play in " + fileName + (why.empty() ? "" : ": " + why);
        s.audioOut.Close();
        return false;
    }
    s.startTime = s.input.StartTime();
    // A negative duration is stored as 0, which the session reads as unknown.
    s.duration = std::max<int64_t>(0, s.input.Duration());
    Describe(s, fileName, info);
    return true;
}

int64_t CurrentPtsOf(const PlayerSession& s) {
    // A clock before the start gives 0, and one past a known duration gives the duration.
    int64_t pts = std::max<int64_t>(0, s.clock.Get());
    return s.duration > 0 ? std::min(pts, s.duration) : pts;
}

} // namespace quavix::engine
