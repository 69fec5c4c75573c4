// The probe on clips made by the ffmpeg tool: what a task learns about its source, the
// track lists, thumbnails, failures, duplicates, awkward names and the DVD question.
#include "ConversionTestSupport.h"
#include "conversion/InfoTextFields.h"
#include "conversion/Thumbnail.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <sys/stat.h>

namespace quavix::testing {
namespace {

namespace fs = std::filesystem;

// Builds a two-second 320×240 clip with two ac3 tone tracks and one subtitle track from a cue
// file. Inputs 0 to 3 are mapped one stream each, so the container streams are video 0, audio 1
// (48000 Hz, tagged eng), audio 2 (44100 Hz, tagged jpn) and subtitle 3 (tagged fre). The first
// audio track has its default flag cleared and the second is made default, which the test below
// relies on.
std::string TwoTracksWithSubtitles() {
    // Two cues covering 0 to 2 seconds, the same span as the video and the tones; the returned
    // path is passed to ffmpeg as input 3.
    const std::string srt = fixtures::WriteFile(fixtures::Dir() + "/conv_cues.srt",
                                                "1\n00:00:00,000 --> 00:00:01,500\nBonjour\n\n"
                                                "2\n00:00:01,500 --> 00:00:02,000\nSalut\n");
    return fixtures::Make("conv_tracks.mkv", {"-f",
                                              "lavfi",
                                              "-i",
                                              "testsrc2=s=320x240:r=25:d=2",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "sine=f=440:r=48000:d=2",
                                              "-f",
                                              "lavfi",
                                              "-i",
                                              "sine=f=660:r=44100:d=2",
                                              "-i",
                                              srt,
                                              "-map",
                                              "0:v",
                                              "-map",
                                              "1:a",
                                              "-map",
                                              "2:a",
                                              "-map",
                                              "3:s",
                                              "-c:v",
                                              "libx264",
                                              "-preset",
                                              "ultrafast",
                                              "-c:a",
                                              "ac3",
                                              "-c:s",
                                              "srt",
                                              "-metadata:s:a:0",
                                              "language=eng",
                                              "-metadata:s:a:1",
                                              "language=jpn",
                                              "-metadata:s:s:0",
                                              "language=fre",
                                              "-disposition:a:0",
                                              "0",
                                              "-disposition:a:1",
                                              "default"});
}

// An audio-only source: three seconds of a 440 Hz tone in an mp3 container, with no video stream
// at all.
std::string Tone() {
    return fixtures::Make("conv_tone.mp3",
                          {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=3", "-c:a", "libmp3lame"});
}

// A copy of a clip under another name in a scratch folder.
QString CopyAs(const std::string& source, const QString& folder, const QString& name) {
    // mkpath makes the folder and any missing parents, and succeeds when the folder already
    // exists.
    QDir().mkpath(folder);
    const QString target = folder + u'/' + name;
    // QFile::copy does not overwrite an existing file, so a leftover from an earlier run is
    // removed first. The expectation is non-fatal, so the caller goes on and meets the failure
    // later.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(Q(source), target)) << target.toStdString();
    return target;
}

// Probes one H264Clip fixture dropped on the window. The expectations below read it as 320×240
// h264 at 25 fps with mono 44100 Hz aac. The test checks each field the probe fills in the new
// task, the thumbnail, and what the windows are told.
TEST(MediaProbe, VideoClipFillsTheTask) {
    const std::string clip = H264Clip();
    ASSERT_FALSE(clip.empty());
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    // The report counts what was added, failed or skipped as a duplicate.
    const ProbeReport report = probe.AddFiles({Q(clip)}, ProbeSource::Drop);
    EXPECT_EQ(report.Added, 1);
    EXPECT_EQ(report.Failed, 0);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    const core::TDVDItem& t = *rig.state.Tasks[0];

    EXPECT_EQ(t.S_file, Q(clip));
    EXPECT_TRUE(t.check);
    EXPECT_FALSE(t.isDown);
    EXPECT_EQ(t.S_WIDTH, 320);
    EXPECT_EQ(t.S_HEIGHT, 240);
    EXPECT_EQ(t.Title.Video.Width, 320);
    // A 4:3 source still gets no DVD aspect: the expected text is Unknown.
    EXPECT_EQ(core::DVDAspectText(t.Title.Video.Aspect), "Unknown");
    EXPECT_EQ(t.s_VideoEncoder, "h264");
    EXPECT_EQ(t.s_AudioEncoder, "aac");
    EXPECT_DOUBLE_EQ(t.s_Frame_Rate, 25);
    EXPECT_EQ(t.s_Sample_Rate, 44100);
    EXPECT_EQ(t.s_Channels, 1);
    EXPECT_GT(t.s_Audio_Bitrate, 100000);
    // The stream's own rate, in whole kilobits, within 200 kbit/s .. 10 Mbit/s.
    EXPECT_GE(t.s_Video_Bitrate, 200000);
    EXPECT_LE(t.s_Video_Bitrate, 10000000);
    // Whole kilobits means the rate is a multiple of 1000. The floor and cap are exercised further
    // down: the mp3 tone is raised to 200000 and the raw AVI is held at 10000000.
    EXPECT_EQ(t.s_Video_Bitrate % 1000, 0);
    // Width over height with six decimals: 320 / 240 = 1.333333.
    EXPECT_EQ(t.s_AspectRatio, "1.333333");
    // Durations are in microseconds: two seconds is 2000000, allowed 50 ms either way.
    EXPECT_NEAR(double(t.FDuration), 2000000, 50000);
    // A length taken from the stream is shown as whole seconds, hh:mm:ss. A length taken from the
    // container header keeps its milliseconds, as DurationFallbacks shows.
    EXPECT_EQ(t.length, "00:00:02");
    // With no clip range set, the end point is the whole duration and the start is zero.
    EXPECT_EQ(t.EndTime, t.FDuration);
    EXPECT_EQ(t.StartTime, 0);
    // The source size is shown in whole kilobytes, with no decimals.
    EXPECT_TRUE(t.Size_s.endsWith(" KB")) << t.Size_s.toStdString();
    EXPECT_FALSE(t.Size_s.contains(u'.'));
    // S_EXT is the source's extension in capitals, without the dot.
    EXPECT_EQ(t.S_EXT, "MP4");
    // The output name is the base name, then the extension with its dot turned into an underscore,
    // then _Output_ and the task's position counting from 1. So conv_h264_aac.mp4 as the first
    // task gives conv_h264_aac_mp4_Output_1.
    EXPECT_EQ(t.OUTPUT, "conv_h264_aac_mp4_Output_1");
    EXPECT_EQ(t.outname, t.OUTPUT);
    ASSERT_EQ(t.Audio_list.size(), 1);
    EXPECT_TRUE(t.Audio_list[0].contains("aac (LC), 44100 Hz, mono"))
        << t.Audio_list[0].toStdString();
    // Each audio entry ends with a comma and the container stream index of its track. Here the
    // video is stream 0, so the audio is stream 1.
    EXPECT_TRUE(t.Audio_list[0].endsWith(",1"));
    // With no subtitle stream, the list holds only its two fixed entries; a found track sits
    // between them, as in the next test.
    EXPECT_EQ(t.Subtitle_list, QStringList({"なし", "サブタイトルの追加"}));
    EXPECT_EQ(t.VideoStreamCount, 1);
    // FirstVideoStream is a stream index, and -1 when there is no video.
    EXPECT_EQ(t.FirstVideoStream, 0);
    EXPECT_EQ(t.AudioStreamCount, 1);
    EXPECT_EQ(t.Audio_Volume, -1);
    EXPECT_EQ(t._converter, "0");
    EXPECT_EQ(t.State, "Ready");
    EXPECT_FALSE(t.Size_t.isEmpty());
    // The current profile's settings.
    const profiles::TFormat& profile = rig.profiles.Formats[rig.profiles.CurrentIndex];
    // The task takes the index, name, extension and size of the profile selected at probe time;
    // the Width of -1 comes from that profile.
    EXPECT_EQ(t.Index, rig.profiles.CurrentIndex);
    EXPECT_EQ(t.PROFILE, profile.Name);
    EXPECT_EQ(t.EXT, ".mp4");
    EXPECT_EQ(t.Width, -1);

    // The thumbnail: the test pattern on black bars above and below (320×240 -> 130×98).
    ASSERT_EQ(t.ico.size(), QSize(kThumbnailWidth, kThumbnailHeight));
    // The thumbnail is 130 wide, so the 4:3 picture becomes 130 × 97.5, rounded to 98 rows. That
    // leaves the row at y = 98 of the 99-row thumbnail black.
    EXPECT_EQ(t.ico.pixel(65, 98), qRgb(0, 0, 0));
    // A coarse sample: every seventh pixel over 98 rows and 130 columns gives 14 × 19 = 266
    // points. More than 100 of them must be brighter than gray 40, so a blank or black thumbnail
    // fails.
    int lit = 0;
    for (int y = 0; y < 98; y += 7)
        for (int x = 0; x < 130; x += 7)
            lit += qGray(t.ico.pixel(x, y)) > 40;
    EXPECT_GT(lit, 100);

    // The windows: waited, restored, the new task selected and shown, settings filled.
    EXPECT_EQ(rig.view.waitDepth, 0);
    EXPECT_FALSE(rig.view.controlsDisabled);
    EXPECT_EQ(rig.view.log.first(), "wait");
    EXPECT_TRUE(rig.view.log.contains("show:" + Q(clip)));
    EXPECT_EQ(rig.state.Tasks.SelectedIndex, 0);
    EXPECT_FALSE(rig.host.emptyPicture);
    EXPECT_TRUE(rig.host.runEnabled);
    EXPECT_TRUE(rig.settings.ControlsEnabled);
    // The size list is the profile's comma-separated Resolution text, split at each comma.
    EXPECT_EQ(rig.settings.Video_size1.Items, profile.Resolution.split(u','));
    EXPECT_EQ(rig.settings.Video_size1.ItemIndex, 0); // "-1*-1" is not offered
    EXPECT_EQ(rig.settings.Subtitle_item.Items, QStringList({"キープオリジナル", "Disable"}));
    EXPECT_FALSE(rig.settings.audiochannels_item.Enabled);
    EXPECT_TRUE(rig.quality.KnobEnabled);
    EXPECT_TRUE(rig.prompt.messages.isEmpty());
    EXPECT_TRUE(rig.compression.SwitchEnabled); // automatic video rate
}

// Probes the two-track clip through the dialog path. The default-marked Japanese track is listed
// first even though it is the second audio stream.
TEST(MediaProbe, TwoAudioTracksDefaultSecondAndSubtitles) {
    const std::string clip = TwoTracksWithSubtitles();
    ASSERT_FALSE(clip.empty());
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(clip)}, ProbeSource::Dialog);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    const core::TDVDItem& t = *rig.state.Tasks[0];
    ASSERT_EQ(t.Audio_list.size(), 2);
    // jpn at 44100 Hz is container stream 2, hence the trailing ,2. Per the expected texts, the
    // eng tag is shown as English while jpn stays a code.
    EXPECT_TRUE(t.Audio_list[0].startsWith("jpn ac3, 44100 Hz")) << t.Audio_list[0].toStdString();
    EXPECT_TRUE(t.Audio_list[0].endsWith(",2"));
    EXPECT_TRUE(t.Audio_list[1].startsWith("English ac3, 48000 Hz"))
        << t.Audio_list[1].toStdString();
    EXPECT_TRUE(t.Audio_list[1].endsWith(",1"));
    // The fre subtitle is shown as French with its stream index 3, between the two fixed entries.
    EXPECT_EQ(t.Subtitle_list, QStringList({"なし", "French,3", "サブタイトルの追加"}));
    EXPECT_EQ(t.AudioStreamCount, 2);
    EXPECT_EQ(t.S_EXT, "MKV");
    EXPECT_EQ(t.s_Sample_Rate, 48000); // the first audio stream, whatever the default
}

TEST(MediaProbe, AudioOnlySourceShowsTheMusicPicture) {
    const std::string tone = Tone();
    ASSERT_FALSE(tone.empty());
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(tone)}, ProbeSource::Drop);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    const core::TDVDItem& t = *rig.state.Tasks[0];
    // With no video stream, the task gets the music picture in place of a frame, a zero source
    // size and an aspect text of "0".
    EXPECT_EQ(t.ico, MusicPicture());
    EXPECT_EQ(t.S_WIDTH, 0);
    EXPECT_EQ(t.S_HEIGHT, 0);
    EXPECT_EQ(t.VideoStreamCount, 0);
    EXPECT_EQ(t.FirstVideoStream, -1);
    EXPECT_EQ(t.s_AspectRatio, "0");
    EXPECT_TRUE(t.s_VideoEncoder.isEmpty());
    EXPECT_EQ(t.s_AudioEncoder, "mp3");
    EXPECT_EQ(t.s_Video_Bitrate, 200000); // the file's 128 kbit/s raised to the floor
    EXPECT_NEAR(double(t.FDuration), 3000000, 100000);
    ASSERT_EQ(t.Audio_list.size(), 1);
    // The only audio track is stream 0, since no video stream comes before it.
    EXPECT_TRUE(t.Audio_list[0].endsWith(",0"));
}

