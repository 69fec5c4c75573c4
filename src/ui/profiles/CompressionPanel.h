#pragma once
// The compression control of the main window: the switch GlyfButton_trun1, the knob
// compress_button on its track and the percentage Label4. The panel's x coordinates are the
// main window's shifted by kPanelLeft, so the knob runs from main-window left 187 to 723.
// Every rule is profiles::CompressionControl's; each change re-applies the output settings.
#include "profiles/OutputSettingsLogic.h"

#include <QLabel>
#include <QWidget>

namespace quavix::ui {

class SettingsViewSignals;
class SliderKnob;
class TGlyfButton_trun;

class CompressionPanel : public QWidget {
    Q_OBJECT
public:
    // Where the main window puts the panel's left edge.
    static constexpr int kPanelLeft = 113;
    static constexpr QSize kSize{700, 22};

    CompressionPanel(const QString& appDir, profiles::OutputSettingsLogic& logic,
                     SettingsViewSignals& viewSignals, QWidget* parent = nullptr);

    // Puts the panel at its main-window left edge and the given top.
    void Place(int top) { move(kPanelLeft, top); }

    TGlyfButton_trun* GlyfButton_trun1 = nullptr;
    QLabel* compress_track = nullptr;
    SliderKnob* compress_button = nullptr;
    QLabel* Label4 = nullptr;

    void Sync();

private:
    void GlyfButton_trun1Click();
    void compress_buttonMouseDown(int globalX);
    void compress_buttonMouseMove(int globalX);
    void compress_buttonMouseUp();

    profiles::OutputSettingsLogic& m_logic;
    profiles::CompressionControl& m_control;
};

} // namespace quavix::ui
