#pragma once
// How each text of the output settings window turns into a task field. Every rule keeps
// the old value when the text does not read as a number, so an odd catalogue entry never
// wipes a setting.
#include "core/TDVDItem.h"

#include <QString>
#include <cstdint>

namespace quavix::profiles {

// The leading run of digits and decimal points ("29.97 fps" -> "29.97").
QString LeadingNumber(const QString& text);

// The texts of the window that write task fields.
struct SettingsTexts {
    QString Resolution;
    QString VideoBitrate;
    QString AudioBitrate;
    QString VideoEncoder;
    QString AudioEncoder;
    QString FrameRate;
    QString AspectRatio;
    QString SampleRate;
    QString Channels;
    QString Volume;
};

// Frame size from a resolution text. The source-size entries apply only to ordinary tasks
// (mergeRelated false): a merge keeps the size derived from its parts.
void UpdateResolution(core::TDVDItem& task, const QString& text, bool mergeRelated);
int64_t VideoBitrateFromText(const QString& text, int64_t old);
int64_t AudioBitrateFromText(const QString& text, int64_t old);
double FrameRateFromText(const QString& text, double old);
int64_t SampleRateFromText(const QString& text, int64_t old);
int ChannelsFromText(const QString& text, int old);
int VolumeFromText(const QString& text);

// Every field of one task from the window's texts.
void UpdateTaskFields(core::TDVDItem& task, const SettingsTexts& texts, bool mergeRelated);

} // namespace quavix::profiles