// A raw h264 stream written by the h264 muxer with only the video mapped. The test expects the
// measured length, exactly 2000000 µs.
TEST(MediaProbe, RawStreamTakesTheMeasuredDuration) {
    const std::string raw =
        Clip("raw.h264", {"-map", "0:v", "-c:v", "libx264", "-preset", "ultrafast", "-f", "h264"});
    ASSERT_FALSE(raw.empty());
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(raw)}, ProbeSource::Drop);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    const core::TDVDItem& t = *rig.state.Tasks[0];
    EXPECT_EQ(t.FDuration, 2000000);
    EXPECT_EQ(t.length, "00:00:02");
    // There is no audio stream, so the list holds only its fixed first entry.
    EXPECT_EQ(t.Audio_list, QStringList{"なし"});
}

// A 720×576 clip flagged 16:9 for display.
TEST(MediaProbe, DisplayAspectOfAnamorphicSource) {
    const std::string wide =
        Clip("anamorphic.mp4",
             {"-c:v", "libx264", "-preset", "ultrafast", "-aspect", "16:9", "-c:a", "aac"},
             "720x576", 1);
    ASSERT_FALSE(wide.empty());
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(wide)}, ProbeSource::Drop);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    const core::TDVDItem& t = *rig.state.Tasks[0];
    // The aspect follows the display shape, 16 / 9 = 1.777778, not the coded 720 / 576 = 1.25.
    EXPECT_EQ(t.s_AspectRatio, "1.777778");
    // The coded size, as ffprobe and the engine's filters see it; the shape is the aspect.
    EXPECT_EQ(t.S_WIDTH, 720);
    EXPECT_EQ(t.S_HEIGHT, 576);
    // At 130 wide, a 16:9 picture is 130 × 9 / 16 ≈ 73 rows, leaving 26 spare rows of the 99 for
    // the bars above and below. Row 5 falls in the upper bar.
    EXPECT_EQ(t.ico.pixel(65, 5), qRgb(0, 0, 0)); // 130×73 inside 130×99
}

