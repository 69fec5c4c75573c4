#pragma once
// The profile picker panel PRO_MENU: its canvas Menu_Canvas shows the fourteen category tabs
// and the tiles of the current page; a click on a tile chooses that profile for every task
// and closes the panel. The panel slides in from the right when opened.
#include "profiles/OutputSettingsLogic.h"
#include "profiles/PickerModel.h"

#include <QList>
#include <QRect>
#include <QWidget>

namespace quavix::ui {

class SettingsViewSignals;
class TMYPaintBox;

class PickerPanel : public QWidget {
    Q_OBJECT
public:
    PickerPanel(const QString& appDir, profiles::OutputSettingsLogic& logic,
                SettingsViewSignals& viewSignals, QWidget* parent = nullptr);

    TMYPaintBox* Menu_Canvas = nullptr;
    profiles::PickerModel& Model() { return m_model; }

    // The opening of FORMAT_BUTTONClick: the panel grows from the right in steps of 50
    // pixels, 10 ms apart, and settles at left 55, top 152. The caller checks the wait
    // window first.
    void SlideIn();
    // Geometries of the last slide-in, step by step.
    const QList<QRect>& SlideGeometries() const { return m_slideGeometries; }

    // Page 0 after a user profile was saved; every page after the array changed otherwise.
    void RebuildUserPage();
    void RebuildPages();

signals:
    // A profile was chosen and applied: the main window shows it on FORMAT_BUTTON, in the
    // picture (Getpng) and in the profile bar.
    void profileChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    bool ClosesWithoutChoice(QObject* watched, QEvent* event);
    void Menu_CanvasMouseMove(const QPoint& p);
    void Menu_CanvasMouseDown(const QPoint& p);
    void Menu_CanvasMouseUp();

    profiles::OutputSettingsLogic& m_logic;
    SettingsViewSignals& m_signals;
    profiles::PickerModel m_model;
    QList<QRect> m_slideGeometries;
};

} // namespace quavix::ui
