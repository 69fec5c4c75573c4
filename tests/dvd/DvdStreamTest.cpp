// The block reader and the two memory streams over authored DVD folders and images: parts in
// order, the end of a title, start sectors, the one-time byte patch, broken discs.
#include "dvd/DvdStream.h"
#include "dvd/DvdBlockReader.h"
#include "dvd/DvdFixtures.h"
#include "dvd/DvdProbe.h"
#include "engine/AdapterRegistry.h"

#include "common/Fixtures.h"

#include <QByteArray>
#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace quavix::dvd;
namespace fs = std::filesystem;

// Returns an empty array when the file cannot be opened, so a comparison against it fails instead
// of crashing.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Reads a whole stream through an adapter the way the engine does, in 32 KiB requests.
QByteArray ReadAll(quavix::engine::TMemoryAccessAdapter& adapter, const QString& cache,
                   int* readsAfterEnd = nullptr) {
    // The adapter may change seekable; its value is not checked here.
    bool seekable = true;
    if (!adapter.OnOpen(cache.toStdString(), false, seekable))
        return {};
    QByteArray all;
    std::vector<uint8_t> buffer(32768);
    for (;;) {
        // A negative count marks the end of the stream. A count of 0 still continues the loop.
        const int n = adapter.OnRead(buffer.data(), int(buffer.size()));
        if (n < 0)
            break;
        all.append(reinterpret_cast<const char*>(buffer.data()), n);
    }
    // One more read after the end shows whether the adapter keeps reporting the end.
    if (readsAfterEnd)
        *readsAfterEnd = adapter.OnRead(buffer.data(), int(buffer.size()));
    adapter.OnClose();
    return all;
}

// A title with only the first VOB, the part count and the start sector set, which is all these
// tests need.
quavix::core::TDVDItem Title(const QString& firstVob, int parts, int64_t lba = 0) {
    quavix::core::TDVDItem t;
    t.S_file = firstVob;
    t.dvdfilecount = parts;
    t.dvdstartLBA = lba;
    return t;
}

// registry is declared before stream, so it already exists when the stream is built with a
// reference to it. work ends in a slash, so "TempData1.Dat" can be appended directly.
struct Streams {
    quavix::engine::AdapterRegistry registry;
    QString work = Q(fixtures::ScratchDir("dvd_stream")) + "/";
    DvdStream stream{registry, work};
};

TEST(DvdStream, ThreePartsInOrderThenTheEnd) {
    const std::string split = dvdfixtures::SplitFolder();
    ASSERT_FALSE(split.empty());
    const QString folder = Q(split) + "/VIDEO_TS/";
    const QByteArray whole = FileBytes(Q(dvdfixtures::Folder("pal")) + "/VIDEO_TS/VTS_02_1.VOB");
    // At more than 4 MiB, each of the three split parts holds over a mebibyte.
    ASSERT_GT(whole.size(), 4 * 1024 * 1024);
    Streams s;
    auto title = Title(folder + "VTS_02_1.VOB", 3);
    QString error;
    const QString url = s.stream.OpenTitle(title, &error);
    EXPECT_EQ(
        url,
        QStringLiteral("memory:%1:%2TempData1.Dat").arg(s.stream.ConversionNumber()).arg(s.work));
    int afterEnd = 0;
    QByteArray read = ReadAll(s.stream.MAAIn(), s.work + "TempData1.Dat", &afterEnd);
    // The first read may carry the one-time patch; everything else is the title as it is.
    QByteArray expected = whole;
    // Patching the first 32768 bytes of the expected copy mirrors ReadAll's first 32 KiB request,
    // the only read that may be patched.
    PatchFirstRead(reinterpret_cast<uint8_t*>(expected.data()), 32768);
    ASSERT_EQ(read.size(), whole.size());
    EXPECT_TRUE(read == expected);
    // Reads past the end keep returning -1.
    EXPECT_EQ(afterEnd, -1);
}

