#pragma once
// A vertical scroll bar drawn from four-frame strips: up button, track, thumb and down
// button. It scrolls a content of MaxHeight pixels of which ShowHeight are visible.
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace quavix::ui {

class TGlyfScrollBar : public QWidget {
    Q_OBJECT
public:
    explicit TGlyfScrollBar(QWidget* parent = nullptr);

    // The up and down buttons set the width and BH1, the track BSPACH and the height.
    void SetPicture_Button1(const QImage& strip);
    void SetPicture_Button2(const QImage& strip);
    void SetPicture_Space(const QImage& strip);
    void SetPicture_Bar(const QImage& strip);

    int BH1() const { return m_bh1; }
    void SetBH1(int value);
    int BSPACH() const { return m_bspach; }
    int BARH() const { return m_barh; }
    // Offset of the thumb within the track.
    int BarOffset() const { return m_offset; }

    int MOVE() const { return m_move; }
    void SetMOVE(int value) { m_move = value; }

    int ShowHeight() const { return m_showHeight; }
    int MaxHeight() const { return m_maxHeight; }
    int Position() const { return m_position; }
    void SetShowHeight(int value);
    void SetMaxHeight(int value);
    void SetPosition(int value);

    bool Ani = false;

    // The thumb picture built from the bar strip for the current thumb height.
    const QImage& ThumbStrip() const { return m_thumb; }

signals:
    // Raised after every change of the position.
    void changed(int position);
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    enum class Part { None, Up, TrackAbove, Thumb, TrackBelow, Down };
    Part PartAt(int y) const;
    void PressPart(Part part);
    void RepeatTick();
    void ExtentChanged();
    void RebuildThumb();
    int OffsetFor(int position) const;
    void UpdateSize();

    QImage m_up, m_down, m_space, m_bar, m_thumb;
    int m_bh1 = 0;
    int m_bspach = 0;
    int m_barh = 20;
    int m_move = 10;
    int m_showHeight = 100;
    int m_maxHeight = 150;
    int m_position = 0;
    int m_offset = 0;
    bool m_pressed = false;
    Part m_pressedPart = Part::None;
    Part m_hoverPart = Part::None;
    int m_lastY = 0;
    int m_repeatCount = 0;
    QTimer m_repeat;
};

} // namespace quavix::ui
