#pragma once
// The profile bar of the main window (profile_bar): a slice of its picture strip as
// background, lit while the mouse is over it, with the shown profile's name and category
// icon.
#include "profiles/PickerModel.h"
#include "profiles/ProfileState.h"

#include <QImage>
#include <QWidget>

namespace quavix::ui {

class ProfileBar : public QWidget {
    Q_OBJECT
public:
    ProfileBar(const QString& appDir, const profiles::ProfileState& profiles,
               QWidget* parent = nullptr);

    // Shows a profile's name and icon over the given slice (start-up uses its own slice; a
    // profile chosen in the picker shows the normal one).
    void ShowProfile(int index, profiles::ProfileBarLook look = profiles::ProfileBarLook::Normal);

    int ShownProfile() const { return m_index; }
    profiles::ProfileBarLook Look() const { return m_look; }
    const QImage& Shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void Redraw();

    QString m_appDir;
    const profiles::ProfileState& m_profiles;
    QImage m_strip;
    QImage m_shown;
    int m_index = -1;
    profiles::ProfileBarLook m_look = profiles::ProfileBarLook::StartUp;
};

} // namespace quavix::ui