// Uncompressed 320×240 yuv420p at 25 fps carries 320 × 240 × 1.5 bytes × 8 bits × 25 = 23040000
// bit/s, so the reported rate is held at the 10000000 cap.
TEST(MediaProbe, HeavySourceRateIsCapped) {
    const std::string raw =
        fixtures::Make("conv_raw_video.avi", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=1",
                                              "-c:v", "rawvideo", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(raw.empty());
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(raw)}, ProbeSource::Drop);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    EXPECT_EQ(rig.state.Tasks[0]->s_Video_Bitrate, 10000000);
    EXPECT_EQ(rig.state.Tasks[0]->s_VideoEncoder, "rawvideo");
}

// DurationFromInfo takes the probe's info text, with its \r\n line ends, and a stream duration in
// microseconds.
TEST(MediaProbe, DurationFallbacks) {
    const QString head = QStringLiteral("File Name: x\r\nFile Size: 1.00 MB\r\n");
    // Each case gives the info text, the stream's duration (-1 when unknown), and the expected
    // length text and microseconds.
    const struct {
        const char* name;
        QString info;
        int64_t stream;
        QString length;
        int64_t us;
    } cases[] = {
        // The container's duration covers all streams (a video stream may end early).
        {"the container's duration wins", head + "Duration: 00:00:09.000, start: 0\r\n", 5000000,
         "00:00:09.000", 9000000},
        {"no container duration, the stream's", head + "Duration: N/A, start: 0\r\n", 5000000,
         "00:00:05", 5000000},
        {"no stream duration", head + "Duration: 00:01:02.500, start: 0\r\n", -1, "00:01:02.500",
         62500000},
        {"zero stream duration", head + "Duration: 00:01:02.500, start: 0\r\n", 0,
         "00:01:02.500", 62500000},
        {"header says N/A, measured one used",
         head + "Duration: N/A, start: 0\r\nデュレーション: 00:00:04.250\r\n", -1, "00:00:04.250",
         4250000},
        {"a tenth of a second is taken as unknown",
         head + "Duration: 00:00:00.100, start: 0\r\nデュレーション: 00:00:07.000\r\n", -1,
         "00:00:07.000", 7000000},
        {"says None and has no second marker", head + "Duration: None, start: 0\r\n", -1, "", -1},
    };
    // The cases set this order of choice. First comes the container Duration line, unless it reads
    // N/A or None or is as short as 0.100 s. Next a positive stream duration, shown in whole
    // seconds. Then the second, measured duration line. Otherwise the length is empty and the
    // duration -1. Header lengths keep their milliseconds, e.g. 00:01:02.500 is 62500000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbedDuration d = DurationFromInfo(c.info, c.stream);
        EXPECT_EQ(d.Length, c.length);
        EXPECT_EQ(d.Microseconds, c.us);
    }
    // Unknown lengths come from the size: 10 MiB at 200 kbit/s + 128 kbit/s.
    EXPECT_EQ(SizeBasedDuration(10 * 1024 * 1024, 200000, 128000), 305000000);
    // A zero size, or zero rates in total, give 0.
    EXPECT_EQ(SizeBasedDuration(0, 200000, 0), 0);
    EXPECT_EQ(SizeBasedDuration(1000, 0, 0), 0);
    // Rates too small for the size, or rates that overflow when added, give no estimate.
    EXPECT_EQ(SizeBasedDuration(INT64_MAX, 1, 0), 0);
    EXPECT_EQ(SizeBasedDuration(1LL << 40, INT64_MAX, INT64_MAX), 0);
}

