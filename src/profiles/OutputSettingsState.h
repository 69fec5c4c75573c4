#pragma once
// The output settings window's controls as plain state. The dialog binds to these; the probe
// fills the lists when files are added, and the option builder reads the live switches (VBR,
// norm, deinterlace, the audio encoder list's position) while it builds a task's options.
#include <QString>
#include <QStringList>

namespace quavix::profiles {

// One drop-down list: its items, the entry shown (-1 for none) and whether it is enabled.
struct SettingsList {
    QStringList Items;
    int ItemIndex = -1;
    bool Enabled = true;

    QString Text() const {
        return ItemIndex >= 0 && ItemIndex < Items.size() ? Items[ItemIndex] : QString();
    }
    // Replaces the items and shows the entry equal to `wanted`, else the first one.
    void Fill(const QStringList& items, const QString& wanted) {
        Items = items;
        ItemIndex = static_cast<int>(Items.indexOf(wanted));
        if (ItemIndex < 0)
            ItemIndex = Items.isEmpty() ? -1 : 0;
    }
};

inline const QString kVbrBest = QStringLiteral("最高");
inline const QString kVbrMedium = QStringLiteral("ミディアム");
inline const QString kVbrLowest = QStringLiteral("最低");
inline const QString kNormAuto = QStringLiteral("オート");

struct OutputSettingsState {
    SettingsList Video_size1;
    SettingsList video_quality1;
    SettingsList Video_FrameRate;
    SettingsList Video_Encoder;
    SettingsList audio_quality1;
    SettingsList Audio_SampleRate;
    SettingsList Channels;
    SettingsList Audio_Encoder;
    SettingsList Subtitle_item;
    SettingsList audiochannels_item;
    SettingsList Norm{{kNormAuto, QStringLiteral("PAL"), QStringLiteral("NTSC")}, 0, true};
    SettingsList Vbr_value{{kVbrBest, kVbrMedium, kVbrLowest}, 0, true};
    bool VBR_CHECK = false;
    bool Deinterlace_check = false;
    // The window's controls as a whole (disabled until a task exists).
    bool ControlsEnabled = false;

    // The norm entry shown; "オート" when the index is out of range.
    QString NormText() const {
        const QString text = Norm.Text();
        return text.isEmpty() ? kNormAuto : text;
    }
    // True while the audio encoder list shows its first entry (or has none).
    bool AudioEncoderShowsFirstEntry() const { return Audio_Encoder.ItemIndex <= 0; }
};

} // namespace quavix::profiles
