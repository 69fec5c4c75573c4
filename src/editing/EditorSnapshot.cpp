#include "editing/EditorSnapshot.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace quavix::editing {

QString SnapshotName(int taskPosition, const QDateTime& now) {
    return QStringLiteral("Title%1(%2)")
        .arg(taskPosition)
        .arg(now.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
}

double AspectOfText(const QString& aspectText) {
    static const QRegularExpression ratio(QStringLiteral("\\((\\d+):(\\d+)\\)"));
    const QRegularExpressionMatch m = ratio.match(aspectText);
    if (!m.hasMatch())
        return 0;
    const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
    return w > 0 && h > 0 ? w / h : 0;
}

QImage SnapshotPicture(const QImage& processed, double aspect) {
    if (processed.isNull() || !(aspect > 0))
        return processed;
    const int h = processed.height();
    const int w = int(std::floor(h * aspect)) / 2 * 2;
    if (w < 2)
        return processed;
    return processed.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString SaveSnapshot(const QImage& picture, const QString& path, const QString& filter) {
    if (picture.isNull() || path.isEmpty())
        return {};
    const bool jpeg = filter == QLatin1String(kSnapshotJpegFilter);
    const QString ext = jpeg ? QStringLiteral("jpg") : QStringLiteral("bmp");
    // The proposed name holds full stops in its time: only a picture extension is replaced,
    // anything else after the last full stop is part of the name.
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    QString target = path;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("bmp"))
        target.chop(suffix.size() + 1);
    target += QLatin1Char('.') + ext;
    // JPEG and BMP carry no alpha: a premultiplied picture would save its black, not its colour.
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    const bool ok = jpeg ? opaque.save(target, "JPEG", 100) : opaque.save(target, "BMP");
    return ok ? target : QString();
}

} // namespace quavix::editing
