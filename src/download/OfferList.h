#pragma once
// The offered versions of an analysis, index-aligned as the window's hidden lists hold
// them: the visible line, the media link and the byte size of each version.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace quavix::download {

struct Offer {
    QStringList Lines; // ComboBox1
    QStringList Links; // ComboBox2
    QStringList Sizes; // ListBox1, decimal byte counts
    QString AudioLink;
    int64_t AudioSize = 0;
    int Count() const { return static_cast<int>(Lines.size()); }
};

// "0.00MB" or, from 1024 MiB on, "0.00GB" ("." whatever the locale).
QString SizeText(int64_t bytes);

// Pads with blanks to at least width characters.
QString PadRight(const QString& text, int width);

// The watch-mode offer (steps after the links were read): each line "container, W x H[,
// video only]" becomes resolution and container padded to 20 characters and the size text;
// versions sorted by width, widest first, equal widths in their order; containers lower
// case, "3gp" and "flv" offered as "mp4"; a video-only version with an audio link gets the
// container + "_m" that starts a joining download.
void FormatWatchOffer(Offer& offer);

// Width of a resolution text "W x H" (0 when it does not start with a digit or lacks " x ").
int ResolutionWidth(const QString& resolution);

} // namespace quavix::download
