#pragma once
// The task record: one entry of the conversion list. Fields keep the order and names the
// rest of the program (probe, option builder, runner, editors, list view) refers to.
// A record owns its thumbnail, lists, cues and merge sub-tasks by value, so removing a
// task from its list frees all of it.
#include "core/DVDTypes.h"
#include "core/OwnedList.h"
#include "core/TMySub.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace quavix::download {
class TDownloadThread;
}

namespace quavix::core {

struct TDVDItem {
    TDVDTitle Title;
    TDVDParam Param;
    QString length;
    QString outname;
    bool check = false;
    bool done = false;
    int Audio_index = 0;
    int Subtitle_index = 0;
    QStringList Audio_list;
    QStringList Subtitle_list;
    int VideoStreamCount = 0;
    int FirstVideoStream = 0;
    int AudioStreamCount = 0;
    QImage ico;
    bool DVDMAIN = false;
    bool DVDload = false;
    bool DVDload_ok = false;
    int DVDindex = 0;
    QString DVDFILENAME;
    int dvdfilecount = 0;
    int64_t dvdsize = 0;
    int64_t dvdstartLBA = 0;
    QString DVDLENGTH;
    QString S_file;
    QString ShowName;
    int ID = 0;
    QString Size_s;
    QString PROFILE;
    QString Size_t;
    QString State;
    QString OUTPUT;
    int64_t FDuration = 0;
    int Index = 0;
    bool Audio_ON = false;
    bool Video_ON = false;
    int S_WIDTH = 0;
    int S_HEIGHT = 0;
    QString FourCC;
    QString EXT;
    int Width = 0;
    int Height = 0;
    QString AspectRatio;
    int Progress = 0;
    QString _converter;
    int64_t CurrentDuration = 0;
    int64_t TotalDuration = 0;
    int64_t Etime = 0;
    QString TimeString;
    QString S_EXT;
    int64_t s_Video_Bitrate = 0;
    double s_Frame_Rate = 0;
    int64_t s_Sample_Rate = 0;
    int64_t s_Audio_Bitrate = 0;
    int s_Channels = 0;
    QString s_AspectRatio;
    QString s_AudioEncoder;
    QString s_VideoEncoder;
    int64_t Video_Bitrate = 0;
    double Frame_Rate = 0;
    int64_t Sample_Rate = 0;
    int64_t Audio_Bitrate = 0;
    int Channels = 0;
    int Interpolation = 0;
    int ResizeStyle = 0;
    int Zoom = 0;
    QString AudioEncoder;
    QString VideoEncoder;
    int Norm = 0;
    int Audio_Volume = 0;
    int Formate = 0;
    bool Effect = false;
    bool isAll = false;
    double sx = 0;
    double sy = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int sx1 = 0;
    int sy1 = 0;
    int sx2 = 0;
    int sy2 = 0;
    int light = 0;
    int MSC = 0;
    int Contrast = 0;
    int Saturation = 0;
    int BLUR = 0;
    int RH = 0;
    int FD = 0;
    int NOISE = 0;
    int OLD = 0;
    int RED = 0;
    int GREEN = 0;
    int BLUE = 0;
    bool vflip = false;
    bool hflip = false;
    bool pen = false;
    int cw90 = 0;
    bool Merge = false;
    int Merge_index = 0;
    OwnedList<TDVDItem> MergeItem;
    bool Merge_down = false;
    QString Down_tip;
    bool Clip = false;
    int64_t StartTime = 0;
    int64_t EndTime = 0;
    bool Crop = false;
    int cx1 = 0;
    int cx2 = 0;
    int cy1 = 0;
    int cy2 = 0;
    int csx1 = 0;
    int csx2 = 0;
    int csy1 = 0;
    int csy2 = 0;
    double csx = 0;
    double csy = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool isDown = false;
    int download_progress = 0;
    QString download_string;
    // Not owned: the worker frees itself when it ends; the list only tells it to stop.
    download::TDownloadThread* DownloadThread = nullptr;
    QString URL;
    QString SourcePage;
    std::vector<TMySub> SubText;
    int SubIndex = 0;
};

} // namespace quavix::core
