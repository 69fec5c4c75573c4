#pragma once
// TForm_edit (Unit8): the effects editor. Twelve preset buttons over the source and the
// processed picture; the selection picks the region the effect applies to. The picture on
// the right is drawn by the program's one frame processor, the same Draw conversion uses.
#include "conversion/effects/FrameEffects.h"
#include "editing/EffectsEditorModel.h"
#include "ui/editing/EditorWindow.h"

#include <array>
#include <functional>

namespace quavix::ui {

class TGlyfButton_trun;

class TForm_edit : public EditorWindow {
    Q_OBJECT
public:
    TForm_edit(const QString& appDir, core::IUserPrompt& prompt,
               conversion::effects::FrameEffects& effects, QWidget* owner);

    // GlyfButton_trun0 (None) to GlyfButton_trun11 (Old film).
    std::array<TGlyfButton_trun*, editing::EffectsEditorModel::kPresetCount> GlyfButton_trun{};

    // The snapshot button: hidden, as the window was designed; GlyfButton8Click saves the
    // processed picture.
    TGlyfButton* GlyfButton8 = nullptr;
    // The task's position in the list counted from 1, for the snapshot's proposed name.
    int TaskPosition = 1;
    // The save dialog (SavePictureDialog1): answers the chosen path (empty when cancelled)
    // and sets the chosen filter. Tests script it.
    std::function<QString(const QString& proposed, QString* filter)> AskSnapshotFile;

    const editing::EffectsEditorModel& Model() const { return m_model; }
    void PresetClick(int index);
    void rest_buttonClick();
    // Answers the file written, empty when nothing was saved.
    QString GlyfButton8Click();

protected:
    QString TooShortText() const override;
    void LoadFields(const core::TDVDItem& task) override;
    void FirstFrameShown(const core::TDVDItem& task) override;
    void Redraw() override;
    void StoreFields(core::TDVDItem& task) const override;
    bool Changed() const override { return m_model.Changed(); }
    void SelectionResizing() override;

private:
    void ShowButtons();

    conversion::effects::FrameEffects& m_effects;
    editing::EffectsEditorModel m_model;
    QString m_aspectText;
    QImage m_spare;
};

} // namespace quavix::ui
