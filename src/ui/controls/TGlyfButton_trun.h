#pragma once
// A two-state picture button: a four-frame strip whose "down" state shows the pressed
// frame. As a down-type button it only shows what the program sets; otherwise each press
// toggles it before the click is reported.
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace quavix::ui {

class TGlyfButton_trun : public QWidget {
    Q_OBJECT
public:
    explicit TGlyfButton_trun(QWidget* parent = nullptr);

    // Assigning the strip sizes the button to one frame and switches the fade on.
    void SetPicture(const QImage& strip);
    bool LoadPicture(const QString& path);
    const QImage& Picture() const { return m_strip; }

    bool Ani = false;
    bool isDownType = false;

    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

    bool Down() const { return m_down; }
    // Frame 2 when down, frame 0 when up.
    void SetDown(bool down);

    // The frame shown: the current frame when enabled, 3 when disabled; -1 during a fade.
    int ShownFrame() const;
    int FadeCounter() const { return m_counter; }

signals:
    void clicked();
    void mousePressed();
    void mouseReleased();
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
    void StartFade(bool entering);
    void Show(int frame);

    QImage m_strip;
    QString m_text;
    bool m_down = false;
    int m_frame = 0;
    int m_counter = 0;
    bool m_fading = false;
    bool m_entering = false;
    bool m_pressed = false;
    QTimer m_fade;
};

} // namespace quavix::ui
