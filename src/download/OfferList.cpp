/*
 * Turns the raw version lists of a watch-mode analysis into the lines the window shows. Each
 * version's line, link and size are read together into one record. The records are reordered by
 * picture width, and the three lists are rebuilt from them so they stay index-aligned. The helpers
 * format byte counts, pad columns and read widths.
 */
#include "download/OfferList.h"

#include "core/Numbers.h"

#include <vector>

namespace quavix::download {

QString SizeText(int64_t bytes) {
    const double b = static_cast<double>(bytes);
    // 1024 MiB is the switch: 1610612736 bytes give 1.50GB and 524288000 bytes give 500.00MB, with
    // two decimals in either case.
    if (bytes >= (int64_t{1024} << 20))
        return core::FormatNumber(b / (1024.0 * 1024.0 * 1024.0), 2) + QStringLiteral("GB");
    return core::FormatNumber(b / (1024.0 * 1024.0), 2) + QStringLiteral("MB");
}

QString PadRight(const QString& text, int width) {
    // No truncation: a text longer than width comes back whole, so a column can grow past 20
    // characters.
    return text.leftJustified(width, QLatin1Char(' '), false);
}

int ResolutionWidth(const QString& resolution) {
    if (resolution.isEmpty() || !resolution[0].isDigit() ||
        !resolution.contains(QLatin1String(" x ")))
        return 0;
    // "1280 x 720" gives 1280; the text must start with a digit, so "audio only" gives 0.
    return resolution.left(resolution.indexOf(QLatin1String(" x "))).trimmed().toInt();
}

namespace {

struct Version {
    QString Container;
    QString Resolution;
    QString Size;
    QString Link;
    QString Bytes;
    int Width = 0;
};

Version ReadVersion(const Offer& offer, int i) {
    const QString& line = offer.Lines[i];
    const QStringList fields = line.split(QStringLiteral(", "));
    Version v;
    v.Container = fields.value(0).trimmed();
    // A video-only version is joined with the audio version when there is one; without
    // one it is offered as it is (a picture without sound) rather than left out of step.
    if (line.contains(QLatin1String("video only")) && !offer.AudioLink.isEmpty() &&
        !v.Container.isEmpty())
        v.Container += QStringLiteral("_M");
    v.Resolution = fields.value(1);
    // No second field means no resolution; a fixed label is shown in its place, and its width of 0
    // places it after every version that has a width.
    if (v.Resolution.isEmpty())
        v.Resolution = QStringLiteral("オーディオのみ");
    v.Width = ResolutionWidth(v.Resolution);
    v.Bytes = offer.Sizes.value(i);
    v.Size = SizeText(v.Bytes.toLongLong());
    v.Link = offer.Links.value(i);
    return v;
}

} // namespace

void FormatWatchOffer(Offer& offer) {
    std::vector<Version> versions;
    for (int i = 0; i < offer.Count(); ++i)
        versions.push_back(ReadVersion(offer, i));
    // Adjacent exchanges, as the list always did: equal widths keep their order.
    for (size_t pass = 0; pass + 1 < versions.size(); ++pass) {
        for (size_t j = 0; j + 1 < versions.size() - pass; ++j) {
            if (versions[j].Width < versions[j + 1].Width)
                std::swap(versions[j], versions[j + 1]);
        }
    }
    offer.Lines.clear();
    offer.Links.clear();
    offer.Sizes.clear();
    for (Version& v : versions) {
        // Lower-casing here also turns the "_M" mark from ReadVersion into "_m".
        v.Container = v.Container.toLower();
        if (v.Container == QLatin1String("3gp") || v.Container == QLatin1String("flv"))
            v.Container = QStringLiteral("mp4");
        offer.Lines << PadRight(v.Resolution, 20) + PadRight(v.Container, 20) + v.Size;
        offer.Links << v.Link;
        offer.Sizes << v.Bytes;
    }
}

} // namespace quavix::download
