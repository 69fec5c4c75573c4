#pragma once
// The DVD probe: a worker copies about 2 MB of a title into a sample file (through the block
// reader, stopped by a watchdog after about 16 s), then the probe step on the main thread
// reads the sample with the engine's decoder into the DVD summary: picture size, codecs and
// bit rates, a thumbnail, the length estimate, the output size estimate and the audio
// mapping from the disc's tracks to the engine's stream numbers.
#include "core/TMyDvd.h"
#include "profiles/TFormat.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace quavix::engine {
class IEventDispatcher;
}

namespace quavix::dvd {

inline constexpr int kSampleChunkBytes = 65'536;
inline constexpr int kSampleChunks = 31;
inline constexpr int kWatchdogSeconds = 15; // the copy stops once more have passed

// Copies the title's sample (from LBA × 2048 when LBA is not 0) into sampleFile, at most 31
// chunks of 64 KiB, checking stop after each chunk. False when the title cannot be opened
// (nothing is written then); reason says why.
bool CopySample(const QString& titleFile, int64_t lba, const QString& sampleFile,
                const std::function<bool()>& stop, QString* reason);

// The probe step over a sample file: fills the summary's stream facts and sets ok.
void ProbeSample(const QString& sampleFile, bool isMain, const profiles::TFormat& profile,
                 core::TMyDvd& summary);

// The disc's audio entries get the engine stream numbers: entry i "lang code k" becomes
// "lang,code k" + 73 spaces + numbers[i]; with no IFO lists, engine-made entries instead.
void MapAudioStreams(core::TMyDvd& summary, const QStringList& numbers, int audioStreams,
                     const QList<int>& audioIndexes, const QList<int>& subtitleIndexes);

// The overall and video bit rates from an information text and the first video stream's
// rate; false when neither gives a number.
bool ProbeBitRates(const QString& info, int64_t videoStreamRate, int64_t& overall, int64_t& video);

// Estimated output size text of a title for a profile.
QString DvdSizeEstimate(int64_t durationUs, int64_t sourceVideo, int64_t sourceAudio,
                        const profiles::TFormat& profile);

// One probe: the copy runs on its own thread, the probe step and onTerminate on the main
// thread (through the dispatcher). The summary must stay alive until onTerminate has run.
class TDVDREADThread {
public:
    TDVDREADThread(QString titleFile, QString workDir, core::TMyDvd& summary, bool isMain,
                   profiles::TFormat profile, engine::IEventDispatcher& dispatcher,
                   std::function<void()> onTerminate);
    ~TDVDREADThread();
    TDVDREADThread(const TDVDREADThread&) = delete;
    TDVDREADThread& operator=(const TDVDREADThread&) = delete;

    // Asks the copy to stop after its current chunk (closing, a removed disc).
    void Stop() { m_stop = true; }
    bool Finished() const { return m_finished; }

private:
    void Execute();

    QString m_titleFile;
    QString m_workDir;
    core::TMyDvd& m_summary;
    bool m_isMain;
    profiles::TFormat m_profile;
    engine::IEventDispatcher& m_dispatcher;
    std::function<void()> m_onTerminate;
    std::chrono::steady_clock::time_point m_started;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::shared_ptr<std::atomic<bool>> m_alive;
    std::thread m_thread;
};

} // namespace quavix::dvd
