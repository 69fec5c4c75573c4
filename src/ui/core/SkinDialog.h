#pragma once
// The common frame of the program's secondary windows: frameless, a title band, corners
// cut as 11 x 11 ellipse quarters (or a plain rectangle), dragged by the top 20 pixels or
// by the whole background, centred on the owner window when shown, and the skinned
// look of the standard boxes inside.
#include <QDialog>
#include <QImage>

namespace quavix::ui {

class TGlyfButton;

class SkinDialog : public QDialog {
    Q_OBJECT
public:
    enum class Drag { TopStrip, Background };

    SkinDialog(const QString& appDir, QWidget* owner, const QSize& size, const QString& title,
               Drag drag = Drag::TopStrip, bool roundedCorners = true);

    const QString& AppDir() const { return m_appDir; }
    QString SkinPath(const QString& name) const;

    // The close button at the top right (named zvxsys_max like every window's).
    TGlyfButton* zvxsys_max = nullptr;

    // A caption button drawn from the dialog button strip.
    TGlyfButton* MakeButton(const QString& name, const QString& caption, bool primary = true);

    // Moves the window to the centre of its owner when the owner is visible.
    void CentreOnOwner();

    // The style sheet giving check boxes, radio buttons, lists and edits the skin's look.
    static QString SkinStyleSheet(const QString& appDir);

    static constexpr int TitleHeight = 36;

    // Enter presses `enter`; Esc presses `escape` (the close button when none is given).
    // Without a usable Esc button, Esc closes the window as declined unless the window
    // waits for work and must not be closed by the user.
    void SetKeyButtons(TGlyfButton* enter, TGlyfButton* escape = nullptr);
    bool EscapeCloses = true;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

    QString m_title;

private:
    QString m_appDir;
    Drag m_drag;
    bool m_dragging = false;
    QPoint m_dragOffset;
    TGlyfButton* m_enterButton = nullptr;
    TGlyfButton* m_escapeButton = nullptr;
};

} // namespace quavix::ui