// Twelve files that cannot be read, three of each kind by i % 4: empty, plain text, a few header
// bytes padded with zeros, and never written.
TEST(MediaProbe, TwelveUnreadableFilesListNineNames) {
    const QString dir = Q(fixtures::ScratchDir("probe_unreadable"));
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        const QString path = dir + QStringLiteral("/broken_%1.mp4").arg(i, 2, 10, QChar('0'));
        paths << path;
        if (i % 4 == 3)
            continue;      // gone before the probe reaches it
        std::string bytes; // empty
        if (i % 4 == 1)
            bytes = "hello, this is not a video\n";
        else if (i % 4 == 2)
            bytes = std::string("\x00\x00\x00\x18"
                                "ftypmp42",
                                12) +
                    std::string(100, '\0');
        fixtures::WriteFile(path.toStdString(), bytes);
    }
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    const ProbeReport report = probe.AddFiles(paths, ProbeSource::Drop);
    // Every file fails and none becomes a task.
    EXPECT_EQ(report.Failed, 12);
    EXPECT_EQ(rig.state.Tasks.Count(), 0);
    QString expected;
    // The failure text lists at most nine names, each ended by \r, then six dots for the rest. The
    // drop path gives bare file names, zero-padded to two digits by the arg call.
    for (int i = 0; i < 9; ++i)
        expected += QStringLiteral("broken_%1.mp4\r").arg(i, 2, 10, QChar('0'));
    expected += "......";
    EXPECT_EQ(report.FailureText, expected);
    ASSERT_EQ(rig.prompt.messages.size(), 1);
    // There is a single message: the fixed prefix, a blank line, then the same list.
    EXPECT_EQ(rig.prompt.messages[0], "ファイルがインポートできません。\r\r" + expected);
    EXPECT_FALSE(rig.view.controlsDisabled);
    EXPECT_EQ(rig.view.waitDepth, 0);
    // No task was shown and the settings stay disabled, yet the view's own controls and wait state
    // are restored.
    EXPECT_EQ(rig.view.log.filter("show:").size(), 0);
    EXPECT_FALSE(rig.settings.ControlsEnabled);
}

