// The option builder's decision table: whole option texts for the main cases, and one row
// per step and per container rule for the rest.
#include "BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace quavix::testing {
namespace {

using TaskSetup = std::function<void(core::TDVDItem&, BuilderRig&)>;

// One whole-text row: the profile applied first, an optional setup that edits the task or rig
// afterwards, and the exact option text and output path expected. The option text starts with a
// blank because each option is written with one in front.
struct ExactCase {
    const char* name;
    int profileId;
    TaskSetup setup;
    const char* options;
    const char* fileName;
};

// Full strings are compared, so the order of options is checked too. In the re-encoding rows,
// bitrates come before channels and sample rate, codecs before aspect and size, then -t, -sn and
// the maps, with -vf and -threads after the maps.
TEST(OptionBuilder, WholeOptionTexts) {
    const ExactCase cases[] = {
        {"MP4 to MP4 with automatic codecs copies both streams", 6, nullptr,
         " -b:v 3200k -b:a 128k -ac 2 -ar 44100 -r 25 -c:a copy -c:v copy -aspect 1.777778 -t 10"
         " -sn -map 0:0 -map 0:1",
         "/out/clip_mp4_Output_1.mp4"},
        {"1920x1080 H.264 with an automatic rate", 8, nullptr,
         " -b:v 7200k -b:a 128k -vol 200 -ac 2 -ar 48000 -r 25 -c:a aac -astrict experimental"
         " -c:v libx264 -aspect 1.777778 -s 1920x1080 -t 10 -sn -map 0:0 -map 0:1 -threads 1",
         "/out/clip_mp4_Output_1.mp4"},
        {"PAL DVD target", 39,
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Norm.ItemIndex = 1; },
         " -b:v 6000k -vol 200 -target pal-dvd -aspect 1.777778 -ac 2 -ar 48000 -t 10 -sn"
         " -map 0:0 -map 0:1",
         "/out/clip_mp4_Output_1_pal_dvd.mpg"},
        {"ringtone", 36, nullptr,
         " -b:a 128k -ac 2 -ar 44100 -c:a copy -vn -t 40 -sn -map 0:0 -map 0:1",
         "/out/clip_mp4_Output_1.m4r.m4a"},
        {"2.39:1 source scaled to 1280x720 gets bars above and below", 7,
         [](core::TDVDItem& t, BuilderRig& r) {
             // Height 536 at aspect 2.38806 fits a 1280-wide picture. Scaling into 1280x720 leaves
             // 720 - 536 = 184 lines, split as 92 above and 92 below in the pad filter, and the
             // two cores appear as -threads 2.
             t.S_HEIGHT = 536;
             t.s_AspectRatio = QStringLiteral("2.38806");
             r.run.CoreCount = 2;
         },
         " -b:v 3200k -b:a 128k -ac 2 -ar 44100 -r 25 -c:a copy -c:v libx264 -aspect 1.777778"
         " -s 1280x720 -t 10 -sn -map 0:0 -map 0:1 -vf \"pad=1280:720:0:92:black\" -threads 2",
         "/out/clip_mp4_Output_1.mp4"},
        {"portrait source in a landscape frame gets bars left and right", 7,
         [](core::TDVDItem& t, BuilderRig&) {
             // A 720x1280 picture is padded at its own height of 1280 to a 16:9 width of 1280 × 16
             // / 9 = 2275.6, written as 2276. That leaves (2276 - 720) / 2 = 778 columns on the
             // left, and -s 1280x720 still sets the output size.
             t.S_WIDTH = 720;
             t.S_HEIGHT = 1280;
             t.s_AspectRatio = QStringLiteral("0.5625");
         },
         " -b:v 3200k -b:a 128k -ac 2 -ar 44100 -r 25 -c:a copy -c:v libx264 -aspect 1.777778"
         " -s 1280x720 -t 10 -sn -map 0:0 -map 0:1 -vf \"pad=2276:1280:778:0:black\"",
         "/out/clip_mp4_Output_1.mp4"},
        {"crop keeps the cropped size and draws through the output hook", 6,
         [](core::TDVDItem& t, BuilderRig&) {
             // Crop edges count as inclusive pixel positions: 741 - 100 + 1 = 641 wide and 371 -
             // 10 + 1 = 361 high, placed at 100,10 in the crop filter. The expected frame size is
             // 640x360 and the video is re-encoded.
             t.Crop = true;
             t.left = 100;
             t.right = 741;
             t.top = 10;
             t.bottom = 371;
         },
         " -b:v 3200k -b:a 128k -ac 2 -ar 44100 -r 25 -c:a copy -c:v libx264 -aspect 1.777778"
         " -s 640x360 -t 10 -sn -map 0:0 -map 0:1 -vf \"crop=641:361:100:10\"",
         "/out/clip_mp4_Output_1.mp4"},
        {"audio-only source under a fixed frame size", 7,
         [](core::TDVDItem& t, BuilderRig&) {
             // Audio-only source: no picture size, no video stream, zero frame rate and aspect.
             // The single audio entry ends in stream 0, so only -map 0:0 is written. The zero rate
             // falls back to -r 23.976, and the profile's 1280x720 and 16:9 aspect are still
             // written.
             t.S_file = QStringLiteral("/src/tone.mp3");
             t.S_EXT = QStringLiteral("MP3");
             t.S_WIDTH = t.S_HEIGHT = 0;
             t.s_VideoEncoder.clear();
             t.s_AudioEncoder = QStringLiteral("mp3");
             t.s_Frame_Rate = 0;
             t.s_AspectRatio = QStringLiteral("0");
             t.VideoStreamCount = 0;
             t.FirstVideoStream = -1;
             t.Audio_list = QStringList{QStringLiteral("  mp3, 44100 Hz, stereo,0")};
         },
         " -b:v 3200k -b:a 128k -vol 200 -ac 2 -ar 44100 -r 23.976 -c:a aac -astrict experimental"
         " -c:v libx264 -aspect 1.777778 -s 1280x720 -t 10 -sn -map 0:0",
         "/out/clip_mp4_Output_1.mp4"},
    };
    // Each row gets a fresh rig and task, so settings changed by one row's setup cannot leak into
    // the next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderRig rig;
        core::TDVDItem task = SourceTask();
        // The profile goes in before the setup, so the setup overrides what the profile put into
        // the task and the rig.
        rig.Apply(task, c.profileId);
        if (c.setup)
            c.setup(task, rig);
        const OutputBuild out = rig.Build(task);
        // Empty turns true only in the placeholder-profile and done-task test further down; every
        // row here must produce options.
        EXPECT_FALSE(out.Empty);
        EXPECT_EQ(out.Options, QString::fromUtf8(c.options));
        EXPECT_EQ(out.FileName, QString::fromUtf8(c.fileName));
    }
}

