// Pure text helpers of the probe and the option builder: information-text fields, stream
// languages, option appending and reading, output names, the open dialog's filters.
#include "QtPrinters.h"
#include "conversion/InfoTextFields.h"
#include "conversion/OpenDialogFilters.h"
#include "conversion/OptionTextTools.h"
#include "conversion/OutputFileName.h"
#include "conversion/StreamLanguages.h"
#include "conversion/Thumbnail.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace quavix::conversion;

namespace {

// The probe text shared by several tests below. Its name line itself holds "Duration:" and
// "bitrate:", so correct results show that every reader skips that line. Lines end in CRLF. Stream
// 2 is the default audio stream. Stream 3 has no language code, only a title in a Metadata line
// under it.
const QString kInfo =
    QStringLiteral("File Name: /media/Duration: bitrate: 9 kb/s.mkv\r\n"
                   "File Size: 12.34 MB\r\n"
                   "Duration: 00:01:23.450, start: 0.000000, bitrate: 1234 kb/s\r\n"
                   "デュレーション: 00:01:23.500\r\n"
                   "Format: matroska,webm (Matroska / WebM)\r\n"
                   "Stream #0: Video: h264 (High), yuv420p, 320x240, 25 fps (default)\r\n"
                   "Stream #1(eng): Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s\r\n"
                   "Stream #2(jpn): Audio: ac3, 48000 Hz, 5.1(side), fltp, 384 kb/s (default)\r\n"
                   "Stream #3: Subtitle: ass\r\n"
                   "    Metadata:\r\n"
                   "      title           : Français\r\n"
                   "Stream #4(ger): Subtitle: subrip\r\n");

// Each reader takes the value after its marker on a later line. The duration stops at its comma,
// the size comes back as a whole number with its unit ("12.34 MB" gives "12 MB"), and the bitrate
// is the number without "kb/s".
TEST(InfoTextFields, MarkersAfterTheNameLine) {
    EXPECT_EQ(DurationText(kInfo), "00:01:23.450");
    EXPECT_EQ(SecondDurationText(kInfo), "00:01:23.500");
    EXPECT_EQ(SourceSizeText(kInfo), "12 MB");
    EXPECT_EQ(BitrateText(kInfo), "1234");
}

// An "N/A" duration or size is passed through, while a bitrate of "N/A" reads as empty. A
// lowercase unit comes back uppercased ("1.05 gb" gives "1 GB"). Empty input gives empty fields,
// and a field missing from the text gives an empty string.
TEST(InfoTextFields, MissingAndUnknownValues) {
    const struct {
        QString info;
        QString duration, second, size, bitrate;
    } cases[] = {
        {"File Name: a\r\nFile Size: N/A\r\nDuration: N/A, start: 0.000000, bitrate: N/A\r\n"
         "デュレーション: N/A\r\n",
         "N/A", "N/A", "N/A", ""},
        {"File Name: a\r\nFile Size: 1.05 gb\r\n", "", "", "1 GB", ""},
        {"", "", "", "", ""},
        // One line is the name alone, whatever it holds.
        {"File Name: /v/Duration: 00:00:05.000, bitrate: 9 kb/s, File Size: 1.5 MB.mkv", "",
         "", "", ""},
        {"File Name: a\r\nDuration: 10:00:00.000, start: 0.000000, bitrate: 64 kb/s\r\n",
         "10:00:00.000", "", "", "64"},
    };
    // The four expectations share one input, so SCOPED_TRACE tags each failure with the text that
    // caused it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info.toStdString());
        EXPECT_EQ(DurationText(c.info), c.duration);
        EXPECT_EQ(SecondDurationText(c.info), c.second);
        EXPECT_EQ(SourceSizeText(c.info), c.size);
        EXPECT_EQ(BitrateText(c.info), c.bitrate);
    }
}

