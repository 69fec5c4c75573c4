#pragma once
// One output profile: what a task takes when the profile is chosen, plus the item lists the
// output settings dialog offers for it. Field order and names are the ones the rest of the
// program (picker, settings dialog, option builder, stored user profiles) refers to.
#include <QString>
#include <cstdint>

namespace quavix::profiles {

struct TFormat {
    int ID = 0;
    QString Format;     // output extension with its dot, ".mp4"
    QString FourCC;     // short label on the format button
    QString Icon;       // picture name: "Format/" + Icon + ".png" and the picker tile
    int categoryid = 0; // picker page after renumbering
    QString Name;
    QString Description;
    QString Resolution; // comma-separated item lists of the settings dialog
    QString FrameRate;
    QString VideoBitrate;
    QString AudioBitrate;
    QString SampleRate;
    QString Channel;
    QString AudioEnclist;
    QString VideoEnclist;
    int Width = 0; // -1: keep the source size
    int Height = 0;
    int64_t Video_Bitrate = 0; // bit/s, -1: automatic
    double Frame_Rate = 0;
    int64_t Sample_Rate = 0;
    int64_t Audio_Bitrate = 0; // bit/s, -1: follow the source
    int Channels = 0;
    int Interpolation = 0;
    int ResizeStyle = 0;
    int Zoom = 0;
    QString AudioEncoder; // "-1": automatic
    QString VideoEncoder;
    int Norm = 0; // 0 automatic, 1 PAL, 2 NTSC
    int Formate = 0;
    // A user profile's catalogue profile (its extension, label, icon and lists); -1 for a
    // catalogue profile itself or a user profile whose base is unknown.
    int BaseIndex = -1;
};

} // namespace quavix::profiles
