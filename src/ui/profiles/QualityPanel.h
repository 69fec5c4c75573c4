#pragma once
// The quality slider of the main window: the picture QC_Image, the knob QC_BUTTON over five
// stops and one down-type button per stop (QC_AUTO, QC_480, QC_720, QC_1080, QC_4K). Every
// rule is profiles::QualitySlider's; a stop reached by dragging selects its resolution in the
// output settings.
#include "profiles/OutputSettingsLogic.h"

#include <QLabel>
#include <QWidget>
#include <array>

namespace quavix::ui {

class SettingsViewSignals;
class SliderKnob;
class TGlyfButton_trun;

class QualityPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKnobTop = 1;
    static constexpr int kStopTop = 34;
    static constexpr QSize kSize{236, 56};

    QualityPanel(const QString& appDir, profiles::OutputSettingsLogic& logic,
                 SettingsViewSignals& viewSignals, QWidget* parent = nullptr);

    QLabel* QC_Image = nullptr;
    SliderKnob* QC_BUTTON = nullptr;
    TGlyfButton_trun* QC_AUTO = nullptr;
    TGlyfButton_trun* QC_480 = nullptr;
    TGlyfButton_trun* QC_720 = nullptr;
    TGlyfButton_trun* QC_1080 = nullptr;
    TGlyfButton_trun* QC_4K = nullptr;
    std::array<TGlyfButton_trun*, profiles::QualityStopCount> Stops() const {
        return {QC_AUTO, QC_480, QC_720, QC_1080, QC_4K};
    }

    // Shows the slider state: knob place and enabled state, which stop is down.
    void Sync();

private:
    void StopClick(int stop);
    void QC_BUTTONMouseDown(int globalX);
    void QC_BUTTONMouseMove(int globalX);
    void QC_BUTTONMouseUp();

    profiles::OutputSettingsLogic& m_logic;
    profiles::QualitySlider& m_slider;
};

} // namespace quavix::ui