// Five kinds of failure among three good files, probed once through the dialog and once by drop.
TEST(MediaProbe, FailuresAmongGoodFiles) {
    const std::string clip = H264Clip();
    const std::string tone = Tone();
    const QString dir = Q(fixtures::ScratchDir("probe_mixed"));
    // A one-frame PNG, which the probe refuses as a single picture.
    const QString picture = Q(fixtures::Make(
        "conv_picture.png", {"-f", "lavfi", "-i", "testsrc2=s=160x120", "-frames:v", "1"}));
    // A real clip under a .TXT name.
    const QString text = CopyAs(clip, dir, "really_a_clip.TXT");
    const QString missing = dir + "/vanished.mp4";
    // A folder whose name ends in .mp4.
    const QString folder = dir + "/a_folder.mp4";
    QDir().mkpath(folder);
    // A file name of 304 characters, beyond the usual 255-byte limit for one name.
    const QString tooLong = dir + u'/' + QString(300, u'x') + ".mp4";
    const QString pipe = dir + "/a_pipe.mp4";
    // A named pipe with no writer, readable and writable by its owner only.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // Dialog path: full paths are listed, a ".txt" is just another file.
    {
        ProbeRig rig;
        MediaProbe probe = rig.Probe();
        const ProbeReport report = probe.AddFiles(
            {Q(clip), missing, picture, text, folder, tooLong, pipe, Q(tone)}, ProbeSource::Dialog);
        EXPECT_EQ(report.Added, 3);
        EXPECT_EQ(report.Failed, 5);
        // Dialog failures are full paths, each followed by \r. With only five failures, no dots
        // are added.
        EXPECT_EQ(report.FailureText, missing + u'\r' + picture + u'\r' + folder + u'\r' + tooLong +
                                          u'\r' + pipe + u'\r');
        ASSERT_EQ(report.Errors.size(), 5);
        // Errors follows the failure order, so index 1 is the picture.
        EXPECT_TRUE(report.Errors[1].endsWith("a single picture"))
            << report.Errors[1].toStdString();
        ASSERT_EQ(rig.state.Tasks.Count(), 3);
        // Good files keep their input order: the clip, the .TXT copy, then the tone as task 3.
        // Hence the tone gets _Output_3, with its mp3 extension turned into _mp3.
        EXPECT_EQ(rig.state.Tasks[1]->S_file, text);
        EXPECT_EQ(rig.state.Tasks[2]->OUTPUT, "conv_tone_mp3_Output_3");
        // The last task added is selected after the message.
        EXPECT_EQ(rig.state.Tasks.SelectedIndex, 2);
        EXPECT_EQ(rig.view.log.last(), "show:" + Q(tone));
        EXPECT_EQ(rig.prompt.messages.size(), 1);
    }
    // Drop path: names only, and a ".txt" is refused.
    {
        ProbeRig rig;
        MediaProbe probe = rig.Probe();
        // The same .TXT copy fails here by its extension alone and is named without its folder.
        const ProbeReport report = probe.AddFiles({text, Q(clip)}, ProbeSource::Drop);
        EXPECT_EQ(report.Added, 1);
        EXPECT_EQ(report.FailureText, "really_a_clip.TXT\r");
    }
}

