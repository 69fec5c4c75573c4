#pragma once
// The trim editor (TForm_clip): a start and an end marker on a time bar, two time boxes,
// frame-wise nudging of the active marker and the main window's player showing the source
// inside the window. OK writes StartTime, EndTime, Clip, Size_t and State of the task.
#include "core/TDVDItem.h"
#include "editing/IPreviewPlayer.h"
#include "editing/TrimRules.h"
#include "ui/core/SkinDialog.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>

namespace quavix::ui {

class TGlyfButton;
class TMYPaintBox;

class TForm_clip : public SkinDialog {
    Q_OBJECT
public:
    TForm_clip(const QString& appDir, editing::IPreviewPlayer& player, QWidget* owner);
    ~TForm_clip() override;

    static constexpr int kWidth = 900;
    static constexpr int kHeight = 600;
    // The time bar's left edge in the window: marker lefts are counted from here.
    static constexpr int kBarX = 0;
    static constexpr int kBarY = 440;

    // The opener's steps: the task to edit, whether the list holds DVD titles, then exec.
    void SetTask(core::TDVDItem* task, bool dvdMode);
    // Asks "変更を保存しますか?"; answers whether the user confirmed.
    std::function<bool(const QString&)> Confirm;
    // Draws a task's subtitles onto a frame (player thread), as the preview window does.
    std::function<void(engine::TBitmap&, core::TDVDItem&, int64_t pts)> DrawSubtitles;
    // In DVD mode, the name the player opens a title by (the DVD preview stream); the
    // task's S_file when unset.
    std::function<QString(const core::TDVDItem&)> DvdSourceName;

    // Handlers.
    void FormActivate();
    void OK_buttonClick();
    void cancel_buttonClick();
    void rest_buttonClick();
    void Play_ButtonClick();
    void pause_buttonClick();
    void stop_buttonClick();
    void GlyfButton2Click(); // previous step of the active marker
    void GlyfButton3Click(); // next step
    void GlyfButton4Click(); // play section
    void EditChange();
    // Marker drags by dx pixels (mouse down, moves, mouse up).
    void DragStartMarker(int dx);
    void DragEndMarker(int dx);
    void StartMarkerReleased();
    void EndMarkerReleased();
    void SetVolumeKnob(int left);

    // The main window's player events while the editor shows.
    void FFPlayerFileOpen(const engine::TPlayerFileInfo& info);
    void FFPlayerPosition(int64_t pts);
    void FFPlayerState(engine::TPlayState state);
    // Player thread: the picture for play_window.
    void FFPlayerVideoHook(engine::TBitmap& bitmap, int64_t pts);
    bool Showing() const { return m_showing.load(); }

    // Controls.
    TMYPaintBox* play_window = nullptr;
    TGlyfButton* GlyfButton_start = nullptr;
    TGlyfButton* GlyfButoon_end = nullptr;
    QLabel* Image_clip = nullptr;
    QLabel* Image_play = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    TGlyfButton* Play_Button = nullptr;
    TGlyfButton* pause_button = nullptr;
    TGlyfButton* stop_button = nullptr;
    TGlyfButton* GlyfButton2 = nullptr;
    TGlyfButton* GlyfButton3 = nullptr;
    TGlyfButton* GlyfButton4 = nullptr;
    QLabel* audio_have = nullptr;
    QLabel* audio_mute = nullptr;
    QLabel* Image_volume_button = nullptr;
    QLabel* Image_volume = nullptr;
    QLabel* Panel_wait = nullptr;
    TGlyfButton* rest_button = nullptr;
    TGlyfButton* OK_button = nullptr;
    TGlyfButton* cancel_button = nullptr;
    TGlyfButton* GlyfButton1 = nullptr; // title-bar close, acts as cancel
    QTimer S_H_Timer1;

    // State the tests look at.
    const editing::TrimMarkers& Markers() const { return m_markers; }
    int ActiveMarker() const { return m_active; }
    bool IsEdit() const { return isedit; }
    QImage Picture() const;
    int FramesShown() const { return m_frames.load(); }

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose();
    void BuildPlayArea();
    void BuildTimeBar();
    void BuildTimeBoxes();
    void BuildTransport();
    void BuildVolume();
    void BuildButtons();
    void PlaceMarkers(int startLeft, int endLeft);
    void PlaceUntrimmed();
    void ShowLength();
    void SetProgress(int width);
    void SwapTo(QWidget* show, QWidget* hide);
    void SeekAndSettle(int64_t pts);
    void Settle(int ms);
    void OpenSource(bool paused);
    void ChooseStreams();
    bool MarkerMouse(QObject* watched, QEvent* event);

    editing::IPreviewPlayer& m_player;
    core::TDVDItem* m_task = nullptr;
    bool m_dvdMode = false;
    int64_t F_Duration = 0;
    int64_t m_fileDuration = 0;
    bool isedit = false;
    bool clip_enter = false;
    bool m_playSection = false;
    bool m_seekFlag = false;
    editing::TrimMarkers m_markers;
    int m_active = 1; // 1 start, 2 end
    QObject* m_dragging = nullptr;
    int m_lastX = 0;
    QWidget* m_swapShow = nullptr;
    QWidget* m_swapHide = nullptr;

    std::atomic<bool> m_showing{false};
    std::atomic<int> m_areaWidth{0};
    std::atomic<int> m_areaHeight{0};
    std::atomic<bool> m_posted{false};
    std::atomic<int> m_frames{0};
    mutable std::mutex m_frameLock;
    QImage m_picture;
};

} // namespace quavix::ui
