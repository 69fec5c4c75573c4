/*
 * Turns a DVD source into DVD-mode tasks and fills them in by probing one title at a time.
 * ADD_DVDClick opens the first usable candidate, counts the titles, and builds a task per title
 * with MakeTitleTask. It then marks the largest title as the main movie, starts the first probe,
 * and pumps events until enough probes have ended. Each probe writes into DVDSummary; its end
 * callback, DVDThreadOnTerminate, copies the summary into the matching task with ApplyProbe and
 * calls ProbeNext. ProbeNext starts the next task without DVDload, so probes chain until every
 * title is done or a conversion or mode change stops them. At most one probe runs at a time, held
 * in m_probe.
 */
#include "dvd/DvdLoader.h"

#include "conversion/OptionTextTools.h"
#include "core/Numbers.h"
#include "core/TimeText.h"
#include "dvd/DvdDisc.h"
#include "dvd/IfoReader.h"
#include "profiles/ApplyProfile.h"

#include <QRegularExpression>
#include <algorithm>

namespace quavix::dvd {

namespace {

// Only DVD titles are probed: file tasks added after a clear are none of the loader's business.
bool IsTitle(const core::TDVDItem& task) {
    // MakeTitleTask sets S_EXT to "DVD" for every title task, which is what this test relies on.
    return task.S_EXT == QLatin1String("DVD");
}

// Sizes of 1000 MiB or more switch to GB with one decimal, e.g. 2,147,483,648 bytes is 2048 MiB
// and gives 2.0 GB. 524,288,000 bytes gives "500 MB".
QString SourceSizeText(int64_t bytes) {
    const double megabytes = double(bytes) / 1'048'576.0;
    if (megabytes >= 1000)
        return core::FormatNumber(double(bytes) / (1024.0 * 1024.0 * 1024.0), 1) +
               QStringLiteral(" GB");
    return core::FormatNumber(megabytes, 0) + QStringLiteral(" MB");
}

// The probe thread receives this summary by reference. index lets DVDThreadOnTerminate find the
// task again, LBA sets where CopySample starts, and dvdsize with FDuration feed the duration
// fallback.
void LoadSummary(core::TMyDvd& summary, const core::TDVDItem& task) {
    summary.index = task.DVDindex;
    summary.dvdsize = task.dvdsize;
    summary.FDuration = task.FDuration;
    summary.LBA = task.dvdstartLBA;
    summary.Audio_list = task.Audio_list;
    summary.Subtitle_list = task.Subtitle_list;
}

} // namespace

QString SafeLabel(QString label) {
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:*?\"<>|]"));
    return label.replace(forbidden, QStringLiteral("_"));
}