// Row for partial checks. fileSuffix defaults to the empty text, and every name ends with that, so
// rows that leave it empty skip the name check.
struct RowCase {
    const char* name;
    int profileId;
    TaskSetup setup;
    QStringList present; // each must occur, a blank in front
    // Absent entries need a blank only in front, so "-b:v" rules out any video bitrate. A trailing
    // blank, as in "-r " or "-map 0:1 ", narrows the match to that whole word.
    QStringList absent;
    const char* fileSuffix = "";
};

// Runs each row the same way as the whole-text test: fresh rig and task, profile, then setup, then
// one build checked against the present, absent and file-suffix lists.
void CheckRows(const std::vector<RowCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderRig rig;
        core::TDVDItem task = SourceTask();
        rig.Apply(task, c.profileId);
        if (c.setup)
            c.setup(task, rig);
        const OutputBuild out = rig.Build(task);
        // The appended blank lets the last option match a present entry, which must be followed by
        // a blank. Without it, a check for the final -map would fail.
        const QString options = out.Options + u' ';
        // Present entries need blanks on both sides, so "-map 0:1" does not match inside "-map
        // 0:12".
        for (const QString& p : c.present)
            EXPECT_TRUE(options.contains(u' ' + p + u' '))
                << p.toStdString() << " not in " << out.Options.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(options.contains(u' ' + a))
                << a.toStdString() << " in " << out.Options.toStdString();
        EXPECT_TRUE(out.FileName.endsWith(QString::fromUtf8(c.fileSuffix)))
            << out.FileName.toStdString();
        // Any option text containing "nan" or "inf" fails the row, whichever option they appear
        // in, so non-finite numbers printed from rate or aspect arithmetic are flagged.
        EXPECT_FALSE(options.contains("nan") || options.contains("inf"))
            << out.Options.toStdString();
    }
}

