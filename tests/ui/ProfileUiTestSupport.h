#pragma once
// The settings world of the logic tests, wired to the windows' signals, plus mouse helpers
// for the knobs and a screenshot keeper.
#include "profiles/OutputSettingsTestSupport.h"
#include "ui/core/Fonts.h"
#include "ui/profiles/SettingsViewSignals.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

namespace quavix::testing {

inline QString AppDir() {
    return QStringLiteral(QUAVIX_BIN_DIR) + u'/';
}

struct UiWorld {
    ui::SettingsViewSignals viewSignals;
    SettingsWorld world;
    explicit UiWorld(const std::string& name) : world(name, &viewSignals) {
        ui::InstallFontSubstitutions();
    }
};

// A left-button press on a widget, then moves by each dx (screen pixels) with the button
// held, then the release.
inline void Drag(QWidget* w, const QList<int>& moves, bool release = true) {
    const QPoint local(w->width() / 2, w->height() / 2);
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    for (int dx : moves) {
        const QPointF g = global + QPointF(dx, 0);
        QMouseEvent move(QEvent::MouseMove, w->mapFromGlobal(g), g, Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(w, &move);
    }
    if (release) {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton,
                       Qt::NoButton, {});
        QApplication::sendEvent(w, &up);
    }
}

inline void MouseAt(QWidget* w, QEvent::Type type, const QPoint& p) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, {});
    QApplication::sendEvent(w, &e);
}

// Keeps a look at what a person would see, for reviews of the artwork.
inline void SaveShot(QWidget& w, const QString& name) {
    const QString dir = QString::fromStdString(fixtures::Dir()) + QStringLiteral("/screenshots/");
    QDir().mkpath(dir);
    w.grab().save(dir + name);
}

} // namespace quavix::testing
