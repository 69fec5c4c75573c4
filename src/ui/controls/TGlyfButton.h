#pragma once
// A button drawn from a four-frame picture strip (normal, hover, pressed, disabled), with
// an optional fade between the normal and hover frames and a caption over the picture.
#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace quavix::ui {

class TGlyfButton : public QWidget {
    Q_OBJECT
public:
    explicit TGlyfButton(QWidget* parent = nullptr);

    // Assigning the strip sizes the button to one frame and switches the fade on.
    void SetPicture(const QImage& strip);
    bool LoadPicture(const QString& path);
    const QImage& Picture() const { return m_strip; }

    bool Ani = false;
    void SetText(const QString& text);
    void SetTextColor(const QColor& color);
    void SetTextSize(int size);
    void SetTextOffset(int left, int top);
    const QString& Text() const { return m_text; }

    // The frame currently shown (0 normal, 1 hover, 2 pressed, 3 disabled); during a fade
    // the blend of frames 0 and 1 is shown and this answers -1.
    int ShownFrame() const { return m_frame; }
    int FadeCounter() const { return m_counter; }

    // Picture a frame blended from frames 0 and 1 at counter 0..255.
    QImage BlendedFrame(int counter) const;
    QImage Frame(int index) const;

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void FadeTick();
    void Show(int frame);

    QImage m_strip;
    QString m_text;
    QColor m_textColor = Qt::black;
    int m_textSize = 18;
    int m_textLeft = 0;
    int m_textTop = 0;
    int m_frame = 0;
    int m_counter = 0;
    bool m_entering = false;
    bool m_leaving = false;
    bool m_pressed = false;
    QTimer m_fade;
};

} // namespace quavix::ui