// Each row picks the profile for one container and checks the muxer, codecs, rates and size it
// forces, plus the end of the output name. For example, flv replaces a 48000 sample rate with
// 44100, while swf keeps 22050 and -r 15.
TEST(OptionBuilder, ContainerRules) {
    CheckRows({
        {"flv takes 44100 for other rates",
         58,
         [](core::TDVDItem& t, BuilderRig&) { t.Sample_Rate = 48000; },
         {"-ar 44100"},
         {},
         ".flv"},
        {"swf keeps 22050", 60, nullptr, {"-ar 22050", "-r 15"}, {}, ".swf"},
        {"f4v names its muxer",
         59,
         [](core::TDVDItem& t, BuilderRig&) { t.Sample_Rate = 32000; },
         {"-f f4v", "-ar 44100", "-c:v libx264"},
         {},
         ".f4v"},
        {"trp is MPEG-TS", 112, nullptr, {"-f mpegts", "-c:a ac3", "-c:v mpeg2video"}, {}, ".trp"},
        {"ogg is Theora and Vorbis", 16, nullptr, {"-c:a libvorbis", "-c:v libtheora"}, {}, ".ogg"},
        {"psp",
         102,
         nullptr,
         {"-f psp", "-c:v mpeg4", "-c:a aac", "-ar 24000", "-r 15000/1001", "-s 320x240"},
         {},
         "clip_mp4_Output_1_psp.mp4"},
        {"ipod",
         69,
         nullptr,
         {"-c:v mpeg4", "-c:a aac", "-s 320x240", "-r 25", "-b:v 768k"},
         {},
         "clip_mp4_Output_1_ipod.mp4"},
        {"mp4 takes libfaac when the engine has it",
         8,
         [](core::TDVDItem&, BuilderRig& r) { r.haveLibfaac = true; },
         {"-c:a libfaac"},
         {"-astrict"},
         ".mp4"},
        {"m4v re-encodes changed audio as AAC",
         5,
         [](core::TDVDItem& t, BuilderRig&) { t.Audio_Bitrate = 192000; },
         {"-c:a aac", "-astrict experimental"},
         {},
         ".m4v"},
        {"m4v keeps a copied audio stream", 5, nullptr, {"-c:a copy"}, {"-vol"}, ".m4v"},
        {"avi with Xvid and automatic audio",
         1,
         nullptr,
         {"-c:a libmp3lame", "-c:v libxvid"},
         {},
         ".avi"},
        {"avi divx",
         22,
         nullptr,
         {"-c:v mpeg4 -tag:v DIVX -vstrict unofficial", "-r 25"},
         {"-r 15000/1001", "-c:v divx"},
         ".avi"},
        {"mov with the first audio encoder entry",
         4,
         [](core::TDVDItem& t, BuilderRig&) { t.s_Audio_Bitrate = 96000; },
         {"-c:a aac"},
         {},
         ".mov"},
        {"mov with another audio encoder entry",
         4,
         [](core::TDVDItem& t, BuilderRig& r) {
             // With the audio encoder list set to "-1" and "libmp3lame" and entry 1 chosen, mov
             // gets no -c:a at all but still -vol 200. The first-entry row above gets aac instead.
             t.s_Audio_Bitrate = 96000;
             r.settings.Audio_Encoder.Items = {"-1", "libmp3lame"};
             r.settings.Audio_Encoder.ItemIndex = 1;
         },
         {"-vol 200"},
         {"-c:a"},
         ".mov"},
        {"rm10", 129, nullptr, {"-c:v rv10", "-r 15", "-ar 44100"}, {}, "_Output_1_rv10.rm"},
        {"rm", 128, nullptr, {"-c:v rv20", "-s 320x240"}, {}, "_Output_1_rv20.rm"},
        {"webm", 12, nullptr, {"-f webm", "-c:v libvpx", "-c:a libvorbis"}, {}, ".webm"},
        {"webm keeps VP9 when VP9 is chosen", 13, nullptr, {"-c:v libvpx-vp9"}, {}, ".webm"},
        {"webm turns another chosen encoder into VP8",
         13,
         [](core::TDVDItem& t, BuilderRig&) { t.VideoEncoder = QStringLiteral("mpeg4"); },
         {"-c:v libvpx"},
         {"-c:v libvpx-vp9", "-c:v mpeg4"},
         ".webm"},
        {"wmv always scales", 2, nullptr, {"-c:v wmv2", "-c:a wmav2", "-s 1280x720"}, {}, ".wmv"},
        {"mkv is H.264 with AC-3",
         3,
         [](core::TDVDItem& t, BuilderRig&) { t.s_VideoEncoder = QStringLiteral("mpeg4"); },
         {"-c:v libx264", "-c:a ac3", "-b:a 128k"},
         {"-c:v copy"},
         ".mkv"},
        {"mkv copies H.264", 3, nullptr, {"-c:v copy", "-c:a ac3"}, {}, ".mkv"},
        {"mkv keeps VP9", 15, nullptr, {"-c:v libvpx-vp9", "-c:a ac3"}, {}, ".mkv"},
        {"wma", 34, nullptr, {"-vn", "-c:a wmav2", "-b:a 128k"}, {"-c:v"}, ".wma"},
        {"3gp",
         82,
         nullptr,
         {"-ac 1", "-ar 8000", "-b:a 12.2k", "-s 176x144", "-r 15"},
         {"-b:a 64k", "-b:a 128k"},
         ".3gp"},
        {"3g2", 126, nullptr, {"-ac 1", "-ar 8000", "-b:a 12.2k"}, {}, ".3g2"},
        {"dv takes its rate from the norm",
         21,
         nullptr,
         {"-c:v dvvideo", "-s 720x480"},
         {"-r "},
         ".dv"},
        {"PAL VCD drops the video rate",
         41,
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Norm.ItemIndex = 1; },
         {"-target pal-vcd", "-aspect 1.777778"},
         {"-b:v", "-r ", "-b:a", "-c:v", "-c:a", "-s "},
         "_Output_1_pal_vcd.mpg"},
        {"NTSC VCD",
         40,
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Norm.ItemIndex = 2; },
         {"-target ntsc-vcd"},
         {"-b:v"},
         "_Output_1_ntsc_vcd.mpg"},
        {"SVCD keeps rates and gets no size",
         43,
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Norm.ItemIndex = 1; },
         {"-target pal-svcd", "-b:v 2000k", "-b:a 128k"},
         {"-s ", "-r "},
         "_Output_1_pal_svcd.mpg"},
        {"DVD with the automatic norm",
         38,
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Norm.ItemIndex = 0; },
         {"-target ntsc-dvd"},
         {},
         "_Output_1_オート_dvd.mpg"},
        {"vob targets DVD",
         44,
         nullptr,
         {"-target ntsc-dvd", "-aspect 1.777778"},
         {"-c:v", "-c:a", "-s ", "-r "},
         "_Output_1.vob"},
        {"vob while DVD titles are listed",
         44,
         [](core::TDVDItem&, BuilderRig& r) { r.dvdMode = true; },
         {"-s 720x480", "-r 29.97"},
         {"-target", "-sn"},
         ".vob"},
        {"mpg brings 30 fps down to 29.97",
         18,
         [](core::TDVDItem& t, BuilderRig&) { t.s_Frame_Rate = 30; },
         {"-r 29.97", "-b:a 128k", "-b:v 3072k"},
         {},
         ".mpg"},
        {"mpg brings 15 fps up to 23.97",
         18,
         [](core::TDVDItem& t, BuilderRig&) { t.s_Frame_Rate = 15; },
         {"-r 23.97"},
         {},
         ".mpg"},
        {"mpg with a high audio rate", 46, nullptr, {"-b:a 128k", "-c:a ac3", "-r 25"}, {}, ".mpg"},
        {"mpg above 192k",
         46,
         [](core::TDVDItem& t, BuilderRig&) { t.Audio_Bitrate = 224000; },
         {"-b:a 192k"},
         {},
         ".mpg"},
    });
}

