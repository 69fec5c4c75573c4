#pragma once
// The working values of one task's output options while the option builder's steps settle
// them, one step after the other (OutputSteps, ContainerRules). A step reads and writes
// only this record, so each can be run and checked alone.
#include "conversion/OptionBuilder.h"
#include "conversion/OptionTextTools.h"
#include "core/TDVDItem.h"

#include <QString>
#include <QStringList>

namespace quavix::conversion {

inline const QString kCopyCodec = QStringLiteral("copy");

struct OutputDraft {
    OutputDraft(const BuildContext& context, core::TDVDItem& task) : Ctx(context), Task(task) {}

    const BuildContext& Ctx;
    core::TDVDItem& Task;

    QString Ext;                // the container's extension, lower case (".m4r" reads ".m4a")
    bool Ringtone = false;      // ".m4r": an m4a of at most 40 seconds
    bool SameContainer = false; // the source has the output's extension
    bool HasSize = false;       // the task asks for a picture
    // The container's default codecs, replaced by the task's own encoders once they settle;
    // the copy decisions compare the source's codecs with them.
    QString DefaultVideo;
    QString DefaultAudio;
    // The values of "-c:v", "-c:a", "-ac", "-ar", "-r", "-s" and "-aspect" ("copy" for a
    // copied stream, empty when the option is left out).
    QString VideoCodec;
    QString AudioCodec;
    QString Channels;
    QString SampleRate;
    QString FrameRate;
    QString Size;
    QString Aspect;
    // The picture entering the filters (the source, or its cropped part) and the frame out.
    int SourceWidth = 0;
    int SourceHeight = 0;
    int OutWidth = 0;
    int OutHeight = 0;
    bool Scaling = false; // the container or the crop asks for a scaled frame
    bool Cropped = false;
    QStringList Filters;
    QString OutExt; // the output file's ending
    QString Options;
    OutputBuild Out;

    void Append(const QString& option) { AppendOption(Options, option); }
};

// Replaces a codec with `to` unless the stream is copied.
inline void KeepUnlessCopied(QString& codec, const QString& to) {
    if (codec != kCopyCodec)
        codec = to;
}

// Disc targets are matched as parts of ".vcd.svcd.dvd" (".dv" and ".svc" match too), as
// the option texts always were.
inline bool IsDiscExtension(const QString& ext) {
    return ext.size() > 1 && QStringLiteral(".vcd.svcd.dvd").contains(ext);
}

} // namespace quavix::conversion
