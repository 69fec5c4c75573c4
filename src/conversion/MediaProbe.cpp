/*
 * Turns opened or dropped files into conversion tasks. ProbeFile opens one file with the decoder
 * and refuses files that have nothing to convert. It fills a new task with the length, thumbnail,
 * profile fields, rates, stream lists and output name, then estimates the output. AddFiles runs
 * ProbeFile for each new path while the windows are disabled, and collects the failures into one
 * message. AfterBatch then selects the last task and fills the settings lists from it.
 */
#include "conversion/MediaProbe.h"

#include "conversion/InfoTextFields.h"
#include "conversion/OptionTextTools.h"
#include "conversion/SettingsFill.h"
#include "conversion/StreamLanguages.h"
#include "conversion/Thumbnail.h"
#include "core/Numbers.h"
#include "core/TimeText.h"
#include "engine/TFFDecoder.h"
#include "profiles/ApplyProfile.h"
#include "profiles/ClearTaskList.h"
#include "profiles/EstimateOutput.h"
#include "profiles/SettingsLists.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace quavix::conversion {

namespace {

// A picture file counts as a still: the container says it lasts one frame.
const QString kSinglePictureDuration = QStringLiteral("00:00:00.040");

constexpr int64_t kMinVideoBitrate = 200000;
constexpr int64_t kMaxVideoBitrate = 10000000;

// Restores the windows however the batch ends.
class ProbeWindowsScope {
public:
    // Disabling in the constructor and restoring in the destructor keeps the window states paired,
    // even when a batch leaves early.
    explicit ProbeWindowsScope(IProbeView& view) : m_view(view) {
        m_view.BeginWait();
        m_view.DisableControls();
    }
    ~ProbeWindowsScope() {
        m_view.RestoreControls();
        m_view.EndWait();
    }
    ProbeWindowsScope(const ProbeWindowsScope&) = delete;
    ProbeWindowsScope& operator=(const ProbeWindowsScope&) = delete;

private:
    IProbeView& m_view;
};

QImage GrabThumbnail(engine::TFFDecoder& decoder) {
    // An empty fit size and a failed copy both give PlaceOnBlack of an empty image, so a video
    // task still gets a picture.
    const QSize size = ThumbnailFitSize(decoder.BitmapWidth(), decoder.BitmapHeight());
    if (size.isEmpty())
        return PlaceOnBlack(QImage());
    QImage picture(size, QImage::Format_RGB32);
    if (!decoder.SetBitmapBitsPixel(32) ||
        !decoder.CopyToBitmap(picture.bits(), size.width(), size.height(),
                              static_cast<int>(picture.bytesPerLine())))
        return PlaceOnBlack(QImage());
    return PlaceOnBlack(picture);
}

// The display aspect as the lists and the option builder read it: "." decimals, "0" for
// none, and the picture's own ratio when the file gives none.
QString AspectText(double displayAspect, int width, int height) {
    // -1 becomes "0", and a "0" is then replaced by width over height when the height is not zero.
    // For example, 1920x1080 gives the ratio 1920/1080.
    QString text = displayAspect == -1 ? QStringLiteral("0") : DecimalText(displayAspect);
    if (text == QLatin1String("0") && height != 0)
        text = DecimalText(double(width) / double(height));
    return text;
}

} // namespace

MediaProbe::MediaProbe(ProbeContext context) : m_ctx(std::move(context)) {
    if (m_ctx.MusicImage.isNull())
        m_ctx.MusicImage = MusicPicture();
}

bool MediaProbe::ConfirmReplaceDvd() {
    if (m_ctx.State.Tasks.IsEmpty() || !m_ctx.State.DVDMode)
        return true;
    return m_ctx.Prompt.Confirm(kConfirmReplaceDvd);
}