// Each row varies one input of a single builder step and checks the option that step writes. The
// steps covered are channels, sample rate, frame rate, aspect, VBR, bitrates, encoder aliases,
// trimming, stream maps, subtitles, threads, deinterlacing and cropping.
TEST(OptionBuilder, StepRows) {
    CheckRows({
        {"six source channels into AAC",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // Six channels from an AC-3 stream in an MKV source stay -ac 6 but are re-encoded to
             // aac for mp4. In the next row, asking MP3 for six channels gives -ac 2.
             t.s_Channels = 6;
             t.s_AudioEncoder = QStringLiteral("ac3");
             t.S_EXT = QStringLiteral("MKV");
         },
         {"-ac 6", "-c:a aac"},
         {},
         ".mp4"},
        {"six channels asked of MP3 become two",
         1,
         [](core::TDVDItem& t, BuilderRig&) { t.Channels = 6; },
         {"-ac 2", "-c:a libmp3lame"},
         {"-ac 6"},
         ".avi"},
        {"AC-3 with six channels",
         31,
         [](core::TDVDItem& t, BuilderRig&) { t.s_Channels = 6; },
         {"-ac 6", "-c:a ac3", "-vn"},
         {},
         ".ac3"},
        {"AC-3 source into MP4 is copied",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // An AC-3 stream from an MKV source goes into mp4 as a copy, and a copied stream
             // carries no -vol.
             t.s_AudioEncoder = QStringLiteral("ac3");
             t.S_EXT = QStringLiteral("MKV");
         },
         {"-c:a copy"},
         {"-vol"},
         ".mp4"},
        {"low source sample rate is raised",
         6,
         [](core::TDVDItem& t, BuilderRig&) { t.s_Sample_Rate = 22050; },
         {"-ar 44100"},
         {},
         ""},
        {"source above 30 fps gets 23.976",
         7,
         [](core::TDVDItem& t, BuilderRig&) { t.s_Frame_Rate = 60; },
         {"-r 23.976"},
         {},
         ""},
        {"29.97 fps source",
         7,
         [](core::TDVDItem& t, BuilderRig&) { t.s_Frame_Rate = 30000.0 / 1001; },
         {"-r 29.97"},
         {},
         ""},
        {"fixed frame rate",
         7,
         [](core::TDVDItem& t, BuilderRig&) { t.Frame_Rate = 50; },
         {"-r 50"},
         {},
         ""},
        {"a new frame size sets its own aspect",
         8,
         [](core::TDVDItem& t, BuilderRig&) { t.AspectRatio = QStringLiteral("4:3"); },
         {"-aspect 1.777778"},
         {"-aspect 4:3"},
         ""},
        {"chosen aspect on a copied picture",
         7,
         [](core::TDVDItem& t, BuilderRig&) { t.AspectRatio = QStringLiteral("4:3"); },
         {"-aspect 4:3", "-c:v copy"},
         {},
         ""},
        {"chosen aspect without a new size",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // On profile 6 with an mpeg4 AVI source, the chosen 16:9 is written as given because
             // no new frame size replaces it. On profile 8 two rows up, the new size's 1.777778
             // wins over the chosen 4:3.
             t.AspectRatio = QStringLiteral("16:9");
             t.s_VideoEncoder = QStringLiteral("mpeg4");
             t.S_EXT = QStringLiteral("AVI");
         },
         {"-aspect 16:9"},
         {},
         ""},
        {"VBR medium",
         7,
         [](core::TDVDItem&, BuilderRig& r) {
             // VBR index 1 gives -qscale 4, and index 0 in the next row gives -qscale 0.01. Either
             // way, -b:v disappears.
             r.settings.VBR_CHECK = true;
             r.settings.Vbr_value.ItemIndex = 1;
         },
         {"-qscale 4"},
         {"-b:v"},
         ""},
        {"VBR best",
         7,
         [](core::TDVDItem&, BuilderRig& r) {
             r.settings.VBR_CHECK = true;
             r.settings.Vbr_value.ItemIndex = 0;
         },
         {"-qscale 0.01"},
         {"-b:v"},
         ""},
        {"fixed video rate",
         7,
         [](core::TDVDItem& t, BuilderRig&) { t.Video_Bitrate = 2500000; },
         {"-b:v 2500k"},
         {},
         ""},
        {"compression to 50 %",
         8,
         [](core::TDVDItem&, BuilderRig& r) {
             // Profile 8 asks for 7200k, as the 1920x1080 whole-text row shows. Compressing to 50
             // % gives 7200 × 50 / 100 = 3600k.
             r.compression.SwitchEnabled = r.compression.SwitchDown = true;
             r.compression.CompressPercent = 50;
         },
         {"-b:v 3600k"},
         {},
         ""},
        {"switch up: the remembered share does not apply",
         8,
         [](core::TDVDItem&, BuilderRig& r) {
             // With SwitchDown off, a CompressPercent of 0 is ignored: the rate stays 7200k rather
             // than becoming 0k.
             r.compression.SwitchEnabled = true;
             r.compression.SwitchDown = false;
             r.compression.CompressPercent = 0;
         },
         {"-b:v 7200k"},
         {"-b:v 0k"},
         ""},
        {"H.265 rate and alias", 9, nullptr, {"-b:v 1600k", "-c:v libx265"}, {}, ""},
        {"low automatic audio rate",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // A 48000 b/s source rate is raised to -b:a 64k, and the volume of 100 is written as
             // -vol 100.
             t.s_Audio_Bitrate = 48000;
             t.Audio_Volume = 100;
         },
         {"-b:a 64k", "-vol 100", "-c:a aac"},
         {},
         ""},
        {"high automatic audio rate",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // A 320000 b/s source rate is capped at -b:a 256k, and a volume of 255 passes through
             // as -vol 255.
             t.s_Audio_Bitrate = 320000;
             t.Audio_Volume = 255;
         },
         {"-b:a 256k", "-vol 255"},
         {},
         ""},
        {"Xvid alias",
         7,
         [](core::TDVDItem& t, BuilderRig&) { t.VideoEncoder = QStringLiteral("XviD"); },
         {"-c:v libxvid"},
         {},
         ""},
        {"automatic encoder texts are cleared",
         8,
         [](core::TDVDItem& t, BuilderRig&) {
             // The automatic-choice video text and "Default" for audio are dropped, so the
             // profile's libx264 and aac are written rather than either text.
             t.VideoEncoder = QStringLiteral("スマートフィット");
             t.AudioEncoder = QStringLiteral("Default");
         },
         {"-c:v libx264", "-c:a aac"},
         {"-c:a default"},
         ""},
        {"DTS alias",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // The encoder name "dts" is written as dca.
             t.AudioEncoder = QStringLiteral("dts");
             t.Sample_Rate = 48000;
         },
         {"-c:a dca"},
         {},
         ""},
        {"trimmed task",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // Times are in microseconds: (7250000 - 2500000) / 1000000 = 4.75 s for -t. The trim
             // also stops the video copy that profile 6 would otherwise use.
             t.Clip = true;
             t.StartTime = 2500000;
             t.EndTime = 7250000;
         },
         {"-t 4.75", "-c:v libx264"},
         {"-c:v copy"},
         ""},
        {"zero length writes no -t",
         6,
         [](core::TDVDItem& t, BuilderRig&) { t.EndTime = 0; },
         {},
         {"-t "},
         ""},
        {"second audio track",
         6,
         [](core::TDVDItem& t, BuilderRig&) {
             // The number after the last comma of an audio entry becomes the map. Choosing entry
             // 1, which ends in 12, gives -map 0:12, and -map 0:1 is not written.
             t.Audio_list << QStringLiteral("Japanese ac3, 48000 Hz, 5.1(side),12");
             t.Audio_index = 1;
         },
         {"-map 0:0", "-map 0:12"},
         {"-map 0:1 "},
         ""},
        {"no audio",
         6,
         [](core::TDVDItem& t, BuilderRig&) { t.Audio_list = QStringList{QStringLiteral("なし")}; },
         {"-map 0:0"},
         {"-map 0:1"},
         ""},
        {"MKV subtitle kept",
         3,
         [](core::TDVDItem& t, BuilderRig&) {
             // Here subtitle entry 1 is not the last entry of the list. On MKV (profile 3) it is
             // copied with -c:s copy and -sn is left out.
             t.Subtitle_list = QStringList{"なし", "English,2", "サブタイトルの追加"};
             t.Subtitle_index = 1;
         },
         {"-c:s copy"},
         {"-sn"},
         ""},
        {"DVD titles listed: no subtitle switch",
         6,
         [](core::TDVDItem&, BuilderRig& r) { r.dvdMode = true; },
         {},
         {"-sn", "-c:s"},
         ""},
        {"cores for small H.264 frames",
         53,
         [](core::TDVDItem& t, BuilderRig& r) {
             // Profile 53 with a 640x360 frame writes -threads 4 from four cores.
             r.run.CoreCount = 4;
             t.Width = 640;
             t.Height = 360;
         },
         {"-threads 4"},
         {},
         ""},
        {"4K encodes with one thread",
         10,
         nullptr,
         {"-threads 1", "-s 3840x2160", "-b:v 28800k"},
         {},
         ""},
        {"deinterlace comes last",
         6,
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Deinterlace_check = true; },
         {"-deinterlace", "-c:v libx264"},
         {"-c:v copy"},
         ""},
        {"all-zero crop adds no filter",
         6,
         [](core::TDVDItem& t, BuilderRig&) { t.Crop = true; },
         {"-c:v libx264"},
         {"-vf", "-c:v copy"},
         ""},
    });
}

