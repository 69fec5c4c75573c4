#include "conversion/SettingsFill.h"

#include "conversion/OptionTextTools.h"

namespace quavix::conversion {

namespace {

QStringList Items(const QString& list) {
    return list.split(u',');
}

} // namespace

QString ChannelEntry(int channels) {
    switch (channels) {
    case 1:
        return QStringLiteral("1 チャンネルモノラル");
    case 2:
        return QStringLiteral("2 チャンネルステレオ");
    case 6:
        return QStringLiteral("6 チャンネル");
    default:
        return QString::number(channels);
    }
}

void FillSettingsFromTask(OutputSettingsState& settings, const profiles::TFormat& profile,
                          const core::TDVDItem& task) {
    const QString kbps = QStringLiteral(" kbps");
    settings.Video_size1.Fill(Items(profile.Resolution),
                              QString::number(task.Width) + u'*' + QString::number(task.Height));
    settings.video_quality1.Fill(Items(profile.VideoBitrate),
                                 QString::number(task.Video_Bitrate / 1000) + kbps);
    settings.Video_FrameRate.Fill(Items(profile.FrameRate),
                                  DecimalText(task.Frame_Rate) + QStringLiteral(" fps"));
    settings.Video_Encoder.Fill(
        Items(profile.VideoEnclist.isEmpty() ? QStringLiteral("-1") : profile.VideoEnclist),
        task.VideoEncoder.isEmpty() ? QStringLiteral("-1") : task.VideoEncoder);
    settings.audio_quality1.Fill(Items(profile.AudioBitrate),
                                 DecimalText(double(task.Audio_Bitrate) / 1000) + kbps);
    settings.Audio_SampleRate.Fill(Items(profile.SampleRate),
                                   QString::number(task.Sample_Rate) + QStringLiteral(" Hz"));
    settings.Channels.Fill(Items(profile.Channel), ChannelEntry(task.Channels));
    settings.Audio_Encoder.Fill(
        Items(profile.AudioEnclist.isEmpty() ? QStringLiteral("Default") : profile.AudioEnclist),
        task.AudioEncoder.isEmpty() ? QStringLiteral("-1") : task.AudioEncoder);
    settings.Norm.ItemIndex =
        profile.Norm >= 0 && profile.Norm < settings.Norm.Items.size() ? profile.Norm : 0;
    settings.Subtitle_item.Items = {QStringLiteral("キープオリジナル"), QStringLiteral("Disable")};
    settings.Subtitle_item.ItemIndex = 0;
    settings.Subtitle_item.Enabled = true;
    settings.audiochannels_item.Items.clear();
    settings.audiochannels_item.ItemIndex = -1;
    settings.audiochannels_item.Enabled = false;
    settings.ControlsEnabled = true;
}

} // namespace quavix::conversion
