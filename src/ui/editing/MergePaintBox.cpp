/*
 * Draws the merge layout that the form's TPlayEngine holds, and forwards the mouse to that engine.
 * Painting goes in layers: the pack row, then the tiles above it, then the red insertion markers
 * while dragging, then the rubber band. A press or release asks the form to Refresh, a move only
 * repaints this widget, and the release passes on whether the engine reports a change. The widget
 * keeps no layout state of its own.
 */
#include "ui/editing/MergePaintBox.h"

#include "core/TimeText.h"
#include "ui/editing/TForm_merge.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace quavix::ui {

namespace {

using editing::TPlay;

// Selected tiles get a blue frame. The thumbnail fills 60 x 40 at the top, or is black when there
// is none. Below it is the file name without its folder, cut with an ellipsis to fit 60 pixels.
void DrawTile(QPainter& p, const QRect& r, const TPlay& tile, const QImage& thumb) {
    p.setPen(tile.select ? QColor(0x2a, 0x8c, 0xe8) : QColor(0x9a, 0xa4, 0xb0));
    p.setBrush(tile.select ? QColor(0xd6, 0xea, 0xfc) : QColor(0xf4, 0xf6, 0xf8));
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 4, 4);
    const QRect picture(r.x() + 15, r.y() + 2, 60, 40);
    if (!thumb.isNull())
        p.drawImage(picture, thumb);
    else
        p.fillRect(picture, Qt::black);
    const QRect text(r.x() + 15, r.y() + 44, 60, 14);
    p.setPen(Qt::black);
    const QString name = QFileInfo(tile.name).fileName();
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
}

// Shows the pack's name, its total time and its count on three positions inside the frame.
void DrawPack(QPainter& p, const QRect& r, const TPlay& pack) {
    p.setPen(pack.select ? QColor(0x2a, 0x8c, 0xe8) : QColor(0xb0, 0xb8, 0xc0));
    p.setBrush(pack.select ? QColor(0xe4, 0xf0, 0xfb) : QColor(0xea, 0xed, 0xf0));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(r.x() + 5, r.y() + 15, pack.name);
    p.drawText(r.x() + 80, r.y() + 15, core::MicrosecondsToTimeText(pack.time));
    p.drawText(r.x() + 5, r.y() + 35, QStringLiteral("サブファイル: ") + QString::number(pack.count));
}

} // namespace

MergePaintBox::MergePaintBox(TForm_merge& form) : QWidget(&form), m_form(form) {
    setObjectName(QStringLiteral("PaintBox1"));
    setFixedSize(editing::kPaintWidth, editing::kPaintHeight);
    setMouseTracking(true);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
}

void MergePaintBox::paintEvent(QPaintEvent*) {
    const editing::TPlayEngine& e = m_form.Engine();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A one-pixel rule 2 pixels above kPackTop separates the tile area from the pack row.
    p.fillRect(QRect(0, editing::kPackTop - 2, width(), 1), QColor(0xc0, 0xc6, 0xcc));
    for (const TPlay& pack : e.Plays()) {
        const QRect r = e.RectOf(pack);
        if (pack.IsPack() && !r.isEmpty())
            DrawPack(p, r, pack);
    }
    for (const TPlay& tile : e.Plays()) {
        QRect r = e.RectOf(tile);
        if (!tile.IsTile() || r.isEmpty())
            continue;
        // Tiles being dragged are drawn shifted by the drag offset; the engine's stored rectangles
        // do not move.
        if (tile.ismove)
            r.translate(e.DragOffset());
        DrawTile(p, r, tile, m_form.Thumbnail(tile.name));
    }
    for (const TPlay& pack : e.Plays()) {
        if (pack.IsPack() && pack.insert_index >= 0 && e.Dragging()) {
            const QRect r = e.RectOf(pack);
            // The marker's x is insert_index times kPackTilePitch, plus 134. For example, index 0
            // puts it at x = 134, and each further index adds one pitch. It spans the pack's
            // height.
            p.fillRect(QRect(pack.insert_index * editing::kPackTilePitch + 134, r.y(), 2,
                             r.height()),
                       Qt::red);
        }
    }
    if (!e.RubberBand().isEmpty()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(e.RubberBand());
    }
}

void MergePaintBox::mousePressEvent(QMouseEvent* event) {
    const auto mods = event->modifiers();
    // The Ctrl and Shift states are passed so the engine can decide how the press selects.
    m_form.Engine().Press(event->position().x(), event->position().y(),
                          mods & Qt::ControlModifier, mods & Qt::ShiftModifier);
    m_form.Refresh();
}

void MergePaintBox::mouseMoveEvent(QMouseEvent* event) {
    m_form.Engine().Move(event->position().x(), event->position().y(),
                         event->buttons() & Qt::LeftButton);
    // Shows a closed hand while the engine reports a drag, and the arrow otherwise.
    setCursor(m_form.Engine().Dragging() ? Qt::ClosedHandCursor : Qt::ArrowCursor);
    // Only repaints; unlike press and release, a move does not call the form's Refresh.
    update();
}

void MergePaintBox::mouseReleaseEvent(QMouseEvent* event) {
    const auto mods = event->modifiers();
    const bool changed =
        m_form.Engine().Release(event->position().x(), event->position().y(),
                                mods & Qt::ControlModifier, mods & Qt::ShiftModifier);
    setCursor(Qt::ArrowCursor);
    // The engine's answer tells Refresh whether the layout was changed by the release.
    m_form.Refresh(changed);
}

} // namespace quavix::ui