std::unique_ptr<core::TDVDItem> MediaProbe::ProbeFile(const QString& path, ProbeSource source,
                                                      int taskNumber, QString* error) const {
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    const QFileInfo fileInfo(path);
    // Only dropped ".txt" files are refused by their name. Files from any other source go on to
    // the decoder.
    if (source == ProbeSource::Drop &&
        fileInfo.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        return fail(QStringLiteral("a text file"));

    // Folders, pipes and devices are refused before opening: a pipe would wait for a writer.
    if (!fileInfo.isFile())
        return fail(fileInfo.exists() ? QStringLiteral("not a regular file")
                                      : QStringLiteral("the file does not exist"));

    engine::TFFDecoder decoder(m_ctx.Registry);
    const std::string name = QFile::encodeName(path).toStdString();
    if (!decoder.LoadFile(name))
        return fail(QString::fromStdString(decoder.LastErrMsg()));
    const bool hasVideo = decoder.VideoStreamCount() > 0;
    // Random bytes can pass for a text format: with neither picture nor sound there is
    // nothing to convert.
    if (!hasVideo && decoder.AudioStreamCount() == 0)
        return fail(QStringLiteral("no video and no audio stream"));
    if (hasVideo && !decoder.Decode())
        return fail(QStringLiteral("no picture could be decoded: ") +
                    QString::fromStdString(decoder.LastErrMsg()));
    const QString info = QString::fromStdString(decoder.GetFileInfoText());
    const QString durationText = DurationText(info);
    // A file whose container length is exactly 0.04 s is refused unless AcceptStill is set.
    if (durationText == kSinglePictureDuration && !m_ctx.AcceptStill)
        return fail(QStringLiteral("a single picture"));

    const int64_t fileSize = fileInfo.size();
    auto task = std::make_unique<core::TDVDItem>();
    task->S_file = path;
    task->check = true;
    task->isDown = false;

    engine::VideoStreamInfo video;
    const bool videoInfo = decoder.GetVideoStreamInfo(decoder.FirstVideoStream(), video);
    // The scaled duration is passed only when the stream info was read and the raw Duration is not
    // -1. Otherwise -1 tells DurationFromInfo that there is none.
    const ProbedDuration duration =
        DurationFromInfo(info, videoInfo && video.Duration != -1 ? video.DurationScaled : -1);
    task->length = duration.Length;
    task->FDuration = duration.Microseconds;

    // The thumbnail shows the picture at 2 % of the length; a file that cannot seek there
    // is opened again and shows its first picture.
    if (hasVideo) {
        // A length of 100000000 µs (100 s) seeks to 2 s, and a negative length seeks to 0. With no
        // picture width or no valid PTS after the seek, the file is reopened and its first picture
        // is decoded instead.
        decoder.Seek(std::max<int64_t>(0, task->FDuration / 50));
        if (decoder.BitmapWidth() < 1 || decoder.CurrentPTS() < 0) {
            decoder.CloseFile();
            if (!decoder.LoadFile(name) || !decoder.Decode())
                return fail(QStringLiteral("the file could not be read again: ") +
                            QString::fromStdString(decoder.LastErrMsg()));
        }
    }

    task->Size_s = SourceSizeText(info);
    const StreamLanguageLists languages = ParseStreamLanguages(info);
    task->ico = hasVideo ? GrabThumbnail(decoder) : m_ctx.MusicImage;

    const profiles::TFormat* profile = m_ctx.Profiles.At(m_ctx.Profiles.CurrentIndex);
    if (profile)
        profiles::CopyProfileFields(*task, *profile, m_ctx.Profiles.CurrentIndex, true);

    // The coded size, as the decoder delivers it and the engine's filters see it; the
    // display shape of non-square pixels lives in s_AspectRatio.
    task->S_WIDTH = decoder.FrameWidth();
    task->S_HEIGHT = decoder.FrameHeight();
    task->Title.Video.Width = task->S_WIDTH;
    task->Title.Video.Height = task->S_HEIGHT;
    task->Title.Video.Aspect = core::kFileTaskAspect;
    // These fields are set after CopyProfileFields, so anything the profile copy wrote to them is
    // replaced.
    task->Audio_Volume = -1;
    task->Progress = 0;
    task->_converter = QStringLiteral("0");
    task->TimeString.clear();
    task->CurrentDuration = 0;
    task->TotalDuration = 0;
    task->DVDMAIN = false;
    task->MergeItem.Clear();
    task->Merge = false;

    bool numeric = false;
    // A bitrate text that is not a number counts as 1 kb/s. After multiplying by 1000 the clamp
    // raises it to 200000.
    int64_t kilobits = BitrateText(info).toLongLong(&numeric);
    if (!numeric)
        kilobits = 1;
    // The stream's own rate, when it lies between 1000 and 10000000 bit/s, wins over the overall
    // rate. For example, 4500000 gives 4500.
    if (videoInfo && video.BitRate > 1000 && video.BitRate < 10000000)
        kilobits = video.BitRate / 1000;
    task->s_Video_Bitrate =
        std::clamp<int64_t>(kilobits * 1000, kMinVideoBitrate, kMaxVideoBitrate);

    if (videoInfo) {
        task->s_VideoEncoder = QString::fromStdString(video.CodecName).toLower();
        task->s_Frame_Rate =
            video.FrameRateDen == 0 ? 0 : double(video.FrameRateNum) / video.FrameRateDen;
    }
    engine::AudioStreamInfo audio;
    if (decoder.GetAudioStreamInfo(decoder.FirstAudioStream(), audio)) {
        task->s_AudioEncoder = QString::fromStdString(audio.CodecName).toLower();
        task->s_Sample_Rate = audio.SampleRate;
        task->s_Audio_Bitrate = audio.BitRate;
        task->s_Channels = audio.Channels;
    }
    task->s_AspectRatio =
        AspectText(videoInfo ? video.DisplayAspectRatio : 0, task->S_WIDTH, task->S_HEIGHT);

    // The third task from "clip.final.mp4" is named "clip_final_mp4_Output_3".
    const QString base = fileInfo.fileName().replace(u'.', u'_');
    task->outname = base + QStringLiteral("_Output_") + QString::number(taskNumber);
    task->OUTPUT = task->outname;
    task->S_EXT = fileInfo.suffix().toUpper();

    // The numbers in the labels are decoder stream indexes, which count video streams too. The
    // k-th audio or subtitle label is replaced by the k-th language entry when
    // ParseStreamLanguages found that many.
    for (int n = 0; n < decoder.StreamCount(); ++n) {
        if (decoder.IsAudioStream(n)) {
            task->Audio_list << QStringLiteral("ランゲージ %1").arg(n);
            if (languages.Audio.size() >= task->Audio_list.size())
                task->Audio_list.last() = languages.Audio[task->Audio_list.size() - 1];
        } else if (decoder.IsSubtitleStream(n)) {
            task->Subtitle_list << QStringLiteral("サブタイトル %1").arg(n);
            if (languages.Subtitle.size() >= task->Subtitle_list.size())
                task->Subtitle_list.last() = languages.Subtitle[task->Subtitle_list.size() - 1];
        }
    }
    if (task->Audio_list.isEmpty())
        task->Audio_list << QStringLiteral("なし");
    // The subtitle list always gets a fixed first entry and a fixed last entry, so Subtitle_index
    // 0 points at the fixed first one.
    task->Subtitle_list.prepend(QStringLiteral("なし"));
    task->Subtitle_list << QStringLiteral("サブタイトルの追加");
    task->done = false;
    task->Audio_index = 0;
    task->Subtitle_index = 0;
    task->VideoStreamCount = decoder.VideoStreamCount();
    task->FirstVideoStream = decoder.FirstVideoStream();
    task->AudioStreamCount = decoder.AudioStreamCount();

    // No usable length anywhere: estimate it from the size and the rates.
    if (task->FDuration <= 10000) {
        task->FDuration = SizeBasedDuration(fileSize, task->s_Video_Bitrate, task->s_Audio_Bitrate);
    }
    // The length text is rebuilt from FDuration after any estimate, so the text and the number
    // agree. EndTime covers the whole source.
    task->length = core::MicrosecondsToTimeText(task->FDuration);
    task->StartTime = 0;
    task->EndTime = task->FDuration;
    task->Clip = false;
    task->Merge = false;

    profiles::EstimateOutput(*task, m_ctx.Codecs, m_ctx.Compression);
    task->State = QStringLiteral("Ready");
    return task;
}

ProbeReport MediaProbe::AddFiles(const QStringList& paths, ProbeSource source) {
    ProbeReport report;
    // A drop asks before anything else. Declining leaves the list untouched and reports Cancelled.
    if (source == ProbeSource::Drop && !ConfirmReplaceDvd()) {
        report.Cancelled = true;
        return report;
    }
    core::TaskSession& state = m_ctx.State;
    {
        ProbeWindowsScope windows(m_ctx.View);
        // A list of DVD titles is cleared entirely before files are added, so DVD titles and files
        // never share the list.
        if (state.DVDMode) {
            profiles::ClearTaskList(state, m_ctx.Quality, m_ctx.Compression, m_ctx.ListHost);
            state.DVDMode = false;
            m_ctx.View.EnableJoinCheck();
        }
        for (const QString& path : paths) {
            m_ctx.View.ProcessEvents();
            // Duplicates compare the path text exactly, so a path spelled differently is probed
            // again.
            const bool duplicate =
                std::any_of(state.Tasks.begin(), state.Tasks.end(),
                            [&path](const auto& task) { return task->S_file == path; });
            if (duplicate) {
                ++report.Duplicates;
                continue;
            }
            QString error;
            // Count() + 1 is the position the task takes in the list once it is added.
            auto task = ProbeFile(path, source, state.Tasks.Count() + 1, &error);
            if (task) {
                state.Tasks.Add(std::move(task), m_ctx.ListHost);
                ++report.Added;
                continue;
            }
            ++report.Failed;
            report.Errors << path + QStringLiteral(": ") + error;
            // Only nine names are listed. The tenth failure adds "......" and later ones add
            // nothing, while Errors keeps every path with its reason.
            if (report.Failed <= 9)
                report.FailureText +=
                    (source == ProbeSource::Drop ? QFileInfo(path).fileName() : path) + u'\r';
            else if (report.Failed == 10)
                report.FailureText += QStringLiteral("......");
        }
    }
    // The message comes after the scope has closed, so the windows are restored before it shows.
    if (report.Failed > 0)
        m_ctx.Prompt.ShowMessage(kImportFailed + QStringLiteral("\r\r") + report.FailureText);
    // When every path failed, selection and settings stay as they were. A batch of nothing but
    // duplicates still reaches AfterBatch.
    if (report.Failed > 0 && report.Failed == paths.size())
        return report;
    if (!state.Tasks.IsEmpty())
        AfterBatch();
    return report;
}

void MediaProbe::AfterBatch() {
    core::TaskList& tasks = m_ctx.State.Tasks;
    // The last task in the list is selected and checked, whether or not it came from this batch.
    tasks.SelectedIndex = tasks.Count() - 1;
    core::TDVDItem* task = tasks.Selected();
    task->check = true;
    m_ctx.ListHost.ShowEmptyListPicture(false);
    m_ctx.ListHost.SetClearEnabled(true);
    m_ctx.ListHost.SetRunEnabled(true);
    m_ctx.ListHost.Repaint();
    bool filling = false;
    // m_ctx.Filling is used when it is set; otherwise a local flag is passed, so FillSettingsLists
    // always gets one.
    if (profiles::FillSettingsLists(m_ctx.Profiles, task->Index, *task, m_ctx.Settings,
                                    m_ctx.Filling ? *m_ctx.Filling : filling)) {
        ResetSourceLists(m_ctx.Settings);
        // Only when FillSettingsLists returns true are the source lists reset and the quality
        // control set from the profile's Resolution text, split at commas.
        m_ctx.Quality.SetQC(m_ctx.Profiles.At(task->Index)->Resolution.split(u','), *task);
    }
    m_ctx.View.ShowSelectedTask(*task);
}

} // namespace quavix::conversion
