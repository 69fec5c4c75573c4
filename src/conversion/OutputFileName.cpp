/*
 * Takes the name part of a task's output path and checks a typed name for blanks-only or path-like
 * input. It also builds the first free output file name in a folder, shortening the base so that
 * the name plus any collision suffix fits the byte limit. The existence test is passed in by the
 * caller.
 */
#include "conversion/OutputFileName.h"

namespace quavix::conversion {

QString OutputBaseName(const QString& output) {
    QString name = output;
    // Both separators are searched, so Windows and Unix paths split alike; with neither present
    // the whole text is the name.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name;
}

QString OutputNameProblem(const QString& name) {
    // Blanks-only counts as empty, while the separator test below looks at the untrimmed name.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return kOutputNameEmpty;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) ||
        trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return kOutputNamePathLike;
    return {};
}

QString UniqueOutputName(const QString& folder, QString base, const QString& extension,
                         const std::function<bool(const QString&)>& exists) {
    // Room for "_(new_9999)" so a collision never pushes the name past the limit.
    const qsizetype room = kMaxFileNameBytes - extension.toUtf8().size() - 11;
    while (!base.isEmpty() && base.toUtf8().size() > room) {
        base.chop(1);
        // A lone high surrogate left by the chop is dropped too, so a character outside the BMP is
        // never cut in half.
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    QString name = folder + base + extension;
    // The plain name is tried first, then m = 1, 2, … until a free name turns up.
    for (int m = 1; exists(name); ++m)
        name = folder + base + QStringLiteral("_(new_") + QString::number(m) + u')' + extension;
    return name;
}

} // namespace quavix::conversion