TEST(MediaProbe, DuplicatesAreSkippedSilently) {
    const std::string clip = H264Clip();
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(clip)}, ProbeSource::Drop);
    const QStringList logBefore = rig.view.log;
    // The already listed path, given twice, counts as two duplicates: nothing is added and no
    // message is shown.
    const ProbeReport again = probe.AddFiles({Q(clip), Q(clip)}, ProbeSource::Drop);
    EXPECT_EQ(again.Duplicates, 2);
    EXPECT_EQ(again.Added, 0);
    EXPECT_EQ(rig.state.Tasks.Count(), 1);
    EXPECT_TRUE(rig.prompt.messages.isEmpty());
}

// Copies of one clip are placed in a folder whose name has Japanese characters and blanks. Their
// names have several dots, quotes, non-ASCII text, no extension, or a leading dash that a command
// line could read as an option.
TEST(MediaProbe, AwkwardNames) {
    const std::string clip = H264Clip();
    const QString dir = Q(fixtures::ScratchDir("probe_names")) + "/フォルダ with blanks";
    const QStringList names = {"my clip v1.2.final.mp4", "it's \"quoted\".mp4", "日本語の動画.mp4",
                               "no_extension", "-starts-with-dash.mp4"};
    QStringList paths;
    for (const QString& name : names)
        paths << CopyAs(clip, dir, name);
    ProbeRig rig;
    MediaProbe probe = rig.Probe();
    const ProbeReport report = probe.AddFiles(paths, ProbeSource::Dialog);
    EXPECT_EQ(report.Failed, 0) << report.Errors.join("; ").toStdString();
    ASSERT_EQ(rig.state.Tasks.Count(), names.size());
    // Every dot becomes an underscore, so v1.2.final.mp4 gives v1_2_final_mp4. Quotes, blanks,
    // Japanese and the leading dash are kept. A name with no extension gets no extension part and
    // an empty S_EXT.
    const QStringList outputs = {"my clip v1_2_final_mp4_Output_1", "it's \"quoted\"_mp4_Output_2",
                                 "日本語の動画_mp4_Output_3", "no_extension_Output_4",
                                 "-starts-with-dash_mp4_Output_5"};
    const QStringList exts = {"MP4", "MP4", "MP4", "", "MP4"};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rig.state.Tasks[i]->OUTPUT, outputs[i]);
        EXPECT_EQ(rig.state.Tasks[i]->S_EXT, exts[i]);
        // All five are the same 320×240 clip, each probed in full.
        EXPECT_EQ(rig.state.Tasks[i]->S_WIDTH, 320);
    }
}

