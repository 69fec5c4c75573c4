/*
 * Turns the raw bytes of a listing into FtpEntry values and formats file rows for the window. Both
 * parsers split the text into non-empty lines without their CR, decode each as UTF-8 and skip the
 * current and parent entries. ParseMlsd reads the facts before the first blank; ParseList tries
 * the Unix pattern, then the DOS one. FileRowText writes the "name size: N" row, which FileRowName
 * and FileRowSize split again at the last "size:".
 */
#include "extras/FtpListing.h"

#include <QRegularExpression>

namespace quavix::extras {

namespace {

const QString kSizeMark = QStringLiteral("size:");

QList<QByteArray> Lines(const QByteArray& listing) {
    QList<QByteArray> lines;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

bool IsDotName(const QString& name) {
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// "drwxr-xr-x 2 owner group 4096 Jan  1 12:00 name with blanks" (owner or group may be
// missing on some servers, so the size is found as the number before the date).
const QRegularExpression kUnixLine(QStringLiteral(
    R"(^([-dlbcps])[-rwxsStTl+.@]{9}\S*\s+.*?(\d+)\s+(\w{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4}))\s(.+)$)"));
// "01-31-24  10:05PM       <DIR>          name" or "...    1234 name".
const QRegularExpression kDosLine(
    QStringLiteral(R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));

} // namespace

QList<FtpEntry> ParseMlsd(const QByteArray& listing) {
    QList<FtpEntry> entries;
    for (const QByteArray& raw : Lines(listing)) {
        const QString line = QString::fromUtf8(raw);
        // The name is everything after the first blank, so names containing blanks are kept whole.
        // A line without a blank has no name and is skipped.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        FtpEntry e;
        e.Name = line.mid(blank + 1);
        QString type;
        for (const QString& fact : line.left(blank).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Fact names are compared in lower case, so "Type" and "type" both match.
            const QString key = fact.section(QLatin1Char('='), 0, 0).toLower();
            const QString value = fact.section(QLatin1Char('='), 1);
            if (key == QLatin1String("type"))
                type = value.toLower();
            else if (key == QLatin1String("size"))
                e.Size = value.toLongLong();
        }
        if (type == QLatin1String("cdir") || type == QLatin1String("pdir") || IsDotName(e.Name) ||
            e.Name.isEmpty())
            continue;
        // Unix symlinks reported through an os.unix=slink type are treated as folders.
        e.IsDir = type == QLatin1String("dir") || type.startsWith(QLatin1String("os.unix=slink"));
        entries << e;
    }
    return entries;
}

QList<FtpEntry> ParseList(const QByteArray& listing) {
    QList<FtpEntry> entries;
    for (const QByteArray& raw : Lines(listing)) {
        const QString line = QString::fromUtf8(raw);
        FtpEntry e;
        if (const auto m = kUnixLine.match(line); m.hasMatch()) {
            const QChar kind = m.captured(1).at(0);
            e.Name = m.captured(4);
            e.IsDir = kind == QLatin1Char('d');
            if (kind == QLatin1Char('l'))
                e.Name = e.Name.section(QStringLiteral(" -> "), 0, 0);
            e.Size = m.captured(2).toLongLong();
        } else if (const auto d = kDosLine.match(line); d.hasMatch()) {
            e.IsDir = d.captured(1) == QLatin1String("<DIR>");
            // "<DIR>" rows have no size and keep -1; file rows take the number.
            e.Size = e.IsDir ? -1 : d.captured(1).toLongLong();
            e.Name = d.captured(2);
        } else {
            continue;
        }
        // A link line whose name part is empty ("...  -> target") names nothing to fetch.
        if (!e.Name.isEmpty() && !IsDotName(e.Name))
            entries << e;
    }
    return entries;
}

QString FileRowText(const FtpEntry& entry) {
    // A missing size (-1) is written as 0. A 1234-byte "a.mp4" gives "a.mp4 size: 1234".
    return entry.Name + QLatin1Char(' ') + kSizeMark + QLatin1Char(' ') +
           QString::number(std::max<qint64>(entry.Size, 0));
}

QString FileRowName(const QString& row) {
    // Searching from the end keeps a "size:" that is part of the name itself. A row without the
    // mark gives -1, and left(-1) returns the whole row.
    return row.left(row.lastIndexOf(kSizeMark)).trimmed();
}

QString FileRowSize(const QString& row) {
    const qsizetype at = row.lastIndexOf(kSizeMark);
    // Skips the mark and the one blank that FileRowText puts after it.
    return at < 0 ? QString() : row.mid(at + kSizeMark.size() + 1);
}

} // namespace quavix::extras
