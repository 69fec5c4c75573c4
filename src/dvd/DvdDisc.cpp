/*
 * Resolves a user path to a DVD-Video root and answers questions about that root: its VOB list,
 * IFO bytes and volume label. DvdRootOf decides whether the source is a folder or an image, and
 * Open stores the answer in m_root and m_image. Every later query branches on m_image: folders are
 * read straight from VIDEO_TS with Qt file calls, while images go through the libdvdread handle
 * opened once in Open. The Reader holder closes that handle when the DvdDisc is destroyed, so the
 * handle lives exactly as long as the disc object.
 */
#include "dvd/DvdDisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <dvdread/dvd_reader.h>

namespace quavix::dvd {

namespace {

// libdvdread reports through this logger; the loader gives its own messages.
void QuietLog(void*, dvd_logger_level_t, const char*, va_list) {}
const dvd_logger_cb kQuiet{QuietLog};

// "VTS_nn_p.VOB" / "VTS_nn_0.IFO" -> nn and p; VIDEO_TS.* -> 0 and 0.
bool SplitName(const QString& name, int& titleSet, int& part) {
    if (name.startsWith(QLatin1String("VIDEO_TS."), Qt::CaseInsensitive)) {
        titleSet = part = 0;
        return true;
    }
    // Matches case-insensitively, so "vts_03_1.vob" gives title set 3 and part 1. An IFO name
    // always carries part 0.
    static const QRegularExpression pattern(QStringLiteral("^VTS_(\\d\\d)_(\\d)\\.(VOB|IFO)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    titleSet = match.captured(1).toInt();
    part = match.captured(2).toInt();
    // A name such as "VTS_00_1.VOB" matches the pattern but is still rejected, because only title
    // sets 1 to 99 exist.
    return titleSet >= 1 && titleSet <= 99;
}

} // namespace

struct DvdDisc::Reader {
    dvd_reader_t* dvd = nullptr;
    // A failed DVDOpen2 leaves dvd null, so nothing is closed then.
    ~Reader() {
        if (dvd)
            DVDClose(dvd);
    }
};

// Any regular file counts as an image without looking at its contents; Open checks it later. A
// folder named VIDEO_TS, in any letter case, gives its parent, e.g. "/media/disc/video_ts" gives
// "/media/disc". Another folder counts only when it holds a VIDEO_TS entry. A missing path or
// anything else gives an empty string.
QString DvdRootOf(const QString& source, bool* image) {
    const QFileInfo info(source);
    if (image)
        *image = false;
    if (info.isFile()) {
        if (image)
            *image = true;
        return info.absoluteFilePath();
    }
    if (!info.isDir())
        return {};
    QDir dir(info.absoluteFilePath());
    if (dir.dirName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0) {
        dir.cdUp();
        return dir.absolutePath();
    }
    return dir.exists(QStringLiteral("VIDEO_TS")) ? dir.absolutePath() : QString();
}

DvdDisc::~DvdDisc() = default;

std::unique_ptr<DvdDisc> DvdDisc::Open(const QString& source, QString* error) {
    bool image = false;
    const QString root = DvdRootOf(source, &image);
    if (root.isEmpty()) {
        if (error)
            *error = QStringLiteral("no VIDEO_TS folder in %1").arg(source);
        return nullptr;
    }
    std::unique_ptr<DvdDisc> disc(new DvdDisc);
    disc->m_root = root;
    disc->m_image = image;
    if (image) {
        disc->m_reader = std::make_unique<Reader>();
        // QFile::encodeName turns the path into the local 8-bit file name that libdvdread expects.
        // The null first argument is the logger's private data, which QuietLog ignores.
        disc->m_reader->dvd = DVDOpen2(nullptr, &kQuiet, QFile::encodeName(root).constData());
        dvd_stat_t stat;
        // Being able to stat title set 0's info file (VIDEO_TS.IFO) is what proves the image is
        // DVD-Video. On failure the half-built disc and its handle are freed on return.
        if (!disc->m_reader->dvd ||
            DVDFileStat(disc->m_reader->dvd, 0, DVD_READ_INFO_FILE, &stat) != 0) {
            if (error)
                *error = QStringLiteral("not a DVD-Video image: %1").arg(source);
            return nullptr;
        }
    }
    return disc;
}

QString DvdDisc::VideoFolder() const {
    return m_root + QStringLiteral("/VIDEO_TS/");
}

QList<VobFile> DvdDisc::VobFiles() const {
    QList<VobFile> files;
    if (!m_image) {
        // Names are upper-cased and sorted by name, so "vts_01_1.vob" is listed as "VTS_01_1.VOB",
        // just as the image branch names it.
        const QDir dir(VideoFolder());
        for (const QFileInfo& f : dir.entryInfoList(
                 {QStringLiteral("*.VOB"), QStringLiteral("*.vob")}, QDir::Files, QDir::Name))
            files.append({f.fileName().toUpper(), f.size()});
        return files;
    }
    // An image has no real folder, so names are built in the folder's naming scheme. Title sets 1
    // to 99 are probed, sets without an IFO are skipped, and at most 9 title parts are listed,
    // numbered from 1.
    dvd_stat_t stat;
    if (DVDFileStat(m_reader->dvd, 0, DVD_READ_MENU_VOBS, &stat) == 0)
        files.append({QStringLiteral("VIDEO_TS.VOB"), static_cast<int64_t>(stat.size)});
    for (int t = 1; t <= 99; ++t) {
        if (DVDFileStat(m_reader->dvd, t, DVD_READ_INFO_FILE, &stat) != 0)
            continue;
        const QString set = QStringLiteral("VTS_%1_").arg(t, 2, 10, QLatin1Char('0'));
        if (DVDFileStat(m_reader->dvd, t, DVD_READ_MENU_VOBS, &stat) == 0)
            files.append({set + QStringLiteral("0.VOB"), static_cast<int64_t>(stat.size)});
        if (DVDFileStat(m_reader->dvd, t, DVD_READ_TITLE_VOBS, &stat) == 0)
            for (int p = 0; p < stat.nr_parts && p < 9; ++p)
                files.append({set + QString::number(p + 1) + QStringLiteral(".VOB"),
                              static_cast<int64_t>(stat.parts_size[p])});
    }
    return files;
}

std::optional<QByteArray> DvdDisc::ReadInfoFile(const QString& name) const {
    if (!m_image) {
        QFile file(VideoFolder() + name);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    int titleSet = 0, part = 0;
    // libdvdread opens IFOs by title set, so the part number is ignored here. Any name SplitName
    // accepts, a VOB name included, opens its set's IFO.
    if (!SplitName(name, titleSet, part))
        return std::nullopt;
    dvd_file_t* file = DVDOpenFile(m_reader->dvd, titleSet, DVD_READ_INFO_FILE);
    if (!file)
        return std::nullopt;
    // IFO files are small; anything claiming more than 16 MB is not one.
    const ssize_t blocks = DVDFileSize(file);
    std::optional<QByteArray> bytes;
    // 8192 blocks of 2048 bytes make the 16 MB limit. The buffer is sized to whole blocks and then
    // truncated to the bytes actually read. A failed read leaves bytes empty, and the file is
    // closed on every path after it was opened.
    if (blocks > 0 && blocks < 8192) {
        QByteArray data(static_cast<qsizetype>(blocks) * DVD_VIDEO_LB_LEN, '\0');
        const ssize_t n = DVDReadBytes(file, data.data(), static_cast<size_t>(data.size()));
        if (n >= 0) {
            data.truncate(static_cast<qsizetype>(n));
            bytes = data;
        }
    }
    DVDCloseFile(file);
    return bytes;
}

QString DvdDisc::VolumeLabel() const {
    char label[33] = {};
    if (m_image) {
        // The 33-byte buffer starts zeroed. The UDF label is tried first, then the ISO one, and an
        // empty label falls through to the next source.
        if (DVDUDFVolumeInfo(m_reader->dvd, label, sizeof label, nullptr, 0) == 0 && label[0])
            return QString::fromLatin1(label).trimmed();
        if (DVDISOVolumeInfo(m_reader->dvd, label, sizeof label, nullptr, 0) == 0 && label[0])
            return QString::fromLatin1(label).trimmed();
        // With neither label, an image is named after its file, e.g. "/isos/MOVIE.iso" gives
        // "MOVIE".
        return QFileInfo(m_root).completeBaseName();
    }
    // A mounted disc: the file system's own label; a folder on disk: its name.
    const QStorageInfo storage(m_root);
    // The file system label is used only when the root is itself a mount point. A folder inside
    // another file system is named after itself, e.g. "/home/u/rips/MOVIE" gives "MOVIE".
    if (storage.isValid() && storage.rootPath() == m_root && !storage.name().isEmpty())
        return storage.name();
    return QFileInfo(m_root).fileName();
}

} // namespace quavix::dvd
