/*
 * Writes a silent track for a merge part by running its own encoder on a wave input it registers
 * and generates itself. Make sets how many frames the input may hand out, builds one task whose
 * output carries "-t", and starts it. Fill then writes frames until that count is reached. The
 * shared busy flag goes up in Make and comes down on the encoder's terminate event.
 */
#include "conversion/SilentAudio.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quavix::conversion {

namespace {
constexpr int kBytesPerFrame = 4; // two 16-bit channels
}

SilentAudio::SilentAudio(engine::AdapterRegistry& registry, engine::IEventDispatcher& dispatcher,
                         bool& busy)
    : m_registry(registry), m_encoder(&registry, &dispatcher), m_busy(busy) {
    m_input.OnRead = [this](uint8_t* buffer, int count) { return Fill(buffer, count); };
    // Each open restarts the count, so FramesDelivered covers only the latest run.
    m_input.OnOpen = [this] { m_frames.store(0); };
    m_number = m_registry.Register(&m_input);
    m_encoder.SetPreviewBitmap(false);
    m_encoder.OnTerminate = [this](const engine::TTerminateInfo& info) {
        // Only a terminate event whose TaskIndex is negative lowers the flag.
        if (info.TaskIndex < 0)
            m_busy = false;
    };
}

SilentAudio::~SilentAudio() {
    m_encoder.Stop();
    m_registry.Unregister(m_number);
}

int SilentAudio::Fill(uint8_t* buffer, int count) {
    const int64_t done = m_frames.load();
    const int64_t last = m_lastFrame.load();
    if (done >= last)
        return -1;
    // Only whole frames go out: a 10-byte buffer takes 2 frames (8 bytes), and the total never
    // passes m_lastFrame.
    const int64_t frames = std::min<int64_t>(count / kBytesPerFrame, last - done);
    if (frames <= 0)
        return -1;
    auto* samples = reinterpret_cast<int16_t*>(buffer);
    std::fill(samples, samples + frames * 2, kSampleValue);
    m_frames.store(done + frames);
    return static_cast<int>(frames * kBytesPerFrame);
}

bool SilentAudio::Make(const QString& fileName, const QString& seconds, QString* error) {
    auto fail = [&](int task) {
        if (error)
            *error = QString::fromStdString(m_encoder.LastErrMsg());
        if (task >= 0)
            m_encoder.RemoveTask(task);
        return false;
    };
    bool ok = false;
    // For "2.5" the input may give ceil(2.5 × 44100) + 44100 = 154350 frames. A length that is
    // unreadable, zero or negative falls back to kLastFrame.
    const double length = core::ParseReal(seconds, &ok);
    // A merge part's track must cover the whole part, however long.
    m_lastFrame.store(ok && length > 0 ? static_cast<int64_t>(std::ceil(length * kSampleRate)) +
                                             kSampleRate
                                       : kLastFrame);
    m_encoder.ClearTasks();
    const int task = m_encoder.AddTask(engine::WaveInput::Url(m_number), kInputOptions);
    if (task < 0)
        return fail(task);
    engine::TOutputOptions output;
    output.FileName = fileName.toStdString();
    output.Options = "-t " + seconds.toStdString();
    if (m_encoder.SetOutput(task, output) < 0)
        return fail(task);
    // The flag is raised before Start, so the terminate event that lowers it cannot come first. A
    // failed Start lowers it again.
    m_busy = true;
    if (!m_encoder.Start(1)) {
        m_busy = false;
        return fail(task);
    }
    return true;
}

} // namespace quavix::conversion
