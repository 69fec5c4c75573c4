#pragma once
// Title records of a DVD source; every task carries one (file tasks use only the picture
// size and an aspect of 999, which reads "Unknown").
#include <QString>
#include <array>
#include <cstdint>

namespace quavix::core {

// Unscoped with a fixed base so file tasks can store 999 in it.
enum TDVDNorm : int32_t { dnPAL = 0, dnNTSC = 1 };
enum TDVDAspect : int32_t { daTV = 0, daHDTV = 1 };

// The aspect value file tasks store: neither TV nor HDTV.
inline constexpr TDVDAspect kFileTaskAspect = static_cast<TDVDAspect>(999);

struct TDVDVideo {
    uint32_t Type_ = 0;
    uint32_t ID = 0;
    int32_t Width = -1;
    int32_t Height = -1;
    TDVDNorm Norm = dnPAL;
    TDVDAspect Aspect = daTV;
};

struct TDVDAudioInfo {
    uint32_t ID = 0;
    uint32_t Channels = 0;
    char Language[4] = {};
};

struct TDVDSubtitleInfo {
    uint32_t ID = 0;
    char Language[4] = {};
};

struct TDVDChapter {
    double Start = 0;
    double Length = 0;
};

struct TDVDTitle {
    double Length = 0; // seconds
    TDVDVideo Video;
    int32_t AudioCount = 0;
    std::array<TDVDAudioInfo, 8> Audios{};
    int32_t SubtitleCount = 0;
    std::array<TDVDSubtitleInfo, 32> Subtitles{};
    int32_t ChapterCount = 0;
    std::array<TDVDChapter, 99> Chapters{};
    int32_t IsValid = 0;
};

struct TDVDParam {
    uint32_t Title = 0;
    uint32_t FromChapter = 0;
    uint32_t ToChapter = 0;
    uint32_t AudioID = 0;
    uint32_t SubtitleID = 0;
    uint32_t AudioChannels = 0;
    bool Deinterlace = false;
    bool DisableVideo = false;
};

// "TV(4:3)", "HDTV(16:9)" or "Unknown".
QString DVDAspectText(TDVDAspect aspect);

} // namespace quavix::core
