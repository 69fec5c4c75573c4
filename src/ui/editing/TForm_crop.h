#pragma once
// TForm_crop (Unit23): the crop editor. The selection over the source picks the rectangle
// kept; the buttons flip the picture and turn it by quarter turns. The right view shows
// the result through the program's one frame processor.
#include "conversion/effects/FrameEffects.h"
#include "editing/CropEditorModel.h"
#include "ui/editing/EditorWindow.h"

namespace quavix::ui {

class TForm_crop : public EditorWindow {
    Q_OBJECT
public:
    TForm_crop(const QString& appDir, core::IUserPrompt& prompt,
               conversion::effects::FrameEffects& effects, QWidget* owner);

    TGlyfButton* GlyfButton2 = nullptr; // flip horizontal
    TGlyfButton* GlyfButton3 = nullptr; // flip vertical
    TGlyfButton* GlyfButton4 = nullptr; // turn left 90
    TGlyfButton* GlyfButton5 = nullptr; // turn right 90

    const editing::CropEditorModel& Model() const { return m_model; }
    void rest_buttonClick();

protected:
    QString TooShortText() const override;
    void LoadFields(const core::TDVDItem& task) override;
    void FirstFrameShown(const core::TDVDItem& task) override;
    void Redraw() override;
    void StoreFields(core::TDVDItem& task) const override;
    bool Changed() const override { return m_model.Changed(); }
    void SelectionResizing() override;

private:
    conversion::effects::FrameEffects& m_effects;
    editing::CropEditorModel m_model;
};

} // namespace quavix::ui
