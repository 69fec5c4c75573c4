/*
 * Connects the crop editor model to the shared editor window. Loading copies the task into the
 * model, and the first shown frame gives the model its viewport, displayed rectangle and frame
 * size. From then on the selection and the four transform buttons change the model and mark the
 * window edited. Each redraw renders the crop preview through the shared frame effects, and only
 * once a task is loaded. Store writes the model back to the task.
 */
#include "ui/editing/TForm_crop.h"

#include "editing/EditorPreview.h"
#include "ui/controls/TGlyfButton.h"

namespace quavix::ui {

TForm_crop::TForm_crop(const QString& appDir, core::IUserPrompt& prompt,
                       conversion::effects::FrameEffects& effects, QWidget* owner)
    : EditorWindow(appDir, prompt, QStringLiteral("Crop"), owner), m_effects(effects) {
    setObjectName(QStringLiteral("TForm_crop"));
    // Each row ties a button to one model member, called through a pointer-to-member, so all four
    // buttons share the same click handler.
    struct Def {
        TGlyfButton** button;
        const char* name;
        const char* hint;
        void (editing::CropEditorModel::*action)();
    } defs[] = {
        {&GlyfButton2, "GlyfButton2", "水平反転", &editing::CropEditorModel::FlipHorizontal},
        {&GlyfButton3, "GlyfButton3", "垂直反転", &editing::CropEditorModel::FlipVertical},
        {&GlyfButton4, "GlyfButton4", "左90度", &editing::CropEditorModel::TurnLeft},
        {&GlyfButton5, "GlyfButton5", "右90度", &editing::CropEditorModel::TurnRight},
    };
    // The buttons sit in one row at y 490, each placed 10 pixels past the previous button's right
    // edge.
    int x = 19;
    for (const Def& d : defs) {
        const QString hint = QString::fromUtf8(d.hint);
        TGlyfButton* b = MakeButton(QString::fromLatin1(d.name), hint, false);
        b->setToolTip(hint);
        b->move(x, 490);
        x += b->width() + 10;
        // The member pointer is copied out so the lambda captures it by value; d is only alive
        // during the loop.
        const auto action = d.action;
        connect(b, &TGlyfButton::clicked, this, [this, action] {
            // Clicks before a task is loaded do nothing, because there is no frame or model state
            // to act on.
            if (!Loaded())
                return;
            (m_model.*action)();
            Edited();
            Redraw();
        });
        *d.button = b;
    }
    connect(rest_button, &TGlyfButton::clicked, this, [this] { rest_buttonClick(); });
}

QString TForm_crop::TooShortText() const {
    return QStringLiteral("ビデオは1秒より短くて、編集＆プレイできません。");
}

void TForm_crop::LoadFields(const core::TDVDItem& task) {
    m_model.Load(task);
}

void TForm_crop::FirstFrameShown(const core::TDVDItem& task) {
    // The selection is placed only after the model knows the viewport and frame size, since it is
    // expressed in those coordinates.
    m_model.Shown(task, Image32->Viewport(), Image32->DisplayedRect(), Frame().width(),
                  Frame().height());
    Image32->SetSelection(m_model.Selection());
}

void TForm_crop::Redraw() {
    if (!Loaded())
        return;
    Image->SetPicture(editing::CropPreview(m_effects, Frame(), m_model));
}

void TForm_crop::StoreFields(core::TDVDItem& task) const {
    m_model.Store(task);
}

void TForm_crop::SelectionResizing() {
    m_model.MoveSelection(Image32->Selection());
    // During playback the preview is not redrawn here, but the edit is still recorded.
    if (!Playing())
        Redraw();
    Edited();
}

void TForm_crop::rest_buttonClick() {
    // Reset restores the model, then pushes its selection back to the view and disables the reset
    // button.
    m_model.Reset();
    Image32->SetSelection(m_model.Selection());
    rest_button->setEnabled(false);
    Redraw();
}

} // namespace quavix::ui
