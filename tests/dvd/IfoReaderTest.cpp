// The IFO reader over hand-made IFO bytes (tables of cases) and over the authored fixture
// discs, where libdvdread's own IFO parsing is the reference.
#include "dvd/IfoReader.h"
#include "dvd/DvdFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

namespace {

using quavix::dvd::GetLanguage;
using quavix::dvd::IfoInfo;
using quavix::dvd::ReadIFOfileinfo;

// One hand-made audio attribute entry: coding goes into the top three bits of the entry's first
// byte, and rate and channels share the second byte. The cases expect "48KHz" for rate 0 and no
// rate text for rate 1.
struct Audio {
    // The cases use 0 for AC3, 2 for Mpeg-1, 3 for Mpeg-2ext, 4 for LPCM and 6 for DTS.
    int coding = 0; // three coding-mode bits
    int rate = 0;   // bits 5-4 of the second byte (0 = 48 kHz)
    // Stored as channels - 1 in the low bits of the second byte. A value of 1 gives a label
    // without the ",Nch" part.
    int channels = 1;
    const char* lang = "en";
};

// One program chain: its playback time, its cell count and the first sector of its first cell,
// which the reader reports as startLBA.
struct Chain {
    uint8_t h = 0, m = 0, s = 0; // BCD
    int cells = 1;
    uint32_t firstSector = 0;
};

// A title set IFO as the reader walks it: the table of program chains at sector 1, chains
// laid out one after another.
QByteArray MakeIfo(int normBits, int resolution, const std::vector<Audio>& audio,
                   const std::vector<const char*>& subs, const std::vector<Chain>& chains) {
    // Two 2048-byte sectors' worth and more. Every byte not written stays zero, so fields the
    // reader looks at but the case does not set read as zero.
    QByteArray b(8192, '\0');
    // Writes value big-endian into bytes [at, at + bytes): the lowest byte goes last. For example,
    // put(0x202, 3, 2) stores 0x00 0x03.
    auto put = [&](int at, uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i, value >>= 8)
            b[at + i] = static_cast<char>(value & 0xFF);
    };
    // Sector number 1 at 0xCC, so the table of program chains starts at byte 2048, the t used
    // below.
    put(0xCC, 1, 4);
    // The cases expect norm 0 to give 480 rows and norm 1 to give 576; norm 2 leaves width and
    // height at -1.
    put(0x200, uint32_t(normBits) << 4, 1);
    // The cases expect resolutions 0 to 3 to give widths 720, 704, 352 and 352, with 3 also
    // halving the height (576 to 288). Resolution 5 gives -1.
    put(0x201, uint32_t(resolution) << 3, 1);
    put(0x202, static_cast<uint32_t>(audio.size()), 2);
    // Audio entries are 8 bytes each, starting at 0x204, with the two language letters at bytes 2
    // and 3.
    for (size_t k = 0; k < audio.size(); ++k) {
        const int at = 0x204 + int(k) * 8;
        put(at, uint32_t(audio[k].coding) << 5, 1);
        put(at + 1, (uint32_t(audio[k].rate) << 4) | uint32_t(audio[k].channels - 1), 1);
        put(at + 2, uint8_t(audio[k].lang[0]), 1);
        // For an empty language, lang[0] is the terminator, so the second letter is written as 0
        // rather than read past the string's end.
        put(at + 3, audio[k].lang[0] ? uint8_t(audio[k].lang[1]) : 0, 1);
    }
    put(0x254, static_cast<uint32_t>(subs.size()), 2);
    // Subpicture entries are 6 bytes each, starting at 0x256, with the language letters at bytes 2
    // and 3 as for audio.
    for (size_t k = 0; k < subs.size(); ++k) {
        const int at = 0x256 + int(k) * 6;
        put(at + 2, uint8_t(subs[k][0]), 1);
        put(at + 3, subs[k][0] ? uint8_t(subs[k][1]) : 0, 1);
    }
    const int t = 2048;
    put(t + 15, 16, 1); // first chain 16 bytes into the table
    int p = t + 16;
    const int k = 0xEC; // cell playback table right after the chain header
    for (const Chain& c : chains) {
        // Cell count at byte 3 of the chain; hours, minutes and seconds at bytes 4 to 6.
        put(p + 3, uint32_t(c.cells), 1);
        put(p + 4, c.h, 1);
        put(p + 5, c.m, 1);
        put(p + 6, c.s, 1);
        // The chain's own offset to its cell table, relative to the chain start.
        put(p + 0xE8, k, 2);
        put(p + k + 8, c.firstSector, 4);
        // The next chain follows the header and the chain's 28-byte cell entries. For example, 2
        // cells advance p by 0xEC + 56 = 292 bytes.
        p += k + c.cells * 28;
    }
    return b; // the zero word after the last chain ends the walk
}