std::unique_ptr<core::TDVDItem> MakeTitleTask(const TitleSearch& search, const QString& prefix,
                                              int i, const QString& videoFolder,
                                              const std::optional<QByteArray>& ifo,
                                              const QString& label,
                                              const profiles::ProfileState& profiles) {
    auto task = std::make_unique<core::TDVDItem>();
    task->Subtitle_list << kPleaseWait;
    task->DVDindex = i;
    const TitleParts parts = PartsOf(search, prefix);
    task->dvdfilecount = parts.count;
    task->dvdsize = parts.bytes;
    IfoInfo info;
    // Without IFO bytes ReadIFOfileinfo is skipped, and size, start sector, streams and length
    // keep IfoInfo's defaults.
    if (ifo)
        ReadIFOfileinfo(*ifo, info);
    task->Title.Video.Width = info.width;
    task->Title.Video.Height = info.height;
    task->dvdstartLBA = info.startLBA;
    task->Audio_list = info.audio_list;
    task->Subtitle_list = info.sub_list;
    task->DVDLENGTH = info.Length;
    task->DVDFILENAME = videoFolder + FirstVobOf(prefix);
    task->S_file = task->DVDFILENAME;
    task->Size_s = SourceSizeText(task->dvdsize);
    task->Size_t = kPleaseWait;
    // The audio list falls back to a single kNone entry. The subtitle list always gets kNone in
    // front, so its entry 0 is always kNone.
    if (task->Audio_list.isEmpty())
        task->Audio_list << kNone;
    task->Subtitle_list.prepend(kNone);
    task->length = task->DVDLENGTH;
    // With no length text FDuration is 0, and a negative conversion is clamped to 0. Zero is what
    // later makes ProbeSample and ApplyProbe estimate the duration from size and bit rate.
    task->FDuration = task->DVDLENGTH.isEmpty()
                          ? 0
                          : std::max<int64_t>(core::TimeTextToMicroseconds(task->DVDLENGTH), 0);
    if (const profiles::TFormat* profile = profiles.At(profiles.CurrentIndex))
        profiles::CopyProfileFields(*task, *profile, profiles.CurrentIndex, true);
    // These source fields are written after CopyProfileFields, so they keep the IFO values
    // whatever that copy sets.
    task->S_WIDTH = info.width;
    task->S_HEIGHT = info.height;
    task->Audio_Volume = -1;
    task->Progress = 0;
    task->_converter = QStringLiteral("0");
    task->S_EXT = QStringLiteral("DVD");
    // E.g. label "MY:DISC" with i = 0 gives "MY_DISC_Title1".
    task->outname = SafeLabel(label) + QStringLiteral("_Title") + QString::number(i + 1);
    task->OUTPUT = task->outname;
    task->StartTime = 0;
    task->EndTime = task->FDuration;
    return task;
}

void ApplyProbe(core::TDVDItem& task, const core::TMyDvd& s) {
    // DVDload is set on failure too, so ProbeNext never picks a failed title again. On failure the
    // task keeps check = false from the load.
    task.DVDload = true;
    task.DVDload_ok = s.ok;
    if (!s.ok) {
        task.Title.Video.Width = 0;
        task.Title.Video.Height = 0;
        if (!task.Audio_list.isEmpty())
            task.Audio_list[0] = QStringLiteral("Error.");
        if (!task.Subtitle_list.isEmpty())
            task.Subtitle_list[0] = QStringLiteral("Error.");
        task.length = QStringLiteral("00:00:00");
        return;
    }
    task.check = true;
    task.ico = s.ico;
    task.S_WIDTH = task.Title.Video.Width = s.S_width;
    task.S_HEIGHT = task.Title.Video.Height = s.S_height;
    task.Audio_list = s.Audio_list;
    task.Subtitle_list = s.Subtitle_list;
    task.s_Frame_Rate = s.s_Frame_Rate;
    task.s_Sample_Rate = s.s_Sample_Rate;
    task.s_Channels = s.s_Channels;
    task.s_VideoEncoder = s.s_VideoEncoder;
    task.s_AudioEncoder = s.s_AudioEncoder;
    task.s_Video_Bitrate = s.s_Video_Bitrate;
    task.s_Audio_Bitrate = s.s_Audio_Bitrate;
    task.s_AspectRatio = conversion::DecimalText(s.s_AspectRatio);
    // Display aspects above 1.6 count as wide, e.g. 16:9 is 1.78 and gives daHDTV, while 4:3 is
    // 1.33 and gives daTV.
    task.Title.Video.Aspect = s.s_AspectRatio > 1.6 ? core::daHDTV : core::daTV;
    // The duration is estimated from size and bit rate. The main title uses its video plus
    // first-audio rates; other titles use the overall rate plus all audio rates. E.g. 1000 MiB at
    // a rate of 5,000,000 gives 1000 / 0.5 = 2000, stored as 2,000,000,000.
    if (task.FDuration == 0) {
        const double rate = task.DVDMAIN ? double(task.s_Video_Bitrate + task.s_Audio_Bitrate)
                                         : double(s.s_Video_Bitrate1 + s.dvdAudioT);
        if (rate > 0)
            task.FDuration = static_cast<int64_t>(
                std::nearbyint((double(task.dvdsize) / 1'048'576.0) / (rate / 10'000'000.0)) *
                1'000'000);
    }
    task.length = core::MicrosecondsToTimeText(task.FDuration);
    task.EndTime = task.FDuration;
    task.Size_t = s.SIZE_T;
    task.VideoStreamCount = s.VideoStreamCount;
    task.AudioStreamCount = s.AudioStreamCount;
    task.FirstVideoStream = s.FirstVideoStream;
}