// Each entry is the language, a space, the first three comma fields of the codec text, then a
// comma and the stream number. The default audio stream (2) is moved ahead of stream 1. "eng"
// becomes "English", "jpn" stays as written, and stream 3 shows its Metadata title in place of a
// language.
TEST(StreamLanguages, DefaultAudioFirstTitlesAndSubtitles) {
    const StreamLanguageLists lists = ParseStreamLanguages(kInfo);
    // ASSERT stops the test here, so the two indexed reads below never run on a shorter list.
    ASSERT_EQ(lists.Audio.size(), 2);
    EXPECT_EQ(lists.Audio[0], "jpn ac3, 48000 Hz, 5.1(side),2");
    EXPECT_EQ(lists.Audio[1], "English aac (LC), 48000 Hz, stereo,1");
    // Titles are looked up by their first two letters as written: "Fr" is not "fr".
    EXPECT_EQ(lists.Subtitle, QStringList({"Français,3", "ger,4"}));
}

// Cases for streams that are not audio, streams with no language, titles and multi-digit numbers.
// An audio entry with no language starts with two spaces, while a subtitle with no language reads
// "Default". A title belongs only to the stream whose block it follows.
TEST(StreamLanguages, Cases) {
    const struct {
        const char* name;
        QString info;
        QStringList audio;
        QStringList subtitle;
    } cases[] = {
        {"only audio stream is number 2 and default",
         "Stream #0: Video: h264, yuv420p, 320x240\r\nStream #1: Data: bin_data\r\n"
         "Stream #2(spa): Audio: mp3, 44100 Hz, mono, fltp (default)\r\n",
         {"spa mp3, 44100 Hz, mono,2"},
         {}},
        {"default on the first audio keeps the order",
         "Stream #0(fre): Audio: mp2, 48000 Hz, stereo, s16p (default)\r\n"
         "Stream #1(ita): Audio: mp2, 48000 Hz, stereo, s16p\r\n",
         {"French mp2, 48000 Hz, stereo,0", "Italian mp2, 48000 Hz, stereo,1"},
         {}},
        {"no language: blank for audio, Default for subtitles",
         "Stream #0: Audio: pcm_s16le, 8000 Hz, 1 channels, s16\r\nStream #1: Subtitle: ass\r\n",
         {"  pcm_s16le, 8000 Hz, 1 channels,0"},
         {"Default,1"}},
        {"a title stays with its own stream",
         "Stream #0: Audio: aac, 44100 Hz, stereo, fltp\r\n"
         "Stream #1: Audio: aac, 44100 Hz, stereo, fltp\r\n    Metadata:\r\n"
         "      title           : 日本語コメンタリー\r\n",
         {"  aac, 44100 Hz, stereo,0", "日本語コメンタリー aac, 44100 Hz, stereo,1"},
         {}},
        {"stream numbers above 9",
         "Stream #11(kor): Audio: opus, 48000 Hz, stereo, fltp (default)\r\n"
         "Stream #12(chi): Subtitle: dvd_subtitle\r\n",
         {"Korean opus, 48000 Hz, stereo,11"},
         {"chi,12"}},
        {"no streams", "File Name: x\r\n", {}, {}},
    };
    // The case name labels each failure, since one loop runs every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StreamLanguageLists lists = ParseStreamLanguages(c.info);
        EXPECT_EQ(lists.Audio, c.audio);
        EXPECT_EQ(lists.Subtitle, c.subtitle);
    }
}

// Some two-letter and three-letter codes, and "pt-BR", map to English names. Codes not in the
// table ("por", "jpn"), a name that is already full, and the empty string are all returned
// unchanged.
TEST(StreamLanguages, LanguageTable) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"eng", "English"},
                 {"fra", "French"},
                 {"es", "Spanish"},
                 {"deu", "German"},
                 {"dan", "Danish"},
                 {"fin", "Finnish"},
                 {"ita", "Italian"},
                 {"ja", "Japanese"},
                 {"por", "por"},
                 {"pt-BR", "Portuguese"},
                 {"rus", "Russian"},
                 {"ara", "Arabic"},
                 {"nor", "Norwegian"},
                 {"tr", "Turkish"},
                 {"zho", "Chinese"},
                 {"kor", "Korean"},
                 {"jpn", "jpn"},
                 {"English", "English"},
                 {"", ""}};
    // Streaming c.in names the failing code in the message.
    for (const auto& c : cases)
        EXPECT_EQ(LanguageName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// AppendOption adds one space and the option to the end of the text. A decimal comma in a rate,
// aspect or length becomes a point. "1.33.3" keeps only its first point and gives "1.333".
// Fractions, colon ratios, whole numbers and other options pass unchanged.
TEST(OptionTextTools, AppendNormalisesRatesAspectsAndLengths) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"-r 29,97", "-r 29.97"},
        {"-r 23.976", "-r 23.976"},
        {"-r 15000/1001", "-r 15000/1001"},
        {"-aspect 1,7777", "-aspect 1.7777"},
        {"-aspect 16:9", "-aspect 16:9"},
        {"-aspect 1.33.3", "-aspect 1.333"},
        {"-t 12,5", "-t 12.5"},
        {"-t 40", "-t 40"},
        {"-ar 44100", "-ar 44100"},
        {"-b:a 12.2k", "-b:a 12.2k"},
        {"-target pal-dvd", "-target pal-dvd"},
        {"-threads 2", "-threads 2"},
        {"-vf \"crop=10:20:0:0\"", "-vf \"crop=10:20:0:0\""},
    };
    // Each case starts from the same "-vol 200", so the expected text is that prefix, one space,
    // and the normalised option.
    for (const auto& c : cases) {
        QString options = QStringLiteral("-vol 200");
        AppendOption(options, QString::fromUtf8(c.in));
        EXPECT_EQ(options, QStringLiteral("-vol 200 ") + QString::fromUtf8(c.out)) << c.in;
    }
}

