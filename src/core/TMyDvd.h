#pragma once
// Summary of the DVD title being probed; the probe worker fills it and the loader copies
// it into the title's task.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace quavix::core {

struct TMyDvd {
    bool ok = false;
    int index = 0;
    bool isload = false;
    QString main_name;
    int64_t LBA = 0;
    int filecount = 0;
    int64_t dvdsize = 0;
    int64_t dvdAudioT = 0;
    QImage ico;
    QStringList Audio_list;
    QStringList Subtitle_list;
    int VideoStreamCount = 0;
    int AudioStreamCount = 0;
    // Engine number of the first video stream (a title's navigation stream comes first).
    int FirstVideoStream = -1;
    int64_t FDuration = 0;
    QString SIZE_T;
    QString SIZE_S;
    int S_width = 0;
    int S_height = 0;
    int64_t s_Video_Bitrate = 0;
    int64_t s_Video_Bitrate1 = 0;
    double s_Frame_Rate = 0;
    int64_t s_Sample_Rate = 0;
    int64_t s_Audio_Bitrate = 0;
    int s_Channels = 0;
    double s_AspectRatio = 0;
    QString s_AudioEncoder;
    QString s_VideoEncoder;
};

} // namespace quavix::core
