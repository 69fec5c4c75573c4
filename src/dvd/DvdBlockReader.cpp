/*
 * Reads one VOB file of a DVD folder through libdvdread as a byte stream. OpenFileRO maps the path
 * to a title set and domain, and, for a title part, to its first block and size within the title
 * set's joined parts. Seek and Read move a position inside that range, reading whole 2048-byte
 * blocks and copying out the bytes asked for. Every block read is checked, and a scrambled pack
 * ends reading with an error. Failures leave their reason in m_error through Fail.
 */
#include "dvd/DvdBlockReader.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include <dvdread/dvd_reader.h>

namespace quavix::dvd {

namespace {

void QuietLog(void*, dvd_logger_level_t, const char*, va_list) {}
const dvd_logger_cb kQuiet{QuietLog};

constexpr int64_t kBlock = DVD_VIDEO_LB_LEN;
// Blocks asked from the library at once: large enough to keep a drive streaming.
constexpr int64_t kMaxBlocksPerRead = 512;

const QRegularExpression& TitlePartPattern() {
    static const QRegularExpression pattern(QStringLiteral("^VTS_(\\d\\d)_(\\d)\\.VOB$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

// The file is closed before the reader it came from. A failed open drops a half-filled Handle,
// closing whatever was opened.
struct DvdBlockReader::Handle {
    dvd_reader_t* dvd = nullptr;
    dvd_file_t* file = nullptr;
    ~Handle() {
        if (file)
            DVDCloseFile(file);
        if (dvd)
            DVDClose(dvd);
    }
};

bool PackIsScrambled(const uint8_t* pack) {
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA)
        return false;
    // The low three bits of byte 13 give the stuffing after the 14-byte pack header, which locates
    // the PES packet.
    const int pes = 14 + (pack[13] & 7);
    if (pes + 7 > kBlock)
        return false;
    const uint8_t* p = pack + pes;
    if (p[0] != 0 || p[1] != 0 || p[2] != 1)
        return false;
    // Padding and navigation packs carry no scrambling bits.
    if (p[3] == 0xBE || p[3] == 0xBB || p[3] == 0xBF)
        return false;
    // Byte 6 must carry the MPEG-2 marker bits 10; the next two bits are the scrambling control,
    // nonzero when the payload is scrambled.
    return (p[6] & 0xC0) == 0x80 && (p[6] & 0x30) != 0;
}

bool SplitTitleFile(const QString& fileName, QString& root, QString& vobName) {
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: "D:\VIDEO_TS\VTS_01_1.VOB" gives root "D:" and name "VTS_01_1.VOB"; 10 is the
    // length of "/VIDEO_TS/".
    const qsizetype at = name.lastIndexOf(QLatin1String("/VIDEO_TS/"), -1, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    root = name.left(at);
    if (root.isEmpty())
        root = QStringLiteral("/");
    vobName = name.mid(at + 10);
    return !vobName.isEmpty() && !vobName.contains(QLatin1Char('/'));
}

QString NextPartName(const QString& fileName, int part) {
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const QString folder = fileName.left(slash + 1);
    const auto match = TitlePartPattern().match(fileName.mid(slash + 1));
    if (!match.hasMatch() || part < 1 || part > 9)
        return {};
    // Example: ".../VTS_03_1.VOB" with part 2 gives ".../VTS_03_2.VOB", in upper case whatever the
    // input's case.
    return folder + QStringLiteral("VTS_%1_%2.VOB").arg(match.captured(1)).arg(part);
}

DvdBlockReader::DvdBlockReader() = default;
DvdBlockReader::~DvdBlockReader() = default;

bool DvdBlockReader::Fail(QString reason) {
    m_error = std::move(reason);
    return false;
}

bool DvdBlockReader::IsOpen() const {
    return m_handle && m_handle->file;
}

bool DvdBlockReader::OpenFileRO(const QString& fileName) {
    Close();
    m_error.clear();
    QString root, vob;
    if (!SplitTitleFile(fileName, root, vob))
        return Fail(QStringLiteral("not a DVD title file: %1").arg(fileName));
    int titleSet = 0, part = 0;
    dvd_read_domain_t domain = DVD_READ_MENU_VOBS;
    const auto match = TitlePartPattern().match(vob);
    if (match.hasMatch()) {
        titleSet = match.captured(1).toInt();
        part = match.captured(2).toInt();
        // Part 0 of a title set and VIDEO_TS.VOB (title set 0) are menu VOBs; parts 1 to 9 belong
        // to the title, which the library reads as one file.
        domain = part == 0 ? DVD_READ_MENU_VOBS : DVD_READ_TITLE_VOBS;
    } else if (vob.compare(QLatin1String("VIDEO_TS.VOB"), Qt::CaseInsensitive) != 0) {
        return Fail(QStringLiteral("not a DVD title file: %1").arg(fileName));
    }
    auto handle = std::make_unique<Handle>();
    handle->dvd = DVDOpen2(nullptr, &kQuiet, QFile::encodeName(root).constData());
    if (!handle->dvd)
        return Fail(QStringLiteral("no DVD at %1").arg(root));
    dvd_stat_t stat;
    if (DVDFileStat(handle->dvd, titleSet, domain, &stat) != 0)
        return Fail(QStringLiteral("%1 is missing").arg(fileName));
    int64_t first = 0;
    int64_t size = stat.size;
    if (domain == DVD_READ_TITLE_VOBS) {
        if (part > stat.nr_parts)
            return Fail(QStringLiteral("%1 is missing").arg(fileName));
        // With parts of 1,073,741,824 bytes, part 3 starts at 2,147,483,648 bytes, which is block
        // 1,048,576.
        for (int p = 0; p + 1 < part; ++p)
            first += stat.parts_size[p];
        size = stat.parts_size[part - 1];
    }
    handle->file = DVDOpenFile(handle->dvd, titleSet, domain);
    if (!handle->file)
        return Fail(QStringLiteral("%1 cannot be opened").arg(fileName));
    m_handle = std::move(handle);
    m_firstBlock = first / kBlock;
    m_size = size;
    m_pos = 0;
    return true;
}

void DvdBlockReader::Seek(int64_t offset) {
    // Offsets are clamped to the part, so reading at or past its end returns 0.
    m_pos = std::clamp<int64_t>(offset, 0, m_size);
}

int64_t DvdBlockReader::Read(uint8_t* buffer, int64_t count) {
    if (!IsOpen()) {
        Fail(QStringLiteral("the DVD title is not open"));
        return -1;
    }
    int64_t done = 0;
    while (done < count && m_pos < m_size) {
        const int64_t block = m_pos / kBlock;
        const int64_t within = m_pos % kBlock;
        // Example: at position 3000 asking 5000 bytes, reading starts in block 1 at offset 952.
        // The end, 8000, rounds up to block 4, so blocks 1 to 3 are read and 5000 of their 5192
        // usable bytes are copied.
        const int64_t lastBlock = (std::min(m_size, m_pos + (count - done)) + kBlock - 1) / kBlock;
        const int64_t blocks = std::min(lastBlock - block, kMaxBlocksPerRead);
        m_blocks.resize(static_cast<size_t>(blocks * kBlock));
        // The library counts blocks from the start of the whole title, hence the m_firstBlock
        // offset.
        const ssize_t got = DVDReadBlocks(m_handle->file, static_cast<int>(m_firstBlock + block),
                                          static_cast<size_t>(blocks), m_blocks.data());
        if (got <= 0) {
            Fail(QStringLiteral("the DVD could not be read at sector %1 (disc removed?)")
                     .arg(m_firstBlock + block));
            return -1;
        }
        for (ssize_t b = 0; b < got; ++b)
            if (PackIsScrambled(m_blocks.data() + b * kBlock)) {
                Fail(kScrambledTitle);
                return -1;
            }
        // Fewer blocks than asked may arrive; only those bytes up to the part's end are copied,
        // and the loop asks again.
        const int64_t available = std::min<int64_t>(got * kBlock - within, m_size - m_pos);
        const int64_t take = std::min(available, count - done);
        std::memcpy(buffer + done, m_blocks.data() + within, static_cast<size_t>(take));
        done += take;
        m_pos += take;
    }
    return done;
}

void DvdBlockReader::Close() {
    m_handle.reset();
    m_size = 0;
    m_pos = 0;
}

} // namespace quavix::dvd
