/*
 * Builds the effects editor on top of the shared editor window. The preset buttons draw their own
 * four-state caption strips, and a click goes through the model, then the button states, the
 * preview and the edited flag. Redraw renders into a spare image and swaps it with the image on
 * show, so the two buffers take turns. The hidden snapshot button saves the processed picture,
 * resized to the task's aspect, through a replaceable save dialog and reports failure through the
 * prompt.
 */
#include "ui/editing/TForm_edit.h"

#include "core/DVDTypes.h"
#include "editing/EditorPreview.h"
#include "editing/EditorSnapshot.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfButton_trun.h"

#include <QFileDialog>
#include <QPainter>
#include <utility>

namespace quavix::ui {

namespace {

// A two-state caption button: normal, hover, down, disabled.
QImage PresetStrip(const QString& caption) {
    // The strip holds four 100×26 frames side by side, 400 pixels wide: normal, hover, down and
    // disabled, left to right.
    const int w = 100, h = 26;
    QImage strip(w * 4, h, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    const QColor fills[4] = {QColor(62, 62, 66), QColor(84, 84, 90), QColor(61, 143, 216),
                             QColor(48, 48, 48)};
    for (int i = 0; i < 4; ++i) {
        // Each frame is inset by one pixel so neighbouring rounded borders do not touch.
        const QRect r(i * w + 1, 1, w - 2, h - 2);
        p.setPen(QColor(30, 30, 30));
        p.setBrush(fills[i]);
        p.drawRoundedRect(r, 4, 4);
        // Only the fourth, disabled frame gets grey text.
        p.setPen(i == 3 ? QColor(120, 120, 120) : QColor(240, 240, 240));
        QFont f = p.font();
        f.setPixelSize(11);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, caption);
    }
    return strip;
}

} // namespace

TForm_edit::TForm_edit(const QString& appDir, core::IUserPrompt& prompt,
                       conversion::effects::FrameEffects& effects, QWidget* owner)
    : EditorWindow(appDir, prompt, QStringLiteral("Effect"), owner), m_effects(effects) {
    setObjectName(QStringLiteral("TForm_edit"));
    for (int i = 0; i < editing::EffectsEditorModel::kPresetCount; ++i) {
        auto* b = new TGlyfButton_trun(this);
        b->setObjectName(QStringLiteral("GlyfButton_trun%1").arg(i));
        const QString hint = QString::fromLatin1(editing::EffectsEditorModel::PresetHint(i));
        b->SetPicture(PresetStrip(hint));
        b->setToolTip(hint);
        // Six buttons per row, 106 pixels apart and rows 30 apart; for example index 7 goes to
        // column 1, row 1, at (125, 512).
        b->move(19 + (i % 6) * 106, 482 + (i / 6) * 30);
        // i is captured by value, so each button reports its own preset index.
        connect(b, &TGlyfButton_trun::clicked, this, [this, i] { PresetClick(i); });
        GlyfButton_trun[size_t(i)] = b;
    }
    connect(rest_button, &TGlyfButton::clicked, this, [this] { rest_buttonClick(); });
    GlyfButton8 = MakeButton(QStringLiteral("GlyfButton8"), QStringLiteral("Snapshot"), false);
    GlyfButton8->hide();
    connect(GlyfButton8, &TGlyfButton::clicked, this, [this] { GlyfButton8Click(); });
    // The default dialog offers JPEG and bitmap filters and preselects bitmap; the dialog writes
    // back the filter the user chose.
    AskSnapshotFile = [this](const QString& proposed, QString* filter) {
        const QString filters = QString::fromLatin1(editing::kSnapshotJpegFilter) +
                                QStringLiteral(";;") +
                                QString::fromLatin1(editing::kSnapshotBitmapFilter);
        *filter = QString::fromLatin1(editing::kSnapshotBitmapFilter);
        return QFileDialog::getSaveFileName(this, QString(), proposed, filters, filter);
    };
}

QString TForm_edit::GlyfButton8Click() {
    // The snapshot is taken from the processed picture on show, not the source frame, using the
    // aspect text kept by LoadFields.
    const QImage picture = editing::SnapshotPicture(Image->Picture(),
                                                    editing::AspectOfText(m_aspectText));
    QString filter = QString::fromLatin1(editing::kSnapshotBitmapFilter);
    const QString name = editing::SnapshotName(TaskPosition, QDateTime::currentDateTime());
    // Without a dialog, or when the user cancels, the path is empty and the method returns without
    // writing anything.
    const QString path = AskSnapshotFile ? AskSnapshotFile(name, &filter) : QString();
    if (path.isEmpty())
        return {};
    // An empty result means the save failed; the error is shown and the empty string is still
    // returned.
    const QString written = editing::SaveSnapshot(picture, path, filter);
    if (written.isEmpty())
        m_prompt.ShowMessage(QStringLiteral("エラー、画像が保存されていません。"));
    return written;
}

QString TForm_edit::TooShortText() const {
    return QStringLiteral("ビデオは1秒よりも短くて、編集＆プレイできません。");
}

void TForm_edit::LoadFields(const core::TDVDItem& task) {
    // The aspect text is kept only so snapshots can be resized to the task's display aspect.
    m_aspectText = core::DVDAspectText(task.Title.Video.Aspect);
    m_model.Load(task);
    ShowButtons();
}

void TForm_edit::FirstFrameShown(const core::TDVDItem& task) {
    m_model.Shown(task, Image32->Viewport(), Image32->DisplayedRect(), Frame().width(),
                  Frame().height());
    Image32->SetSelection(m_model.Selection());
}

void TForm_edit::Redraw() {
    if (!Loaded())
        return;
    // Two pictures in turn: the one on show and the one drawn into next.
    editing::EffectsPreviewInto(m_effects, Frame(), m_model, m_spare);
    // After the exchange, m_spare holds the previously shown picture and the new one goes on show,
    // so the next Redraw draws into the old buffer.
    QImage shown = std::exchange(m_spare, Image->Picture());
    Image->SetPicture(shown);
}

void TForm_edit::StoreFields(core::TDVDItem& task) const {
    m_model.Store(task);
}

void TForm_edit::SelectionResizing() {
    m_model.MoveSelection(Image32->Selection());
    if (!Playing())
        Redraw();
    Edited();
}

void TForm_edit::PresetClick(int index) {
    if (!Loaded())
        return;
    // Button states are refreshed before the redraw so the down buttons match the model's preset
    // selection.
    m_model.ClickPreset(index);
    ShowButtons();
    Redraw();
    Edited();
}

void TForm_edit::rest_buttonClick() {
    m_model.Reset();
    ShowButtons();
    // Reset can move the selection, so it is pushed back to the view before the preview is
    // redrawn.
    Image32->SetSelection(m_model.Selection());
    rest_button->setEnabled(false);
    Redraw();
}

void TForm_edit::ShowButtons() {
    // Each button's down state mirrors the model's flag at the same index.
    for (int i = 0; i < editing::EffectsEditorModel::kPresetCount; ++i)
        GlyfButton_trun[size_t(i)]->SetDown(m_model.Buttons()[size_t(i)]);
}

} // namespace quavix::ui
