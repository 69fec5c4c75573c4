#pragma once
// The addresses the analysis accepts, read from "Sites.txt" beside the program and in the
// working folder: one accepted form per line, "PREFIX MODE [REWRITE]", "#" starts a comment.
// PREFIX is scheme, host (optional port) and path prefix; MODE 1 takes the extra round trip
// through the site's video-information page, MODE 2 the plain one. REWRITE turns a short
// link into the watch form: PREFIX is replaced by it before matching.
#include <QString>
#include <vector>

namespace quavix::download {

struct SiteEntry {
    QString Prefix;
    int Mode = 2;
    QString Rewrite;
};

class SiteTable {
public:
    // Adds the entries of a text; lines that do not parse are skipped and counted.
    int AddText(const QString& text);
    // Adds a file's entries; a missing file adds nothing.
    bool AddFile(const QString& path);

    // The short-link rewriting of the analysis (both schemes, the rest kept): the first
    // entry whose prefix the address holds rewrites it, and only that one.
    QString Rewrite(const QString& address) const;
    // The entry whose prefix the (rewritten) address contains, mode-1 entries first; null
    // when the address is not accepted.
    const SiteEntry* Match(const QString& address) const;

    const std::vector<SiteEntry>& Entries() const { return m_entries; }

private:
    std::vector<SiteEntry> m_entries;
};

inline const QString kSitesFileName = QStringLiteral("Sites.txt");

} // namespace quavix::download