// Profile 6 copies the picture when nothing changes, as in the first whole-text row. Each blocker
// alone must turn that copy into libx264.
TEST(OptionBuilder, VideoCopyNeedsAnUntouchedPicture) {
    const struct {
        const char* name;
        TaskSetup setup;
    } blockers[] = {
        {"subtitle", [](core::TDVDItem& t, BuilderRig&) { t.Subtitle_index = 1; }},
        {"trim", [](core::TDVDItem& t, BuilderRig&) { t.Clip = true; }},
        {"deinterlace",
         [](core::TDVDItem&, BuilderRig& r) { r.settings.Deinterlace_check = true; }},
        {"merge", [](core::TDVDItem& t, BuilderRig&) { t.Merge = true; }},
        {"effect", [](core::TDVDItem& t, BuilderRig&) { t.NOISE = 3; }},
        {"flip", [](core::TDVDItem& t, BuilderRig&) { t.hflip = true; }},
        {"video rate", [](core::TDVDItem& t, BuilderRig&) { t.Video_Bitrate = 1000000; }},
        {"frame rate", [](core::TDVDItem& t, BuilderRig&) { t.Frame_Rate = 30; }},
        {"size", [](core::TDVDItem& t, BuilderRig&) { t.Width = 640; }},
        {"compression",
         [](core::TDVDItem&, BuilderRig& r) {
             // Compression to 80 % blocks the copy. After the loop, compression enabled with the
             // percent left alone still copies.
             r.compression.SwitchEnabled = r.compression.SwitchDown = true;
             r.compression.CompressPercent = 80;
         }},
    };
    // Fresh rig and task per blocker, so only one change is active at a time.
    for (const auto& b : blockers) {
        SCOPED_TRACE(b.name);
        BuilderRig rig;
        core::TDVDItem task = SourceTask();
        rig.Apply(task, 6);
        b.setup(task, rig);
        const OutputBuild out = rig.Build(task);
        EXPECT_FALSE(out.Options.contains("-c:v copy")) << out.Options.toStdString();
        EXPECT_TRUE(out.Options.contains("-c:v libx264")) << out.Options.toStdString();
    }
    // Equal values count as untouched, and so does compression left at 100 %.
    BuilderRig rig;
    core::TDVDItem task = SourceTask();
    rig.Apply(task, 6);
    // A rate equal to the source's, and a frame rate of 25, which the copy row already writes as
    // -r 25, both count as no change.
    task.Video_Bitrate = task.s_Video_Bitrate;
    task.Frame_Rate = 25;
    rig.compression.SwitchEnabled = rig.compression.SwitchDown = true;
    const OutputBuild out = rig.Build(task);
    EXPECT_TRUE(out.Options.contains("-c:v copy")) << out.Options.toStdString();
    // A copied picture switches preview frames off and uses no output hook.
    EXPECT_TRUE(out.PreviewFramesOff);
    EXPECT_FALSE(out.VideoOutputHook);
}

