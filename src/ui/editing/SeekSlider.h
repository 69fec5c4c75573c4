#pragma once
// The preview player's seek bar: a horizontal slider drawn from the player's pictures that
// jumps to the pressed place, tells whether the left button holds it, and reports its
// release and the mouse leaving it.
#include <QImage>
#include <QSlider>

namespace quavix::ui {

class SeekSlider : public QSlider {
    Q_OBJECT
public:
    explicit SeekSlider(QWidget* parent = nullptr);

    // The left button was pressed on the bar and is not released yet.
    bool LeftHeld() const { return m_leftHeld; }

    // The value for an x inside the bar (the groove runs from 6 to width - 6).
    int ValueAt(int x) const;

signals:
    void mouseReleased();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool m_leftHeld = false;
    QImage m_thumb;
};

} // namespace quavix::ui
