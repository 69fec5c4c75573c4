#pragma once
// The main window: frameless, drawn from its background picture, dragged by it.
#include "core/AppState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QWidget>

namespace quavix::ui {

class TGlyfButton;

class TDvdVideoConverter : public QWidget {
    Q_OBJECT
public:
    TDvdVideoConverter(core::AppState& state, const QString& outputDir, QWidget* parent = nullptr);
    ~TDvdVideoConverter() override;

    core::AppState& State() { return m_state; }

    // Brings the window forward, restored from minimised (a second start asks for it).
    void BringForward();

    TGlyfButton* GlyfButton6 = nullptr; // minimise
    TGlyfButton* zvxsys_max = nullptr;  // close
    QLineEdit* Edit1 = nullptr;         // output folder
    QLabel* LOGO_IMAGE = nullptr;       // the empty-list picture

    static constexpr int kCornerEllipse = 11;
    static QRegion RoundedRegion(const QSize& size);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void zvxsys_maxClick();

    core::AppState& m_state;
    QImage m_back;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace quavix::ui
