#include "Canvas.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace artgen {

QImage NewImage(int width, int height, const QColor& fill) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

bool Save(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Saved under the final name with the PNG writer even when the name says otherwise.
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace artgen