// What one hand-made IFO should read back as. The audio and subpicture lists hold the reader's
// finished labels.
struct IfoCase {
    const char* name;
    QByteArray bytes;
    int width, height;
    QStringList audio, subs;
    QString length;
    int64_t startLBA;
};

TEST(IfoReader, TableOfCases) {
    // The expected labels show the rules the reader keeps: entries with an empty language are
    // dropped, but the 1-based numbers of the rest stay where they were ("Spanish ... 3").
    // Upper-case codes are matched, and an unknown code shows as it stands ("sv"). Chain times add
    // up ("chains of 5 s": 3 + 2). A total of exactly 4 s, or of 10 h (BCD 0x10 hours), gives an
    // empty length.
    const std::vector<IfoCase> cases{
        {"three audio two subpictures",
         MakeIfo(1, 0, {{0, 0, 6, "en"}, {2, 0, 2, "ja"}, {4, 0, 2, "fr"}}, {"ja", "de"},
                 {{0, 1, 0x30, 1, 7}}),
         720,
         576,
         {"English,AC3,48KHz,6ch 1", "Japanese,Mpeg-1,48KHz,2ch 2", "French,LPCM,48KHz,2ch 3"},
         {"Japanese 1", "German 2"},
         "00:01:30",
         7},
        {"empty language keeps the numbering",
         MakeIfo(0, 0, {{0, 0, 2, "en"}, {0, 0, 2, ""}, {0, 0, 2, "es"}}, {"", "it"},
                 {{0, 0, 0x10, 1, 0}}),
         720,
         480,
         {"English,AC3,48KHz,2ch 1", "Spanish,AC3,48KHz,2ch 3"},
         {"Italian 2"},
         "00:00:10",
         0},
        {"upper-case and unknown codes",
         MakeIfo(1, 1, {{0, 0, 2, "EN"}, {0, 0, 2, "sv"}}, {"ZH"}, {{0, 0, 0x20, 1, 0}}),
         704,
         576,
         {"English,AC3,48KHz,2ch 1", "sv,AC3,48KHz,2ch 2"},
         {"Chinese 1"},
         "00:00:20",
         0},
        {"mono AC-3 and 6-channel DTS",
         MakeIfo(0, 2, {{0, 0, 1, "de"}, {6, 0, 6, "ko"}, {3, 1, 2, "ru"}}, {},
                 {{0, 0, 0x10, 1, 0}}),
         352,
         480,
         {"German,AC3,48KHz 1", "Korean,DTS,48KHz,6ch 2", "Russian,Mpeg-2ext,2ch 3"},
         {},
         "00:00:10",
         0},
        {"chains of exactly 4 s",
         MakeIfo(1, 3, {}, {}, {{0, 0, 2, 1, 0}, {0, 0, 2, 2, 0}}),
         352,
         288,
         {},
         {},
         "",
         0},
        {"chains of 5 s",
         MakeIfo(1, 3, {}, {}, {{0, 0, 3, 2, 5}, {0, 0, 2, 1, 9}}),
         352,
         288,
         {},
         {},
         "00:00:05",
         5},
        {"longer than 10 h", MakeIfo(1, 0, {}, {}, {{0x10, 0, 1, 1, 0}}), 720, 576, {}, {}, "", 0},
        {"unknown norm",
         MakeIfo(2, 0, {}, {}, {{0, 0, 0x10, 1, 0}}),
         -1,
         -1,
         {},
         {},
         "00:00:10",
         0},
        {"unknown resolution",
         MakeIfo(1, 5, {}, {}, {{0, 0, 0x10, 1, 0}}),
         -1,
         -1,
         {},
         {},
         "00:00:10",
         0},
    };
    for (const IfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        IfoInfo info;
        // Every buffer here reaches the zero word after its chains, so each read returns true.
        EXPECT_TRUE(ReadIFOfileinfo(c.bytes, info));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.audio_list, c.audio);
        EXPECT_EQ(info.sub_list, c.subs);
        EXPECT_EQ(info.Length, c.length);
        EXPECT_EQ(info.startLBA, c.startLBA);
    }
}

