#pragma once
// A DVD-Video source as the loader sees it: a mount point or any folder holding VIDEO_TS,
// the VIDEO_TS folder itself, or an image file. Folders are read as plain files; images go
// through libdvdread's file system reader.
#include "dvd/TitleSearch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace quavix::dvd {

class DvdDisc {
public:
    // Null with the reason when the path holds no DVD-Video structure.
    static std::unique_ptr<DvdDisc> Open(const QString& source, QString* error);
    ~DvdDisc();
    DvdDisc(const DvdDisc&) = delete;
    DvdDisc& operator=(const DvdDisc&) = delete;

    // What the block reader opens (the folder above VIDEO_TS, or the image file).
    const QString& Root() const { return m_root; }
    bool IsImage() const { return m_image; }
    // "<root>/VIDEO_TS/" — title file names are this plus the VOB name.
    QString VideoFolder() const;

    // Every VOB of the VIDEO_TS folder with its size.
    QList<VobFile> VobFiles() const;
    // The bytes of an IFO file of the VIDEO_TS folder; nothing when it cannot be read.
    std::optional<QByteArray> ReadInfoFile(const QString& name) const;
    // The volume label: the disc's own, else the name of the folder holding VIDEO_TS.
    QString VolumeLabel() const;

private:
    DvdDisc() = default;
    QString m_root;
    bool m_image = false;
    struct Reader;
    std::unique_ptr<Reader> m_reader; // images only
};

// The folder or image that holds VIDEO_TS, for a path given by the user; empty if none.
QString DvdRootOf(const QString& source, bool* image = nullptr);

} // namespace quavix::dvd
