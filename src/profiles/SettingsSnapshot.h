#pragma once
// The output settings window as it was when it opened, for Cancel to go back to.
#include <array>

namespace quavix::profiles {

// The lists of the output settings window, in the order Cancel puts them back.
enum class SettingsControl {
    Video_size1,
    video_quality1,
    Vbr_value,
    AspectRatio,
    Video_Encoder,
    Video_FrameRate,
    Channels,
    audio_quality1,
    Audio_Volume,
    Audio_Encoder,
    Audio_SampleRate,
    Norm,
    audiochannels_item,
    Subtitle_item,
};
inline constexpr int SettingsControlCount = 14;

struct SettingsSnapshot {
    std::array<int, SettingsControlCount> ItemIndex{};
    bool VBR_CHECK = false;
    bool Join_check = false;
    bool Deinterlace_check = false;
};

} // namespace quavix::profiles
