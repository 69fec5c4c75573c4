/*
 * Turns the texts picked in the output settings lists back into TDVDItem fields. Each rule maps
 * kSmartFit to -1. Each rule reads a number with ReadInteger or ReadDecimal, which accept only
 * plain numeric text. When the text does not parse, it falls back to the old field value, except
 * VolumeFromText, which gives -1. UpdateTaskFields applies every rule to one task, and copies the
 * encoder and aspect texts as they are.
 */
#include "profiles/SettingsFieldUpdates.h"

#include "core/Numbers.h"
#include "profiles/SettingsLists.h"

namespace quavix::profiles {

// QChar::isDigit also accepts non-ASCII decimal digits; ReadInteger rejects those afterwards.
QString LeadingNumber(const QString& text) {
    qsizetype n = 0;
    while (n < text.size() && (text[n].isDigit() || text[n] == u'.'))
        ++n;
    return text.left(n);
}

namespace {

// Plain ASCII digits only: "１２" or "+5" are no numbers here.
bool ReadInteger(const QString& text, int64_t& value) {
    // At most 18 characters means at most 18 digits, below the int64_t limit of about 9.2e18, so
    // the accumulation cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return false;
    // A lone "-" is rejected by the next check.
    qsizetype i = text[0] == u'-' ? 1 : 0;
    if (i == text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = text[0] == u'-' ? -v : v;
    return true;
}

bool ReadDecimal(const QString& text, double& value) {
    // ParseReal would also take a decimal comma; these texts come with points only.
    if (text.isEmpty() || text.contains(u','))
        return false;
    bool ok = false;
    const double v = core::ParseReal(text, &ok);
    if (ok)
        value = v;
    return ok;
}

QString UpToFirstBlank(const QString& text) {
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

} // namespace

void UpdateResolution(core::TDVDItem& task, const QString& text, bool mergeRelated) {
    // Merge tasks skip this. Their source-size texts contain no '*', so they return below with the
    // size unchanged.
    if (!mergeRelated && (text.contains(kSmartFit) || text.contains(kKeepOriginal))) {
        task.Width = task.S_WIDTH;
        task.Height = task.S_HEIGHT;
        return;
    }
    const qsizetype star = text.indexOf(u'*');
    if (star < 0)
        return;
    int64_t w = 0;
    int64_t h = 0;
    // Each side is read on its own, so "1280*abc" sets only Width. Values outside int leave the
    // field as it was.
    if (ReadInteger(text.left(star).trimmed(), w) && w >= INT32_MIN && w <= INT32_MAX)
        task.Width = static_cast<int>(w);
    if (ReadInteger(text.mid(star + 1).trimmed(), h) && h >= INT32_MIN && h <= INT32_MAX)
        task.Height = static_cast<int>(h);
}

int64_t VideoBitrateFromText(const QString& text, int64_t old) {
    if (text == kSmartFit)
        return -1;
    int64_t kbps = 0;
    // "2000 kbps" reads "2000" and gives 2000000. An unreadable text keeps old, rounded down to
    // whole kbps: 2500500 becomes 2500000.
    if (!ReadInteger(UpToFirstBlank(text), kbps))
        kbps = old / 1000;
    return kbps * 1000;
}

int64_t AudioBitrateFromText(const QString& text, int64_t old) {
    if (text == kSmartFit)
        return -1;
    double kbps = 0;
    // "7.95 kbps" gives 7.95 * 1000, rounded to the whole number 7950 bit/s.
    if (!ReadDecimal(UpToFirstBlank(text), kbps))
        return old;
    return core::RoundHalfEven(kbps * 1000);
}

double FrameRateFromText(const QString& text, double old) {
    if (text == kSmartFit)
        return -1.0;
    double rate = 0;
    // "29.97 fps" reads "29.97".
    return ReadDecimal(LeadingNumber(text), rate) ? rate : old;
}

int64_t SampleRateFromText(const QString& text, int64_t old) {
    if (text == kSmartFit)
        return -1;
    int64_t rate = 0;
    // "44100 Hz" gives 44100; a text such as "44.1 kHz" fails the integer read and keeps old.
    return ReadInteger(LeadingNumber(text), rate) ? rate : old;
}

int ChannelsFromText(const QString& text, int old) {
    if (text == kSmartFit)
        return -1;
    const QString trimmed = text.trimmed();
    int channels = old;
    // Only the first character counts: "2 チャンネルステレオ" gives 2, "6 チャンネル" gives 6, and "10" gives 1.
    // Then 5 or 6 both map to 6.
    if (!trimmed.isEmpty() && trimmed[0] >= u'0' && trimmed[0] <= u'9')
        channels = trimmed[0].unicode() - u'0';
    // Anything past stereo is encoded as 5.1.
    return channels > 4 ? 6 : channels;
}

int VolumeFromText(const QString& text) {
    int64_t volume = 0;
    // There is no old value here: an unreadable or out-of-range text sets -1.
    if (!ReadInteger(text.trimmed(), volume) || volume < INT32_MIN || volume > INT32_MAX)
        return -1;
    return static_cast<int>(volume);
}

// Encoder and aspect texts are copied verbatim; the numeric fields go through their rules.
void UpdateTaskFields(core::TDVDItem& task, const SettingsTexts& texts, bool mergeRelated) {
    UpdateResolution(task, texts.Resolution, mergeRelated);
    task.Video_Bitrate = VideoBitrateFromText(texts.VideoBitrate, task.Video_Bitrate);
    task.Audio_Bitrate = AudioBitrateFromText(texts.AudioBitrate, task.Audio_Bitrate);
    task.VideoEncoder = texts.VideoEncoder;
    task.AudioEncoder = texts.AudioEncoder;
    task.Frame_Rate = FrameRateFromText(texts.FrameRate, task.Frame_Rate);
    task.AspectRatio = texts.AspectRatio;
    task.Sample_Rate = SampleRateFromText(texts.SampleRate, task.Sample_Rate);
    task.Channels = ChannelsFromText(texts.Channels, task.Channels);
    task.Audio_Volume = VolumeFromText(texts.Volume);
}

} // namespace quavix::profiles
