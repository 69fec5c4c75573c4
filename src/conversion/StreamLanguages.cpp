/*
 * Turns the stream lines of the decoder's information text into audio and subtitle list entries.
 * ParseStreamLanguages walks from one "Stream #" marker to the next, reading the stream number, an
 * optional bracketed language code and the stream type. The text up to the next marker is the
 * stream's block, and its metadata gives a title when no code is present. LanguageName maps either
 * one to a name, and the audio track marked default is moved to the front.
 */
#include "conversion/StreamLanguages.h"

namespace quavix::conversion {

QString LanguageName(const QString& codeOrTitle) {
    static const struct {
        const char* code;
        const char* name;
    } table[] = {{"en", "English"},    {"fr", "French"},  {"es", "Spanish"}, {"de", "German"},
                 {"da", "Danish"},     {"fi", "Finnish"}, {"it", "Italian"}, {"ja", "Japanese"},
                 {"pt", "Portuguese"}, {"ru", "Russian"}, {"ar", "Arabic"},  {"no", "Norwegian"},
                 {"tr", "Turkish"},    {"zh", "Chinese"}, {"ko", "Korean"}};
    // Only the first two letters are compared, case-sensitively: "eng" gives English, while
    // "English" ("En") and a one-letter text come back unchanged.
    const QString prefix = codeOrTitle.left(2);
    for (const auto& row : table) {
        if (prefix == QLatin1String(row.code))
            return QLatin1String(row.name);
    }
    return codeOrTitle;
}

namespace {

const QString kStreamMarker = QStringLiteral("Stream #");

QString UpToLineEnd(const QString& text) {
    // The line ends at whichever of CR or LF comes first; a text with neither comes back whole.
    qsizetype end = text.indexOf(u'\r');
    const qsizetype lf = text.indexOf(u'\n');
    if (end < 0 || (lf >= 0 && lf < end))
        end = lf;
    return end < 0 ? text : text.left(end);
}

// The stream's own title from its metadata lines (the block before the next stream line).
QString TitleOf(const QString& block) {
    const QString firstLine = UpToLineEnd(block);
    const QString metadata = block.mid(firstLine.size());
    // This is the first " title" key after the stream's own line; its value runs from the next
    // colon to the end of that line.
    const qsizetype at = metadata.indexOf(QLatin1String(" title"));
    if (at < 0)
        return {};
    const qsizetype colon = metadata.indexOf(u':', at);
    if (colon < 0)
        return {};
    return UpToLineEnd(metadata.mid(colon + 1)).trimmed();
}

} // namespace

StreamLanguageLists ParseStreamLanguages(const QString& info) {
    StreamLanguageLists lists;
    int defaultAudio = -1;
    QString rest = info;
    for (qsizetype at = rest.indexOf(kStreamMarker); at >= 0; at = rest.indexOf(kStreamMarker)) {
        rest = rest.mid(at + kStreamMarker.size());
        // Every digit counts, so files with ten streams or more map the right track.
        qsizetype pos = 0;
        // Only ASCII digits are read. With no digits, or a number too large for int, toInt fails
        // and the stream counts as number 1.
        while (pos < rest.size() && rest[pos].isDigit() && rest[pos].unicode() < 128)
            ++pos;
        bool ok = false;
        int number = rest.left(pos).toInt(&ok);
        if (!ok)
            number = 1;
        QString language;
        if (pos < rest.size() && rest[pos] == u'(') {
            const qsizetype close = rest.indexOf(u')', pos);
            if (close > pos)
                language = rest.mid(pos + 1, close - pos - 1);
        }
        const qsizetype typeStart = rest.indexOf(QLatin1String(": "));
        // Without ": " after the marker no type can be read, so the whole walk stops here.
        if (typeStart < 0)
            break;
        rest = rest.mid(typeStart + 2);
        const QString type = rest.left(rest.indexOf(u':'));
        const qsizetype next = rest.indexOf(kStreamMarker);
        const QString block = next < 0 ? rest : rest.left(next);
        const bool isAudio = type == QLatin1String("Audio");
        const bool isSubtitle = type == QLatin1String("Subtitle");
        // Video and other types are skipped. rest already lies past this stream's type, so the
        // next turn finds the next marker.
        if (!isAudio && !isSubtitle)
            continue;

        if (language.isEmpty())
            language = TitleOf(block);
        language = LanguageName(language);

        if (isAudio) {
            const QString line = UpToLineEnd(block);
            // When several audio lines say default, the last one's number is kept.
            if (line.contains(QLatin1String("default")))
                defaultAudio = number;
            // mid(6) drops "Audio:", and cutting at the third comma keeps the codec, rate and
            // layout: "Audio: aac (LC), 48000 Hz, stereo, fltp" becomes " aac (LC), 48000 Hz,
            // stereo", which gives the entry "English aac (LC), 48000 Hz, stereo,1".
            QString description = line.mid(6);
            qsizetype comma = -1;
            for (int i = 0; i < 3; ++i) {
                comma = description.indexOf(u',', comma + 1);
                if (comma < 0)
                    break;
            }
            if (comma >= 0)
                description.truncate(comma);
            if (language.isEmpty())
                language = QStringLiteral(" ");
            lists.Audio << language + description + u',' + QString::number(number);
        } else {
            if (language.isEmpty())
                language = QStringLiteral("Default");
            lists.Subtitle << language + u',' + QString::number(number);
        }
    }
    // The default stream's number is used as a 1-based position in the audio list: number 3 moves
    // the third entry to the front. Number 1, no default, or a list shorter than the number leaves
    // the order as it is.
    if (defaultAudio > 1 && lists.Audio.size() >= defaultAudio)
        lists.Audio.move(defaultAudio - 1, 0);
    return lists;
}

} // namespace quavix::conversion
