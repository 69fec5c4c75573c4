/*
 * Connects the block reader to the engine's two memory adapters. Opening a title truncates the
 * cache file and seeks to the start sector. Each read pulls bytes from the reader, appends them to
 * the cache and hands out what lies between the read and write positions. An empty read opens the
 * next VOB part until the last one is drained. Both adapters call the same open, read and close
 * steps, so opening one closes whatever the other had open.
 */
#include "dvd/DvdStream.h"

#include "engine/AdapterRegistry.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

namespace quavix::dvd {

namespace {

constexpr int64_t kSector = 2048;

std::runtime_error Failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

} // namespace

// A file count below 1 is raised to 1, so the first file always counts as a part.
DvdTitleRef TitleRefOf(const core::TDVDItem& task) {
    return DvdTitleRef{task.S_file, task.dvdstartLBA, std::max(task.dvdfilecount, 1)};
}

// Bytes from index 6 on are matched against the buffer's prefix; a mismatch resets run to 0
// without testing that byte as a new start. When 7 bytes match, i is the last of them, so i + 37
// is the 44th byte of the match; if that lies past n, nothing changes. Buffers under 7 bytes are
// left alone.
int64_t PatchFirstRead(uint8_t* buffer, int64_t n) {
    if (n < 7)
        return -1;
    int run = 0;
    for (int64_t i = 6; i < n; ++i) {
        if (buffer[i] == buffer[run]) {
            ++run;
        } else {
            run = 0;
            continue;
        }
        if (run == 7) {
            if (i + 37 < n) {
                buffer[i + 37] = 0x34;
                return i + 37;
            }
            return -1;
        }
    }
    return -1;
}

DvdStream::DvdStream(engine::AdapterRegistry& registry, QString cacheFolder)
    : m_registry(registry), m_cacheFolder(std::move(cacheFolder)) {
    m_maa.OnOpen = [this](const std::string&, bool writing, bool&) {
        if (writing)
            return false;
        // A task from PreviewTask wins over the title PreviewUrl stored; without one, the stored
        // title is opened.
        const core::TDVDItem* task = PreviewTask ? PreviewTask() : nullptr;
        return OpenCommon(m_cacheFolder + QStringLiteral("TempData1.Dat"),
                          task ? TitleRefOf(*task) : m_previewTitle);
    };
    m_maa.OnRead = [this](uint8_t* buffer, int count) { return ReadCommon(buffer, count, false); };
    m_maa.OnSeek = [this](int64_t offset, int whence) -> int64_t {
        // Only absolute seeks are taken, and only while a title is open; negative offsets become
        // 0.
        if (!m_cache || whence != SEEK_SET)
            return -1;
        // Within what has been read; beyond it reads wait until the data gets there.
        m_cacheReadPos = std::max<int64_t>(offset, 0);
        return m_cacheReadPos;
    };
    m_maa.OnWrite = [](const uint8_t*, int) { return -1; };
    m_maa.OnClose = [this] { CloseCommon(); };

    m_maaIn.OnOpen = [this](const std::string& privateData, bool writing, bool& seekable) {
        if (writing)
            return false;
        seekable = false; // the engine never asks a disc stream to seek
        // Every conversion open re-arms the patch, so the first read after it is patched.
        m_patchPending = true;
        return OpenCommon(QString::fromStdString(privateData), m_conversionTitle);
    };
    m_maaIn.OnRead = [this](uint8_t* buffer, int count) { return ReadCommon(buffer, count, true); };
    m_maaIn.OnWrite = [](const uint8_t*, int) { return -1; };
    m_maaIn.OnClose = [this] { CloseCommon(); };

    m_maaNumber = m_registry.Register(&m_maa);
    m_maaInNumber = m_registry.Register(&m_maaIn);
}

DvdStream::~DvdStream() {
    m_registry.Unregister(m_maaNumber);
    m_registry.Unregister(m_maaInNumber);
    CloseCommon();
}

QString DvdStream::OpenTitle(core::TDVDItem& title, QString* error) {
    if (title.S_file.isEmpty()) {
        if (error)
            *error = QStringLiteral("the title has no VOB file");
        return {};
    }
    m_conversionTitle = TitleRefOf(title);
    const std::string url = engine::TMemoryAccessAdapter::Url(
        m_maaInNumber, (m_cacheFolder + QStringLiteral("TempData1.Dat")).toStdString());
    return QString::fromStdString(url);
}

QString DvdStream::PreviewUrl(const core::TDVDItem& title) {
    m_previewTitle = TitleRefOf(title);
    m_part = 1;
    return QStringLiteral("memory:%1:PrivateData - ").arg(m_maaNumber);
}

bool DvdStream::OpenCommon(const QString& cacheFile, const DvdTitleRef& title) {
    // Closes anything still open, since both adapters share the reader, the cache and the part
    // counter.
    CloseCommon();
    m_title = title;
    m_part = 1;
    // "w+b" truncates the file, so each open starts with an empty cache.
    m_cache = std::fopen(QFile::encodeName(cacheFile).constData(), "w+b");
    if (!m_cache)
        return false;
    m_cacheReadPos = m_cacheWritePos = 0;
    // A failed open throws with the reader's error, while a failed cache open returns false. A
    // start LBA of 100 seeks to byte 204800 when the first file holds more than 100 sectors.
    if (!m_reader.OpenFileRO(title.S_file)) {
        CloseCommon();
        throw Failure(m_reader.LastError());
    }
    // As the probe does: a start sector outside the first part is no start.
    if (title.dvdstartLBA != 0 && title.dvdstartLBA < m_reader.Size() / kSector)
        m_reader.Seek(title.dvdstartLBA * kSector);
    return true;
}

int64_t DvdStream::LibraryRead(std::vector<uint8_t>& chunk, int count) {
    // A negative count reads into an empty chunk; a negative result from the reader becomes an
    // exception.
    chunk.resize(static_cast<size_t>(std::max(count, 0)));
    const int64_t n = m_reader.Read(chunk.data(), count);
    if (n < 0)
        throw Failure(m_reader.LastError());
    return n;
}

int DvdStream::ReadCommon(uint8_t* buffer, int count, bool patch) {
    if (!m_cache)
        return -1;
    int64_t n = LibraryRead(m_chunk, count);
    if (patch && m_patchPending) {
        PatchFirstRead(m_chunk.data(), n);
        m_patchPending = false;
    }
    bool ended = false;
    if (n == 0 && m_part >= m_title.dvdfilecount) {
        ended = true; // the last part is done: what the cache still holds, then the end
    } else if (n == 0) {
        ++m_part;
        const QString next = NextPartName(m_title.S_file, m_part);
        if (!m_reader.OpenFileRO(next))
            throw Failure(QStringLiteral("part %1 of the title cannot be read: %2")
                              .arg(m_part)
                              .arg(m_reader.LastError()));
        n = LibraryRead(m_chunk, count);
        // The positions restart at 0, so the new part is cached from the file's start.
        m_cacheReadPos = m_cacheWritePos = 0;
    }
    if (n > 0) {
        if (std::fseek(m_cache, static_cast<long>(m_cacheWritePos), SEEK_SET) != 0 ||
            std::fwrite(m_chunk.data(), 1, static_cast<size_t>(n), m_cache) !=
                static_cast<size_t>(n))
            throw Failure(QStringLiteral("the DVD cache file cannot be written"));
        m_cacheWritePos += n;
    }
    // give is what has been cached but not yet handed out, capped at count: write 8192, read 4096
    // and count 2048 give 2048.
    const int64_t give = std::clamp<int64_t>(m_cacheWritePos - m_cacheReadPos, 0, count);
    // 0 means no data yet; -1 comes only after the last part gave no bytes and the cache is
    // drained.
    if (give == 0)
        return ended ? -1 : 0;
    if (std::fseek(m_cache, static_cast<long>(m_cacheReadPos), SEEK_SET) != 0 ||
        std::fread(buffer, 1, static_cast<size_t>(give), m_cache) != static_cast<size_t>(give))
        throw Failure(QStringLiteral("the DVD cache file cannot be read"));
    m_cacheReadPos += give;
    return static_cast<int>(give);
}

void DvdStream::CloseCommon() {
    m_reader.Close();
    if (m_cache) {
        std::fclose(m_cache);
        m_cache = nullptr;
    }
    m_part = 1;
}

} // namespace quavix::dvd
