/*
 * Probes one DVD title. CopySample copies the first chunks of the title file into a sample file,
 * starting at the title's start sector when one is given. ProbeSample decodes that sample to fill
 * a TMyDvd summary with picture size, thumbnail, codecs, bit rates, stream lists, a duration
 * fallback and a size estimate. TDVDREADThread runs the copy on its own thread, then posts the
 * decoding and its end callback through the event dispatcher, so both run wherever the dispatcher
 * runs posted work. The summary belongs to the caller and is held by reference; ok stays false
 * until a probe completes.
 */
#include "dvd/DvdProbe.h"

#include "conversion/Thumbnail.h"
#include "dvd/DvdBlockReader.h"
#include "dvd/IfoReader.h"
#include "engine/IEventDispatcher.h"
#include "engine/TFFDecoder.h"
#include "profiles/EstimateOutput.h"

#include <QFile>
#include <QImage>
#include <cmath>
#include <vector>

namespace quavix::dvd {

bool CopySample(const QString& titleFile, int64_t lba, const QString& sampleFile,
                const std::function<bool()>& stop, QString* reason) {
    DvdBlockReader reader;
    if (!reader.OpenFileRO(titleFile)) {
        if (reason)
            *reason = reader.LastError();
        return false;
    }
    // A start sector outside the file (an IFO of another layout, a damaged one) is no start.
    if (lba != 0 && lba < reader.Size() / 2048)
        reader.Seek(lba * 2048);
    QFile sample(sampleFile);
    if (!sample.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (reason)
            *reason = QStringLiteral("%1 cannot be written").arg(sampleFile);
        return false;
    }
    std::vector<uint8_t> chunk(kSampleChunkBytes);
    bool ok = true;
    // A read of 0 at the end of the file writes nothing, but the loop still runs on. stop is
    // checked after each chunk, so the watchdog or the destructor ends a long copy early with ok
    // still true.
    for (int i = 0; i < kSampleChunks; ++i) {
        const int64_t n = reader.Read(chunk.data(), kSampleChunkBytes);
        // A failed read, such as one that meets an encrypted sector, fails the copy with the
        // reader's reason.
        if (n < 0) {
            if (reason)
                *reason = reader.LastError();
            ok = false;
            break;
        }
        if (n > 0)
            sample.write(reinterpret_cast<const char*>(chunk.data()), n);
        if (stop())
            break;
    }
    reader.Close();
    return ok;
}

// The text after "bitrate: " is cut at the first ',' or '\r' within 51 characters, and the
// 4-character unit is dropped. E.g. "bitrate: 5000 kb/s," gives overall 5,000,000. A stream rate
// between 1000 and 10,000,000 replaces the number, e.g. 6,000,000 gives video 6,000,000; otherwise
// video repeats the overall number. With neither, the result is false and overall is left
// unchanged.
bool ProbeBitRates(const QString& info, int64_t videoStreamRate, int64_t& overall, int64_t& video) {
    QString number;
    const qsizetype at = info.indexOf(QLatin1String("bitrate: "));
    if (at >= 0) {
        const QString window = info.mid(at, 51);
        qsizetype end = window.size();
        for (qsizetype i = 0; i < window.size(); ++i)
            if (window[i] == QLatin1Char(',') || window[i] == QLatin1Char('\r')) {
                end = i;
                break;
            }
        number = window.mid(9, end - 9);
        number.chop(4); // " kb/s"
        overall = static_cast<int64_t>(number.trimmed().toDouble() * 1000);
    }
    if (videoStreamRate > 1000 && videoStreamRate < 10'000'000)
        number = QString::number(videoStreamRate / 1000);
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    video = static_cast<int64_t>(value * 1000);
    return true;
}

// A profile rate of -1 means keep the source audio rate, and for video it means 2,000,000 for H264
// or AVC1, else half the source rate. E.g. 3600 s with audio 192,000 and video 2,000,000 gives (24
// + 250) × 3600 / 1000 = 986.4 MB.
QString DvdSizeEstimate(int64_t durationUs, int64_t sourceVideo, int64_t sourceAudio,
                        const profiles::TFormat& profile) {
    const double audio =
        profile.Audio_Bitrate == -1 ? double(sourceAudio) : double(profile.Audio_Bitrate);
    double video = double(profile.Video_Bitrate);
    if (profile.Video_Bitrate == -1) {
        const QString codec = profile.VideoEncoder.toUpper();
        video = codec == QLatin1String("H264") || codec == QLatin1String("AVC1")
                    ? 2'000'000.0
                    : std::nearbyint(double(sourceVideo) * 0.5);
    }
    const double megabytes =
        (double(durationUs) / 1'000'000.0) * (audio / 8000 + video / 8000) / 1000;
    return profiles::EstimateSizeText(megabytes);
}

void MapAudioStreams(core::TMyDvd& summary, const QStringList& numbers, int audioStreams,
                     const QList<int>& audioIndexes, const QList<int>& subtitleIndexes) {
    // When both lists are filled, the first space of each audio entry becomes a comma and 73
    // spaces plus the matching number are appended. Entries without a space stay unchanged. Only
    // min(numbers, entries) entries are touched.
    if (!summary.Audio_list.isEmpty() && !summary.Subtitle_list.isEmpty()) {
        const qsizetype count = std::min(numbers.size(), summary.Audio_list.size());
        for (qsizetype i = 0; i < count; ++i) {
            QString& entry = summary.Audio_list[i];
            const qsizetype space = entry.indexOf(QLatin1Char(' '));
            if (space < 0)
                continue;
            entry[space] = QLatin1Char(',');
            entry += QString(73, QLatin1Char(' ')) + numbers[i];
        }
        return;
    }
    (void)audioStreams;
    // Otherwise both lists are rebuilt from the decoder's stream indexes, e.g. audio streams 1 and
    // 2 give "Language 1" and "Language 2". The subtitle list always starts with "Disabled".
    summary.Audio_list.clear();
    summary.Subtitle_list.clear();
    for (int index : audioIndexes)
        summary.Audio_list << QStringLiteral("Language %1").arg(index);
    for (int index : subtitleIndexes)
        summary.Subtitle_list << QStringLiteral("Subtitle %1").arg(index);
    if (summary.Audio_list.isEmpty())
        summary.Audio_list << QStringLiteral("None");
    summary.Subtitle_list.prepend(QStringLiteral("Disabled"));
}

namespace {

QImage Thumbnail(engine::TFFDecoder& decoder) {
    const int w = decoder.BitmapWidth(), h = decoder.BitmapHeight();
    // The decoder copies a 32-bit picture into the ARGB32 image row by row, using the image's own
    // row length. Any failure gives a null image, which ProbeSample does not store.
    if (w <= 0 || h <= 0 || !decoder.SetBitmapBitsPixel(32))
        return {};
    QImage frame(w, h, QImage::Format_ARGB32);
    if (!decoder.CopyToBitmap(frame.bits(), static_cast<int>(frame.bytesPerLine())))
        return {};
    return conversion::FitThumbnail(frame.convertToFormat(QImage::Format_RGB888));
}

// The first picture for the main title is 5 s in; a sample shorter than that shows its
// first picture instead of failing the probe.
bool DecodeThumbnailFrame(engine::TFFDecoder& decoder, bool isMain) {
    // When the seek or decode fails, the file is closed, so ProbeSample reloads it and decodes its
    // first frame instead.
    if (isMain) {
        if (decoder.Seek(5'000'000) && decoder.Decode())
            return true;
        decoder.CloseFile();
        return false;
    }
    if (!decoder.Decode())
        return false;
    // Other titles decode up to 69 more frames after the first. Running out of frames early still
    // counts as success.
    for (int i = 0; i < 69 && decoder.Decode(); ++i) {
    }
    return true;
}

} // namespace

void ProbeSample(const QString& sampleFile, bool isMain, const profiles::TFormat& profile,
                 core::TMyDvd& s) {
    // Every early return below leaves ok false, and ApplyProbe then marks the task as an error.
    s.ok = false;
    engine::TFFDecoder decoder;
    const std::string name = QFile::encodeName(sampleFile).toStdString();
    if (!decoder.LoadFile(name))
        return;
    if (!DecodeThumbnailFrame(decoder, isMain) && !(decoder.LoadFile(name) && decoder.Decode()))
        return;
    const QImage ico = Thumbnail(decoder);
    if (!ico.isNull())
        s.ico = ico;
    s.S_width = decoder.FrameWidth();
    s.S_height = decoder.FrameHeight();
    s.VideoStreamCount = decoder.VideoStreamCount();
    s.AudioStreamCount = decoder.AudioStreamCount();
    const QString info = QString::fromStdString(decoder.GetFileInfoText());
    engine::VideoStreamInfo video;
    const int firstVideo = decoder.FirstVideoStream();
    if (firstVideo < 0 || !decoder.GetVideoStreamInfo(firstVideo, video))
        return;
    s.FirstVideoStream = firstVideo;
    if (!ProbeBitRates(info, video.BitRate, s.s_Video_Bitrate1, s.s_Video_Bitrate))
        return;
    s.s_VideoEncoder = QString::fromStdString(video.CodecName).toLower();
    s.s_Frame_Rate = video.FrameRateDen > 0 ? double(video.FrameRateNum) / video.FrameRateDen : 0;
    QList<int> audioIndexes, subtitleIndexes;
    s.dvdAudioT = 0;
    // The first audio stream supplies codec, sample rate, bit rate and channels, while dvdAudioT
    // sums the bit rates of all audio streams. Subtitle indexes are collected whatever the
    // stream's other tests say.
    for (int i = 0; i < decoder.StreamCount(); ++i) {
        engine::AudioStreamInfo audio;
        if (decoder.IsSubtitleStream(i))
            subtitleIndexes << i;
        if (!decoder.IsAudioStream(i) || !decoder.GetAudioStreamInfo(i, audio))
            continue;
        if (audioIndexes.isEmpty()) {
            s.s_AudioEncoder = QString::fromStdString(audio.CodecName).toLower();
            s.s_Sample_Rate = audio.SampleRate;
            s.s_Audio_Bitrate = audio.BitRate;
            s.s_Channels = audio.Channels;
        }
        audioIndexes << i;
        s.dvdAudioT += audio.BitRate;
    }
    s.dvdAudioT = std::max<int64_t>(s.dvdAudioT, 0);
    // With no display aspect, the frame shape is used, e.g. 720 × 480 gives 1.5.
    s.s_AspectRatio = video.DisplayAspectRatio < 0 ? 0 : video.DisplayAspectRatio;
    if (s.s_AspectRatio == 0 && s.S_height > 0)
        s.s_AspectRatio = double(s.S_width) / s.S_height;
    const double rate = double(s.s_Video_Bitrate + s.s_Audio_Bitrate);
    if (s.FDuration == 0 && rate > 0)
        s.FDuration = static_cast<int64_t>(
            std::nearbyint((double(s.dvdsize) / 1'048'576.0) / (rate / 10'000'000.0)) * 1'000'000);
    s.SIZE_T = DvdSizeEstimate(s.FDuration, s.s_Video_Bitrate, s.s_Audio_Bitrate, profile);
    MapAudioStreams(s, GetLanguage(info), s.AudioStreamCount, audioIndexes, subtitleIndexes);
    s.ok = true;
}

TDVDREADThread::TDVDREADThread(QString titleFile, QString workDir, core::TMyDvd& summary,
                               bool isMain, profiles::TFormat profile,
                               engine::IEventDispatcher& dispatcher,
                               std::function<void()> onTerminate)
    : m_titleFile(std::move(titleFile)), m_workDir(std::move(workDir)), m_summary(summary),
      m_isMain(isMain), m_profile(std::move(profile)), m_dispatcher(dispatcher),
      m_onTerminate(std::move(onTerminate)), m_started(std::chrono::steady_clock::now()),
      m_alive(std::make_shared<std::atomic<bool>>(true)) {
    // ok is cleared before the thread starts, so a probe that never posts leaves the summary
    // failed.
    m_summary.ok = false;
    m_thread = std::thread([this] { Execute(); });
}

TDVDREADThread::~TDVDREADThread() {
    // Setting alive to false makes an already-posted closure return without touching this object.
    // The join waits for a running copy, which the stop flag cuts short.
    m_stop = true;
    *m_alive = false;
    if (m_thread.joinable())
        m_thread.join();
}

void TDVDREADThread::Execute() {
    const QString sample = m_workDir + QStringLiteral("TempData.Dat");
    const int64_t lba = m_summary.LBA;
    // The same check serves as the watchdog: after kWatchdogSeconds the copy ends even without a
    // stop request.
    auto stop = [this] {
        const auto elapsed = std::chrono::steady_clock::now() - m_started;
        return m_stop.load() || elapsed > std::chrono::seconds(kWatchdogSeconds);
    };
    // A title that cannot be opened is not probed on a stale sample: the probe fails.
    const bool copied = CopySample(m_titleFile, lba, sample, stop, nullptr);
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    // The closure holds its own reference to the alive flag, so it can still test the flag after
    // this object is gone.
    m_dispatcher.Post([this, alive, copied, sample] {
        if (!*alive)
            return;
        if (copied)
            ProbeSample(sample, m_isMain, m_profile, m_summary);
        else
            m_summary.ok = false;
        m_finished = true;
        // The handler may free this probe; it runs from a copy and nothing follows it.
        const std::function<void()> onTerminate = m_onTerminate;
        if (onTerminate)
            onTerminate();
    });
}

} // namespace quavix::dvd