// Output is fixed-point with at most six decimals and no trailing zeros. 1/3 gives "0.333333",
// 1920/1080 = 1.7777… rounds to "1.777778", and 1e-9 rounds to "0" instead of taking exponent
// form.
TEST(OptionTextTools, DecimalTextUsesPointsAndNoExponent) {
    EXPECT_EQ(DecimalText(25), "25");
    EXPECT_EQ(DecimalText(29.97), "29.97");
    EXPECT_EQ(DecimalText(1.0 / 3), "0.333333");
    EXPECT_EQ(DecimalText(0.000001), "0.000001");
    EXPECT_EQ(DecimalText(1e-9), "0");
    EXPECT_EQ(DecimalText(1920.0 / 1080), "1.777778");
}

// The name, its value and the space after them are cut, and the space before them stays. So " -ar
// 44100 -r 25" leaves " -ar 44100 ", and "-r" never matches inside "-ar". An absent name leaves
// the text as it was. With a repeated option, only the first one goes.
TEST(OptionTextTools, RemoveOptionTakesWholeOptionsOnly) {
    const struct {
        const char* in;
        const char* name;
        const char* out;
    } cases[] = {
        {" -b:v 1150k -b:a 224k -vol 200", "-b:v", " -b:a 224k -vol 200"},
        {" -ar 44100 -r 25", "-r", " -ar 44100 "},
        {" -b:a 128k", "-b:v", " -b:a 128k"},
        {" -ac 2 -ac 1", "-ac", " -ac 1"},
    };
    for (const auto& c : cases) {
        QString options = QString::fromUtf8(c.in);
        RemoveOption(options, QString::fromUtf8(c.name));
        EXPECT_EQ(options, QString::fromUtf8(c.out)) << c.in;
    }
}

// Get5vluae keeps only -b:v, -b:a, -ar and -r, each with its value and a trailing space, and drops
// -vol, -ac, -c:a and -s. Get5vluae_xp reads the same options plus -ac as numbers, with the "k" of
// a bitrate dropped.
TEST(OptionTextTools, MergeReaders) {
    const QString options = QStringLiteral(
        " -b:v 7200k -b:a 128k -vol 200 -ac 2 -ar 48000 -r 29.97 -c:a aac -s 1920x1080");
    EXPECT_EQ(Get5vluae(options), "-b:v 7200k -b:a 128k -ar 48000 -r 29.97 ");
    const TMergeValues v = Get5vluae_xp(options);
    EXPECT_DOUBLE_EQ(v.VideoBitrate, 7200);
    EXPECT_DOUBLE_EQ(v.AudioBitrate, 128);
    EXPECT_EQ(v.Channels, 2);
    EXPECT_EQ(v.SampleRate, 48000);
    EXPECT_DOUBLE_EQ(v.FrameRate, 29.97);

    // "-vn" is dropped. The rate fraction 15000/1001 is divided out to about 14.985, and every
    // option that is absent reads as 0.
    EXPECT_EQ(Get5vluae(" -vn -b:a 12.2k"), "-b:a 12.2k ");
    const TMergeValues empty = Get5vluae_xp(" -vn -r 15000/1001 -b:a 12.2k");
    EXPECT_DOUBLE_EQ(empty.VideoBitrate, 0);
    EXPECT_DOUBLE_EQ(empty.AudioBitrate, 12.2);
    EXPECT_EQ(empty.Channels, 0);
    EXPECT_NEAR(empty.FrameRate, 14.985, 0.001);

    // Values no number type holds read as missing, not as whatever a conversion makes.
    const TMergeValues huge =
        Get5vluae_xp(" -ac 2e97 -ar -9e12 -b:v 1e999k -b:a 5 -r 1e300/1e-300");
    // 2e97 and -9e12 do not fit an int, while 1e999 and 1e300/1e-300 pass a double's range, so
    // each reads as 0. Only the plain "-b:a 5" survives.
    EXPECT_EQ(huge.Channels, 0);
    EXPECT_EQ(huge.SampleRate, 0);
    EXPECT_DOUBLE_EQ(huge.VideoBitrate, 0);
    EXPECT_DOUBLE_EQ(huge.AudioBitrate, 5);
    EXPECT_DOUBLE_EQ(huge.FrameRate, 0);
}

