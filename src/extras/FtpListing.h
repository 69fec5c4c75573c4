#pragma once
// Remote folder listings: the MLSD facts when the server has the command, else the LIST
// lines of the common servers (Unix "ls -l" style and the DOS style of Windows servers).
#include <QByteArray>
#include <QList>
#include <QString>

namespace quavix::extras {

struct FtpEntry {
    QString Name;
    bool IsDir = false;
    qint64 Size = -1; // -1 when the listing does not say
};

// MLSD lines ("fact=value;fact=value; name"); the current and parent entries are left out.
QList<FtpEntry> ParseMlsd(const QByteArray& listing);
// LIST lines; lines that fit neither style (totals, banners) are left out.
QList<FtpEntry> ParseList(const QByteArray& listing);

// The listing text of a file row: name, "size:", one blank and the size.
QString FileRowText(const FtpEntry& entry);
// A file row's name (the text before "size:", trimmed) and its size text.
QString FileRowName(const QString& row);
QString FileRowSize(const QString& row);

} // namespace quavix::extras
