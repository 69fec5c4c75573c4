/*
 * Runs the start-up splash by stepping a fader object and mirroring its state. The constructor
 * loads the picture, sizes and centres the window, and wires two timers whose timeouts step the
 * fader. After each event that steps the fader (show, tick, hold end, press, release), SyncTimers
 * starts or stops the timers to match what the fader asks for, repaints, and accepts the dialog
 * once the fader reports it closed. paintEvent draws the picture at the fader's opacity.
 */
#include "ui/core/TLOGO_FLASH.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace quavix::ui {

TLOGO_FLASH::TLOGO_FLASH(const QString& picturePath, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
    setObjectName(QStringLiteral("TLOGO_FLASH"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_picture.load(picturePath, "PNG");
    // A picture that fails to load still gives a 420x160 window, which then paints nothing but
    // transparency.
    const QSize size = m_picture.isNull() ? QSize(420, 160) : m_picture.size();
    setFixedSize(size);
    move(CentredOnScreen(size));
    // The tick timer repeats for the fades; the hold timer is single-shot, so each start gives one
    // HoldDone.
    m_tick.setInterval(core::SplashFader::kTickMs);
    m_hold.setInterval(core::SplashFader::kHoldMs);
    m_hold.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_fader.Tick();
        SyncTimers();
    });
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_fader.HoldDone();
        SyncTimers();
    });
}

// Example: a 1920x1080 screen at the origin and a 420x160 window give (750, 460). With no primary
// screen the window goes to the top-left corner.
QPoint TLOGO_FLASH::CentredOnScreen(const QSize& size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0};
    const QRect area = screen->geometry();
    return {area.x() + area.width() / 2 - size.width() / 2,
            area.y() + area.height() / 2 - size.height() / 2};
}

// A running timer is only started when inactive, so a sync in mid-hold does not restart the hold
// and stretch it.
void TLOGO_FLASH::SyncTimers() {
    if (m_fader.TickTimerOn() && !m_tick.isActive())
        m_tick.start();
    if (!m_fader.TickTimerOn())
        m_tick.stop();
    if (m_fader.HoldTimerOn() && !m_hold.isActive())
        m_hold.start();
    if (!m_fader.HoldTimerOn())
        m_hold.stop();
    update();
    if (m_fader.Closed())
        accept();
}

void TLOGO_FLASH::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_fader.Show();
    SyncTimers();
}

void TLOGO_FLASH::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode writes the transparent fill as is, clearing the translucent window fully on
    // every paint before anything is drawn.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    if (!m_fader.Drawn() || m_picture.isNull())
        return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The fader's opacity is treated as 0 to 255 and scaled to the painter's 0 to 1, so 128 draws
    // at about half.
    p.setOpacity(m_fader.DrawnOpacity() / 255.0);
    p.drawImage(0, 0, m_picture);
}

// The flag makes the following release skip its own step.
void TLOGO_FLASH::mousePressEvent(QMouseEvent*) {
    m_pressActed = true;
    m_fader.Click();
    SyncTimers();
}

void TLOGO_FLASH::mouseReleaseEvent(QMouseEvent*) {
    // One click is one step: the release that ends a press on the splash does not take
    // a second step (a click while fading in would otherwise skip the hold).
    if (!m_pressActed)
        m_fader.Click();
    m_pressActed = false;
    SyncTimers();
}

void TLOGO_FLASH::closeEvent(QCloseEvent* e) {
    unsetCursor();
    QDialog::closeEvent(e);
}

} // namespace quavix::ui