DvdLoader::DvdLoader(DvdLoadContext context) : m_ctx(std::move(context)) {}

DvdLoader::~DvdLoader() {
    StopProbe();
}

void DvdLoader::StopProbe() {
    m_probe.reset();
    m_finishedProbe.reset();
}

bool DvdLoader::ADD_DVDClick(const QStringList& candidates) {
    LastError.clear();
    std::unique_ptr<DvdDisc> disc;
    // The first candidate that opens wins. Each failing candidate leaves its reason in LastError.
    for (const QString& candidate : candidates) {
        QString reason;
        disc = DvdDisc::Open(candidate, &reason);
        if (disc)
            break;
        LastError = reason;
    }
    if (!disc) {
        m_ctx.Prompt.ShowMessage(kNoDvdFound);
        return false;
    }
    core::TaskSession& state = m_ctx.State;
    // Replacing a non-DVD task list needs the user's consent. An existing DVD list is replaced
    // without asking.
    if (!state.Tasks.IsEmpty() && !state.DVDMode && !m_ctx.Prompt.Confirm(kConfirmReplaceFiles))
        return false;
    state.DvdSource = disc->Root();
    IDvdLoadView& view = m_ctx.View;
    view.BeginLoad();
    int count = GetDVDTitleCount(disc->VobFiles(), Search);
    if (count == 0) {
        view.CloseWait();
        LastError = QStringLiteral("no title VOB larger than 4 MiB in %1").arg(disc->VideoFolder());
        m_ctx.Prompt.ShowMessage(kNoDvdTitles);
        view.EndLoad();
        return false;
    }
    view.CloseWait();
    // A missing tip callback counts as true, and then the load-mode window is shown. Closing that
    // window ends the load with nothing changed.
    if ((!m_ctx.LoadDVDTip || m_ctx.LoadDVDTip()) && !view.AskLoadMode()) {
        view.EndLoad();
        return false;
    }
    // A missing mode callback means all titles are loaded.
    const bool all = !m_ctx.LoadDVDMode || m_ctx.LoadDVDMode();
    // The running probe is stopped before the tasks are freed. A closure it has already posted
    // then returns without reaching the new list.
    StopProbe();
    state.DVDMode = true;
    state.Tasks.FreeAll();
    const QString label = disc->VolumeLabel();
    DVDLoadCancelled = false;
    view.ShowProgress(all ? count : 1);
    DVDProbedCount = 0;
    // After KeepMainTitle has edited Search, only ListBox2[0] is loaded.
    if (!all) {
        KeepMainTitle(Search);
        count = 1;
    }
    m_videoFolder = disc->VideoFolder();
    for (int i = 0; i < count && !DVDLoadCancelled; ++i) {
        view.SetProgress(i + 1,
                         QStringLiteral("サブタイトルの追加: %1 / %2").arg(i + 1).arg(count));
        view.ProcessEvents();
        // Cancel can arrive while ProcessEvents handles the progress window's buttons, so the flag
        // is checked again before the title is built.
        if (DVDLoadCancelled)
            break;
        const QString prefix = Search.ListBox2[i];
        const std::optional<QByteArray> ifo = disc->ReadInfoFile(IfoNameOf(prefix));
        // A missing IFO only warns; the task is still added with default IFO values.
        if (!ifo)
            m_ctx.Prompt.ShowMessage(kIfoUnreadable);
        auto task = MakeTitleTask(Search, prefix, i, m_videoFolder, ifo, label, m_ctx.Profiles);
        task->ico = m_ctx.DvdPicture;
        // Unprobed titles stay unticked until their probe succeeds.
        state.Tasks.Add(std::move(task), m_ctx.ListHost)->check = false;
        view.Repaint();
    }
    // MarkMainTitle runs before the first probe, so StartProbe passes the right DVDMAIN and the
    // other titles already have their start sector cleared.
    MarkMainTitle();
    if (!state.Tasks.IsEmpty())
        StartProbe(*state.Tasks[0]);
    if (!view.ProgressOpen())
        view.ShowProgress(all ? count : 1);
    view.ShowWaitingLook(kLoadingInformation);
    // When all titles are loaded, the load waits for up to 4 probes; otherwise it waits for 1. The
    // remaining probes go on in the background through ProbeNext.
    WaitForProbes(all ? std::min(state.Tasks.Count(), 4) : std::min(state.Tasks.Count(), 1));
    view.CloseProgress();
    view.EndLoad();
    // After the controls got their remembered states back: a list with titles hides the
    // empty-list picture and offers the settings button.
    if (!state.Tasks.IsEmpty())
        m_ctx.ListHost.ShowEmptyListPicture(false);
    view.Repaint();
    if (!state.Tasks.IsEmpty()) {
        state.Tasks.SelectedIndex = 0;
        if (m_ctx.Settings)
            LoadTitleSettings(*m_ctx.Settings, *state.Tasks[0]);
        view.SelectFirstTask();
    }
    return true;
}

