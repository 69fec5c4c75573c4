#pragma once
// The preview player window (Form_play): borderless, black, with a title bar, a bottom bar
// of transport buttons, time labels and the volume control, and a seek bar that shows near
// the bottom edge. It drives the main window's player; file frames arrive on the player's
// picture thread and are painted into PaintBox1, fitted into the area between the bars.
#include "core/TDVDItem.h"
#include "editing/IPreviewPlayer.h"
#include "editing/PreviewFlags.h"
#include "editing/PreviewRules.h"
#include "editing/PreviewSession.h"
#include "engine/TFFDecoder.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>

namespace quavix::engine {
class AdapterRegistry;
}

namespace quavix::ui {

class TGlyfButton;
class TMYPaintBox;
class SeekSlider;

class TForm_play : public QDialog {
    Q_OBJECT
public:
    // waitWindow: the wait window shown while a source opens (may be null).
    TForm_play(editing::IPreviewPlayer& player, const engine::AdapterRegistry* registry,
               QWidget* waitWindow, QWidget* owner);
    ~TForm_play() override;

    static constexpr int kWidth = 689;
    static constexpr int kHeight = 473;

    // What plays; the opener fills it.
    editing::PreviewSession Session;
    // Draws a task's subtitles onto a frame (player thread); set by the main window.
    std::function<void(engine::TBitmap&, core::TDVDItem&, int64_t pts)> DrawSubtitles;
    // DVD titles: the main list's current task, whose subtitles are drawn.
    std::function<core::TDVDItem*()> DvdCurrentTask;

    // The opener's steps: stop without waiting, take the list and entry, show its duration
    // and play it. The caller shows the window (modally) afterwards.
    void Start(const editing::PlayList& list, int index);
    // Start, centre on `centreOn` (when given) and show modally.
    int OpenModal(const editing::PlayList& list, int index, QWidget* centreOn);

    // The main window's player events, bound by the main window.
    void FFPlayerFileOpen(const engine::TPlayerFileInfo& info);
    void FFPlayerPosition(int64_t pts);
    void FFPlayerState(engine::TPlayState state);
    void FFPlayerVideoHook(engine::TBitmap& bitmap, int64_t pts);

    // Handlers.
    void play_buttonClick();
    void pause_buttonClick();
    void stop_buttonClick();
    void pre_buttonClick();
    void next_buttonClick();
    void S_H_Timer1Timer();
    void seek_timerTimer();
    void jd_barChange();
    void jd_barMouseUp();
    void jd_barMouseLeave();
    void play_windowMouseMove(const QPoint& pos);
    void PaintBox1MouseMove(const QPoint& pos);
    void PLAY_WINDOWClick();
    void PaintBox1Click();
    void play_windowDblClick();
    void Image14Click();
    void Image15Click();
    void GlyfButton4Click();
    void GlyfButton5Click();
    void FullScreen1Click();
    void Exitfullscreen1Click();

    // Controls.
    TMYPaintBox* PaintBox1 = nullptr;
    TMYPaintBox* PLAY_WINDOW = nullptr;
    QLabel* Image5 = nullptr; // logo
    QWidget* Panel2 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    TGlyfButton* GlyfButton3 = nullptr; // close
    TGlyfButton* GlyfButton4 = nullptr; // maximise
    TGlyfButton* GlyfButton5 = nullptr; // restore
    QWidget* Panel1 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image8 = nullptr;
    QLabel* Image9 = nullptr; // resize grip
    TGlyfButton* stop_button = nullptr;
    TGlyfButton* pre_button = nullptr;
    TGlyfButton* play_button = nullptr;
    TGlyfButton* pause_button = nullptr;
    TGlyfButton* next_button = nullptr;
    QLabel* Label8 = nullptr; // position
    QLabel* Label9 = nullptr;
    QLabel* Label7 = nullptr;  // duration
    QLabel* Image11 = nullptr; // volume track
    QLabel* Image13 = nullptr; // volume fill
    QLabel* Image12 = nullptr; // volume knob
    QLabel* Image14 = nullptr; // speaker
    QLabel* Image15 = nullptr; // muted speaker
    SeekSlider* jd_bar = nullptr;
    QLabel* Image1 = nullptr; // the played part of the seek bar
    QTimer S_H_Timer1;
    QTimer seek_timer;
    QMenu* PopupMenu1 = nullptr;
    QAction* Play1 = nullptr;
    QAction* Pause1 = nullptr;
    QAction* Stop1 = nullptr;
    QAction* FullScreen1 = nullptr;
    QAction* Exitfullscreen1 = nullptr;

