/*
 * Provides a fixed 440 x 330 view that draws a picture scaled to fit and centred, using
 * nearest-neighbour pixels. When the selection is visible, it draws the selection as a yellow line
 * with red dashes over it. A left-button drag moves or resizes the selection. A press chooses the
 * grip with GripAt, each move applies the cursor delta with clamping and emits selectionResizing,
 * and a release clears the grip.
 */
#include "ui/editing/EditorPictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quavix::ui {

namespace {
// Distance in view pixels within which a press grabs an edge; it also widens the hit area by this
// much outside the rectangle.
constexpr double kHandle = 5;
// Smallest width and height that an edge resize leaves.
constexpr double kMinSide = 4;
} // namespace

EditorPictureView::EditorPictureView(QWidget* parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
}

void EditorPictureView::SetPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

// Uses the smaller of the two scale factors so the whole picture fits. For example, 720 x 480
// gives s = min(0.611, 0.6875) = 0.611, so the size is 440 x 293 and the rectangle is {0, 18, 440,
// 311}. A null picture gets the whole view.
editing::EdgeRect EditorPictureView::DisplayedRect() const {
    if (m_picture.isNull())
        return {0, 0, width(), height()};
    const double s = std::min(double(width()) / m_picture.width(),
                              double(height()) / m_picture.height());
    const int w = int(std::lround(m_picture.width() * s));
    const int h = int(std::lround(m_picture.height() * s));
    const int l = (width() - w) / 2, t = (height() - h) / 2;
    return {l, t, l + w, t + h};
}

void EditorPictureView::SetSelectionVisible(bool visible) {
    m_selectionVisible = visible;
    setCursor(visible ? Qt::SizeAllCursor : Qt::ArrowCursor);
    update();
}

void EditorPictureView::SetSelection(const editing::EdgeRectF& selection) {
    m_selection = selection;
    update();
}

void EditorPictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_picture.isNull()) {
        const auto d = DisplayedRect();
        // Nearest-neighbour scaling, so pixels stay sharp when enlarged.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(d.Left, d.Top, d.Width(), d.Height()), m_picture);
    }
    if (!m_selectionVisible)
        return;
    // Stipple of four red and three yellow pixels.
    const QRectF r(QPointF(m_selection.Left, m_selection.Top),
                   QPointF(m_selection.Right - 1, m_selection.Bottom - 1));
    // Solid yellow first, then red dashes over it, so yellow shows in the dash gaps. The rectangle
    // uses Right-1 and Bottom-1 so the outline lies on the last pixels inside the selection.
    p.setPen(QPen(QColor(255, 255, 0), 1));
    p.drawRect(r);
    QPen red(QColor(255, 0, 0), 1);
    red.setDashPattern({4, 3});
    p.setPen(red);
    p.drawRect(r);
}

// Outside the selection widened by kHandle, the result is an empty grip and no drag happens. Left
// is tested before right and top before bottom, so on a narrow selection the left or top edge
// wins. A press inside that is near no edge grips all four edges, which means a move. For example,
// with {100,100,200,150}, a press at (102,149) grips left and bottom, which is a corner resize.
EditorPictureView::Grip EditorPictureView::GripAt(const QPointF& pt) const {
    const auto& s = m_selection;
    const bool inX = pt.x() >= s.Left - kHandle && pt.x() <= s.Right + kHandle;
    const bool inY = pt.y() >= s.Top - kHandle && pt.y() <= s.Bottom + kHandle;
    if (!inX || !inY)
        return {};
    Grip g;
    g.left = std::abs(pt.x() - s.Left) <= kHandle;
    g.right = !g.left && std::abs(pt.x() - s.Right) <= kHandle;
    g.top = std::abs(pt.y() - s.Top) <= kHandle;
    g.bottom = !g.top && std::abs(pt.y() - s.Bottom) <= kHandle;
    if (!g.Any())
        g = {true, true, true, true};
    return g;
}

void EditorPictureView::mousePressEvent(QMouseEvent* e) {
    if (!m_selectionVisible || e->button() != Qt::LeftButton)
        return;
    // The grip is fixed at the press and does not change for the rest of the drag.
    m_grip = GripAt(e->position());
    m_last = e->position();
}

void EditorPictureView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_selectionVisible || !m_grip.Any())
        return;
    // The delta is taken from the previous event, so each move is applied on top of the last one.
    const QPointF d = e->position() - m_last;
    m_last = e->position();
    editing::EdgeRectF s = m_selection;
    const double w = width(), h = height();
    if (m_grip.left && m_grip.right && m_grip.top && m_grip.bottom) {
        // Moving keeps the size and stays inside the view.
        const double dx = std::clamp(d.x(), -s.Left, w - s.Right);
        const double dy = std::clamp(d.y(), -s.Top, h - s.Bottom);
        s = {s.Left + dx, s.Top + dy, s.Right + dx, s.Bottom + dy};
    } else {
        if (m_grip.left)
            s.Left = std::clamp(s.Left + d.x(), 0.0, s.Right - kMinSide);
        if (m_grip.right)
            s.Right = std::clamp(s.Right + d.x(), s.Left + kMinSide, w);
        if (m_grip.top)
            s.Top = std::clamp(s.Top + d.y(), 0.0, s.Bottom - kMinSide);
        if (m_grip.bottom)
            s.Bottom = std::clamp(s.Bottom + d.y(), s.Top + kMinSide, h);
    }
    m_selection = s;
    update();
    // Emitted on every move event, even when clamping leaves the selection unchanged.
    emit selectionResizing();
}

void EditorPictureView::mouseReleaseEvent(QMouseEvent*) {
    // Clearing the grip makes later mouse-tracking moves without a button do nothing.
    m_grip = {};
}

} // namespace quavix::ui
