/*
 * Draws the main window's profile bar as one prepared image. Redraw looks up the shown index in
 * the shared ProfileState, loads its category icon, and has PaintProfileBar compose strip, look,
 * name and icon into m_shown, which paintEvent only copies. ShowProfile and the enter and leave
 * handlers change the index or look and then redraw.
 */
#include "ui/profiles/ProfileBar.h"

#include "profiles/ProfileDisplay.h"

#include <QPainter>

namespace quavix::ui {

using profiles::ProfileBarLook;

ProfileBar::ProfileBar(const QString& appDir, const profiles::ProfileState& profiles,
                       QWidget* parent)
    : QWidget(parent), m_appDir(appDir), m_profiles(profiles) {
    setObjectName(QStringLiteral("profile_bar"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_strip.load(appDir + QStringLiteral("Skin/Profiles/profile_bak.png"));
    resize(profiles::ProfileBarWidth, profiles::ProfileBarHeight);
    // This first draw uses index -1 and the StartUp look.
    Redraw();
}

void ProfileBar::ShowProfile(int index, ProfileBarLook look) {
    m_index = index;
    m_look = look;
    Redraw();
}

void ProfileBar::Redraw() {
    QString name;
    QImage icon;
    // For an index with no profile, such as the initial -1, the bar is drawn with an empty name
    // and a null icon.
    if (const profiles::TFormat* f = m_profiles.At(m_index)) {
        name = f->Name;
        icon.load(profiles::CategoryIconPath(m_appDir, f->categoryid));
    }
    m_shown = profiles::PaintProfileBar(m_strip, m_look, name, icon);
    update();
}

void ProfileBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_shown);
}

void ProfileBar::enterEvent(QEnterEvent*) {
    m_look = ProfileBarLook::Hover;
    Redraw();
}

void ProfileBar::leaveEvent(QEvent*) {
    // Leaving always returns to Normal, so the StartUp look is gone after the first hover.
    m_look = ProfileBarLook::Normal;
    Redraw();
}

} // namespace quavix::ui