    // State the tests look at.
    const editing::SeekFlags& Seeks() const { return m_seek; }
    bool FullScreen() const { return m_full.FullScreen(); }
    bool PlayWindowFillsClient() const { return m_playWindowClient; }
    int VolumeBase() const { return m_volumeBase; }
    engine::TShowMode ShowMode() const { return m_showMode; }
    // The last picture composed for PaintBox1 and how many frames have been painted.
    QImage VideoPicture() const;
    int FramesComposed() const { return m_framesComposed.load(); }
    // Pictures shown in PLAY_WINDOW (DVD titles, waves, streams the engine draws).
    int EngineFramesShown() const { return m_engineFrames.load(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void BuildTitleBar();
    void BuildBottomBar();
    void BuildVolume();
    void BuildVideoArea();
    void BuildMenu();
    void LayoutBars();
    void FormResize();
    void SwapTo(QWidget* show, QWidget* hide);
    void ApplyMenu(const editing::MenuState& m);
    editing::MenuState CurrentMenu() const;
    void SetPlayingMenu();
    void RefuseShortSource();
    bool OpenDvd();
    bool OpenFile();
    void ChooseStreams();
    void StepTo(int index);
    void ShowLogoCentred();
    void CentreLogo();
    void AlignPlayWindowToClient(bool on);
    QRect ClientArea() const;
    void UpdateSeekBarShown(bool wanted);
    void SetPlayedPart();
    void ToggleFullScreen();
    void ApplyFullScreenWindow(bool going);
    bool MouseEvent(QObject* watched, QEvent* event);
    void VolumeDrag(const QPoint& global);
    void GripDrag(const QPoint& global);
    void StartMove(QMouseEvent* e, bool allowedWhenMaximised);
    void PostRepaint(QWidget* target);

    editing::IPreviewPlayer& m_player;
    engine::TFFDecoder m_decoder;
    QWidget* m_wait = nullptr;

    QWidget* m_swapShow = nullptr;
    QWidget* m_swapHide = nullptr;
    editing::SeekFlags m_seek;
    editing::FullScreenFlags m_full;
    QRect m_savedPlayWindow{-1, -1, -1, -1};
    Qt::WindowStates m_savedState = Qt::WindowNoState;
    bool m_barShown = false;
    bool m_drag = false;
    QPoint m_lastCursor;
    bool m_moving = false;
    QPoint m_moveOffset;
    QSize m_lastSize{kWidth, kHeight};
    // Offsets of the volume pictures from next_button's left edge.
    int m_offset11 = 0, m_offset12 = 0, m_offset13 = 0, m_offset14 = 0, m_offset15 = 0;
    int m_volumeBase = 456;
    bool m_playWindowClient = false;
    bool m_playWindowAllAnchors = false;
    engine::TShowMode m_showMode = engine::TShowMode::smDefault;
    std::atomic<bool> m_dvdSubtitles{false};
    QObject* m_pressedOn = nullptr;

    // Pictures handed from the player's thread to the GUI thread.
    mutable std::mutex m_frameLock;
    QImage m_videoPicture;  // PaintBox1: the whole window's picture
    QImage m_enginePicture; // PLAY_WINDOW: waves and DVD titles
    std::atomic<int> m_windowWidth{kWidth};
    std::atomic<int> m_windowHeight{kHeight};
    std::atomic<int> m_areaWidth{kWidth};
    std::atomic<int> m_areaHeight{kHeight - 97};
    // Pictures the engine would show in PLAY_WINDOW itself (waves, DVD titles).
    std::atomic<bool> m_engineWindowFrames{false};
    std::atomic<bool> m_paintBoxPosted{false};
    std::atomic<bool> m_playWindowPosted{false};
    std::atomic<int> m_framesComposed{0};
    std::atomic<int> m_engineFrames{0};
};

} // namespace quavix::ui