// The strict comparison makes the first of equally large titles the main one. The other titles get
// start sector 0, so CopySample copies them from the start of their file.
void DvdLoader::MarkMainTitle() {
    core::TaskList& tasks = m_ctx.State.Tasks;
    int main = -1;
    for (int i = 0; i < tasks.Count(); ++i)
        if (main < 0 || tasks[i]->dvdsize > tasks[main]->dvdsize)
            main = i;
    for (int i = 0; i < tasks.Count(); ++i) {
        core::TDVDItem& task = *tasks[i];
        if (i == main) {
            task.DVDMAIN = true;
            task.outname = kMainMovieMark + task.outname;
        } else {
            task.dvdstartLBA = 0;
        }
    }
}

void DvdLoader::WaitForProbes(int wanted) {
    // Every probe ends (the watchdog bounds its copy), so the wait ends too; a title
    // list emptied meanwhile ends it at once.
    while (DVDProbedCount < wanted && m_probe && !m_ctx.State.Tasks.IsEmpty())
        m_ctx.View.ProcessEvents();
}

// DVDSummary is shared by reference with the thread, so only one probe may run. A missing current
// profile gives a default TFormat.
void DvdLoader::StartProbe(core::TDVDItem& task) {
    LoadSummary(DVDSummary, task);
    const profiles::TFormat* current = m_ctx.Profiles.At(m_ctx.Profiles.CurrentIndex);
    m_probe =
        std::make_unique<TDVDREADThread>(task.DVDFILENAME, m_ctx.State.Paths.WorkDir, DVDSummary,
                                         task.DVDMAIN, current ? *current : profiles::TFormat{},
                                         m_ctx.Dispatcher, [this] { DVDThreadOnTerminate(); });
}

void DvdLoader::DVDThreadOnTerminate() {
    // The thread object stays alive until the next probe starts: this runs inside it.
    m_finishedProbe = std::move(m_probe);
    ++DVDProbedCount;
    for (const auto& task : m_ctx.State.Tasks)
        if (IsTitle(*task) && task->DVDindex == DVDSummary.index && !task->DVDload) {
            ApplyProbe(*task, DVDSummary);
            break;
        }
    m_ctx.View.Repaint();
    ProbeNext();
}

void DvdLoader::ProbeNext() {
    // The chain stops while a probe runs, outside DVD mode, or during a conversion. A later call
    // to ProbeNext resumes it.
    if (m_probe || !m_ctx.State.DVDMode || (m_ctx.IsConverting && m_ctx.IsConverting()))
        return;
    for (const auto& task : m_ctx.State.Tasks)
        if (IsTitle(*task) && !task->DVDload) {
            StartProbe(*task);
            return;
        }
}

} // namespace quavix::dvd
