/*
 * Turns text from web pages into name parts. CleanTitle keeps only ASCII letters and digits.
 * SafeFileName keeps most characters, but removes separators and control characters, breaks up
 * "..", and shortens the stem by whole characters until the UTF-8 form fits.
 */
#include "download/SafeName.h"

#include <QList>

namespace quavix::download {

QString CleanTitle(const QString& title, int maxChars) {
    QString out;
    // Per character, not per UTF-16 unit: an emoji becomes one "_".
    for (const char32_t u : title.toUcs4()) {
        if (out.size() >= maxChars)
            break;
        // Only ASCII letters and digits pass, so casting the code point to one UTF-16 unit loses
        // nothing.
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        out += keep ? QChar(static_cast<char16_t>(u)) : QLatin1Char('_');
    }
    return out;
}

QString SafeFileName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        const bool bad = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
                         c.unicode() == 0x7f || c.category() == QChar::Other_Control;
        out += bad ? QLatin1Char('_') : c;
    }
    // One replace pass can leave a new pair: "..." becomes "_.." and then "__.".
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("_."));
    if (out.isEmpty() || out == QLatin1String("."))
        out = QStringLiteral("_");
    const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
    // A leading dot is no extension, so ".hidden" stays whole; "clip.mp4" keeps ".mp4", as would
    // any tail of up to 16 characters counting its dot.
    QString ext = dot > 0 && out.size() - dot <= 16 ? out.mid(dot) : QString();
    QString stem = out.left(out.size() - ext.size());
    // Cut whole characters until the UTF-8 form fits (no half surrogate pair is left).
    while ((stem + ext).toUtf8().size() > 255 && !stem.isEmpty()) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem.isEmpty() ? QStringLiteral("_") + ext : stem + ext;
}

} // namespace quavix::download
