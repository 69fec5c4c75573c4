/*
 * Builds the lists of the output settings window from one profile's comma-separated item fields.
 * It also formats each task value as the entry text sought in those lists, so these formats must
 * match the catalogue items exactly. FillSettingsLists is the entry point. It patches empty
 * encoder fields, fills every list in OutputSettingsState with an entry to show, and sets the norm
 * index. It holds the caller's filling flag set throughout.
 */
#include "profiles/SettingsLists.h"

#include "core/Numbers.h"

namespace quavix::profiles {

QStringList SplitItems(const QString& list) {
    // QString::split on an empty string gives one empty item; this check gives none instead.
    if (list.isEmpty())
        return {};
    // Blanks are not trimmed: "a, b" gives "a" and " b".
    return list.split(u',');
}

QString ResolutionEntry(int width, int height) {
    return QString::number(width) + u'*' + QString::number(height);
}

QString VideoBitrateEntry(int64_t bitsPerSecond) {
    // Integer division truncates: 2000999 bit/s reads "2000 kbps".
    return QString::number(bitsPerSecond / 1000) + QStringLiteral(" kbps");
}

QString FrameRateEntry(double framesPerSecond) {
    return core::FormatReal(framesPerSecond) + QStringLiteral(" fps");
}

QString AudioBitrateEntry(int64_t bitsPerSecond) {
    return core::FormatReal(double(bitsPerSecond) / 1000) + QStringLiteral(" kbps");
}

QString SampleRateEntry(int64_t hertz) {
    return QString::number(hertz) + QStringLiteral(" Hz");
}

QString ChannelsEntry(int channels) {
    switch (channels) {
    case 1:
        return QStringLiteral("1 チャンネルモノラル");
    case 2:
        return QStringLiteral("2 チャンネルステレオ");
    case 6:
        return QStringLiteral("6 チャンネル");
    default:
        // Other counts show as the bare number, e.g. 4 gives "4".
        return QString::number(channels);
    }
}

QString SettingsItemCaption(const QString& item) {
    // Only the exact text "-1" is replaced; other items show unchanged.
    return item == QLatin1String("-1") ? kSmartFit : item;
}

namespace {

// Sets a flag for a scope and puts the previous value back, also on an early return.
class FlagScope {
public:
    // The previous value is kept, so a nested fill restores true rather than clearing the flag.
    explicit FlagScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_previous; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace

bool FillSettingsLists(ProfileState& profiles, int p, core::TDVDItem& t,
                       OutputSettingsState& settings, bool& filling) {
    if (!profiles.Contains(p))
        return false;
    // The flag is set before the first Fill, so change handlers triggered by any of the fills see
    // it.
    FlagScope fillingScope(filling);
    TFormat& profile = profiles.Formats[p];
    // These writes go into the profile stored in ProfileState, so later fills of this profile see
    // the patched lists.
    if (profile.VideoEnclist.isEmpty())
        profile.VideoEnclist = QStringLiteral("-1");
    if (profile.AudioEnclist.isEmpty())
        profile.AudioEnclist = QStringLiteral("Default");
    if (t.VideoEncoder.isEmpty())
        t.VideoEncoder = QStringLiteral("-1");
    if (t.AudioEncoder.isEmpty())
        t.AudioEncoder = QStringLiteral("-1");

    // Each list gets the profile's items plus the entry text built from the task's current value.
    settings.Video_size1.Fill(SplitItems(profile.Resolution), ResolutionEntry(t.Width, t.Height));
    settings.video_quality1.Fill(SplitItems(profile.VideoBitrate),
                                 VideoBitrateEntry(t.Video_Bitrate));
    settings.Video_FrameRate.Fill(SplitItems(profile.FrameRate), FrameRateEntry(t.Frame_Rate));
    settings.Video_Encoder.Fill(SplitItems(profile.VideoEnclist), t.VideoEncoder);
    settings.audio_quality1.Fill(SplitItems(profile.AudioBitrate),
                                 AudioBitrateEntry(t.Audio_Bitrate));
    settings.Audio_SampleRate.Fill(SplitItems(profile.SampleRate), SampleRateEntry(t.Sample_Rate));
    settings.Channels.Fill(SplitItems(profile.Channel), ChannelsEntry(t.Channels));
    settings.Audio_Encoder.Fill(SplitItems(profile.AudioEnclist), t.AudioEncoder);
    // A norm outside the three entries shows nothing, as a list given a bad index would.
    settings.Norm.ItemIndex =
        profile.Norm >= 0 && profile.Norm < settings.Norm.Items.size() ? profile.Norm : -1;
    // Reached only for a valid profile index; the early false return leaves settings, t and
    // filling untouched.
    return true;
}

} // namespace quavix::profiles
