#pragma once
// From one task and the live settings to the engine's input and output records: codecs,
// rates, sizes, black bars, cropping, stream selection, length and the output file name.
// Some task fields are settled in place (automatic sizes, encoder names, the effect flag).
// The output options are built by the named steps of OutputSteps over one OutputDraft; the
// containers' rules are the table of ContainerRules.
#include "conversion/RunSettings.h"
#include "conversion/TInputOptions.h"
#include "core/TDVDItem.h"
#include "engine/EncoderEvents.h"
#include "profiles/CompressionControl.h"
#include "profiles/IOutputCodecLookup.h"
#include "profiles/OutputSettingsState.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace quavix::conversion {

struct BuildContext {
    const profiles::IOutputCodecLookup& Codecs;
    const profiles::OutputSettingsState& Settings;
    const RunSettings& Run;
    const profiles::CompressionControl& Compression;
    QString OutputFolder; // the main window's output folder text
    QString WorkDir;
    bool DVDMode = false;
    // Merge segments (tasks with Merge set while the runner queues them): the number after
    // the "-" of "Merge_Temp" + (Merge_index + 1) + "-" + n, and the list the name joins.
    int SegmentCounter = 0;
    QStringList* MergeList = nullptr;
    // Whether the engine has an encoder of that name; the libraries' answer when empty.
    std::function<bool(const QString&)> EncoderExists;
    // Whether a file exists; the file system's answer when empty.
    std::function<bool(const QString&)> FileExists;
};

struct OutputBuild {
    bool Empty = true; // no output for this task (profile "---" or already done)
    QString FileName;
    QString Options;
    bool VideoInputHook = false;  // subtitles drawn on the source frames
    bool VideoOutputHook = false; // effects, flips and turns on the output frames
    bool PreviewFramesOff = false;
    int ThreadsAdded = 0; // added to the run's thread total

    engine::TOutputOptions ToEngine() const;
};

// The video bit-rate divisor of the automatic rate (kilobits per pixel) for an encoder.
double BuilderRateDivisor(const QString& codec);

// The number at the end of a list entry ("English aac, 48000 Hz, stereo,2" -> 2).
int TrailingStreamNumber(const QString& entry);

class OptionBuilder {
public:
    explicit OptionBuilder(BuildContext context);

    // forcedFormat: the demuxer the source needs named, empty for detection.
    static TInputOptions GetInputOptions(const core::TDVDItem& task,
                                         const QString& forcedFormat = {});

    OutputBuild GetOutputOptions(core::TDVDItem& task) const;

    // The engine's default encoder of a kind for a name, empty when it has none.
    QString FindOutputFormatCodec(const QString& name, profiles::CodecKind kind) const;

private:
    BuildContext m_ctx;
};

} // namespace quavix::conversion
