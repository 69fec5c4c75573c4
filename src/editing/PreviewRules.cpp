/*
 * Window-free calculations for the preview player: picture fitting, seek bar and volume knob
 * conversions, number parsing, the stream choice from a task's audio and subtitle lists, and menu
 * states. The stream choosers read list entries by index and parse them through NumberOr, so its
 * fallback decides the answer for missing or unreadable entries.
 */
#include "editing/PreviewRules.h"

#include "core/Numbers.h"
#include "core/TDVDItem.h"

#include <QFileInfo>
#include <algorithm>

namespace quavix::editing {

QRect FitRect(const QRect& source, const QRect& target) {
    const double a = double(source.width()) / target.width();
    const double b = double(source.height()) / target.height();
    // a >= b means the source is relatively wider, so the width is kept and c pixels are cut from
    // top and bottom: 1920x1080 into 640x408 gives a = 3, c = round((408 - 360) / 2) = 24, and the
    // rect (0, 24, 640, 360).
    if (a >= b) {
        const int c = int(core::RoundHalfEven((target.height() - source.height() / a) / 2));
        return QRect(target.left(), target.top() + c, target.width(), target.height() - 2 * c);
    }
    const int c = int(core::RoundHalfEven((target.width() - source.width() / b) / 2));
    return QRect(target.left() + c, target.top(), target.width() - 2 * c, target.height());
}

bool TooShortToPlay(int64_t durationUs) {
    // 500000 us gives 0.5, which rounds to 0 and is refused; 500001 rounds to 1 and plays.
    return core::RoundHalfEven(double(durationUs) / 1000000.0) <= 0;
}

std::optional<int> SeekBarValue(int64_t positionUs, int64_t durationUs) {
    if (durationUs == 0)
        return std::nullopt;
    // 30 s of a 120 s source gives 250; the division truncates.
    return int(positionUs * kSeekBarMax / durationUs);
}

int64_t SeekBarTime(int64_t durationUs, int value) {
    return durationUs * value / kSeekBarMax;
}

int PlayedPartWidth(int value, int barWidth) {
    // The played part spans barWidth - 30 pixels: value 500 on a 630-pixel bar gives 300.
    return int(core::RoundHalfEven(double(value) / kSeekBarMax * (barWidth - 30)));
}

int KnobOffsetForVolume(int volume) {
    // Volume 64 gives offset 27 and 128 gives 54; VolumeForKnobOffset maps 27 back to 64.
    return int(core::RoundHalfEven(double(volume) / kVolumeMax * kVolumeTravel));
}

int VolumeForKnobOffset(int offset) {
    return int(core::RoundHalfEven(double(offset) * kVolumeMax / kVolumeTravel));
}

int DraggedKnobLeft(int knobLeft, int dx, int base) {
    return std::clamp(knobLeft + dx, base, base + kVolumeTravel);
}

int NumberOr(const QString& text, int fallback) {
    // Leading blanks are skipped here and a trailing blank refuses the text: " 12" gives 12, while
    // "12 " and "" give the fallback.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const QString rest = text.mid(i);
    bool ok = false;
    const int value = rest.toInt(&ok, 10);
    // toInt accepts trailing blanks; the program's parser does not.
    if (!ok || rest.isEmpty() || rest.back().isSpace())
        return fallback;
    return value;
}

namespace {

// The part after the first occurrence of sep, at most 255 characters.
QString AfterFirst(const QString& entry, QChar sep) {
    const int at = entry.indexOf(sep);
    // With no separator the text is empty, which NumberOr turns into its fallback; "English 2"
    // split at the space gives "2".
    return (at < 0 ? QString() : entry.mid(at + 1)).left(255);
}

QString WithoutLeadingComma(QString text) {
    text = text.trimmed();
    // Only one comma is dropped after trimming; with right(2) this turns ",3" into "3" and keeps
    // "12".
    if (text.startsWith(u','))
        text.remove(0, 1);
    return text;
}

} // namespace

StreamChoice ChooseFileStreams(const core::TDVDItem& task) {
    StreamChoice choice;
    // value answers an empty text for an index out of range, which ends as the fallback 1.
    const QString audioEntry = task.Audio_list.value(task.Audio_index);
    QString audio =
        audioEntry == kNoStream ? QStringLiteral("-1") : WithoutLeadingComma(audioEntry.right(2));
    // Audio numbers count every stream; with embedded subtitles before the audio stream
    // the player's own numbering is lower by their count. The list's first and last
    // entries and an added subtitle file are no streams of the source.
    int s = 0;
    // Entry 1 is the first subtitle stream; its number s tells whether subtitles come before the
    // chosen audio stream.
    if (task.Subtitle_list.size() >= 2)
        s = NumberOr(WithoutLeadingComma(task.Subtitle_list[1].right(2)), 0);
    if (s < NumberOr(audio, 0)) {
        const auto added =
            std::count_if(task.Subtitle_list.begin(), task.Subtitle_list.end(),
                          [](const QString& e) { return e.startsWith(kAddedSubtitlePrefix); });
        // With the list [kNoStream, "a,2", "b,3", last], no added file and the audio entry "x,4":
        // s is 2, embedded is 2, and the player gets 2.
        const int embedded = int(task.Subtitle_list.size()) - 2 - int(added);
        audio = QString::number(NumberOr(audio, -1) - embedded);
    }
    choice.AudioStreamIndex = NumberOr(audio, 1);

    choice.VideoHook = true;
    const QString subtitle = task.Subtitle_list.value(task.Subtitle_index);
    QString text;
    if (subtitle == kNoStream)
        text = QStringLiteral("-1");
    else if (subtitle.startsWith(kAddedSubtitlePrefix))
        text = subtitle;
    else
        text = AfterFirst(subtitle, u',');
    // kNoStream reads as -1; an embedded entry gives the number after its first comma.
    choice.SubtitleStreamIndex = NumberOr(text, -1);
    return choice;
}

StreamChoice ChooseDvdStreams(const core::TDVDItem& task, bool videoHook) {
    StreamChoice choice;
    choice.VideoHook = videoHook;
    const QString audioEntry = task.Audio_list.value(task.Audio_index);
    const QString audio =
        audioEntry == kNoStream ? QStringLiteral("-1") : AfterFirst(audioEntry, u' ').trimmed();
    choice.AudioStreamIndex = NumberOr(audio, 1);

    const QString subtitle = task.Subtitle_list.value(task.Subtitle_index);
    QString text;
    if (subtitle == kNoStream) {
        text = QStringLiteral("-1");
        // Without a subtitle the hook goes off; the added-subtitle entry turns it on and, being no
        // number, leaves the index at -1.
        choice.VideoHook = false;
    } else if (subtitle == kAddSubtitle) {
        text = subtitle;
        choice.VideoHook = true;
    } else {
        text = AfterFirst(subtitle, u' ');
    }
    choice.SubtitleStreamIndex = NumberOr(text.trimmed(), -1);
    return choice;
}

int FileStreamOfPlayerIndex(int playerIndex, const std::vector<bool>& subtitleStreams) {
    int counted = -1;
    // With subtitleStreams {false, true, false}, player index 1 skips file stream 1 and answers 2;
    // a negative index skips the loop.
    for (size_t i = 0; i < subtitleStreams.size() && playerIndex >= 0; ++i) {
        if (!subtitleStreams[i] && ++counted == playerIndex)
            return int(i);
    }
    return playerIndex;
}

bool DrawsSubtitles(const core::TDVDItem& task) {
    const int last = int(task.Subtitle_list.size()) - 1;
    // With four entries, indexes 1 and 2 draw; the last entry (3) draws only for MKV, and index 0
    // never does.
    return (task.Subtitle_index != 0 && task.Subtitle_index != last) ||
           (task.S_EXT == QLatin1String("MKV") && task.Subtitle_index > 0);
}

std::optional<int> PreviousIndex(int index) {
    if (index <= 0)
        return std::nullopt;
    return index - 1;
}

std::optional<int> NextIndex(int index, int count) {
    if (index < count - 1)
        return index + 1;
    return std::nullopt;
}

PlayLook LookFor(int videoStreams, const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // trp and wtv go to the engine's window whatever their streams; mp3, m4a and sources without a
    // video stream are drawn as waves.
    const bool engineShows = ext == QLatin1String("trp") || ext == QLatin1String("wtv");
    if (videoStreams > 0 && !engineShows && ext != QLatin1String("mp3") &&
        ext != QLatin1String("m4a"))
        return PlayLook::VideoHook;
    return engineShows ? PlayLook::EngineWindow : PlayLook::Waves;
}

bool SeekBarWanted(int x, int y, int width, int bottom) {
    // All bounds are strict: on a 640-wide area x runs from 21 to 619.
    return bottom - y < 80 && 20 < x && x < width - 20;
}

namespace {
MenuState WithFullScreenItems(MenuState m, bool maximised, bool waves) {
    if (maximised) {
        m.FullScreen = false;
        m.ExitFullScreen = true;
    } else {
        if (!waves)
            m.FullScreen = true;
        m.ExitFullScreen = false;
    }
    return m;
}
} // namespace

MenuState PlayingMenu(const MenuState& now, bool maximised, bool waves) {
    MenuState m = now;
    m.Play = false;
    m.Pause = true;
    m.Stop = true;
    return WithFullScreenItems(m, maximised, waves);
}

MenuState PausedMenu(const MenuState& now, bool maximised, bool waves) {
    MenuState m = now;
    m.Play = true;
    m.Pause = false;
    m.Stop = true;
    return WithFullScreenItems(m, maximised, waves);
}

MenuState StoppedMenu() {
    // Only Play is enabled, and both full-screen items are off.
    return MenuState{true, false, false, false, false};
}

} // namespace quavix::editing
