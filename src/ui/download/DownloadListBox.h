#pragma once
// PaintBox1 of the download list window: the rows, 85 pixels each, composed into one
// picture (rows, thumbnails, texts, icons, the play overlay) and handed mouse input to the
// window, which owns the list and its hover state.
#include <QImage>
#include <QWidget>

namespace quavix::ui {

class TForm_downloadfile;

// The fixed hit areas of a row whose top is `top` (view coordinates).
namespace downloadrow {
inline constexpr int Height = 85;
inline constexpr int ThumbWidth = 106;
inline constexpr int ThumbHeight = 80;
inline bool OnThumbnail(int x, int y, int top) {
    return x > 7 && x <= 112 && y > top + 5 && y < top + 85;
}
inline bool OnDelete(int x, int y, int top) {
    return x > 852 && x < 869 && y > top + 10 && y < top + 27;
}
inline bool OnFolder(int x, int y, int top) {
    return x > 795 && x <= 830 && y > top + 30 && y < top + 66;
}
inline bool OnConvert(int x, int y, int top) {
    return x >= 752 && x < 787 && y > top + 30 && y < top + 66;
}
} // namespace downloadrow

class DownloadListBox : public QWidget {
public:
    explicit DownloadListBox(TForm_downloadfile& owner);

    // The row under view height y, -1 when there is none.
    int RowAt(int y) const;
    // The top of a row in view coordinates at the current scroll position.
    int RowTop(int row) const;
    // The picture painted into the box: rows from the scroll position, with the overlay.
    QImage Compose() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void PaintRow(QPainter& p, int index, int top) const;
    TForm_downloadfile& m_owner;
};

} // namespace quavix::ui