// Every prefix of a valid file: no crash, false until the walk can finish, and what was read
// before the cut is kept.
TEST(IfoReader, TruncatedAtEveryOffset) {
    // Two chains of BCD 0x10 seconds each: 10 s + 10 s is the 00:00:20 checked at the end.
    const QByteArray whole = MakeIfo(1, 0, {{0, 0, 6, "en"}, {2, 0, 2, "ja"}}, {"ja"},
                                     {{0, 0, 0x10, 2, 3}, {0, 0, 0x10, 1, 0}});
    IfoInfo full;
    ASSERT_TRUE(ReadIFOfileinfo(whole, full));
    // The walk ends at the zero word after the last chain.
    const int end = 2048 + 16 + (0xEC + 2 * 28) + (0xEC + 28) + 4;
    // The end value is 2048 + 16 + 292 + 264 + 4 = 2624. The trailing 4 bytes are the zero word
    // that ends the chain walk, so every shorter prefix must fail.
    for (int n = 0; n < end; ++n) {
        IfoInfo info;
        EXPECT_FALSE(ReadIFOfileinfo(whole.left(n), info)) << n;
        // Past 0x204 + 16, both 8-byte audio entries are inside the prefix, so the list must
        // already match the whole file's.
        if (n > 0x204 + 16)
            EXPECT_EQ(info.audio_list, full.audio_list) << n;
    }
    IfoInfo info;
    EXPECT_TRUE(ReadIFOfileinfo(whole.left(end), info));
    EXPECT_EQ(info.Length, QStringLiteral("00:00:20"));
}

// Each variant starts from a valid file and changes one number so that it points far outside the
// 8192-byte buffer. The same info object is reused between reads.
TEST(IfoReader, AbsurdNumbersEndCleanly) {
    QByteArray bytes = MakeIfo(1, 0, {{0, 0, 2, "en"}}, {}, {{0, 0, 0x10, 1, 0}});
    IfoInfo info;
    QByteArray farTable = bytes;
    // Table sector 0xFFFFFFFF: the chain walk cannot start, yet the audio list read from the
    // header survives the failure.
    farTable[0xCC] = char(0xFF), farTable[0xCD] = char(0xFF), farTable[0xCE] = char(0xFF),
    farTable[0xCF] = char(0xFF);
    EXPECT_FALSE(ReadIFOfileinfo(farTable, info));
    EXPECT_EQ(info.audio_list, QStringList{"English,AC3,48KHz,2ch 1"});
    QByteArray manyAudio = bytes;
    manyAudio[0x203] = char(0xFF); // entries run into the subpicture table and beyond
    // A count of 255 entries reads 2040 bytes from 0x204, all still inside the buffer, so the read
    // succeeds.
    EXPECT_TRUE(ReadIFOfileinfo(manyAudio, info));
    QByteArray farCells = bytes;
    // Cell-table offset 0xFFFF in the first chain lands past the end of the buffer.
    farCells[2048 + 16 + 0xE8] = char(0xFF), farCells[2048 + 16 + 0xE9] = char(0xFF);
    EXPECT_FALSE(ReadIFOfileinfo(farCells, info));
    EXPECT_FALSE(ReadIFOfileinfo(QByteArray(), info));
    // Earlier reads of this buffer's header gave 720, so -1 here shows that an empty input
    // overwrites the width left by previous calls.
    EXPECT_EQ(info.width, -1);
}

