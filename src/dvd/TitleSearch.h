#pragma once
// Finding the titles of a disc from the sizes of its VOB files: every VOB above 4 MiB is
// listed, one title per title set (the video manager counts as one), ordered by total size
// with the largest moved second from last.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace quavix::dvd {

inline constexpr int64_t kMinTitleVobBytes = 4'194'304;

struct VobFile {
    QString name; // "VTS_01_1.VOB", "VIDEO_TS.VOB"
    int64_t size = 0;
};

struct TitleSearch {
    QStringList ListBox1; // name + " * " + size, sorted by name
    QStringList ListBox2; // title prefixes ("VTS_01", "VIDEO_")
};

// Fills the lists from the VOB files of a VIDEO_TS folder; answers the title count.
int GetDVDTitleCount(const QList<VobFile>& files, TitleSearch& search);

// Name and size of a ListBox1 entry.
QString EntryName(const QString& entry);
int64_t EntrySize(const QString& entry);

// Parts of a title (menu VOB excluded): their count and total bytes.
struct TitleParts {
    int count = 0;
    int64_t bytes = 0;
};
TitleParts PartsOf(const TitleSearch& search, const QString& prefix);

// Main-movie mode: keeps only the prefix whose parts (menu VOB excluded) are largest, the
// first of equal sizes.
void KeepMainTitle(TitleSearch& search);

// IFO file and first VOB of a title prefix.
QString IfoNameOf(const QString& prefix);
QString FirstVobOf(const QString& prefix);

} // namespace quavix::dvd