TEST(DvdStream, PartSwitchRestartsTheCacheWithTheNextPartsFirstBytes) {
    const QString folder = Q(dvdfixtures::SplitFolder()) + "/VIDEO_TS/";
    const QByteArray part2 = FileBytes(folder + "VTS_02_2.VOB");
    const int64_t part1Size = QFile(folder + "VTS_02_1.VOB").size();
    Streams s;
    auto title = Title(folder + "VTS_02_1.VOB", 3);
    QString error;
    s.stream.OpenTitle(title, &error);
    bool seekable = true;
    auto& in = s.stream.MAAIn();
    ASSERT_TRUE(in.OnOpen((s.work + "TempData1.Dat").toStdString(), false, seekable));
    // The input stream reports itself as not seekable.
    EXPECT_FALSE(seekable);
    std::vector<uint8_t> buffer(static_cast<size_t>(part1Size));
    // One request of exactly part 1's size returns part 1 whole and leaves the part number at 1.
    // After that first read the patch is no longer pending.
    EXPECT_EQ(in.OnRead(buffer.data(), int(part1Size)), part1Size);
    EXPECT_EQ(s.stream.DVDPartNumber(), 1);
    EXPECT_FALSE(s.stream.DVDPatchPending());
    // Part 1 is used up: this read opens part 2 and delivers its first bytes.
    EXPECT_EQ(in.OnRead(buffer.data(), 4096), 4096);
    EXPECT_EQ(s.stream.DVDPartNumber(), 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), 4096), part2.left(4096));
    // The cache is written again from its start.
    EXPECT_TRUE(FileBytes(s.work + "TempData1.Dat").left(4096) == part2.left(4096));
    in.OnClose();
}

TEST(DvdStream, StartSectorAndPreview) {
    const QString folder = Q(dvdfixtures::Folder("pal")) + "/VIDEO_TS/";
    const QByteArray whole = FileBytes(folder + "VTS_03_1.VOB");
    Streams s;
    // A start sector beyond the file (a damaged IFO) reads from the start.
    for (const auto& [lba, from] :
         std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {5, 5}, {99999999, 0}}) {
        SCOPED_TRACE(lba);
        auto title = Title(folder + "VTS_03_1.VOB", 1, lba);
        const QString url = s.stream.PreviewUrl(title);
        EXPECT_EQ(url, QStringLiteral("memory:%1:PrivateData - ").arg(s.stream.PreviewNumber()));
        // The preview stream is opened with an empty cache name.
        const QByteArray read = ReadAll(s.stream.MAA(), {});
        EXPECT_TRUE(read == whole.mid(from * 2048));
    }
    // The preview stream seeks back within what it has read.
    auto title = Title(folder + "VTS_03_1.VOB", 1);
    s.stream.PreviewUrl(title);
    auto& maa = s.stream.MAA();
    bool seekable = true;
    ASSERT_TRUE(maa.OnOpen("PrivateData - ", false, seekable));
    std::vector<uint8_t> buffer(10000);
    EXPECT_EQ(maa.OnRead(buffer.data(), 10000), 10000);
    // Seeking to byte 100 after 10000 bytes were read returns the new position, and the next 50
    // bytes match the file at that offset.
    EXPECT_EQ(maa.OnSeek(100, SEEK_SET), 100);
    EXPECT_EQ(maa.OnRead(buffer.data(), 50), 50);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), 50), whole.mid(100, 50));
    maa.OnClose();
}

TEST(DvdStream, ImageReadsLikeTheFolder) {
    const std::string image = dvdfixtures::Image("pal");
    ASSERT_FALSE(image.empty());
    const QByteArray whole = FileBytes(Q(dvdfixtures::Folder("pal")) + "/VIDEO_TS/VTS_01_1.VOB");
    DvdBlockReader reader;
    ASSERT_TRUE(reader.OpenFileRO(Q(image) + "/VIDEO_TS/VTS_01_1.VOB"))
        << reader.LastError().toStdString();
    EXPECT_EQ(reader.Size(), whole.size());
    QByteArray read(whole.size() + 10, '\0');
    // Seek takes a byte position here: 3 skips three bytes, and the read returns the size minus 3
    // even though 10 more bytes were asked for.
    reader.Seek(3);
    EXPECT_EQ(reader.Read(reinterpret_cast<uint8_t*>(read.data()), read.size()), whole.size() - 3);
    EXPECT_TRUE(read.left(whole.size() - 3) == whole.mid(3));
    // At the end the block reader returns 0, whereas the adapters return -1.
    EXPECT_EQ(reader.Read(reinterpret_cast<uint8_t*>(read.data()), 10), 0);
}

