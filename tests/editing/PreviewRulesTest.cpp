// The preview player's rules: picture fit, seek bar and volume arithmetic, stream choice,
// subtitle drawing, previous and next, the menu states and the drag and full-screen flags.
#include "editing/PreviewRules.h"
#include "core/TDVDItem.h"
#include "editing/PreviewFlags.h"
#include "editing/PreviewFrame.h"
#include "editing/PreviewSession.h"

#include <gtest/gtest.h>

using namespace quavix;
using namespace quavix::editing;

TEST(PreviewRules, FitRectKeepsTheAspectAndCentres) {
    struct Case {
        QRect source, target, expected;
    } cases[] = {
        // Wider than the area: full width, bars above and below.
        {QRect(0, 0, 1920, 1080), QRect(0, 0, 689, 402), QRect(0, 7, 689, 388)},
        // Taller: full height, bars left and right.
        {QRect(0, 0, 480, 640), QRect(0, 0, 689, 402), QRect(194, 0, 301, 402)},
        // Same aspect: the whole area.
        {QRect(0, 0, 320, 240), QRect(0, 0, 640, 480), QRect(0, 0, 640, 480)},
        // The target's own offset is kept.
        {QRect(0, 0, 100, 100), QRect(10, 20, 200, 100), QRect(60, 20, 100, 100)},
        // Half a pixel of bar rounds to even: (101 - 100) / 2 = 0.5 -> 0.
        {QRect(0, 0, 100, 100), QRect(0, 0, 101, 100), QRect(0, 0, 101, 100)},
        // 1.5 -> 2.
        {QRect(0, 0, 100, 100), QRect(0, 0, 103, 100), QRect(2, 0, 99, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRect(c.source, c.target), c.expected)
            << c.source.width() << "x" << c.source.height() << " in " << c.target.width() << "x"
            << c.target.height();
}

TEST(PreviewRules, ShortSourcesAreRefused) {
    struct Case {
        int64_t us;
        bool refused;
    } cases[] = {{0, true},       {400000, true},   {500000, true}, // 0.5 rounds to even 0
                 {500001, false}, {1000000, false}, {1500000, false}, {-2000000, true}};
    for (const Case& c : cases)
        EXPECT_EQ(TooShortToPlay(c.us), c.refused) << c.us;
}

TEST(PreviewRules, SeekBarArithmeticIsSixtyFourBit) {
    // Ten hours: position * 1000 overflows 32 bits long before this.
    const int64_t tenHours = int64_t(36000) * 1000000;
    EXPECT_EQ(SeekBarValue(tenHours / 2, tenHours), 500);
    EXPECT_EQ(SeekBarValue(tenHours, tenHours), 1000);
    EXPECT_EQ(SeekBarValue(1999, 2000000), 0); // truncated
    EXPECT_EQ(SeekBarValue(2000000 - 1, 2000000), 999);
    EXPECT_FALSE(SeekBarValue(5, 0).has_value());
    EXPECT_EQ(SeekBarTime(tenHours, 250), tenHours / 4);
    EXPECT_EQ(SeekBarTime(1999, 1), 1); // 1999 * 1 div 1000
    EXPECT_EQ(SeekBarTime(tenHours, 1000), tenHours);
}

TEST(PreviewRules, PlayedPartWidth) {
    EXPECT_EQ(PlayedPartWidth(0, 659), 0);
    EXPECT_EQ(PlayedPartWidth(1000, 659), 629);
    EXPECT_EQ(PlayedPartWidth(500, 659), 314); // 314.5 to even
    EXPECT_EQ(PlayedPartWidth(500, 661), 316); // 315.5 to even
}

TEST(PreviewRules, VolumeKnobAndEngineVolume) {
    EXPECT_EQ(KnobOffsetForVolume(64), 27);
    EXPECT_EQ(KnobOffsetForVolume(128), 54);
    EXPECT_EQ(KnobOffsetForVolume(0), 0);
    EXPECT_EQ(VolumeForKnobOffset(54), 128);
    EXPECT_EQ(VolumeForKnobOffset(0), 0);
    EXPECT_EQ(VolumeForKnobOffset(27), 64);
    EXPECT_EQ(VolumeForKnobOffset(1), 2); // 2.37
    // A drag stays on the track.
    EXPECT_EQ(DraggedKnobLeft(480, 100, 456), 510);
    EXPECT_EQ(DraggedKnobLeft(480, -100, 456), 456);
    EXPECT_EQ(DraggedKnobLeft(480, 5, 456), 485);
}

TEST(PreviewRules, NumberReading) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {{"3", 3}, {"-1", -1}, {" 2", 2}, {"2 ", 7},  {"", 7},
                 {"x", 7}, {"1a", 7},  {"+4", 4}, {"12", 12}, {"* a.srt", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(NumberOr(QString::fromUtf8(c.text), 7), c.expected) << c.text;
}

namespace {

core::TDVDItem Task(QStringList audio, int audioIndex, QStringList subtitles, int subtitleIndex,
                    const char* ext = "MP4") {
    core::TDVDItem t;
    t.Audio_list = std::move(audio);
    t.Audio_index = audioIndex;
    t.Subtitle_list = std::move(subtitles);
    t.Subtitle_index = subtitleIndex;
    t.S_EXT = QString::fromLatin1(ext);
    return t;
}

} // namespace

TEST(PreviewRules, FileModeStreamChoice) {
    struct Case {
        QStringList audio;
        int audioIndex;
        QStringList subtitles;
        int subtitleIndex;
        int audioStream, subtitleStream;
    } cases[] = {
        // An embedded subtitle before the audio stream shifts the audio number down.
        {{"eng AAC,3"}, 0, {"なし", "eng,1", "サブタイトルの追加"}, 0, 2, -1},
        // A subtitle after the audio stream does not.
        {{"eng AAC,3"}, 0, {"なし", "eng,4", "サブタイトルの追加"}, 0, 3, -1},
        // No embedded subtitle: the number stands.
        {{"jpn,1", "eng,2"}, 1, {"なし", "サブタイトルの追加"}, 0, 2, -1},
        // No audio at all.
        {{"なし"}, 0, {"なし", "サブタイトルの追加"}, 0, -1, -1},
        // Two-digit stream numbers.
        {{"eng,12"}, 0, {"なし", "サブタイトルの追加"}, 0, 12, -1},
        // An entry without a number: the engine's first audio stream (1).
        {{"Default"}, 0, {"なし", "サブタイトルの追加"}, 0, 1, -1},
        // The chosen subtitle stream: the part after the first ",".
        {{"eng,1"}, 0, {"なし", "eng,2", "jpn,3", "サブタイトルの追加"}, 2, 1, 3},
        // A file subtitle and the add entry give no stream.
        {{"eng,1"}, 0, {"なし", "* a.srt", "サブタイトルの追加"}, 1, 1, -1},
        // An added file is no stream of the source: only the embedded entry shifts.
        {{"eng AAC,3"}, 0, {"なし", "eng,1", "* a.srt", "サブタイトルの追加"}, 0, 2, -1},
        {{"eng,1"}, 0, {"なし", "サブタイトルの追加"}, 1, 1, -1},
    };
    for (const Case& c : cases) {
        const core::TDVDItem t = Task(c.audio, c.audioIndex, c.subtitles, c.subtitleIndex);
        const StreamChoice s = ChooseFileStreams(t);
        EXPECT_EQ(s.AudioStreamIndex, c.audioStream) << c.audio.join('|').toStdString();
        EXPECT_EQ(s.SubtitleStreamIndex, c.subtitleStream) << c.subtitles.join('|').toStdString();
        EXPECT_TRUE(s.VideoHook);
    }
}

TEST(PreviewRules, PlayerAudioNumberToFileStream) {
    // video, subtitle, audio, audio: the player's 2 is the file's 3.
    const std::vector<bool> subFirst{false, true, false, false};
    EXPECT_EQ(FileStreamOfPlayerIndex(2, subFirst), 3);
    EXPECT_EQ(FileStreamOfPlayerIndex(1, subFirst), 2);
    EXPECT_EQ(FileStreamOfPlayerIndex(0, subFirst), 0);
    // Subtitles after the audio change nothing.
    const std::vector<bool> subLast{false, false, false, false, true};
    EXPECT_EQ(FileStreamOfPlayerIndex(3, subLast), 3);
    EXPECT_EQ(FileStreamOfPlayerIndex(-1, subFirst), -1);
    EXPECT_EQ(FileStreamOfPlayerIndex(7, subFirst), 7);
    EXPECT_EQ(FileStreamOfPlayerIndex(1, {}), 1);
}

TEST(PreviewRules, DvdModeStreamChoice) {
    struct Case {
        QStringList audio;
        int audioIndex;
        QStringList subtitles;
        int subtitleIndex;
        bool hookBefore;
        int audioStream, subtitleStream;
        bool hookAfter;
    } cases[] = {
        {{"ja 128"}, 0, {"なし", "en 32"}, 0, true, 128, -1, false},
        {{"ja 128", "en 129"}, 1, {"なし", "en 32"}, 1, false, 129, 32, false}, // unchanged
        {{"ja 128"}, 0, {"なし", "en 32"}, 1, true, 128, 32, true},
        {{"なし"}, 0, {"なし", "サブタイトルの追加"}, 1, false, -1, -1, true},
        {{"AC3"}, 0, {"なし"}, 0, true, 1, -1, false}, // no number after a blank
    };
    for (const Case& c : cases) {
        const core::TDVDItem t = Task(c.audio, c.audioIndex, c.subtitles, c.subtitleIndex);
        const StreamChoice s = ChooseDvdStreams(t, c.hookBefore);
        EXPECT_EQ(s.AudioStreamIndex, c.audioStream) << c.audio.join('|').toStdString();
        EXPECT_EQ(s.SubtitleStreamIndex, c.subtitleStream);
        EXPECT_EQ(s.VideoHook, c.hookAfter);
    }
    EXPECT_EQ(DvdStreamName(3), "memory:3:PrivateData - ");
}

TEST(PreviewRules, SubtitlesDrawnOnlyForAChosenTrack) {
    const QStringList list{"なし", "eng,2", "サブタイトルの追加"};
    struct Case {
        int index;
        const char* ext;
        bool drawn;
    } cases[] = {
        {0, "MP4", false}, {1, "MP4", true}, {2, "MP4", false}, // the add entry: nothing
        {0, "MKV", false}, {1, "MKV", true}, {2, "MKV", true},  // extracted track of an MKV
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawsSubtitles(Task({"eng,1"}, 0, list, c.index, c.ext)), c.drawn)
            << c.index << " " << c.ext;
}

TEST(PreviewRules, PreviousAndNext) {
    EXPECT_FALSE(PreviousIndex(0).has_value());
    EXPECT_FALSE(PreviousIndex(-1).has_value());
    EXPECT_EQ(PreviousIndex(2), 1);
    EXPECT_EQ(NextIndex(0, 3), 1);
    EXPECT_FALSE(NextIndex(2, 3).has_value());
    EXPECT_FALSE(NextIndex(0, 1).has_value());
    EXPECT_FALSE(NextIndex(0, 0).has_value());
}

TEST(PreviewRules, HowASourceIsShown) {
    struct Case {
        int videoStreams;
        const char* file;
        PlayLook look;
    } cases[] = {
        {1, "/a/b.mp4", PlayLook::VideoHook},    {1, "/a/B.MKV", PlayLook::VideoHook},
        {1, "/a/b.mp3", PlayLook::Waves},        {1, "/a/b.M4A", PlayLook::Waves},
        {0, "/a/b.wav", PlayLook::Waves},        {1, "/a/b.trp", PlayLook::EngineWindow},
        {1, "/a/b.wtv", PlayLook::EngineWindow}, {0, "/a/b.wtv", PlayLook::EngineWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookFor(c.videoStreams, QString::fromLatin1(c.file)), c.look) << c.file;
}

TEST(PreviewRules, SeekBarShowsNearTheBottomEdge) {
    struct Case {
        int x, y;
        bool wanted;
    } cases[] = {{100, 330, true}, {100, 320, false}, {100, 321, true}, {20, 390, false},
                 {21, 390, true},  {668, 390, true},  {669, 390, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SeekBarWanted(c.x, c.y, 689, 400), c.wanted) << c.x << "," << c.y;
}

TEST(PreviewRules, MenuStates) {
    const MenuState stopped = StoppedMenu();
    EXPECT_TRUE(stopped.Play);
    EXPECT_FALSE(stopped.Pause || stopped.Stop || stopped.FullScreen || stopped.ExitFullScreen);

    const MenuState playing = PlayingMenu(stopped, false, false);
    EXPECT_FALSE(playing.Play);
    EXPECT_TRUE(playing.Pause && playing.Stop && playing.FullScreen);
    EXPECT_FALSE(playing.ExitFullScreen);

    const MenuState maximised = PlayingMenu(stopped, true, false);
    EXPECT_FALSE(maximised.FullScreen);
    EXPECT_TRUE(maximised.ExitFullScreen);

    // Waves leave the full-screen item as it was (disabled when the play began).
    EXPECT_FALSE(PlayingMenu(stopped, false, true).FullScreen);
    MenuState on = stopped;
    on.FullScreen = true;
    EXPECT_TRUE(PlayingMenu(on, false, true).FullScreen);

    const MenuState paused = PausedMenu(playing, false, false);
    EXPECT_TRUE(paused.Play && paused.Stop && paused.FullScreen);
    EXPECT_FALSE(paused.Pause);
}

TEST(PreviewFlags, DragOnPlayingFilePausesAndResumesOnRelease) {
    SeekFlags f;
    EXPECT_TRUE(f.BarFollowsPosition(false));
    EXPECT_FALSE(f.BarFollowsPosition(true));
    EXPECT_TRUE(f.Dragged(false)); // playing: pause for the drag
    EXPECT_FALSE(f.Dragged(true)); // the next move finds it paused already
    EXPECT_TRUE(f.PausedForSeek());
    EXPECT_FALSE(f.BarFollowsPosition(false));
    const SeekFlags::Release r = f.Released();
    EXPECT_TRUE(r.Seek);
    EXPECT_TRUE(r.Resume);
    EXPECT_FALSE(f.SeekPending());
    EXPECT_FALSE(f.PausedForSeek());
    EXPECT_FALSE(f.BarFollowsPosition(false)); // the lock holds until the timer
    f.LockEnded();
    EXPECT_TRUE(f.BarFollowsPosition(false));
}

TEST(PreviewFlags, DragOnPausedFileStaysPaused) {
    SeekFlags f;
    EXPECT_FALSE(f.Dragged(true));
    const SeekFlags::Release r = f.Released();
    EXPECT_TRUE(r.Seek);
    EXPECT_FALSE(r.Resume);
    // A second release without a drag does nothing.
    const SeekFlags::Release again = f.Released();
    EXPECT_FALSE(again.Seek);
    EXPECT_FALSE(again.Resume);
}

TEST(PreviewFlags, FullScreenOrigins) {
    FullScreenFlags f;
    EXPECT_TRUE(f.TakeClickFlip()); // a double-click flips playback back
    f.SetMenuCall();
    EXPECT_FALSE(f.TakeClickFlip());
    EXPECT_FALSE(f.MenuCall()); // cleared
    f.SetKeyCall();
    EXPECT_FALSE(f.TakeClickFlip());
    EXPECT_TRUE(f.TakeClickFlip());

    EXPECT_TRUE(f.Toggle(true)); // enter
    EXPECT_TRUE(f.FullScreen());
    EXPECT_TRUE(f.Toggle(false)); // leave
    EXPECT_FALSE(f.FullScreen());
    // Out of step (asked to leave while the flag says normal): the flag flips, nothing else.
    EXPECT_FALSE(f.Toggle(false));
    EXPECT_TRUE(f.FullScreen());
}

TEST(PreviewSession, PlayListEntries) {
    core::TDVDItem a, b;
    PreviewSession s;
    EXPECT_EQ(s.Current(), nullptr);
    s.List.Count = [] { return 2; };
    s.List.At = [&](int i) { return i == 0 ? &a : &b; };
    s.PlayIndex = 1;
    EXPECT_EQ(s.Current(), &b);
    s.PlayIndex = 2;
    EXPECT_EQ(s.Current(), nullptr);
}

namespace {

// A 32-bit BGRA frame of one colour with a white left half, as the player delivers it.
struct Frame {
    std::vector<uint8_t> bytes;
    engine::TBitmap bitmap;
    Frame(int w, int h, QRgb colour) : bytes(size_t(w) * h * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = x < w / 2 ? qRgb(255, 255, 255) : colour;
                uint8_t* p = &bytes[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(qBlue(c));
                p[1] = uint8_t(qGreen(c));
                p[2] = uint8_t(qRed(c));
                p[3] = 255;
            }
        bitmap = engine::TBitmap{bytes.data(), w, h, w * 4, 32};
    }
};

} // namespace

TEST(PreviewFrame, FrameFittedIntoBlackWindowPicture) {
    // 16:9 into the 689 x 401 area of a 689 x 473 window: full width, bars above and below.
    Frame f(320, 180, qRgb(200, 0, 0));
    const QImage out = PaintPreviewFrame(f.bitmap, QSize(689, 473));
    ASSERT_EQ(out.size(), QSize(689, 473));
    const QRect fit = FitRect(QRect(0, 0, 320, 180), QRect(0, 0, 689, 401));
    EXPECT_EQ(fit, QRect(0, 7, 689, 387));
    EXPECT_EQ(out.pixel(344, 3), qRgb(0, 0, 0));         // bar above
    EXPECT_EQ(out.pixel(344, 396), qRgb(0, 0, 0));       // bar below
    EXPECT_EQ(out.pixel(344, 440), qRgb(0, 0, 0));       // under the bottom bar
    EXPECT_EQ(out.pixel(100, 200), qRgb(255, 255, 255)); // left half of the frame
    const QRgb right = out.pixel(600, 200);
    EXPECT_GT(qRed(right), 190);
    EXPECT_LT(qGreen(right), 10);
}

TEST(PreviewFrame, EmptyOrUnknownFramesPaintNothing) {
    engine::TBitmap none;
    EXPECT_TRUE(PaintPreviewFrame(none, QSize(689, 473)).isNull());
    Frame f(8, 8, qRgb(0, 0, 255));
    f.bitmap.BitsPixel = 16;
    EXPECT_TRUE(PaintPreviewFrame(f.bitmap, QSize(689, 473)).isNull());
    f.bitmap.BitsPixel = 32;
    EXPECT_TRUE(PaintPreviewFrame(f.bitmap, QSize(689, 60)).isNull()); // no area left
}

TEST(PreviewFrame, TallFrameIntoEngineArea) {
    Frame f(90, 160, qRgb(0, 0, 255));
    const QImage out = FitIntoBlack(f.bitmap, QSize(400, 200));
    ASSERT_EQ(out.size(), QSize(400, 200));
    const QRect fit = FitRect(QRect(0, 0, 90, 160), QRect(0, 0, 400, 200));
    EXPECT_EQ(out.pixel(fit.left() - 2, 100), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(fit.right() + 2, 100), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(fit.left() + 10, 100), qRgb(255, 255, 255));
    EXPECT_GT(qBlue(out.pixel(fit.right() - 10, 100)), 240);
}
