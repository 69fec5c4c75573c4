#pragma once
// What the effects and crop editors share: the 900 x 600 window with the source view and
// its selection on the left, the result view on the right, the player (decoder, play,
// pause, stop, the position knob on its 847-pixel track and the time labels), reset, OK
// and cancel with the save question. Each editor adds its buttons and its drawing.
#include "core/IUserPrompt.h"
#include "core/TDVDItem.h"
#include "engine/TFFDecoder.h"
#include "ui/core/SkinDialog.h"
#include "ui/editing/EditorPictureView.h"

#include <QLabel>
#include <QTimer>
#include <memory>

namespace quavix::engine {
class AdapterRegistry;
}

namespace quavix::ui {

class TGlyfButton;

class EditorWindow : public SkinDialog {
    Q_OBJECT
public:
    EditorWindow(const QString& appDir, core::IUserPrompt& prompt, const QString& title,
                 QWidget* owner);
    ~EditorWindow() override;

    // Loads the task (the current task of the list) and its source; the caller then shows
    // the window modally. The task is written only by OK or a confirmed save on cancel.
    void Open(core::TDVDItem& task, int64_t durationUs, const QString& sourceName);
    int OpenModal(core::TDVDItem& task, int64_t durationUs, const QString& sourceName);

    EditorPictureView* Image32 = nullptr;
    EditorPictureView* Image = nullptr;
    TGlyfButton* Play_Button = nullptr;
    TGlyfButton* pause_button = nullptr;
    TGlyfButton* stop_button = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QWidget* Image_volume_button = nullptr;
    QWidget* Image_volume = nullptr;
    TGlyfButton* rest_button = nullptr;
    TGlyfButton* OK_button = nullptr;
    TGlyfButton* cancel_button = nullptr;
    QTimer Timer_edit;
    QTimer Timer_close;
    // Seek settling: brings the decoder to the last knob target when a seek fell short. No
    // control starts it; it is there for a caller that seeks without waiting.
    QTimer Timer_SEEK;

    // The engine's memory streams, for sources named "memory:…" (DVD titles).
    void SetAdapters(const engine::AdapterRegistry* registry) { m_registry = registry; }

    // Whether a source is loaded and its first frame shown.
    bool Loaded() const { return !m_frame.isNull(); }
    bool Playing() const { return Timer_edit.isActive(); }
    const QImage& Frame() const { return m_frame; }

    void Play_ButtonClick();
    void pause_buttonClick();
    void stop_buttonClick();
    void OK_buttonClick();
    void cancel_buttonClick();
    void Timer_editTimer();
    void Timer_SEEKTimer();
    // Whether the last settling tick is done with the seek.
    bool SeekDone() const { return m_seekDone; }
    // Moves the knob by a cursor movement and seeks there (the knob drag).
    void DragKnob(int cursorMove);
    int KnobLeft() const;

protected:
    virtual QString TooShortText() const = 0;
    virtual void LoadFields(const core::TDVDItem& task) = 0;
    // The first frame is on show: restore the selection and draw.
    virtual void FirstFrameShown(const core::TDVDItem& task) = 0;
    virtual void Redraw() = 0;
    virtual void StoreFields(core::TDVDItem& task) const = 0;
    virtual bool Changed() const = 0;
    virtual void SelectionResizing() = 0;

    // Reset is enabled only after a change.
    void Edited();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent*) override;

    core::IUserPrompt& m_prompt;
    core::TDVDItem* m_task = nullptr;
    int64_t m_duration = 0;

private:
    bool LoadSource(const QString& name);
    bool GrabFrame();
    void ShowFrame();
    void ShowPosition(int64_t us);
    void SetKnob(int left);
    void Finish(bool store);

    std::unique_ptr<engine::TFFDecoder> m_decoder;
    const engine::AdapterRegistry* m_registry = nullptr;
    QString m_sourceName;
    int64_t m_seekTarget = 0;
    bool m_seekDone = true;
    QImage m_frame;
    QImage m_spareFrame;
    bool m_knobDrag = false;
    int m_lastX = 0;
};

} // namespace quavix::ui