TEST(MediaProbe, DvdTitlesAreReplacedOnlyWhenConfirmed) {
    const std::string clip = H264Clip();
    ProbeRig rig;
    // A single title row with the file TempData1.Dat, with DVD mode switched on before any file is
    // probed.
    auto title = std::make_unique<core::TDVDItem>();
    title->S_file = "TempData1.Dat";
    rig.state.Tasks.Add(std::move(title), rig.host);
    rig.state.DVDMode = true;

    // With a no answer, the drop is cancelled after one question, and the list, the mode and the
    // window log are left untouched.
    rig.prompt.answer = false;
    MediaProbe probe = rig.Probe();
    EXPECT_TRUE(probe.AddFiles({Q(clip)}, ProbeSource::Drop).Cancelled);
    EXPECT_EQ(rig.prompt.questions, QStringList{kConfirmReplaceDvd});
    EXPECT_EQ(rig.state.Tasks.Count(), 1);
    EXPECT_TRUE(rig.state.DVDMode);
    EXPECT_TRUE(rig.view.log.isEmpty());

    rig.prompt.answer = true;
    // The dialog path asks through ConfirmReplaceDvd before opening its dialog; this yes answers
    // that question.
    EXPECT_TRUE(probe.ConfirmReplaceDvd());
    // The dialog path asked before its dialog; the probe itself does not ask again.
    const ProbeReport report = probe.AddFiles({Q(clip)}, ProbeSource::Dialog);
    EXPECT_EQ(report.Added, 1);
    // Only the question asked by ConfirmReplaceDvd was added, two in all.
    EXPECT_EQ(rig.prompt.questions.size(), 2);
    EXPECT_FALSE(rig.state.DVDMode);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    EXPECT_EQ(rig.state.Tasks[0]->S_file, Q(clip));
    // The title row is replaced, so the clip is the first task and gets _Output_1.
    EXPECT_EQ(rig.state.Tasks[0]->OUTPUT, "conv_h264_aac_mp4_Output_1");
    EXPECT_TRUE(rig.view.log.contains("join"));
}

TEST(MediaProbe, FixedRateProfileDisablesTheCompressionSwitch) {
    const std::string clip = H264Clip();
    ProbeRig rig(130); // AVI with 1500 kbit/s
    MediaProbe probe = rig.Probe();
    probe.AddFiles({Q(clip)}, ProbeSource::Drop);
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    EXPECT_EQ(rig.state.Tasks[0]->Video_Bitrate, 1500000);
    EXPECT_FALSE(rig.compression.SwitchEnabled);
    // The profile's fixed rate is copied to the task and shown in kbps. The compression switch is
    // off because the rate is not automatic.
    EXPECT_EQ(rig.settings.video_quality1.Text(), "1500 kbps");
}

} // namespace
} // namespace quavix::testing
