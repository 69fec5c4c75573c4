#pragma once
// A paint box that never erases its background: whatever paints it covers every pixel,
// so repainting it many times a second does not flicker.
#include <QPainter>
#include <QWidget>
#include <functional>

namespace quavix::ui {

class TMYPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TMYPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace quavix::ui
