/*
 * Keeps the accepted-address table parsed from text and serves two lookups, used in order: Rewrite
 * expands short links with the entries that carry a rewrite, and Match finds the entry for the
 * result among those that carry none. Both also try each prefix under its other scheme.
 */
#include "download/SiteTable.h"

#include <QFile>
#include <QRegularExpression>

namespace quavix::download {

namespace {

bool ValidPrefix(const QString& prefix) {
    // The host may hold no "/" or space, and the "/" after the host is required, so a bare host
    // without it is refused.
    static const QRegularExpression form(QStringLiteral("^https?://[^/\\s]+/\\S*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(prefix).hasMatch();
}

// The same address under the other scheme, so an entry written with one accepts both.
QString OtherScheme(const QString& text) {
    if (text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QStringLiteral("http://") + text.mid(8);
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return QStringLiteral("https://") + text.mid(7);
    return text;
}

} // namespace

int SiteTable::AddText(const QString& text) {
    int skipped = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Any "#" ends the line's content, one inside an address included.
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        const QStringList fields = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        // Only two or three fields with a mode of exactly "1" or "2" pass; a bad line is counted
        // and adds nothing.
        const bool modeOk = fields.size() >= 2 && (fields[1] == QLatin1String("1") ||
                                                   fields[1] == QLatin1String("2"));
        if (fields.size() > 3 || !modeOk || !ValidPrefix(fields[0]) ||
            (fields.size() == 3 && !ValidPrefix(fields[2]))) {
            ++skipped;
            continue;
        }
        m_entries.push_back({fields[0], fields[1].toInt(), fields.value(2)});
    }
    return skipped;
}

bool SiteTable::AddFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // At most 1 MiB is read; the skipped count is dropped, so true only means the file opened.
    AddText(QString::fromUtf8(file.read(1 << 20)));
    return true;
}

QString SiteTable::Rewrite(const QString& address) const {
    QString result = address;
    for (const SiteEntry& e : m_entries) {
        if (e.Rewrite.isEmpty())
            continue;
        const QString before = result;
        // The target takes the scheme of the prefix form being tried, so an address written with
        // http keeps http after an https entry rewrites it. Every occurrence is replaced,
        // case-insensitively.
        for (const QString& prefix : {e.Prefix, OtherScheme(e.Prefix)}) {
            const QString target = prefix.startsWith(QLatin1String("https"), Qt::CaseInsensitive)
                                       ? (e.Rewrite.startsWith(QLatin1String("https"))
                                              ? e.Rewrite
                                              : OtherScheme(e.Rewrite))
                                       : (e.Rewrite.startsWith(QLatin1String("https"))
                                              ? OtherScheme(e.Rewrite)
                                              : e.Rewrite);
            result.replace(prefix, target, Qt::CaseInsensitive);
        }
        // One entry rewrites an address: a rewrite that holds its own prefix would
        // otherwise double the address with every further such entry.
        if (result != before)
            return result;
    }
    return result;
}

const SiteEntry* SiteTable::Match(const QString& address) const {
    // Every mode-1 entry wins over any mode-2 entry, whatever their order in the file. The pointer
    // points into m_entries and is invalidated when AddText grows it.
    for (int mode : {1, 2}) {
        for (const SiteEntry& e : m_entries) {
            if (e.Mode != mode || !e.Rewrite.isEmpty())
                continue;
            if (address.contains(e.Prefix, Qt::CaseInsensitive) ||
                address.contains(OtherScheme(e.Prefix), Qt::CaseInsensitive))
                return &e;
        }
    }
    return nullptr;
}

} // namespace quavix::download
