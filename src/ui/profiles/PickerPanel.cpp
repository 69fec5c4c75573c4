/*
 * Shows the profile picker as a hidden child widget whose canvas is painted by a PickerModel, with
 * all canvas input routed through this panel's event filter into that model. SlideIn widens the
 * panel step by step and installs an application-wide filter so that Esc, or a press outside the
 * panel, closes it; hideEvent removes that filter again. A left press on a tile asks the logic to
 * choose that profile. Only when the logic accepts it does the panel emit profileChosen, rebuild
 * the recent page and hide. Pages are built from the logic's context: RebuildPages builds all of
 * them, and RebuildUserPage builds page 0.
 */
#include "ui/profiles/PickerPanel.h"

#include "profiles/RecentProfiles.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/profiles/SettingsViewSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QThread>

namespace quavix::ui {

using namespace quavix::profiles;

PickerPanel::PickerPanel(const QString& appDir, OutputSettingsLogic& logic,
                         SettingsViewSignals& viewSignals, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_signals(viewSignals), m_model(appDir) {
    setObjectName(QStringLiteral("PRO_MENU"));
    setGeometry(PickerFinalLeft, PickerTop, PickerPanelWidth, PickerPanelHeight);
    Menu_Canvas = new TMYPaintBox(this);
    Menu_Canvas->setObjectName(QStringLiteral("Menu_Canvas"));
    Menu_Canvas->setGeometry(PickerCanvasLeft, PickerCanvasTop, PickerCanvasWidth,
                             PickerCanvasHeight);
    Menu_Canvas->setMouseTracking(true);
    // The model paints with the canvas size at paint time, so a resized canvas needs no extra
    // step.
    Menu_Canvas->OnPaint = [this](QPainter& p) {
        m_model.Paint(p, Menu_Canvas->width(), Menu_Canvas->height());
    };
    // Mouse moves, presses, releases and wheel turns on the canvas are consumed by eventFilter and
    // never reach the canvas's own handlers.
    Menu_Canvas->installEventFilter(this);
    RebuildPages();
    hide();
}

void PickerPanel::RebuildPages() {
    const OutputSettingsContext& ctx = m_logic.Context();
    // The recent page's indexes come from the profile array together with the setup ini held in
    // the same context.
    m_model.BuildPages(ctx.Profiles, RecentPageIndexes(ctx.Profiles, ctx.SetupIni));
    Menu_Canvas->update();
}

void PickerPanel::RebuildUserPage() {
    m_model.RebuildUserPage(m_logic.Context().Profiles);
    Menu_Canvas->update();
}

void PickerPanel::SlideIn() {
    m_slideGeometries.clear();
    // Synced on every opening, so the highlighted tile follows choices made elsewhere since the
    // last slide-in.
    m_model.CurrentProfile = m_logic.Context().Profiles.CurrentIndex;
    // Esc and a press outside the panel close it without choosing.
    qApp->installEventFilter(this);
    raise();
    // Each step is shown and repainted at once. Between steps, the sleep and event processing make
    // the growth visible. The full-width step ends the loop without waiting.
    for (const PickerSlideStep& step : PickerSlideSteps(PickerPanelWidth)) {
        setGeometry(step.Left, PickerTop, step.Width, PickerPanelHeight);
        m_slideGeometries.append(geometry());
        show();
        repaint();
        if (step.Width == PickerPanelWidth)
            break;
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    Menu_Canvas->repaint();
}

void PickerPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The -1 adjustment keeps the frame's right and bottom lines inside the widget, because a
    // one-pixel pen draws one pixel past the rectangle.
    p.fillRect(rect(), WindowsColour(kPickerBackColour));
    p.setPen(WindowsColour(kPickerFrameColour));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PickerPanel::hideEvent(QHideEvent* e) {
    // This pairs with the install in SlideIn, so every way of hiding (a choice, Esc or an outside
    // press) drops the application-wide filter.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(e);
}

bool PickerPanel::ClosesWithoutChoice(QObject* watched, QEvent* event) {
    // Only events for widgets in this panel's own top-level window count, and none while a modal
    // dialog is up. Example: with the panel at global (100, 200) and sized 400×300, a press at
    // (550, 250) falls outside x 100–499 and closes it.
    if (!isVisible() || QApplication::activeModalWidget() || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window())
        return false;
    if (event->type() == QEvent::KeyPress)
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    return !QRect(mapToGlobal(QPoint(0, 0)), size()).contains(at);
}

bool PickerPanel::eventFilter(QObject* watched, QEvent* event) {
    if (ClosesWithoutChoice(watched, event)) {
        hide();
        // Hover state is cleared by hand, because a hidden canvas gets no Leave for it.
        m_model.OverCanvas = false;
        m_model.MouseLeave();
        m_signals.RepaintTaskList();
        // Esc is used up; a press goes on to what it was aimed at (the run button starts
        // a conversion with the picker open, as it always could).
        return event->type() == QEvent::KeyPress;
    }
    if (watched != Menu_Canvas)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        Menu_CanvasMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Menu_CanvasMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        Menu_CanvasMouseUp();
        return true;
    case QEvent::Wheel: {
        // One row per notch, down when the wheel turns towards the user.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        if (notches != 0 && m_model.Wheel(-notches)) {
            // Hover is recomputed at the cursor's current place only when the model reports that
            // it scrolled, since different tiles now lie under it.
            m_model.MouseMove(Menu_Canvas->mapFromGlobal(QCursor::pos()));
            Menu_Canvas->update();
        }
        return true;
    }
    case QEvent::Leave:
        m_model.MouseLeave();
        Menu_Canvas->setCursor(Qt::ArrowCursor);
        Menu_Canvas->update();
        // Returning false lets Leave reach the canvas as well.
        return false;
    default:
        return false;
    }
}

void PickerPanel::Menu_CanvasMouseMove(const QPoint& p) {
    const PickerCursor cursor = m_model.MouseMove(p);
    Menu_Canvas->setCursor(cursor == PickerCursor::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Menu_Canvas->update();
}

void PickerPanel::Menu_CanvasMouseDown(const QPoint& p) {
    // A negative result means no profile was chosen, so the panel stays open and only repaints
    // what the press changed in the model.
    const int chosen = m_model.MouseDown(p);
    if (chosen < 0) {
        Menu_Canvas->update();
        return;
    }
    const OutputSettingsContext& ctx = m_logic.Context();
    // If the logic refuses the choice, the panel stays open and nothing is emitted. ctx is a
    // reference, so the lines below read the state after the choice.
    if (!m_logic.ChooseProfile(chosen, m_model.CurrentCaption()))
        return;
    m_model.CurrentProfile = ctx.Profiles.CurrentIndex;
    emit profileChosen(chosen);
    QCoreApplication::processEvents();
    // Rebuilt from the updated context after the choice was applied.
    m_model.RebuildRecentPage(ctx.Profiles, RecentPageIndexes(ctx.Profiles, ctx.SetupIni));
    hide();
    m_model.OverCanvas = false;
    // A hidden panel gets no release: finish what the release would do.
    Menu_CanvasMouseUp();
}

void PickerPanel::Menu_CanvasMouseUp() {
    // While the panel is visible, OverCanvas keeps whatever the last mouse move set. The task list
    // is repainted either way.
    if (!isVisible())
        m_model.OverCanvas = false;
    m_signals.RepaintTaskList();
}

} // namespace quavix::ui
