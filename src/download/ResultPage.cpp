/*
 * Pure text readers for the service's pages: entity unescaping, an Open Graph value read from the
 * page source, the mode 1 link-text tests, and the mode 2 offer lines and info block. Each is
 * found by fixed markers and fixed offsets, and none of them touches the network.
 */
#include "download/ResultPage.h"

namespace quavix::download {

QString UnescapeEntities(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    t.replace(QLatin1String("&#39;"), QLatin1String("'"));
    t.replace(QLatin1String("&#x27;"), QLatin1String("'"));
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // &amp; goes last so that "&amp;lt;" becomes "&lt;" and not "<".
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return t;
}

QString OpenGraphValue(const QString& page, const QString& property) {
    const QString marker =
        QStringLiteral("property=\"") + property + QStringLiteral("\" content=\"");
    // Only the first line holding the marker counts; if its value cannot be cut, the result is
    // empty rather than a later match.
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        const qsizetype from = at + marker.size();
        // For content="x.jpg">, the first ">" on the line, counted from the line's start, sits
        // just after the quote, so the value is x.jpg.
        const qsizetype close = line.indexOf(QLatin1Char('>'));
        // Up to, not including, the character before the first ">" (the closing quote).
        const qsizetype to = close - 1;
        if (close < 0 || to <= from)
            return {};
        return UnescapeEntities(line.mid(from, to - from));
    }
    return {};
}

bool IsWatchLink(const QString& linkText) {
    if (!linkText.contains(QLatin1String("Download   ")) &&
        !linkText.contains(QLatin1String("Watch online   ")))
        return false;
    // Both words must be present to drop a link, so a VP9 version with sound stays.
    return !(linkText.contains(QLatin1String("VP9")) &&
             linkText.contains(QLatin1String("no audio")));
}

QString WatchLinkLine(const QString& linkText) {
    const qsizetype open = linkText.indexOf(QLatin1Char('('));
    QString rest = linkText.mid(open + 1);
    // The last character, the closing parenthesis, is dropped: "Download   (mp4, 1280 x 720)"
    // gives "mp4, 1280 x 720".
    rest.chop(1);
    return rest;
}

bool IsAudioOnlyLine(const QString& line) {
    return line.contains(QLatin1String("audio only"));
}

QStringList SiteOfferLines(const QString& body, int limit) {
    QStringList lines;
    // The whole body is upper-cased for the search, so the lines come out in upper case.
    const QString upper = body.toUpper();
    const QString mark = QStringLiteral("? DOWNLOAD ");
    for (qsizetype at = upper.indexOf(mark); at >= 0 && lines.size() < limit;
         at = upper.indexOf(mark, at + mark.size())) {
        const QString rest = upper.mid(at);
        // Offset 11 is just past the 11-character mark; the label starts 12 characters after the
        // type, at offset 26.
        const QString type = rest.mid(11, 3);
        const QString tail = rest.mid(26);
        const qsizetype end = tail.indexOf(QLatin1String("</B>"));
        lines << type + QStringLiteral(", ") + (end < 0 ? tail : tail.left(end));
    }
    return lines;
}

SiteInfoBlock ReadSiteInfoBlock(const QString& body) {
    SiteInfoBlock info;
    const QString block = QStringLiteral("id=info class=j>");
    const qsizetype at = body.indexOf(block);
    if (at < 0)
        return info;
    info.Found = true;
    const QString rest = body.mid(at + block.size());
    const QString marker = QStringLiteral("IMG class=m src=\"");
    const qsizetype img = rest.indexOf(marker);
    const qsizetype anchor = rest.indexOf(QLatin1String("<A"));
    // The picture counts only when it comes before the block's first link.
    if (img >= 0 && (anchor < 0 || img < anchor)) {
        const qsizetype from = img + marker.size();
        const qsizetype quote = rest.indexOf(QLatin1Char('"'), from);
        if (quote > from)
            info.Picture = rest.mid(from, quote - from);
    }
    if (anchor >= 0) {
        const qsizetype gt = rest.indexOf(QLatin1Char('>'), anchor);
        const qsizetype lt = gt < 0 ? -1 : rest.indexOf(QLatin1Char('<'), gt);
        // The title is the text between the first link's ">" and the next "<"; an empty text still
        // sets HasTitle.
        if (lt > gt) {
            info.HasTitle = true;
            info.Title = UnescapeEntities(rest.mid(gt + 1, lt - gt - 1));
        }
    }
    return info;
}

} // namespace quavix::download