TEST(DvdStream, PatchAtMostOnce) {
    struct PatchCase {
        const char* name;
        QByteArray bytes;
        int64_t patched;
    };
    // The seven marker bytes 0xA0 to 0xA6 sit at offset 0 and again at offset 60. The patch lands
    // 37 bytes after the last byte of the second occurrence: 66 + 37 = 103.
    QByteArray twice(200, '\x11');
    for (int i = 0; i < 7; ++i)
        twice[i] = twice[60 + i] = char(0xA0 + i);
    // This array is 103 bytes long, so index 103 is past the end and nothing is patched.
    QByteArray tooShort = twice.left(60 + 6 + 37);
    std::vector<PatchCase> cases{
        {"second occurrence", twice, 66 + 37},
        {"no second occurrence", QByteArray(200, '\x11').replace(0, 7, "abcdefg"), -1},
        {"occurrence too near the end", tooShort, -1},
        {"fewer than 7 bytes", QByteArray("abc"), -1}};
    for (PatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = c.bytes;
        EXPECT_EQ(PatchFirstRead(reinterpret_cast<uint8_t*>(c.bytes.data()), c.bytes.size()),
                  c.patched);
        // Only the reported byte changes, to 0x34; every other byte stays as it was.
        for (qsizetype i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(c.bytes[i], i == c.patched ? char(0x34) : before[i]) << i;
    }
}

TEST(DvdStream, NextPartNames) {
    // Only the part digit of the file name changes, and directories that look like part names are
    // left alone. The video manager's VOB, or a part beyond 9, gives an empty string.
    EXPECT_EQ(NextPartName("/media/cdrom/VIDEO_TS/VTS_02_1.VOB", 2),
              QStringLiteral("/media/cdrom/VIDEO_TS/VTS_02_2.VOB"));
    EXPECT_EQ(NextPartName("/a b/d.iso/VIDEO_TS/VTS_11_3.VOB", 4),
              QStringLiteral("/a b/d.iso/VIDEO_TS/VTS_11_4.VOB"));
    EXPECT_EQ(NextPartName("/x/VTS_01_1/VIDEO_TS/VTS_01_1.VOB", 9),
              QStringLiteral("/x/VTS_01_1/VIDEO_TS/VTS_01_9.VOB"));
    EXPECT_TRUE(NextPartName("/x/VIDEO_TS/VIDEO_TS.VOB", 2).isEmpty());
    EXPECT_TRUE(NextPartName("/x/VIDEO_TS/VTS_01_1.VOB", 10).isEmpty());
}

TEST(DvdStream, BrokenDiscsEndWithAReason) {
    const std::string split = dvdfixtures::SplitFolder();
    // A missing part in the middle of a title.
    const std::string gap = dvdfixtures::CopyOf(split, "dvd_gap");
    fs::remove(fs::path(gap) / "VIDEO_TS" / "VTS_02_2.VOB");
    Streams s;
    auto title = Title(Q(gap) + "/VIDEO_TS/VTS_02_1.VOB", 3);
    QString error;
    s.stream.OpenTitle(title, &error);
    bool seekable = true;
    auto& in = s.stream.MAAIn();
    ASSERT_TRUE(in.OnOpen((s.work + "TempData1.Dat").toStdString(), false, seekable));
    std::vector<uint8_t> buffer(65536);
    try {
        // The loop is bounded so that a gap going unnoticed ends the test instead of reading
        // forever. A runtime_error naming part 2 is the expected way out.
        for (int i = 0; i < 10000 && in.OnRead(buffer.data(), 65536) >= 0; ++i) {
        }
        ADD_FAILURE() << "the gap went unnoticed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("part 2"), std::string::npos) << e.what();
    }
    in.OnClose();
    // A title whose first VOB is gone: the open is refused with the reason.
    fs::remove(fs::path(gap) / "VIDEO_TS" / "VTS_02_1.VOB");
    // With the first VOB gone, OnOpen itself throws.
    EXPECT_THROW(in.OnOpen((s.work + "TempData1.Dat").toStdString(), false, seekable),
                 std::runtime_error);
    // A VOB of zero length reads as an empty file.
    const std::string empty = dvdfixtures::CopyOf(dvdfixtures::Folder("ntsc"), "dvd_empty");
    fs::resize_file(fs::path(empty) / "VIDEO_TS" / "VTS_01_1.VOB", 0);
    DvdBlockReader reader;
    // Either outcome is accepted for an empty VOB: an open that then reads 0 bytes, or a refused
    // open that gives a reason.
    if (reader.OpenFileRO(Q(empty) + "/VIDEO_TS/VTS_01_1.VOB")) {
        uint8_t b[16];
        EXPECT_EQ(reader.Read(b, 16), 0);
    } else {
        EXPECT_FALSE(reader.LastError().isEmpty());
    }
    // Not a title file, no DVD there.
    EXPECT_FALSE(reader.OpenFileRO("/tmp/VTS_01_1.VOB"));
    EXPECT_FALSE(reader.OpenFileRO("/nonexistent/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_FALSE(reader.LastError().isEmpty());
}

TEST(DvdStream, ScrambledSectorsAreRefused) {
    const std::string disc = dvdfixtures::CopyOf(dvdfixtures::Folder("ntsc"), "dvd_css");
    const fs::path vob = fs::path(disc) / "VIDEO_TS" / "VTS_01_1.VOB";
    QFile f(Q(vob.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Set the scrambling bits of every pack after the first few, as an encrypted disc has them.
    int marked = 0;
    // From sector 20 on, each 2048-byte pack is examined. The pack header is 14 bytes plus the
    // stuffing count in the low 3 bits of byte 13, followed by the PES start code and stream id.
    // Only video packs (0xE0) whose flags byte starts with the bits 10 are marked; OR-ing in 0x10
    // sets a scrambling-control bit.
    for (qsizetype at = 20 * 2048; at + 2048 <= bytes.size(); at += 2048) {
        const int pes = 14 + (uint8_t(bytes[at + 13]) & 7);
        const uint8_t id = uint8_t(bytes[at + pes + 3]);
        if (id == 0xE0 && (uint8_t(bytes[at + pes + 6]) & 0xC0) == 0x80) {
            bytes[at + pes + 6] = char(uint8_t(bytes[at + pes + 6]) | 0x10);
            ++marked;
        }
    }
    ASSERT_GT(marked, 0);
    f.seek(0);
    f.write(bytes);
    f.close();
    DvdBlockReader reader;
    ASSERT_TRUE(reader.OpenFileRO(Q(vob.string())));
    std::vector<uint8_t> buffer(size_t(bytes.size()));
    // The first 20 sectors are unmarked and read in full. The next read meets a marked sector and
    // fails with kScrambledTitle.
    EXPECT_EQ(reader.Read(buffer.data(), 20 * 2048), 20 * 2048);
    EXPECT_EQ(reader.Read(buffer.data(), int64_t(buffer.size())), -1);
    EXPECT_EQ(reader.LastError(), kScrambledTitle);
}

TEST(DvdStream, StreamNumberMapping) {
    using quavix::core::TMyDvd;
    struct MapCase {
        const char* name;
        QStringList audio, subs, numbers;
        QStringList expected;
    };
    // pad is the run of blanks the mapping puts between an entry and its stream number.
    const QString pad(73, ' ');
    // When there is one number for two entries, only the first entry gets it, with its last blank
    // turned into a comma. Extra numbers are ignored, and a lone "なし" is left as it is. Subtitles
    // never change in these cases.
    const std::vector<MapCase> cases{
        {"fewer numbers than entries",
         {"English,AC3,48KHz,6ch 1", "French,AC3 2"},
         {"なし"},
         {"3"},
         {"English,AC3,48KHz,6ch,1" + pad + "3", "French,AC3 2"}},
        {"more numbers than entries",
         {"German,DTS,48KHz,6ch 1"},
         {"なし"},
         {"2", "3", "4"},
         {"German,DTS,48KHz,6ch,1" + pad + "2"}},
        {"only none stays", {"なし"}, {"なし"}, {"2"}, {"なし"}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMyDvd s;
        s.Audio_list = c.audio;
        s.Subtitle_list = c.subs;
        MapAudioStreams(s, c.numbers, 2, {1, 2}, {});
        EXPECT_EQ(s.Audio_list, c.expected);
        EXPECT_EQ(s.Subtitle_list, c.subs);
    }
    TMyDvd bare;
    // With empty lists, the lists are built from the given numbers: "Language N" for each audio
    // number, and "Disabled" followed by "Subtitle N" for subtitles. With nothing given at all,
    // the audio list is just "None".
    MapAudioStreams(bare, {"2"}, 2, {2, 4}, {5});
    EXPECT_EQ(bare.Audio_list, (QStringList{"Language 2", "Language 4"}));
    EXPECT_EQ(bare.Subtitle_list, (QStringList{"Disabled", "Subtitle 5"}));
    TMyDvd silent;
    MapAudioStreams(silent, {}, 0, {}, {});
    EXPECT_EQ(silent.Audio_list, QStringList{"None"});
}

} // namespace

namespace {

// The preview stream opens the player's current entry when it has one.
TEST(DvdStream, PreviewFollowsThePlayersEntry) {
    const QString folder = Q(dvdfixtures::Folder("pal")) + "/VIDEO_TS/";
    Streams s;
    auto named = Title(folder + "VTS_03_1.VOB", 1);
    s.stream.PreviewUrl(named);
    auto current = Title(folder + "VTS_01_1.VOB", 1);
    // When PreviewTask returns a title, the preview reads that title instead of the one given to
    // PreviewUrl. When it returns null, the stream falls back to the title given to PreviewUrl.
    s.stream.PreviewTask = [&current]() -> const quavix::core::TDVDItem* { return &current; };
    EXPECT_TRUE(ReadAll(s.stream.MAA(), {}) == FileBytes(folder + "VTS_01_1.VOB"));
    s.stream.PreviewTask = [] { return static_cast<const quavix::core::TDVDItem*>(nullptr); };
    EXPECT_TRUE(ReadAll(s.stream.MAA(), {}) == FileBytes(folder + "VTS_03_1.VOB"));
}

} // namespace
