/*
 * Draws the download list and passes its mouse input on. Compose paints up to 8 rows of 85 pixels
 * from the owner's scroll position, then blends the play overlay onto each thumbnail. The owner
 * TForm_downloadfile holds the items, the current row, the scroll bar, the overlay pictures and
 * the hover state. Mouse events are forwarded to its List* handlers, and the row maths in RowAt
 * and RowTop use the same scroll value.
 */
#include "ui/download/DownloadListBox.h"

#include "ui/download/TForm_downloadfile.h"
#include "ui/list/RowBlend.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace quavix::ui {

using namespace downloadrow;

DownloadListBox::DownloadListBox(TForm_downloadfile& owner) : QWidget(&owner), m_owner(owner) {
    setObjectName(QStringLiteral("PaintBox1"));
    setToolTip(kDownloadListHint);
    setMouseTracking(true);
}

int DownloadListBox::RowAt(int y) const {
    // The 5 subtracted is the top margin that Compose leaves above the first row.
    const int offset = y + m_owner.GlyfScrollBar1->value() - 5;
    // Integer division truncates toward zero, so without this check a y in the margin, with an
    // offset between -84 and -1, would map to row 0.
    if (offset < 0)
        return -1;
    // For example, y 100 at scroll 0 gives offset 95, which is row 1. The same y at scroll 170
    // gives offset 265, which is row 3.
    const int row = offset / Height;
    return row < static_cast<int>(m_owner.DownloadItems.size()) ? row : -1;
}

// No margin is added here. For example, row 2 at scroll 100 has its top at 70.
int DownloadListBox::RowTop(int row) const {
    return row * Height - m_owner.GlyfScrollBar1->value();
}

QImage DownloadListBox::Compose() const {
    QImage canvas(size(), QImage::Format_RGB32);
    canvas.fill(QColor(0xF4, 0xF6, 0xFA));
    const int pos = m_owner.GlyfScrollBar1->value();
    // The first row with any part visible. A partly scrolled row is drawn with a negative top and
    // clipped by the canvas.
    const int first = pos / Height;
    const int count = static_cast<int>(m_owner.DownloadItems.size());
    {
        QPainter p(&canvas);
        // At most 8 rows are drawn, which covers the box's height in rows plus a partial row at
        // each edge. For example, at scroll 100 row 1 starts at y -10 and row 2 at y 75.
        for (int i = first; i < first + 8 && i < count; ++i)
            PaintRow(p, i, 5 + (i - first) * Height - pos % Height);
    }
    // The play mark over each thumbnail: faint, brighter on the row the mouse is over.
    for (int i = first; i < first + 8 && i < count; ++i) {
        // The same top formula as the row loop, so each overlay sits on its row's thumbnail at (7,
        // top + 2).
        const int top = 5 + (i - first) * Height - pos % Height;
        // The painter's block has already ended, so it is closed before MaskBlit works on the same
        // canvas.
        MaskBlit(m_owner.PlayOverlay(), m_owner.PlayOverlayMask(), canvas,
                 m_owner.OverlayAlphaOf(i), 7, top + 2);
    }
    return canvas;
}

void DownloadListBox::PaintRow(QPainter& p, int index, int top) const {
    const core::TDVDItem& item = *m_owner.DownloadItems[static_cast<size_t>(index)];
    // Each row is 82 pixels high inside its 85 pixel pitch, which leaves a 3 pixel gap between
    // rows.
    const QRect row(5, top, 864, 82);
    // The owner's DownloadCurrent row gets a light blue fill; every other row is white.
    p.fillRect(row, index == m_owner.DownloadCurrent ? QColor(0xDC, 0xE9, 0xFA) : Qt::white);
    p.setPen(QColor(0xC8, 0xD2, 0xE0));
    p.drawRect(row.adjusted(0, 0, -1, -1));
    // A row with no icon keeps the plain fill where the thumbnail would be.
    if (!item.ico.isNull())
        p.drawImage(QRect(7, top + 2, ThumbWidth, ThumbHeight), item.ico);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(0x32, 0x32, 0x32));
    const QFontMetrics fm(f);
    const QString label = QStringLiteral("ファイル名 :");
    // The file name starts 4 pixels after the measured caption, and it is cut with an ellipsis so
    // it ends by x 740, before the marks.
    const int nameLeft = 124 + fm.horizontalAdvance(label);
    p.drawText(QRect(120, top + 4, 480, 20), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.drawText(QRect(nameLeft, top + 4, 740 - nameLeft, 20), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(QFileInfo(item.S_file).fileName(), Qt::ElideRight, 740 - nameLeft));
    // Format, duration and resolution sit 17 pixels apart, from top + 24 down.
    const QStringList lines{QStringLiteral("フォーマット     : ") + item.S_EXT,
                            QStringLiteral("デュレーション   : ") + item.length,
                            QStringLiteral("解像度: %1 x %2").arg(item.S_WIDTH).arg(item.S_HEIGHT)};
    for (int k = 0; k < lines.size(); ++k)
        p.drawText(QRect(120, top + 24 + 17 * k, 600, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   lines[k]);
    // Convert, folder and delete marks at their hit areas.
    p.setPen(QPen(QColor(0x2F, 0x6F, 0xD0), 2));
    // The convert box, from 756 to 782, lies inside the OnConvert range of 752 to 787.
    p.drawRect(QRect(756, top + 36, 26, 24));
    p.drawText(QRect(756, top + 36, 26, 24), Qt::AlignCenter, QStringLiteral("▶"));
    // The folder box and its outline, from 799 to 825, lie inside the OnFolder range of 795 to
    // 830.
    p.drawRect(QRect(799, top + 36, 26, 24));
    p.drawPolyline(QPolygon({QPoint(804, top + 54), QPoint(804, top + 42), QPoint(810, top + 42),
                             QPoint(812, top + 45), QPoint(820, top + 45), QPoint(820, top + 54),
                             QPoint(804, top + 54)}));
    // The delete cross spans 855 to 866 by top + 13 to top + 24, inside the OnDelete range.
    p.setPen(QPen(QColor(0xD0, 0x4A, 0x4A), 2));
    p.drawLine(855, top + 13, 866, top + 24);
    p.drawLine(866, top + 13, 855, top + 24);
}

// The whole visible list is composed again on every paint.
void DownloadListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Compose());
}

void DownloadListBox::mousePressEvent(QMouseEvent* e) {
    m_owner.ListMouseDown(e->position().toPoint(), e->button());
}

void DownloadListBox::mouseMoveEvent(QMouseEvent* e) {
    m_owner.ListMouseMove(e->position().toPoint(), e->globalPosition().toPoint());
}

void DownloadListBox::mouseReleaseEvent(QMouseEvent* e) {
    // The context menu opens only over a real row; a right release on empty space below the list
    // does nothing.
    if (e->button() == Qt::RightButton && RowAt(e->position().toPoint().y()) >= 0)
        m_owner.PopupMenu_list->popup(e->globalPosition().toPoint());
}

void DownloadListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_owner.ListDoubleClick();
}

void DownloadListBox::leaveEvent(QEvent*) {
    m_owner.ListMouseLeave();
}

// Only the vertical wheel delta is passed on. Accepting the event keeps it from scrolling a parent
// widget.
void DownloadListBox::wheelEvent(QWheelEvent* e) {
    m_owner.Wheel(e->angleDelta().y());
    e->accept();
}

} // namespace quavix::ui
