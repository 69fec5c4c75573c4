/*
 * Builds a disc's title list from VOB names and sizes alone. GetDVDTitleCount fills ListBox1 with
 * "name * size" entries and ListBox2 with one six-character prefix per title set. PartsOf and
 * KeepMainTitle then sum the sizes under a prefix, and EntryName and EntrySize split an entry.
 * IfoNameOf and FirstVobOf turn a prefix back into file names, with "VIDEO_" standing for the
 * video manager.
 */
#include "dvd/TitleSearch.h"

#include <algorithm>

namespace quavix::dvd {

namespace {

const QString kSeparator = QStringLiteral(" * ");

// Position 7 holds the part digit of "VTS_nn_d.VOB", so "VTS_01_0.VOB" is a menu; "VIDEO_TS.VOB"
// has 'S' there and counts as a part.
bool IsMenuVob(const QString& entry) {
    return entry.size() > 7 && entry[7] == QLatin1Char('0');
}

// Unlike PartsOf, this total includes the menu VOB, and it matches the prefix only at the start of
// an entry.
int64_t PrefixTotal(const QStringList& entries, const QString& prefix) {
    int64_t total = 0;
    for (const QString& entry : entries)
        if (entry.startsWith(prefix))
            total += EntrySize(entry);
    return total;
}

} // namespace

QString EntryName(const QString& entry) {
    const qsizetype at = entry.lastIndexOf(kSeparator);
    return at < 0 ? entry : entry.left(at);
}

int64_t EntrySize(const QString& entry) {
    const qsizetype at = entry.lastIndexOf(kSeparator);
    // A missing separator or a non-numeric tail both give 0.
    return at < 0 ? 0 : entry.mid(at + kSeparator.size()).toLongLong();
}

int GetDVDTitleCount(const QList<VobFile>& files, TitleSearch& search) {
    search = TitleSearch{};
    for (const VobFile& file : files)
        if (file.size > kMinTitleVobBytes &&
            file.name.endsWith(QLatin1String(".VOB"), Qt::CaseInsensitive))
            search.ListBox1 << file.name + kSeparator + QString::number(file.size);
    std::sort(search.ListBox1.begin(), search.ListBox1.end());
    if (search.ListBox1.isEmpty())
        return 0;
    QString previous;
    for (const QString& entry : search.ListBox1) {
        // Sorting puts a set's menu (_0) before its parts (_1, _2, ...). Clearing previous at the
        // menu lets the first part add the prefix once, and the later parts of the set are
        // skipped.
        const QString prefix = entry.left(6);
        if (prefix == previous && !IsMenuVob(entry))
            continue;
        if (IsMenuVob(entry)) {
            previous.clear();
        } else {
            search.ListBox2 << prefix;
            previous = prefix;
        }
    }
    QStringList& titles = search.ListBox2;
    const qsizetype count = titles.size();
    // A bubble sort, ascending by total with the menu included; equal totals keep name order
    // because only a strictly greater total swaps.
    for (qsizetype pass = 0; pass < count; ++pass)
        for (qsizetype i = 0; i + 1 < count; ++i)
            if (PrefixTotal(search.ListBox1, titles[i]) >
                PrefixTotal(search.ListBox1, titles[i + 1]))
                titles.swapItemsAt(i, i + 1);
    // Example: totals 10, 20, 30 become 10, 30, 20.
    if (count >= 2)
        titles.swapItemsAt(count - 2, count - 1);
    return static_cast<int>(count);
}

TitleParts PartsOf(const TitleSearch& search, const QString& prefix) {
    TitleParts parts;
    for (const QString& entry : search.ListBox1) {
        if (!entry.contains(prefix) || IsMenuVob(entry))
            continue;
        ++parts.count;
        parts.bytes += EntrySize(entry);
    }
    return parts;
}

void KeepMainTitle(TitleSearch& search) {
    QString best;
    int64_t bestBytes = -1;
    for (const QString& prefix : search.ListBox2) {
        const int64_t bytes = PartsOf(search, prefix).bytes;
        // The strict comparison keeps the first of equal sizes. The start value of -1 lets even a
        // zero-byte title win, and an empty ListBox2 stays empty.
        if (bytes > bestBytes) {
            best = prefix;
            bestBytes = bytes;
        }
    }
    search.ListBox2 = best.isEmpty() ? QStringList() : QStringList{best};
}

QString IfoNameOf(const QString& prefix) {
    // Index 5 is '_' only for "VIDEO_"; "VTS_01" gives "VTS_01_0.IFO".
    return prefix.size() > 5 && prefix[5] == QLatin1Char('_') ? QStringLiteral("VIDEO_TS.IFO")
                                                              : prefix + QStringLiteral("_0.IFO");
}

QString FirstVobOf(const QString& prefix) {
    return prefix.size() > 5 && prefix[5] == QLatin1Char('_') ? QStringLiteral("VIDEO_TS.VOB")
                                                              : prefix + QStringLiteral("_1.VOB");
}

} // namespace quavix::dvd
