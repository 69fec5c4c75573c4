/*
 * Makes the 130×99 task-list pictures. ThumbnailFitSize computes a size that only shrinks,
 * FitThumbnail scales the frame to it, and PlaceOnBlack centres the result on an opaque black
 * tile. MusicPicture draws its own tile at full size.
 */
#include "conversion/Thumbnail.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace quavix::conversion {

QSize ThumbnailFitSize(int width, int height) {
    if (width < 1 || height < 1)
        return {0, 0};
    // The smallest of the three ratios wins, and 1.0 stops any enlarging. For example, 1920×1080
    // gives min(1, 0.0677, 0.0917) = 0.0677, so the size is 130×73.
    const double scale =
        std::min({1.0, double(kThumbnailWidth) / width, double(kThumbnailHeight) / height});
    // Clamping keeps a very thin picture at least one pixel wide or high, and stops rounding from
    // going past the tile.
    return {std::clamp(int(std::lround(width * scale)), 1, kThumbnailWidth),
            std::clamp(int(std::lround(height * scale)), 1, kThumbnailHeight)};
}

QImage PlaceOnBlack(const QImage& picture) {
    QImage thumb(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    if (picture.isNull())
        return thumb;
    QPainter painter(&thumb);
    // Integer halving puts an odd spare pixel on the right or bottom; a 72-pixel-high picture
    // starts at y 13 and leaves 14 rows below.
    painter.drawImage((kThumbnailWidth - picture.width()) / 2,
                      (kThumbnailHeight - picture.height()) / 2, picture);
    return thumb;
}

QImage FitThumbnail(const QImage& frame) {
    if (frame.isNull())
        return PlaceOnBlack(frame);
    const QSize size = ThumbnailFitSize(frame.width(), frame.height());
    // A frame already at its fit size is placed without a scaling pass.
    if (size == frame.size())
        return PlaceOnBlack(frame);
    // The aspect ratio can be ignored here because the fit size already keeps it, up to rounding.
    return PlaceOnBlack(frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QImage MusicPicture() {
    QImage picture(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, kThumbnailHeight);
    background.setColorAt(0, QColor(58, 64, 78));
    background.setColorAt(1, QColor(24, 26, 33));
    painter.fillRect(picture.rect(), background);

    // A pair of beamed eighth notes.
    const QColor note(236, 238, 242);
    painter.setPen(Qt::NoPen);
    painter.setBrush(note);
    painter.save();
    // Each head is drawn around its own origin so the -20 degree tilt turns it in place; save and
    // restore keep the tilt away from the stems and the beam.
    painter.translate(48, 72);
    painter.rotate(-20);
    painter.drawEllipse(QRectF(-11, -7.5, 22, 15));
    painter.restore();
    painter.save();
    painter.translate(86, 64);
    painter.rotate(-20);
    painter.drawEllipse(QRectF(-11, -7.5, 22, 15));
    painter.restore();
    // The stems rise near each head's right side, and the beam path joins their tops.
    painter.drawRect(QRectF(56, 24, 4.5, 47));
    painter.drawRect(QRectF(94, 16, 4.5, 47));
    QPainterPath beam;
    beam.moveTo(56, 24);
    beam.lineTo(98.5, 16);
    beam.lineTo(98.5, 27);
    beam.lineTo(56, 35);
    beam.closeSubpath();
    painter.drawPath(beam);
    return picture;
}

} // namespace quavix::conversion
