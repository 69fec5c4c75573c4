#pragma once
// The picture views of the effects and crop editors (Image32, Image): a picture centred and
// scaled to fit with nearest-neighbour pixels, and on the source view the selection
// rectangle, moved by dragging inside it and resized by its edges and corners.
#include "editing/EditorSelection.h"

#include <QImage>
#include <QWidget>

namespace quavix::ui {

class EditorPictureView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 330;

    explicit EditorPictureView(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    // Where the picture is drawn, in view pixels (the displayed-bitmap rectangle).
    editing::EdgeRect DisplayedRect() const;
    editing::EdgeRect Viewport() const { return {0, 0, width(), height()}; }

    // The selection rectangle (TRubberbandLayer).
    void SetSelectionVisible(bool visible);
    bool SelectionVisible() const { return m_selectionVisible; }
    void SetSelection(const editing::EdgeRectF& selection);
    const editing::EdgeRectF& Selection() const { return m_selection; }

signals:
    // The selection was moved or resized by the mouse (SrcRBResizingEvent).
    void selectionResizing();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    // Which edges a drag moves: all four to move, one or two to resize.
    struct Grip {
        bool left = false, top = false, right = false, bottom = false;
        bool Any() const { return left || top || right || bottom; }
    };
    Grip GripAt(const QPointF& p) const;

    QImage m_picture;
    bool m_selectionVisible = false;
    editing::EdgeRectF m_selection;
    Grip m_grip;
    QPointF m_last;
};

} // namespace quavix::ui
