/*
 * Support for option-builder tests. SourceTask gives a task filled as the probe would leave it for
 * a known clip, and BuilderRig holds the catalogue, codec lookup, settings, run and compression
 * state that a BuildContext is made from. A test changes the rig's public fields, applies a
 * catalogue profile with Apply and calls Build. Build makes a new context and OptionBuilder from
 * the current fields on every call, so a change made between calls takes effect.
 */
#pragma once
// A source task as the probe leaves it and the settings around the option builder.
#include "ConversionTestSupport.h"
#include "profiles/ApplyProfile.h"

#include <QSet>

namespace quavix::testing {

// A 1280×720 H.264/AAC MP4 of ten seconds, 25 fps, 44.1 kHz stereo at 128 kbit/s.
inline core::TDVDItem SourceTask() {
    core::TDVDItem t;
    t.S_file = QStringLiteral("/src/clip.mp4");
    t.S_EXT = QStringLiteral("MP4");
    t.S_WIDTH = 1280;
    t.S_HEIGHT = 720;
    t.Title.Video.Width = 1280;
    t.Title.Video.Height = 720;
    t.Title.Video.Aspect = core::kFileTaskAspect;
    t.s_VideoEncoder = QStringLiteral("h264");
    t.s_AudioEncoder = QStringLiteral("aac");
    t.s_Frame_Rate = 25;
    t.s_Sample_Rate = 44100;
    t.s_Audio_Bitrate = 128000;
    t.s_Channels = 2;
    // Two million bit/s; the audio below is 128000 bit/s.
    t.s_Video_Bitrate = 2000000;
    // 1280 / 720 = 1.777778.
    t.s_AspectRatio = QStringLiteral("1.777778");
    // Ten seconds counted in microseconds, 10 × 1,000,000; EndTime matches, so the whole clip is
    // kept.
    t.FDuration = 10000000;
    t.EndTime = 10000000;
    t.Audio_list = QStringList{QStringLiteral("English aac (LC), 44100 Hz, stereo,1")};
    t.Subtitle_list = QStringList{QStringLiteral("なし"), QStringLiteral("サブタイトルの追加")};
    t.VideoStreamCount = 1;
    t.FirstVideoStream = 0;
    t.AudioStreamCount = 1;
    t.OUTPUT = t.outname = QStringLiteral("clip_mp4_Output_1");
    t.Audio_Volume = -1;
    t.State = QStringLiteral("Ready");
    return t;
}

struct BuilderRig {
    profiles::ProfileState profiles = DeliveredProfiles();
    profiles::AvOutputCodecLookup codecs;
    profiles::OutputSettingsState settings;
    RunSettings run;
    profiles::CompressionControl compression;
    // FileExists answers from this set, so a test marks an output path as taken without touching
    // the disk.
    QSet<QString> existing;
    // Passed to the context by pointer, so whatever the builder adds to the merge list stays
    // visible in the rig after Build.
    QStringList mergeList;
    bool dvdMode = false;
    bool haveLibfaac = false;
    int segment = 0;
    QString outputFolder = QStringLiteral("/out");

    BuildContext Context() {
        BuildContext ctx{codecs, settings, run, compression};
        ctx.OutputFolder = outputFolder;
        ctx.WorkDir = QStringLiteral("/work/");
        ctx.DVDMode = dvdMode;
        ctx.SegmentCounter = segment;
        ctx.MergeList = &mergeList;
        // The lambda captures this, so the context must not outlive the rig.
        ctx.FileExists = [this](const QString& p) { return existing.contains(p); };
        // EncoderExists is set only when haveLibfaac is true, and then answers yes for libfaac
        // alone; otherwise the context keeps its default.
        if (haveLibfaac)
            ctx.EncoderExists = [](const QString& name) {
                return name == QLatin1String("libfaac");
            };
        return ctx;
    }

    // Applies the catalogue profile with this file ID to the task.
    void Apply(core::TDVDItem& task, int profileId) {
        // Catalogue profiles are looked up by file ID, which differs from their index in Formats;
        // the index is what CopyProfileFields receives.
        const int index = ProfileIndexById(profiles, profileId);
        profiles::CopyProfileFields(task, profiles.Formats[index], index, true);
    }

    OutputBuild Build(core::TDVDItem& task) {
        return OptionBuilder(Context()).GetOutputOptions(task);
    }
};

} // namespace quavix::testing