// GetLanguage takes the text of an ffmpeg stream dump and returns the stream numbers read after
// '#'.
TEST(IfoReader, GetLanguageOrdersPrivateStreams) {
    const QString dump = QStringLiteral(
        "Input #0, mpeg, from 'TempData.Dat':\n"
        "  Stream #0:0[0x1bf]: Data: dvd_nav_packet\n"
        "  Stream #0:1[0x1e0]: Video: mpeg2video (Main), yuv420p(tv, top first), 720x576\n"
        "  Stream #0:2[0x81]: Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s\n"
        "  Stream #0:3[0x80](eng): Audio: ac3, 48000 Hz, 5.1(side), fltp, 384 kb/s\n"
        "  Stream #0:4[0x1c0]: Audio: mp2, 48000 Hz, stereo, s16p, 192 kb/s\n"
        "  Stream #0:5[0x20]: Subtitle: dvd_subtitle\n"
        "  Stream #0:6[0xa0]: Audio: pcm_dvd, 48000 Hz, stereo, s16, 1536 kb/s\n"
        "  Stream #0:7[0x8a]: Audio: dts\n"
        "  Stream #0:12[0x82]: Audio: ac3\n");
    // "#0:1" reads stream "0"; the private ids 0x80, 0x81, 0x82 in id order.
    EXPECT_EQ(GetLanguage(dump), (QStringList{"0", "0", "0"}));
    // Without the ":n" part, the whole digit run is the number. Id 0x80 comes before 0x81 whatever
    // the order of the lines.
    const QString plain = QStringLiteral("Stream #3[0x81]: Audio\nStream #12[0x80]: Audio\n");
    EXPECT_EQ(GetLanguage(plain), (QStringList{"12", "3"}));
    // A dump cut right after '#' gives an empty list.
    EXPECT_TRUE(GetLanguage(QStringLiteral("Stream #")).isEmpty());
    // A sign is no digit: never a negative stream number.
    EXPECT_EQ(GetLanguage(QStringLiteral("Stream #-2[0x80]: Audio\nStream #+3[0x81]: Audio\n")),
              (QStringList{"1", "1"}));
}

// Discards libdvdread's log messages so the reference reads run silently.
void QuietLog(void*, dvd_logger_level_t, const char*, va_list) {}
const dvd_logger_cb kQuiet{QuietLog};

// What libdvdread reads from the same IFO file.
IfoInfo Reference(const std::string& root, int titleSet, int& subCount, int& audioCount) {
    // If libdvdread cannot open the folder, a default IfoInfo comes back and the counts stay as
    // the caller set them.
    IfoInfo ref;
    dvd_reader_t* dvd = DVDOpen2(nullptr, &kQuiet, root.c_str());
    if (!dvd)
        return ref;
    ifo_handle_t* ifo = ifoOpen(dvd, titleSet);
    if (ifo) {
        const video_attr_t& v = ifo->vtsi_mat->vts_video_attr;
        // Indexed by picture_size, which is the same 0 to 3 range as MakeIfo's resolution.
        static const int widths[4] = {720, 704, 352, 352};
        const int full = v.video_format == 0 ? 480 : 576;
        ref.width = widths[v.picture_size];
        ref.height = v.picture_size == 3 ? full / 2 : full;
        audioCount = ifo->vtsi_mat->nr_of_vts_audio_streams;
        for (int k = 0; k < audioCount; ++k) {
            const audio_attr_t& a = ifo->vtsi_mat->vts_audio_attr[k];
            // Each audio entry is packed as "xy:format:channels" so the test can split it at ':'
            // and compare each piece against the reader's finished label.
            ref.audio_list << QStringLiteral("%1%2:%3:%4")
                                  .arg(QChar(a.lang_code >> 8))
                                  .arg(QChar(a.lang_code & 0xFF))
                                  .arg(a.audio_format)
                                  .arg(a.channels + 1);
        }
        subCount = ifo->vtsi_mat->nr_of_vts_subp_streams;
        for (int k = 0; k < subCount; ++k) {
            const subp_attr_t& s = ifo->vtsi_mat->vts_subp_attr[k];
            ref.sub_list << QStringLiteral("%1%2")
                                .arg(QChar(s.lang_code >> 8))
                                .arg(QChar(s.lang_code & 0xFF));
        }
        // Only the first program chain is used: its first cell gives the start sector and its
        // playback time the length.
        pgc_t* pgc = ifo->vts_pgcit->pgci_srp[0].pgc;
        ref.startLBA = pgc->cell_playback[0].first_sector;
        const dvd_time_t& t = pgc->playback_time;
        // The time fields are BCD, so formatting them in base 16 prints their digits as decimal.
        // For example, 0x30 minutes prints as "30".
        ref.Length = QStringLiteral("%1:%2:%3")
                         .arg(t.hour, 2, 16, QLatin1Char('0'))
                         .arg(t.minute, 2, 16, QLatin1Char('0'))
                         .arg(t.second, 2, 16, QLatin1Char('0'));
        // The IFO handle is closed before the reader that opened it.
        ifoClose(ifo);
    }
    DVDClose(dvd);
    return ref;
}