// OutputBaseName drops the folder, split at either "/" or "\\". UniqueOutputName returns folder +
// base + suffix if that path is free. Otherwise it inserts "_(new_N)" between base and suffix,
// counting N up from 1 to the first free name.
TEST(OutputFileName, BaseAndCollisions) {
    EXPECT_EQ(OutputBaseName("clip_mp4_Output_1"), "clip_mp4_Output_1");
    // A renamed name keeps its dots: the file is written as the list shows it.
    EXPECT_EQ(OutputBaseName("/x/y/name.with.dots"), "name.with.dots");
    EXPECT_EQ(OutputBaseName("C:\\out\\a.b"), "a.b");
    EXPECT_EQ(OutputBaseName("meeting.2024.final"), "meeting.2024.final");

    QSet<QString> existing;
    // The set is captured by reference, so each later call sees the names added in between.
    auto exists = [&existing](const QString& p) { return existing.contains(p); };
    EXPECT_EQ(UniqueOutputName("/o/", "a", ".mp4", exists), "/o/a.mp4");
    existing << "/o/a.mp4";
    EXPECT_EQ(UniqueOutputName("/o/", "a", ".mp4", exists), "/o/a_(new_1).mp4");
    existing << "/o/a_(new_1).mp4";
    EXPECT_EQ(UniqueOutputName("/o/", "a", ".mp4", exists), "/o/a_(new_2).mp4");
    existing << "/o/b_(new_1)_pal_dvd.mpg"
             << "/o/b_pal_dvd.mpg";
    // The whole "_pal_dvd.mpg" counts as the suffix, so the counter goes before it. "_(new_1)" is
    // taken, which gives 2.
    EXPECT_EQ(UniqueOutputName("/o/", "b", "_pal_dvd.mpg", exists), "/o/b_(new_2)_pal_dvd.mpg");
}

TEST(OutputFileName, LongNamesFitAFolderEntry) {
    // U+3042 takes 3 bytes in UTF-8, so 200 of them make 600 bytes, longer than one folder entry.
    const QString base = QString(200, QChar(0x3042)); // 600 bytes of hiragana
    const QString name =
        UniqueOutputName("/o/", base, ".mp4", [](const QString&) { return false; });
    // mid(3) drops "/o/", so only the entry's own length is measured.
    const QString entry = name.mid(3);
    // The entry must fit with 11 bytes to spare below kMaxFileNameBytes. The ".mp4" suffix is
    // kept, and the base is cut from its end, so its first characters survive.
    EXPECT_LE(entry.toUtf8().size(), kMaxFileNameBytes - 11);
    EXPECT_TRUE(entry.endsWith(".mp4"));
    EXPECT_TRUE(entry.startsWith(QString(10, QChar(0x3042))));
}

