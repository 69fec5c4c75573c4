#pragma once
// The output settings logic's calls to the windows, turned into signals: the main window
// connects its convert button, task list and merge switch; the profile widgets redraw
// themselves on settingsChanged.
#include "profiles/ISettingsView.h"

#include <QObject>

namespace quavix::ui {

class SettingsViewSignals : public QObject, public profiles::ISettingsView {
    Q_OBJECT
public:
    explicit SettingsViewSignals(QObject* parent = nullptr) : QObject(parent) {}

    void SetRunEnabled(bool enabled) override { emit runEnabledChanged(enabled); }
    void RepaintTaskList() override { emit taskListRepaintRequested(); }
    void SettingsChanged() override { emit settingsChanged(); }
    void MergeFlagChanged(bool on) override { emit mergeFlagChanged(on); }

signals:
    void runEnabledChanged(bool enabled);
    void taskListRepaintRequested();
    void settingsChanged();
    void mergeFlagChanged(bool on);
};

} // namespace quavix::ui