// Each fixture title set is read twice, by libdvdread and by ReadIFOfileinfo, and the results are
// compared field by field.
TEST(IfoReader, AgreesWithLibdvdreadOnEveryFixture) {
    const std::vector<std::pair<std::string, int>> discs{
        {"pal", 1}, {"pal", 2}, {"pal", 3}, {"ntsc", 1}, {"six", 4}};
    static const char* codings[8] = {"AC3",  "Unknow", "Mpeg-1", "Mpeg-2ext",
                                     "LPCM", "Unknow", "DTS",    "Unknow"};
    // libdvdread's audio_format: 0 AC-3, 2 MPEG-1, 3 MPEG-2 ext, 4 LPCM, 6 DTS (same bits).
    for (const auto& [kind, set] : discs) {
        SCOPED_TRACE(kind + " VTS " + std::to_string(set));
        const std::string root = dvdfixtures::Folder(kind);
        ASSERT_FALSE(root.empty());
        int subCount = 0, audioCount = 0;
        const IfoInfo ref = Reference(root, set, subCount, audioCount);
        // The set number is zero-padded to two digits, so set 4 opens VTS_04_0.IFO.
        QFile file(QString::fromStdString(root) +
                   QStringLiteral("/VIDEO_TS/VTS_%1_0.IFO").arg(set, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        IfoInfo info;
        EXPECT_TRUE(ReadIFOfileinfo(file.readAll(), info));
        EXPECT_EQ(info.width, ref.width);
        EXPECT_EQ(info.height, ref.height);
        EXPECT_EQ(info.startLBA, ref.startLBA);
        // The sizes are asserted equal first so the loop below can index both lists by k.
        ASSERT_EQ(info.audio_list.size(), ref.audio_list.size());
        ASSERT_GT(audioCount, 0);
        for (int k = 0; k < audioCount; ++k) {
            const QStringList parts = ref.audio_list[k].split(':');
            const QString entry = info.audio_list[k];
            // The reference language code goes through the same name lookup the reader uses,
            // followed by the comma that starts the reader's label.
            EXPECT_TRUE(entry.startsWith(quavix::dvd::DvdLanguageName(parts[0]) + ","))
                << entry.toStdString();
            EXPECT_TRUE(entry.contains(QString::fromLatin1(codings[parts[1].toInt()])))
                << entry.toStdString();
            const int channels = parts[2].toInt();
            // The reader adds ",Nch" only for more than one channel, so a mono track must not
            // contain it.
            EXPECT_EQ(entry.contains(QStringLiteral(",%1ch").arg(channels)), channels > 1)
                << entry.toStdString();
            // Each label ends with its 1-based position.
            EXPECT_TRUE(entry.endsWith(QStringLiteral(" %1").arg(k + 1)));
        }
        ASSERT_EQ(info.sub_list.size(), subCount);
        for (int k = 0; k < subCount; ++k)
            EXPECT_EQ(info.sub_list[k], quavix::dvd::DvdLanguageName(ref.sub_list[k]) +
                                            QStringLiteral(" %1").arg(k + 1));
        // One chain per title here: its length is the title's (all fixtures are over 4 s).
        EXPECT_EQ(info.Length, ref.Length);
    }
}

} // namespace

namespace {

// An authored IFO cut anywhere: never a crash, false while the walk cannot finish, true once
// it can, and the entries read before the cut are those of the whole file.
TEST(IfoReader, AuthoredFileCutAnywhere) {
    QFile file(QString::fromStdString(dvdfixtures::Folder("pal")) + "/VIDEO_TS/VTS_02_0.IFO");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    IfoInfo full;
    ASSERT_TRUE(ReadIFOfileinfo(whole, full));
    // The first prefix length that reads successfully, or -1 while none has.
    int firstComplete = -1;
    for (int n = 0; n <= whole.size(); ++n) {
        IfoInfo info;
        const bool ok = ReadIFOfileinfo(whole.left(n), info);
        if (ok && firstComplete < 0)
            firstComplete = n;
        // Once one prefix succeeds, every longer prefix must also succeed.
        EXPECT_EQ(ok, firstComplete >= 0) << n;
        // Past the end of the first subpicture entry, the audio table lies wholly inside the
        // prefix.
        if (n > 0x256 + 6)
            EXPECT_EQ(info.audio_list, full.audio_list) << n;
    }
    // No prefix within the first 2048 bytes succeeds; the chain table is read from beyond that
    // point.
    EXPECT_GT(firstComplete, 2048);
}

} // namespace
