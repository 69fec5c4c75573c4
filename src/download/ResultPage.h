#pragma once
// What the analysis reads from the service's pages as text: pure functions over the page
// source and the link texts, so the reading is tested without a network.
#include <QString>
#include <QStringList>

namespace quavix::download {

// The five entities a page writes for quotes, angle brackets and ampersands.
QString UnescapeEntities(const QString& text);

// The address between a 29-character Open Graph marker and the character before the
// line's first ">", from the first line holding the marker; empty when there is none.
QString OpenGraphValue(const QString& page, const QString& property);

// Mode 1: whether a result link offers a version ("Download   " or "Watch online   ", a
// VP9 version without sound left out), and the version's line: the text inside its
// parentheses.
bool IsWatchLink(const QString& linkText);
QString WatchLinkLine(const QString& linkText);
bool IsAudioOnlyLine(const QString& line);

// Mode 2: the version lines of the result body ("? DOWNLOAD " + three letters of type, 12
// characters more, then the label up to "</B>"), at most `limit`.
QStringList SiteOfferLines(const QString& body, int limit);

// Mode 2: the picture address and the title in the "id=info class=j>" block of the body.
struct SiteInfoBlock {
    bool Found = false;    // the block is there
    QString Picture;       // as written (entities not yet replaced); empty when none
    bool HasTitle = false; // the block has a link whose text is the title
    QString Title;         // entities replaced, not yet cleaned for a file name
};
SiteInfoBlock ReadSiteInfoBlock(const QString& body);

} // namespace quavix::download
