#pragma once
// A picture that reports the mouse entering and leaving it.
#include <QLabel>

namespace quavix::ui {

class TGlyfImage : public QLabel {
    Q_OBJECT
public:
    explicit TGlyfImage(QWidget* parent = nullptr) : QLabel(parent) {}

signals:
    void mouseEntered();
    void mouseLeft();
    void clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

} // namespace quavix::ui
