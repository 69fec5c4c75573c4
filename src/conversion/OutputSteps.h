#pragma once
// The steps of the option builder's output options, in the order they run. Each reads and
// settles part of an OutputDraft; the container's own rules are ContainerRules.
#include "conversion/OutputDraft.h"

#include <span>

namespace quavix::conversion {

using OutputStep = void (*)(OutputDraft&);

// Automatic sizes take the source's; the container and its default codecs.
void ReadContainer(OutputDraft& d);
// Channels; more than two only for codecs that carry 5.1.
void ChooseChannels(OutputDraft& d);
void ChooseSampleRate(OutputDraft& d);
void ChooseFrameSize(OutputDraft& d);
void ChooseFrameRate(OutputDraft& d);
void ChooseAspect(OutputDraft& d);
void AppendVideoRate(OutputDraft& d);
void AppendAudioRate(OutputDraft& d);
// Automatic encoder names become empty in the task; a named video encoder is the codec.
void SettleEncoderNames(OutputDraft& d);
// The task's effect flag: anything drawn on the frames.
void SettleEffect(OutputDraft& d);
// The video stream is copied when nothing about the picture changes.
void DecideVideoCopy(OutputDraft& d);
void ChooseAudioCodec(OutputDraft& d);
// The audio stream is copied when nothing about the sound changes.
void DecideAudioCopy(OutputDraft& d);
// Six channels only for AC-3 and AAC; the volume of a sound that is encoded.
void AppendVolume(OutputDraft& d);
// "-ac", "-ar" and "-r".
void AppendStreamShape(OutputDraft& d);
void AppendAudioEncoder(OutputDraft& d);
void AppendVideoEncoder(OutputDraft& d);
// Disc targets are written as MPEG files named after norm and disc type.
void NameDiscOutput(OutputDraft& d);
// Crop as an engine filter; the width follows the display aspect.
void ApplyCrop(OutputDraft& d);
// Frame geometry: black bars keep the picture's aspect inside a fixed frame.
void ApplyFrameGeometry(OutputDraft& d);
void AppendFrameSize(OutputDraft& d);
void ChooseOutputFile(OutputDraft& d);
void AppendLength(OutputDraft& d);
// Subtitles are burnt in by the input hook, or copied into Matroska.
void AppendSubtitleHandling(OutputDraft& d);
void AppendStreamMaps(OutputDraft& d);
void AppendFilters(OutputDraft& d);
// Large frames encode with one thread per task and many tasks at once.
void AppendThreads(OutputDraft& d);
void SetHooks(OutputDraft& d);
// Preview frames and deinterlacing; the options text goes to the result.
void FinishOptions(OutputDraft& d);

// Every step, in order (the container rules between AppendVolume and AppendStreamShape).
std::span<const OutputStep> OutputSteps();

} // namespace quavix::conversion
