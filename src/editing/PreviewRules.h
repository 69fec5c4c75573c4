#pragma once
// The preview player's rules that need no window: the aspect fit of the picture, the seek
// bar and volume knob arithmetic, the short-source refusal, the stream choice of file and
// DVD sources, when subtitles are drawn, and where previous and next lead.
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace quavix::core {
struct TDVDItem;
}

namespace quavix::editing {

// The seek bar's range.
inline constexpr int kSeekBarMax = 1000;
// The volume track: 54 pixels of travel for the engine's 0..128.
inline constexpr int kVolumeTravel = 54;
inline constexpr int kVolumeMax = 128;
// The video area lies between the 21-pixel title bar and the 51-pixel bottom bar.
inline constexpr int kTitleBarHeight = 21;
inline constexpr int kBottomBarHeight = 51;

inline const QString kNoStream = QStringLiteral("なし");
inline const QString kAddSubtitle = QStringLiteral("サブタイトルの追加");
// Subtitle entries added from a file start with this.
inline const QString kAddedSubtitlePrefix = QStringLiteral("* ");

// Fits source into target keeping the source's aspect, centred: the full width of the
// target when the source is relatively wider, else its full height.
QRect FitRect(const QRect& source, const QRect& target);

// A source whose duration rounds to 0 seconds (halves to even) is not played.
bool TooShortToPlay(int64_t durationUs);

// Seek bar value of a position; nothing when the duration is 0 (the caller stops).
std::optional<int> SeekBarValue(int64_t positionUs, int64_t durationUs);
// The time a seek bar value stands for.
int64_t SeekBarTime(int64_t durationUs, int value);
// Width of the played-part picture on a bar of barWidth pixels.
int PlayedPartWidth(int value, int barWidth);

// Volume knob offset from the track's left edge for an engine volume, and back.
int KnobOffsetForVolume(int volume);
int VolumeForKnobOffset(int offset);
// Knob left after a drag by dx, kept on the track that starts at base.
int DraggedKnobLeft(int knobLeft, int dx, int base);

// The integer reading of a text as the program's number parser does it: leading blanks,
// an optional sign, decimal digits and nothing after them; otherwise fallback.
int NumberOr(const QString& text, int fallback);

// The streams chosen for the engine.
struct StreamChoice {
    int AudioStreamIndex = 1;
    int SubtitleStreamIndex = -1;
    // The video hook's switch after the choice (subtitles drawn through it).
    bool VideoHook = true;
};

// File sources: entries end in ",<stream number>"; videoHook is on for file sources.
StreamChoice ChooseFileStreams(const core::TDVDItem& task);
// DVD titles: entries read "<name> <stream number>"; videoHook comes in unchanged unless
// the subtitle choice decides it.
StreamChoice ChooseDvdStreams(const core::TDVDItem& task, bool videoHook);

// The audio numbers above count a source's streams leaving its subtitle streams out; the
// engine takes file stream numbers. subtitleStreams marks each file stream that is one.
// Numbers below 0 and past the last stream stay as they are.
int FileStreamOfPlayerIndex(int playerIndex, const std::vector<bool>& subtitleStreams);

// Whether the video hook draws the task's subtitles on a file-mode frame.
bool DrawsSubtitles(const core::TDVDItem& task);

// Previous: the new index, nothing on the first entry.
std::optional<int> PreviousIndex(int index);
// Next: the new index, nothing on the last entry (the window shows the logo then).
std::optional<int> NextIndex(int index, int count);

// Sources the engine plays as sound (drawn as waves) even when they hold pictures, except
// ".trp" and ".wtv", which the engine shows itself in its window.
enum class PlayLook { VideoHook, Waves, EngineWindow };
PlayLook LookFor(int videoStreams, const QString& fileName);

// The seek bar appears for a cursor less than 80 pixels above bottom and more than 20
// pixels inside both sides of an area width pixels wide.
bool SeekBarWanted(int x, int y, int width, int bottom);

// The context menu's items.
struct MenuState {
    bool Play = true;
    bool Pause = false;
    bool Stop = false;
    bool FullScreen = false;
    bool ExitFullScreen = false;
};
// Playing and paused differ in play and pause only; the full-screen items follow the
// window (maximised: only exit) and waves leave the full-screen item as it was.
MenuState PlayingMenu(const MenuState& now, bool maximised, bool waves);
MenuState PausedMenu(const MenuState& now, bool maximised, bool waves);
MenuState StoppedMenu();

} // namespace quavix::editing