// Twelve fixed entries. The first joins 4 patterns of its own, the 29 video patterns and the 27
// audio patterns, 60 in all. kFilterVideos and kFilterAudios index the video and audio entries.
TEST(OpenDialogFilters, TwelveEntriesInOrder) {
    const auto filters = OpenDialogFilters();
    ASSERT_EQ(filters.size(), 12);
    EXPECT_TRUE(filters[0].Text.startsWith("すべてのサポートフォーマット(*.wtv;*.ogv;"));
    EXPECT_TRUE(filters[0].Text.endsWith("*.amr;*.mp2;*.ape;)"));
    EXPECT_EQ(filters[0].Patterns.size(), 4 + 29 + 27);
    EXPECT_EQ(filters[kFilterVideos].Patterns.size(), 29);
    EXPECT_EQ(filters[kFilterVideos].Patterns.first(), "*.webm");
    EXPECT_TRUE(filters[kFilterVideos].Patterns.contains("*.h.264"));
    EXPECT_EQ(filters[kFilterAudios].Patterns.size(), 27);
    EXPECT_EQ(filters[kFilterAudios].Patterns.last(), "*.ape");
    EXPECT_EQ(filters[5].Text, "Apple Ringtome (*.m4r)");
    EXPECT_EQ(filters[10].Patterns,
              QStringList({"*.mts", "*.ts", "*.m2ts", "*.m2t", "*.tp", "*.trp"}));
    EXPECT_EQ(filters[11].Text, "すべてのファイル (*.*)");
    // The dialog gets each name once, followed by the patterns it hides.
    EXPECT_EQ(QtFilterLine(filters[6]), "Quick Time files (*.mov)");
    EXPECT_EQ(FilterName(filters[0]), "すべてのサポートフォーマット");
    EXPECT_EQ(FilterName(filters[11]), "すべてのファイル");
    // Every line has exactly one "(", even where Text carries its own list. QtFilterLine builds
    // the line from the name alone plus the patterns joined by spaces.
    for (const OpenDialogFilter& f : filters) {
        const QString line = QtFilterLine(f);
        EXPECT_EQ(line.count(u'('), 1) << line.toStdString();
        EXPECT_TRUE(line.endsWith(" (" + f.Patterns.join(u' ') + ")")) << line.toStdString();
    }
}

TEST(Thumbnail, ShrinksToFitAndCentresOnBlack) {
    const struct {
        int w, h, fw, fh;
    } cases[] = {{1920, 1080, 130, 73}, {320, 240, 130, 98}, {100, 50, 100, 50},
                 {1080, 1920, 56, 99},  {0, 0, 0, 0},        {4000, 10, 130, 1}};
    for (const auto& c : cases) {
        const QSize size = ThumbnailFitSize(c.w, c.h);
        EXPECT_EQ(size, QSize(c.fw, c.fh)) << c.w << "x" << c.h;
    }
    // The 100x50 picture sits on a black 130x99 canvas, offset (130 - 100) / 2 = 15 from the left,
    // so column 14 is black and column 15 is white.
    QImage white(100, 50, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage thumb = FitThumbnail(white);
    ASSERT_EQ(thumb.size(), QSize(130, 99));
    EXPECT_EQ(thumb.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(thumb.pixel(65, 49), qRgb(255, 255, 255));
    EXPECT_EQ(thumb.pixel(14, 49), qRgb(0, 0, 0));
    EXPECT_EQ(thumb.pixel(15, 49), qRgb(255, 255, 255));

    const QImage music = MusicPicture();
    EXPECT_EQ(music.size(), QSize(130, 99));
    EXPECT_NE(music.pixel(48, 72), music.pixel(5, 5)); // the note stands out
}

} // namespace

// Names a rename must refuse: empty or blank, and anything path-like.
TEST(OutputNames, EmptyAndPathLikeNamesAreRefused) {
    // kOutputNameEmpty covers empty or blank names. kOutputNamePathLike covers any "/" or "\\" and
    // the names "." and "..". An empty QString means the name is accepted, which includes inner
    // dots, spaces, non-ASCII text and a leading dot.
    const struct {
        const char* name;
        QString problem;
    } cases[] = {{"", kOutputNameEmpty},          {"   ", kOutputNameEmpty},
                 {"a/b", kOutputNamePathLike},    {"/abs", kOutputNamePathLike},
                 {"a\\b", kOutputNamePathLike},   {".", kOutputNamePathLike},
                 {"..", kOutputNamePathLike},     {"meeting.2024.final", QString()},
                 {"会議 2024", QString()},        {".hidden_ok", QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(OutputNameProblem(QString::fromUtf8(c.name)), c.problem) << c.name;
}
