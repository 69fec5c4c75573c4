#pragma once
// The knob of a slider: a four-frame picture (normal, hover, pressed, disabled) that reports
// presses, moves and releases in screen coordinates; the slider logic decides where it goes.
#include <QImage>
#include <QWidget>

namespace quavix::ui {

class SliderKnob : public QWidget {
    Q_OBJECT
public:
    explicit SliderKnob(QWidget* parent = nullptr);

    bool LoadPicture(const QString& path);
    int ShownFrame() const;

signals:
    void pressed(int globalX);
    void moved(int globalX);
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QImage m_strip;
    bool m_hover = false;
    bool m_pressed = false;
};

} // namespace quavix::ui
