#include "profiles/TSpriteEngine.h"

#include <QFontMetrics>

namespace quavix::profiles {

QPoint TilePosition(int k) {
    QPoint p(TileFirstX, TileFirstY);
    for (int i = 0; i < k; ++i) {
        p.rx() += TileStepX;
        if (p.x() > TileMaxX) {
            p.setX(TileWrapX);
            p.ry() += TileStepY;
        }
    }
    return p;
}

void TSpriteEngine::AddSprite(const QImage& bitmap, int profileIndex, const QString& name) {
    TPlayer tile;
    tile.Bitmap = bitmap;
    tile.Rect = QRect(TilePosition(Count()), bitmap.size());
    tile.ProfileIndex = profileIndex;
    tile.Name = name;
    m_sprites.append(tile);
}

bool TSpriteEngine::UpdateHover(const QPoint& mouse) {
    bool any = false;
    for (TPlayer& tile : m_sprites) {
        tile.Hovered = tile.Contains(mouse);
        any = any || tile.Hovered;
    }
    return any;
}

void TSpriteEngine::ClearHover() {
    for (TPlayer& tile : m_sprites)
        tile.Hovered = false;
}

int TSpriteEngine::isRect(const QPoint& mouse, bool mouseDown) {
    if (mouseDown)
        UpdateHover(mouse);
    for (const TPlayer& tile : m_sprites) {
        if (tile.Hovered)
            return tile.ProfileIndex;
    }
    return -1;
}

QString TSpriteEngine::HoveredName() const {
    for (const TPlayer& tile : m_sprites) {
        if (tile.Hovered)
            return tile.Name;
    }
    return {};
}

void TSpriteEngine::Draw(QPainter& painter, const QFont& font, int surfaceWidth,
                         int surfaceHeight) const {
    for (const TPlayer& tile : m_sprites) {
        if (tile.Hovered) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(tile.Rect.adjusted(-HoverGrow, -HoverGrow, HoverGrow, HoverGrow),
                              tile.Bitmap);
            painter.restore();
        } else {
            painter.drawImage(tile.Rect.topLeft(), tile.Bitmap);
        }
    }
    const QString name = HoveredName();
    if (name.isEmpty())
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect box(HoverNameX, HoverNameY, surfaceWidth - 2 * HoverNameX,
                    surfaceHeight - HoverNameY);
    const QString shown = QFontMetrics(font).elidedText(name, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     shown);
    painter.restore();
}

} // namespace quavix::profiles