// Build edits the task it is given. "LIBX264" is stored as libx264, AudioEncoder ends as the
// profile's ac3, and pen sets Effect.
TEST(OptionBuilder, TaskFieldsSettledInPlace) {
    BuilderRig rig;
    core::TDVDItem task = SourceTask();
    rig.Apply(task, 26); // MKV 1920x1080 with AC-3 and libx264 named
    task.VideoEncoder = QStringLiteral("LIBX264");
    task.pen = true;
    rig.Build(task);
    EXPECT_EQ(task.VideoEncoder, "libx264");
    EXPECT_EQ(task.AudioEncoder, "ac3");
    EXPECT_TRUE(task.Effect);

    // On profile 6 with no change asked, the build fills nothing in: 1280x720 stays, both encoder
    // texts stay empty, and Effect stays false.
    core::TDVDItem keep = SourceTask();
    rig.Apply(keep, 6);
    rig.Build(keep);
    EXPECT_EQ(keep.Width, 1280);
    EXPECT_EQ(keep.Height, 720);
    EXPECT_TRUE(keep.VideoEncoder.isEmpty());
    EXPECT_TRUE(keep.AudioEncoder.isEmpty());
    EXPECT_FALSE(keep.Effect);
}

// Each row checks the hook flags, the preview switch and the thread count on the build. It also
// checks that ToEngine carries both hooks into the engine record.
TEST(OptionBuilder, HooksThreadsAndPreview) {
    const struct {
        const char* name;
        int profileId;
        TaskSetup setup;
        bool inputHook, outputHook, previewOff;
        int threads;
    } cases[] = {
        {"plain re-encode", 8, nullptr, false, false, false, 0},
        {"effect", 7, [](core::TDVDItem& t, BuilderRig&) { t.light = 60; }, false, true, false, 0},
        {"rotation", 7, [](core::TDVDItem& t, BuilderRig&) { t.cw90 = 1; }, false, true, false, 0},
        {"subtitle burnt in", 7, [](core::TDVDItem& t, BuilderRig&) { t.Subtitle_index = 1; }, true,
         false, false, 0},
        {"DVD: the last subtitle entry", 7,
         [](core::TDVDItem& t, BuilderRig& r) {
             // In DVD mode, index 1 is the last subtitle entry of the source task's list, which
             // gives an input hook. In the next row, index 1 is not the last entry, and there is
             // no hook.
             r.dvdMode = true;
             t.Subtitle_index = 1;
         },
         true, false, false, 0},
        {"DVD: another subtitle entry", 7,
         [](core::TDVDItem& t, BuilderRig& r) {
             r.dvdMode = true;
             t.Subtitle_list = QStringList{"なし", "English,2", "サブタイトルの追加"};
             t.Subtitle_index = 1;
         },
         false, false, false, 0},
        {"audio output never hooks", 27,
         [](core::TDVDItem& t, BuilderRig&) {
             // Profile 27 writes audio only, so pen and a chosen subtitle still give no hook of
             // either kind.
             t.pen = true;
             t.Subtitle_index = 1;
         },
         false, false, false, 0},
        {"copy switches previews off", 6, nullptr, false, false, true, 0},
        {"4K switches previews off", 10, nullptr, false, false, true, 0},
        {"small H.264 frames add the cores", 66,
         [](core::TDVDItem&, BuilderRig& r) { r.run.CoreCount = 3; }, false, false, false, 3},
        {"MKV adds the cores as well", 109,
         [](core::TDVDItem& t, BuilderRig& r) {
             // MKV profile 109 with three cores at 640x360 reports 6 threads added, while H.264
             // profile 66 with three cores reports 3.
             r.run.CoreCount = 3;
             t.Width = 640;
             t.Height = 360;
         },
         false, false, false, 6},
        {"one core adds nothing for H.264", 66, nullptr, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuilderRig rig;
        core::TDVDItem task = SourceTask();
        rig.Apply(task, c.profileId);
        if (c.setup)
            c.setup(task, rig);
        const OutputBuild out = rig.Build(task);
        EXPECT_EQ(out.VideoInputHook, c.inputHook);
        EXPECT_EQ(out.VideoOutputHook, c.outputHook);
        EXPECT_EQ(out.PreviewFramesOff, c.previewOff);
        EXPECT_EQ(out.ThreadsAdded, c.threads);
        // The engine record must agree with the build on both hooks, so a mismatch in ToEngine
        // fails here even if the build flags are right.
        const engine::TOutputOptions record = out.ToEngine();
        EXPECT_EQ(record.VideoInputHook, c.inputHook);
        EXPECT_EQ(record.VideoOutputHook, c.outputHook);
    }
}

// Names already in existing are skipped: the first clash becomes _(new_1), and once that exists
// too, _(new_2).
TEST(OptionBuilder, OutputNames) {
    BuilderRig rig;
    core::TDVDItem task = SourceTask();
    rig.Apply(task, 7);
    rig.existing << "/out/clip_mp4_Output_1.mp4";
    EXPECT_EQ(rig.Build(task).FileName, "/out/clip_mp4_Output_1_(new_1).mp4");
    rig.existing << "/out/clip_mp4_Output_1_(new_1).mp4";
    EXPECT_EQ(rig.Build(task).FileName, "/out/clip_mp4_Output_1_(new_2).mp4");

    // Folder without a trailing slash, and a user-edited output name with dots: written as
    // the list shows it, name then extension.
    rig.outputFolder = QStringLiteral("/home/u/出力 フォルダ");
    // The quotes and inner dot of the edited name are kept, .mp4 is appended after .final, and a
    // slash is placed between folder and name.
    task.OUTPUT = QStringLiteral("my \"best\" take.final");
    EXPECT_EQ(rig.Build(task).FileName, "/home/u/出力 フォルダ/my \"best\" take.final.mp4");

    // Merge segments go to the merge folder and join the merge list.
    core::TDVDItem segment = SourceTask();
    rig.Apply(segment, 7);
    // Merge_index 2 appears as 3 in the name, joined with segment 4. The path is also appended to
    // mergeList, and a merge segment copies neither stream.
    segment.Merge = true;
    segment.Merge_index = 2;
    rig.segment = 4;
    const OutputBuild out = rig.Build(segment);
    EXPECT_EQ(out.FileName, "/work/MergeVideo/Merge_Temp3-4.mp4");
    EXPECT_EQ(rig.mergeList, QStringList{"/work/MergeVideo/Merge_Temp3-4.mp4"});
    EXPECT_FALSE(out.Options.contains("-c:v copy"));
    EXPECT_FALSE(out.Options.contains("-c:a copy"));
}

// A "---" profile, or a task in state "Done", gives an empty build with no file name, and nothing
// is added to the merge list.
TEST(OptionBuilder, NoOutputForPlaceholderProfileOrDoneTask) {
    BuilderRig rig;
    core::TDVDItem task = SourceTask();
    rig.Apply(task, 7);
    task.PROFILE = QStringLiteral("---");
    EXPECT_TRUE(rig.Build(task).Empty);
    EXPECT_TRUE(rig.Build(task).FileName.isEmpty());
    task.PROFILE = QStringLiteral("MP4");
    task.State = QStringLiteral("Done");
    EXPECT_TRUE(rig.Build(task).Empty);
    EXPECT_TRUE(rig.mergeList.isEmpty());
}

// The static GetInputOptions turns audio extensions, in any letter case, into -vn. A .m4a file
// gets nothing, a forced format comes first as -f, and a start time in microseconds becomes -ss in
// seconds.
TEST(OptionBuilder, InputOptions) {
    const struct {
        const char* file;
        int64_t start;
        const char* forced;
        const char* options;
    } cases[] = {
        {"/src/clip.mp4", 0, "", ""},
        {"/src/tone.MP3", 0, "", " -vn"},
        {"/src/tone.flac", 1500000, "", " -vn -ss 1.5"},
        {"/src/a.mka", 0, "", " -vn"},
        {"/src/a.m4a", 0, "", ""},
        {"/src/raw", 250000, "h264", " -f h264 -ss 0.25"},
        {"/src/x.mp4", 3723450000, "", " -ss 3723.45"},
    };
    for (const auto& c : cases) {
        core::TDVDItem task = SourceTask();
        task.S_file = QString::fromUtf8(c.file);
        // Start times are divided by 1000000: 1500000 gives 1.5, 250000 gives 0.25 and 3723450000
        // gives 3723.45, printed without trailing zeros. A zero start writes no -ss.
        task.StartTime = c.start;
        // Only the source path and start time differ between rows, and FileName always returns the
        // task's source path unchanged.
        const TInputOptions in = OptionBuilder::GetInputOptions(task, QString::fromUtf8(c.forced));
        EXPECT_EQ(in.FileName, task.S_file);
        EXPECT_EQ(in.Options, QString::fromUtf8(c.options)) << c.file;
    }
}

} // namespace
} // namespace quavix::testing
