#pragma once
// Reads one VOB file of a DVD (a folder, an image or a drive) as plain program-stream bytes
// through libdvdread: open a part, seek, read, close. A title file is named
// "<root>/VIDEO_TS/<VOB name>", where root is the folder above VIDEO_TS or the image file.
// Encrypted sectors cannot be read here: a read that meets one fails with a clear reason.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quavix::dvd {

inline const QString kScrambledTitle =
    QStringLiteral("this DVD title is encrypted (CSS); encrypted discs cannot be read without a "
                   "decryption library");

class DvdBlockReader {
public:
    DvdBlockReader();
    ~DvdBlockReader();
    DvdBlockReader(const DvdBlockReader&) = delete;
    DvdBlockReader& operator=(const DvdBlockReader&) = delete;

    // Opens one VOB file; false with the reason in LastError.
    bool OpenFileRO(const QString& fileName);
    // The next read starts at offset bytes from the start of the file.
    void Seek(int64_t offset);
    // Up to count bytes; 0 only at the end of the file, -1 on a failure (LastError).
    int64_t Read(uint8_t* buffer, int64_t count);
    void Close();

    bool IsOpen() const;
    int64_t Size() const { return m_size; }
    const QString& LastError() const { return m_error; }

private:
    bool Fail(QString reason);

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    int64_t m_firstBlock = 0; // of this part within the title's blocks
    int64_t m_size = 0;       // bytes of this part
    int64_t m_pos = 0;
    std::vector<uint8_t> m_blocks;
    QString m_error;
};

// True when a 2048-byte pack carries a PES packet whose scrambling bits are set.
bool PackIsScrambled(const uint8_t* pack);

// Splits "<root>/VIDEO_TS/<name>"; false when the name has no VIDEO_TS folder.
bool SplitTitleFile(const QString& fileName, QString& root, QString& vobName);

// The name of part `part` of the title that fileName belongs to (same folder, same title
// set), whatever the path looks like; empty for a file that is not a title part.
QString NextPartName(const QString& fileName, int part);

} // namespace quavix::dvd
