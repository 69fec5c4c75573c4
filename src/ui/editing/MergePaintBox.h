#pragma once
// PaintBox1 of the merge window: draws the tile and pack engine and hands it the mouse.
#include <QWidget>

namespace quavix::ui {

class TForm_merge;

class MergePaintBox : public QWidget {
    Q_OBJECT
public:
    explicit MergePaintBox(TForm_merge& form);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TForm_merge& m_form;
};

} // namespace quavix::ui
