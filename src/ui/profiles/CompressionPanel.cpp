/*
 * Builds the compression switch, its track, the draggable knob and the percentage label, and keeps
 * them in step with one CompressionControl owned by the output settings logic. Knob presses, moves
 * and releases pass global x positions to the control. A move that the control accepts, and each
 * switch click, re-applies the settings through Video_size1Change. Sync copies the control's state
 * back onto the widgets; it runs after each change and on every settingsChanged signal.
 */
#include "ui/profiles/CompressionPanel.h"

#include "ui/controls/TGlyfButton_trun.h"
#include "ui/profiles/SettingsViewSignals.h"
#include "ui/profiles/SliderKnob.h"

namespace quavix::ui {

using profiles::CompressionControl;

CompressionPanel::CompressionPanel(const QString& appDir, profiles::OutputSettingsLogic& logic,
                                   SettingsViewSignals& viewSignals, QWidget* parent)
    : QWidget(parent), m_logic(logic), m_control(logic.Context().Compression) {
    setObjectName(QStringLiteral("CompressionPanel"));
    resize(kSize);
    const QString skin = appDir + QStringLiteral("Skin/Profiles/");

    GlyfButton_trun1 = new TGlyfButton_trun(this);
    GlyfButton_trun1->setObjectName(QStringLiteral("GlyfButton_trun1"));
    GlyfButton_trun1->LoadPicture(skin + QStringLiteral("compress_switch.png"));
    GlyfButton_trun1->move(0, 0);
    connect(GlyfButton_trun1, &TGlyfButton_trun::clicked, this,
            &CompressionPanel::GlyfButton_trun1Click);

    compress_track = new QLabel(this);
    compress_track->setObjectName(QStringLiteral("compress_track"));
    compress_track->setPixmap(QPixmap(skin + QStringLiteral("compress_track.png")));
    // Control x values are main-window coordinates; subtracting kPanelLeft puts the track's left
    // edge at the knob's leftmost position.
    compress_track->setGeometry(CompressionControl::KnobMinLeft - kPanelLeft, 1, 556, 20);

    compress_button = new SliderKnob(this);
    compress_button->setObjectName(QStringLiteral("compress_button"));
    compress_button->LoadPicture(skin + QStringLiteral("compress_button.png"));
    connect(compress_button, &SliderKnob::pressed, this,
            &CompressionPanel::compress_buttonMouseDown);
    connect(compress_button, &SliderKnob::moved, this, &CompressionPanel::compress_buttonMouseMove);
    connect(compress_button, &SliderKnob::released, this,
            &CompressionPanel::compress_buttonMouseUp);

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPixelSize(12);
    Label4->setFont(font);
    // The label starts 28 pixels past the knob's rightmost left edge, in panel coordinates.
    Label4->setGeometry(CompressionControl::KnobMaxLeft + 20 + 8 - kPanelLeft, 0, 56, 22);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(&viewSignals, &SettingsViewSignals::settingsChanged, this, &CompressionPanel::Sync);
    Sync();
}

void CompressionPanel::Sync() {
    GlyfButton_trun1->setEnabled(m_control.SwitchEnabled);
    GlyfButton_trun1->SetDown(m_control.SwitchDown);
    compress_button->setEnabled(m_control.KnobEnabled);
    // Example: a KnobLeft of 187 puts the knob at panel x 74.
    compress_button->move(m_control.KnobLeft - kPanelLeft, 1);
    Label4->setText(m_control.PercentText());
}

void CompressionPanel::GlyfButton_trun1Click() {
    // Takes the switch's own toggled state after the click.
    m_control.SwitchDown = GlyfButton_trun1->Down();
    // Re-applying recomputes every estimate with or without the compression.
    m_logic.Video_size1Change();
    Sync();
}

void CompressionPanel::compress_buttonMouseDown(int globalX) {
    m_control.Press(globalX);
}

void CompressionPanel::compress_buttonMouseMove(int globalX) {
    // Re-applying only happens when the control reports that the move changed the knob.
    if (m_control.Move(globalX))
        m_logic.Video_size1Change();
    Sync();
}

void CompressionPanel::compress_buttonMouseUp() {
    m_control.Release();
}

} // namespace quavix::ui
