/*
 * Puts the quality slider's widgets on screen and forwards their input to the QualitySlider held
 * in the logic's context. m_slider is a reference to it, so panel and logic share one slider
 * state. Stop clicks and knob drags go to the slider first, and SelectQualityStop is called only
 * when the slider reports a stop. Sync copies the slider state back to the widgets after each
 * input and on every settingsChanged.
 */
#include "ui/profiles/QualityPanel.h"

#include "ui/controls/TGlyfButton_trun.h"
#include "ui/profiles/SettingsViewSignals.h"
#include "ui/profiles/SliderKnob.h"

namespace quavix::ui {

QualityPanel::QualityPanel(const QString& appDir, profiles::OutputSettingsLogic& logic,
                           SettingsViewSignals& viewSignals, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_slider(logic.Context().Quality) {
    setObjectName(QStringLiteral("QualityPanel"));
    resize(kSize);
    const QString skin = appDir + QStringLiteral("Skin/Profiles/");

    QC_Image = new QLabel(this);
    QC_Image->setObjectName(QStringLiteral("QC_Image"));
    QC_Image->setPixmap(QPixmap(skin + QStringLiteral("QC_Image.png")));
    QC_Image->setGeometry(0, 0, kSize.width(), 30);
    // The knob's stops are counted from the picture's left edge.
    m_slider.ImageLeft = QC_Image->x();

    const char* names[profiles::QualityStopCount] = {"QC_AUTO", "QC_480", "QC_720", "QC_1080",
                                                     "QC_4K"};
    TGlyfButton_trun** buttons[profiles::QualityStopCount] = {&QC_AUTO, &QC_480, &QC_720, &QC_1080,
                                                              &QC_4K};
    for (int s = 0; s < profiles::QualityStopCount; ++s) {
        auto* b = new TGlyfButton_trun(this);
        b->setObjectName(QLatin1String(names[s]));
        b->isDownType = true;
        b->LoadPicture(skin + QStringLiteral("QC_stop%1.png").arg(s));
        // Centred under the knob of its stop.
        const int knobCentre = profiles::QualitySlider::KnobLeftForStop(0, s) + 14;
        b->move(m_slider.ImageLeft + knobCentre - b->width() / 2, kStopTop);
        *buttons[s] = b;
        // s is captured by value, so each button reports its own stop.
        connect(b, &TGlyfButton_trun::clicked, this, [this, s] { StopClick(s); });
    }

    QC_BUTTON = new SliderKnob(this);
    QC_BUTTON->setObjectName(QStringLiteral("QC_BUTTON"));
    QC_BUTTON->LoadPicture(skin + QStringLiteral("QC_BUTTON.png"));
    connect(QC_BUTTON, &SliderKnob::pressed, this, &QualityPanel::QC_BUTTONMouseDown);
    connect(QC_BUTTON, &SliderKnob::moved, this, &QualityPanel::QC_BUTTONMouseMove);
    connect(QC_BUTTON, &SliderKnob::released, this, &QualityPanel::QC_BUTTONMouseUp);
    // Changes made elsewhere, such as in the output settings dialog, move the knob and the down
    // stop here too.
    connect(&viewSignals, &SettingsViewSignals::settingsChanged, this, &QualityPanel::Sync);
    Sync();
}

void QualityPanel::Sync() {
    QC_BUTTON->move(m_slider.KnobLeft, kKnobTop);
    QC_BUTTON->setEnabled(m_slider.KnobEnabled);
    const auto stops = Stops();
    for (int s = 0; s < profiles::QualityStopCount; ++s) {
        stops[s]->setEnabled(m_slider.StopEnabled[s]);
        stops[s]->SetDown(s == m_slider.Stop);
    }
}

void QualityPanel::StopClick(int stop) {
    if (m_slider.ClickStop(stop))
        m_logic.SelectQualityStop(stop);
    // Sync runs even when the slider refuses the click, so the clicked down-type button is set
    // back to the slider's stop.
    Sync();
}

void QualityPanel::QC_BUTTONMouseDown(int globalX) {
    // The press only records the start; nothing moves until the first move.
    m_slider.Press(globalX);
}

void QualityPanel::QC_BUTTONMouseMove(int globalX) {
    if (const std::optional<int> stop = m_slider.Move(globalX))
        m_logic.SelectQualityStop(*stop);
    Sync();
}

void QualityPanel::QC_BUTTONMouseUp() {
    // The slider is told whether the task list is empty when the drag ends.
    m_slider.Release(m_logic.Context().Tasks.IsEmpty());
    Sync();
}

} // namespace quavix::ui
