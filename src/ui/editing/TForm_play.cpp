/*
 * Builds and runs a frameless, always-on-top modal preview player dialog: a title bar, a video
 * area, a hidden seek bar, a bottom bar with transport buttons, time captions and a volume knob,
 * plus a context menu. Buttons, menu actions and mouse events filtered from picture labels and
 * paint boxes drive an editing::IPreviewPlayer. The player's callbacks for file open, position,
 * state and video hook feed back into the captions, the seek bar and the shown picture. Hook
 * frames are stored under m_frameLock and drawn by PLAY_WINDOW or by PaintBox1, with at most one
 * queued repaint each. Button looks change through SwapTo's delayed swap, and resizing re-lays out
 * the bars and re-centres the buttons from offsets taken in the constructor, so the Build steps
 * must run before those offsets are read.
 */
#include "ui/editing/TForm_play.h"

#include "core/TimeText.h"
#include "editing/PreviewFrame.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/editing/PlayerPictures.h"
#include "ui/editing/SeekSlider.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace quavix::ui {

using editing::kBottomBarHeight;
using editing::kTitleBarHeight;
using engine::TPlayState;
using engine::TShowMode;

namespace {

// Fixed height of the seek bar strip; ClientArea and LayoutBars both subtract it from the bottom,
// so the two stay in step only while they share this value.
const int kSeekBarHeight = 25;

// Makes a child label showing a fixed image at the given geometry; with stretched set, the image
// is scaled to fill r, which is how the bars, the played part and the volume fill widen with their
// width.
QLabel* Picture(QWidget* parent, const char* name, const QImage& image, const QRect& r,
                bool stretched = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(QPixmap::fromImage(image));
    l->setScaledContents(stretched);
    l->setGeometry(r);
    return l;
}

// Makes a grey caption on a transparent background at a point, sized to its first text by
// adjustSize.
QLabel* Caption(QWidget* parent, const char* name, const QString& text, const QPoint& at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // The substitute font's digits run wider than the layout's: one pixel smaller keeps
    // "00:00:00" clear of the "/" beside it.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(10);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #a0a0a0; background: transparent;"));
    l->move(at);
    l->adjustSize();
    return l;
}

// Makes a glyph button whose picture strip is cut to r's size; only r's top-left is applied to the
// button itself. hand gives the pointing cursor, used on the transport buttons but not on the
// title bar ones.
TGlyfButton* Button(QWidget* parent, const char* name, playerart::Glyph glyph, const QRect& r,
                    bool hand) {
    auto* b = new TGlyfButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetPicture(playerart::ButtonStrip(glyph, r.size()));
    b->move(r.topLeft());
    if (hand)
        b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Restores the cursor and closes the wait window however the opening ends.
class OpeningGuard {
public:
    // Holds the player by reference and the wait window by pointer, so it must not outlive either;
    // play_buttonClick keeps it inside an inner block.
    OpeningGuard(editing::IPreviewPlayer& player, QWidget* wait) : m_player(player), m_wait(wait) {}
    // Runs at the end of that block whether it is left normally or by an exception: the override
    // cursor is popped only if BusyCursor pushed it, VideoHookBitsPixel is set back to 32, and a
    // null wait window is skipped.
    ~OpeningGuard() {
        if (m_cursor)
            QApplication::restoreOverrideCursor();
        m_player.Settings().VideoHookBitsPixel = 32;
        if (m_wait)
            m_wait->close();
    }
    // m_cursor keeps the override-cursor stack balanced: repeated BusyCursor calls push at most
    // one wait cursor, and DefaultCursor pops only what was pushed, so the destructor never pops
    // twice.
    void BusyCursor() {
        if (!m_cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    void DefaultCursor() {
        if (m_cursor)
            QApplication::restoreOverrideCursor();
        m_cursor = false;
    }

private:
    editing::IPreviewPlayer& m_player;
    QWidget* m_wait;
    bool m_cursor = false;
};

} // namespace

// Order matters: the Build steps create every child before the offsets below read their positions,
// and LayoutBars runs last so the bars fit the starting size.
TForm_play::TForm_play(editing::IPreviewPlayer& player, const engine::AdapterRegistry* registry,
                       QWidget* waitWindow, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_player(player), m_decoder(registry), m_wait(waitWindow) {
    setObjectName(QStringLiteral("Form_play"));
    setWindowTitle(QStringLiteral("Play"));
    setModal(true);
    resize(kWidth, kHeight);
    setMinimumSize(210, 150);
    setAutoFillBackground(true);
    // A black window background keeps any area that no child covers black.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    BuildVideoArea();
    BuildTitleBar();
    BuildBottomBar();
    BuildVolume();
    BuildMenu();

    // A button or menu look change waits 300 ms through SwapTo; seek_timer ends the seek lock 5 s
    // after a seek bar release.
    S_H_Timer1.setInterval(300);
    connect(&S_H_Timer1, &QTimer::timeout, this, &TForm_play::S_H_Timer1Timer);
    seek_timer.setInterval(5000);
    connect(&seek_timer, &QTimer::timeout, this, &TForm_play::seek_timerTimer);

    // The five offsets from next_button's design place.
    const int next = next_button->x();
    // For example, Image11 is built at x 456 and next_button at 370, so m_offset11 is 86;
    // FormResize later puts Image11 at next_button's new x plus 86.
    m_offset11 = Image11->x() - next;
    m_offset12 = Image12->x() - next;
    m_offset13 = Image13->x() - next;
    m_offset14 = Image14->x() - next;
    m_offset15 = Image15->x() - next;
    // Same as Image13's built x. FormResize later resets it to Image13's x, and both the knob
    // offset and the fill width are measured from it.
    m_volumeBase = 456;
    // The picture box is sized to the whole primary screen, or to 1920x1080 if there is none, so
    // it covers the client area at any window size up to maximised; its paint lambda draws from
    // its top-left corner.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                          : QSize(1920, 1080);
    PaintBox1->resize(screen);
    LayoutBars();
}

TForm_play::~TForm_play() = default;

// Two video surfaces: PaintBox1 draws m_videoPicture, PLAY_WINDOW draws m_enginePicture on black,
// and FFPlayerVideoHook decides which one each frame goes to. PLAY_WINDOW is created second, so as
// a later sibling it stacks above PaintBox1 and covers it while shown.
void TForm_play::BuildVideoArea() {
    PaintBox1 = new TMYPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->move(0, kTitleBarHeight);
    // Mouse tracking delivers moves without a held button, and the event filter turns these into
    // showing and hiding the seek bar.
    PaintBox1->setMouseTracking(true);
    PaintBox1->OnPaint = [this](QPainter& p) {
        // VideoPicture copies the image under the lock, so the drawing itself runs unlocked.
        const QImage picture = VideoPicture();
        if (picture.isNull())
            p.fillRect(PaintBox1->rect(), Qt::black);
        else
            p.drawImage(0, 0, picture);
    };
    PaintBox1->installEventFilter(this);

    PLAY_WINDOW = new TMYPaintBox(this);
    PLAY_WINDOW->setObjectName(QStringLiteral("PLAY_WINDOW"));
    PLAY_WINDOW->setGeometry(0, kTitleBarHeight, kWidth, 376);
    PLAY_WINDOW->setMouseTracking(true);
    PLAY_WINDOW->OnPaint = [this](QPainter& p) {
        p.fillRect(PLAY_WINDOW->rect(), Qt::black);
        // Here the lock is held while drawing, because the video hook replaces m_enginePicture
        // under the same mutex.
        std::lock_guard<std::mutex> lock(m_frameLock);
        if (!m_enginePicture.isNull())
            p.drawImage(0, 0, m_enginePicture);
    };
    PLAY_WINDOW->installEventFilter(this);
    Image5 = Picture(PLAY_WINDOW, "Image5", playerart::Logo(), QRect(112, 42, 464, 291));
    // The logo lets mouse events through, so clicks on it still reach PLAY_WINDOW's filter.
    Image5->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Image2 and Image3 are filtered so a press on them starts a window move. The maximise and restore
// buttons share one place, and only one is shown at a time, swapped by GlyfButton4Click and
// GlyfButton5Click.
void TForm_play::BuildTitleBar() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Image2 = Picture(Panel2, "Image2", playerart::TitleBar(), QRect(0, 0, kWidth, 21), true);
    Image3 = Picture(Panel2, "Image3", playerart::TitleCaption(), QRect(0, 0, 122, 21));
    Image2->installEventFilter(this);
    Image3->installEventFilter(this);
    GlyfButton3 =
        Button(Panel2, "GlyfButton3", playerart::Glyph::Close, QRect(662, 2, 24, 17), false);
    GlyfButton4 =
        Button(Panel2, "GlyfButton4", playerart::Glyph::Maximise, QRect(638, 2, 24, 17), false);
    GlyfButton5 =
        Button(Panel2, "GlyfButton5", playerart::Glyph::Restore, QRect(638, 2, 24, 17), false);
    GlyfButton5->hide();
    connect(GlyfButton3, &TGlyfButton::clicked, this, &QWidget::close);
    connect(GlyfButton4, &TGlyfButton::clicked, this, &TForm_play::GlyfButton4Click);
    connect(GlyfButton5, &TGlyfButton::clicked, this, &TForm_play::GlyfButton5Click);
}

// The seek slider starts hidden and is shown by mouse moves over the video. Image1 is its played
// part, a stretched strip that starts at width 0 and is widened by SetPlayedPart.
void TForm_play::BuildBottomBar() {
    jd_bar = new SeekSlider(this);
    jd_bar->setObjectName(QStringLiteral("jd_bar"));
    jd_bar->setRange(0, editing::kSeekBarMax);
    jd_bar->hide();
    Image1 = Picture(jd_bar, "Image1", playerart::SeekPlayed(), QRect(6, 9, 0, 5), true);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(jd_bar, &QSlider::valueChanged, this, &TForm_play::jd_barChange);
    connect(jd_bar, &SeekSlider::mouseReleased, this, &TForm_play::jd_barMouseUp);
    connect(jd_bar, &SeekSlider::mouseLeft, this, &TForm_play::jd_barMouseLeave);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Image4 is filtered for window moves, and Image9 for the resize grip drag.
    Image4 = Picture(Panel1, "Image4", playerart::BottomBar(), QRect(0, 0, kWidth, 51), true);
    Image4->installEventFilter(this);
    Image8 = Picture(Panel1, "Image8", playerart::BottomRightEnd(), QRect(664, 0, 25, 51));
    Image9 = Picture(Panel1, "Image9", playerart::ResizeGrip(), QRect(664, 25, 25, 25));
    Image9->setCursor(Qt::SizeFDiagCursor);
    Image9->installEventFilter(this);
    using G = playerart::Glyph;
    // Play and pause occupy the same rectangle, with pause hidden. The row runs stop, previous,
    // play, next from left to right, and FormResize rebuilds that chain around the centred play
    // button.
    stop_button = Button(Panel1, "stop_button", G::Stop, QRect(231, 1, 43, 48), true);
    pre_button = Button(Panel1, "pre_button", G::Previous, QRect(274, 1, 43, 48), true);
    play_button = Button(Panel1, "play_button", G::Play, QRect(317, 1, 53, 48), true);
    pause_button = Button(Panel1, "pause_button", G::Pause, QRect(317, 1, 53, 48), true);
    next_button = Button(Panel1, "next_button", G::Next, QRect(370, 1, 43, 48), true);
    pause_button->hide();
    connect(stop_button, &TGlyfButton::clicked, this, &TForm_play::stop_buttonClick);
    connect(pre_button, &TGlyfButton::clicked, this, &TForm_play::pre_buttonClick);
    connect(play_button, &TGlyfButton::clicked, this, &TForm_play::play_buttonClick);
    connect(pause_button, &TGlyfButton::clicked, this, &TForm_play::pause_buttonClick);
    connect(next_button, &TGlyfButton::clicked, this, &TForm_play::next_buttonClick);
    // Label8 shows the current position and Label7 the duration.
    Label8 = Caption(Panel1, "Label8", QStringLiteral("00:00:00"), QPoint(21, 7));
    Label9 = Caption(Panel1, "Label9", QStringLiteral("/"), QPoint(67, 7));
    Label7 = Caption(Panel1, "Label7", QStringLiteral("00:00:00"), QPoint(75, 7));
}

// The volume control is a track (Image11), a stretched fill (Image13) starting at the track's
// left, and a knob (Image12) whose left edge is the fill's right edge. The fill width is the knob
// offset from m_volumeBase. Image14 and Image15 are the unmuted and muted speakers in one place.
void TForm_play::BuildVolume() {
    Image11 = Picture(Panel1, "Image11", playerart::VolumeTrack(), QRect(456, 20, 58, 10));
    Image13 = Picture(Panel1, "Image13", playerart::VolumeFill(), QRect(456, 20, 3, 10), true);
    Image12 = Picture(Panel1, "Image12", playerart::VolumeKnob(), QRect(510, 20, 5, 10));
    Image14 = Picture(Panel1, "Image14", playerart::Speaker(false), QRect(432, 16, 15, 15));
    Image15 = Picture(Panel1, "Image15", playerart::Speaker(true), QRect(432, 16, 15, 15));
    Image15->hide();
    // Only the knob and the two speakers are filtered: the knob is dragged, the speakers are
    // clicked.
    for (QLabel* l : {Image12, Image14, Image15}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

// The lambda takes each action pointer by reference, so every member is set to the action it
// creates; the menu starts in the stopped state.
void TForm_play::BuildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](QAction*& a, const char* name, const char* caption) {
        a = PopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
    };
    add(Play1, "Play1", "Play");
    add(Pause1, "Pause1", "Pause");
    add(Stop1, "Stop1", "Stop");
    add(FullScreen1, "FullScreen1", "Full screen");
    add(Exitfullscreen1, "Exitfullscreen1", "Exit full screen");
    connect(Play1, &QAction::triggered, this, &TForm_play::play_buttonClick);
    connect(Pause1, &QAction::triggered, this, &TForm_play::pause_buttonClick);
    connect(Stop1, &QAction::triggered, this, &TForm_play::stop_buttonClick);
    connect(FullScreen1, &QAction::triggered, this, &TForm_play::FullScreen1Click);
    connect(Exitfullscreen1, &QAction::triggered, this, &TForm_play::Exitfullscreen1Click);
    ApplyMenu(editing::StoppedMenu());
}

// ---- Opening ----------------------------------------------------------------------------

void TForm_play::Start(const editing::PlayList& list, int index) {
    // Stops the player first, then loads the list and index into Session and shows the entry's
    // duration, which is 0 when there is no entry. play_buttonClick then opens the entry.
    m_player.Stop(false);
    Session.List = list;
    Session.PlayIndex = index;
    const core::TDVDItem* entry = Session.Current();
    Session.CurrentDuration = entry ? entry->FDuration : 0;
    Label7->setText(core::MicrosecondsToTimeText(Session.CurrentDuration));
    play_buttonClick();
}

// Example of the centring: an owner at x 100 with width 800 and a dialog 600 wide give 100 + 400 -
// 300 = 200, and y is worked out the same way. exec() runs the modal loop and returns the dialog
// result.
int TForm_play::OpenModal(const editing::PlayList& list, int index, QWidget* centreOn) {
    Start(list, index);
    if (centreOn)
        move(centreOn->x() + centreOn->width() / 2 - width() / 2,
             centreOn->y() + centreOn->height() / 2 - height() / 2);
    return exec();
}

// ---- Delayed swap and menu ----------------------------------------------------------------

void TForm_play::SwapTo(QWidget* show, QWidget* hide) {
    // Either pointer may be null; the timer handler then skips that side.
    m_swapShow = show;
    m_swapHide = hide;
    // A swap already waiting keeps its time and takes the newest pair.
    if (!S_H_Timer1.isActive())
        S_H_Timer1.start();
}

// Stops the timer so each swap fires once, applies the stored pair, then repaints PLAY_WINDOW.
void TForm_play::S_H_Timer1Timer() {
    S_H_Timer1.stop();
    if (m_swapShow)
        m_swapShow->show();
    if (m_swapHide)
        m_swapHide->hide();
    PLAY_WINDOW->update();
}

// Reads the five action states in MenuState's field order, the same order ApplyMenu writes, so the
// editing helpers can derive a new state from the current one.
editing::MenuState TForm_play::CurrentMenu() const {
    return {Play1->isEnabled(), Pause1->isEnabled(), Stop1->isEnabled(), FullScreen1->isEnabled(),
            Exitfullscreen1->isEnabled()};
}

void TForm_play::ApplyMenu(const editing::MenuState& m) {
    Play1->setEnabled(m.Play);
    Pause1->setEnabled(m.Pause);
    Stop1->setEnabled(m.Stop);
    FullScreen1->setEnabled(m.FullScreen);
    Exitfullscreen1->setEnabled(m.ExitFullScreen);
}

void TForm_play::SetPlayingMenu() {
    // The playing state is derived from the current state, from maximisation, and from whether
    // wave view is on.
    ApplyMenu(editing::PlayingMenu(CurrentMenu(), isMaximized(), m_showMode == TShowMode::smWaves));
}

// ---- Play, pause, stop --------------------------------------------------------------------

void TForm_play::RefuseShortSource() {
    // Nothing is opened: the buttons are asked to show pause, half a second passes, and they are
    // asked back to play, leaving the player as it was.
    SwapTo(pause_button, play_button);
    QCoreApplication::processEvents();
    QThread::msleep(500);
    SwapTo(play_button, pause_button);
    QCoreApplication::processEvents();
}

// Three paths: a source that editing::TooShortToPlay rejects is refused, a paused player resumes
// without reopening, and anything else opens the current entry from scratch as a DVD stream or as
// a file.
void TForm_play::play_buttonClick() {
    if (editing::TooShortToPlay(Session.CurrentDuration)) {
        RefuseShortSource();
        return;
    }
    Image5->hide();
    if (m_player.State() == TPlayState::psPause) {
        m_player.Resume();
        SwapTo(pause_button, play_button);
        SetPlayingMenu();
        return;
    }
    bool opened = false;
    {
        // The guard lives only for this block, so the wait window closes and the cursor returns
        // before the menu is set and before stop_buttonClick can run.
        OpeningGuard guard(m_player, m_wait);
        m_player.Stop(true);
        editing::PlayerSettings& s = m_player.Settings();
        // A DVD always plays from its start. Screen width and height are cleared to 0 before each
        // open, as stop_buttonClick also does.
        if (Session.DvdMode)
            s.start_time = 0;
        s.screen_width = 0;
        s.screen_height = 0;
        // Each processEvents lets pending events, such as the cursor change and the wait window's
        // showing, be handled before the open call holds the loop.
        QCoreApplication::processEvents();
        guard.BusyCursor();
        QCoreApplication::processEvents();
        if (m_wait)
            m_wait->show();
        QCoreApplication::processEvents();
        // Any std::exception from opening counts as a failed open; other exception types pass
        // through the guard's destructor and out of this method.
        try {
            opened = Session.DvdMode ? OpenDvd() : OpenFile();
        } catch (const std::exception&) {
            opened = false;
        }
        SwapTo(pause_button, play_button);
        guard.DefaultCursor();
        QCoreApplication::processEvents();
    }
    SetPlayingMenu();
    // A source that cannot be opened goes back to the stopped look at once.
    if (!opened)
        stop_buttonClick();
}

// DVD sources always use the video hook on the engine-window path, so frames arrive in
// FFPlayerVideoHook and are shown by PLAY_WINDOW. The stream name is built from the session's
// memory stream.
bool TForm_play::OpenDvd() {
    editing::PlayerSettings& s = m_player.Settings();
    PLAY_WINDOW->show();
    s.video_disable = false;
    s.display_disable = false;
    s.AudioHook = true;
    // The engine shows DVD pictures itself; here they come through the hook, so the hook
    // stays on and the subtitle choice only decides whether subtitles are drawn.
    s.VideoHook = true;
    m_showMode = TShowMode::smDefault;
    s.ShowMode = m_showMode;
    m_engineWindowFrames = true;
    // In DVD mode ChooseStreams sets m_dvdSubtitles rather than the hook flag, which stays on as
    // set above.
    ChooseStreams();
    return m_player.Open(editing::DvdStreamName(Session.MemoryStream).toStdString(), false);
}

// Probes the file with m_decoder to count video streams and flag subtitle streams, picks the look
// from that count and the name, then closes the probe before the player opens the file. A file
// that fails to load counts as having no streams.
bool TForm_play::OpenFile() {
    editing::PlayerSettings& s = m_player.Settings();
    const core::TDVDItem* entry = Session.Current();
    s.AudioHook = false;
    Session.CurrentFileName = entry ? entry->S_file : QString();
    m_decoder.LoadFile(Session.CurrentFileName.toStdString());
    // PLAY_WINDOW is fitted to the client area for the open, and the flag is cleared again after
    // it, so the next ToggleFullScreen goes full screen.
    AlignPlayWindowToClient(true);
    const editing::PlayLook look = editing::LookFor(
        m_decoder.IsLoaded() ? m_decoder.VideoStreamCount() : 0, Session.CurrentFileName);
    // In the VideoHook look PaintBox1 shows the frames, so PLAY_WINDOW is hidden to uncover it;
    // the other looks keep PLAY_WINDOW showing.
    if (look == editing::PlayLook::VideoHook) {
        PLAY_WINDOW->hide();
        m_showMode = TShowMode::smDefault;
    } else {
        m_showMode = look == editing::PlayLook::Waves ? TShowMode::smWaves : TShowMode::smDefault;
        PLAY_WINDOW->show();
        s.video_disable = false;
        s.display_disable = false;
    }
    s.ShowMode = m_showMode;
    m_engineWindowFrames = look != editing::PlayLook::VideoHook;
    if (m_showMode == TShowMode::smWaves)
        FullScreen1->setEnabled(false);
    // The engine reads the stream choice when it opens the source.
    ChooseStreams();
    // One flag per probed stream, true for a subtitle stream; FileStreamOfPlayerIndex uses them to
    // convert the chosen audio index.
    std::vector<bool> subtitleStreams;
    for (int i = 0; m_decoder.IsLoaded() && i < m_decoder.StreamCount(); ++i)
        subtitleStreams.push_back(m_decoder.IsSubtitleStream(i));
    s.AudioStreamIndex = editing::FileStreamOfPlayerIndex(s.AudioStreamIndex, subtitleStreams);
    m_decoder.CloseFile();
    m_player.Seek(m_player.CurrentPTS(), engine::sfNone, false);
    const bool opened = m_player.Open(Session.CurrentFileName.toStdString(), false);
    AlignPlayWindowToClient(false);
    return opened;
}

// Does nothing when there is no current entry. In DVD mode the choice's VideoHook flag only feeds
// m_dvdSubtitles, which gates subtitle drawing in the hook; for files it sets the player's hook
// flag directly.
void TForm_play::ChooseStreams() {
    const core::TDVDItem* entry = Session.Current();
    if (!entry)
        return;
    editing::PlayerSettings& s = m_player.Settings();
    if (Session.DvdMode) {
        const editing::StreamChoice c = editing::ChooseDvdStreams(*entry, true);
        m_dvdSubtitles = c.VideoHook;
        s.AudioStreamIndex = c.AudioStreamIndex;
        s.SubtitleStreamIndex = c.SubtitleStreamIndex;
        return;
    }
    const editing::StreamChoice c = editing::ChooseFileStreams(*entry);
    s.VideoHook = c.VideoHook;
    s.AudioStreamIndex = c.AudioStreamIndex;
    s.SubtitleStreamIndex = c.SubtitleStreamIndex;
}

// Pauses, asks for the play button back, and derives the paused menu from the current one.
void TForm_play::pause_buttonClick() {
    m_player.Pause();
    SwapTo(play_button, pause_button);
    ApplyMenu(editing::PausedMenu(CurrentMenu(), isMaximized(), m_showMode == TShowMode::smWaves));
}

// Returns to the stopped look: the player is stopped, the seek bar hidden and zeroed, both stored
// pictures dropped under the lock so neither box redraws an old frame, the logo shown and the
// position caption reset.
void TForm_play::stop_buttonClick() {
    PLAY_WINDOW->show();
    m_player.Stop(false);
    m_player.Settings().screen_width = 0;
    m_player.Settings().screen_height = 0;
    SwapTo(play_button, pause_button);
    ApplyMenu(editing::StoppedMenu());
    jd_bar->hide();
    jd_bar->setValue(0);
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_videoPicture = QImage();
        m_enginePicture = QImage();
    }
    PaintBox1->update();
    // Fitting PLAY_WINDOW to the client area and then clearing the flag keeps the new geometry but
    // leaves m_playWindowClient false, the same state OpenFile leaves behind.
    AlignPlayWindowToClient(true);
    PLAY_WINDOW->update();
    AlignPlayWindowToClient(false);
    // Example: a 600x400 dialog and the 464x291 logo give 300 - 232 = 68 and 200 - 145 = 55.
    Image5->move(width() / 2 - Image5->width() / 2, height() / 2 - Image5->height() / 2);
    Image5->show();
    Label8->setText(QStringLiteral("00:00:00"));
}

// ---- Previous and next --------------------------------------------------------------------

void TForm_play::StepTo(int index) {
    // Same session update as Start, but the list is kept. Stop(true) runs before play_buttonClick,
    // which resumes instead of reopening if the player reports psPause.
    Session.PlayIndex = index;
    const core::TDVDItem* entry = Session.Current();
    Session.CurrentDuration = entry ? entry->FDuration : 0;
    Label7->setText(core::MicrosecondsToTimeText(Session.CurrentDuration));
    m_player.Stop(true);
    play_buttonClick();
}

void TForm_play::pre_buttonClick() {
    // When there is no previous index, nothing happens.
    if (const std::optional<int> i = editing::PreviousIndex(Session.PlayIndex))
        StepTo(*i);
}

void TForm_play::next_buttonClick() {
    if (const std::optional<int> i = editing::NextIndex(Session.PlayIndex, Session.List.Size())) {
        StepTo(*i);
        return;
    }
    // The last entry: the logo says so while the current one plays on.
    PLAY_WINDOW->show();
    ShowLogoCentred();
    jd_bar->setValue(0);
}

// Centres on PLAY_WINDOW, the logo's parent; for example, a 689x376 play window puts the 464x291
// logo at 112, 43.
void TForm_play::CentreLogo() {
    Image5->move(PLAY_WINDOW->width() / 2 - Image5->width() / 2,
                 PLAY_WINDOW->height() / 2 - Image5->height() / 2);
}

void TForm_play::ShowLogoCentred() {
    CentreLogo();
    Image5->show();
}

// ---- Player events ------------------------------------------------------------------------

void TForm_play::FFPlayerFileOpen(const engine::TPlayerFileInfo&) {
    // On each open the knob is placed from the player's volume, and the fill is resized to reach
    // it.
    jd_bar->setValue(0);
    Image12->move(editing::KnobOffsetForVolume(m_player.AudioVolume()) + m_volumeBase,
                  Image12->y());
    Image13->resize(Image12->x() - m_volumeBase, Image13->height());
}

// Ignored while the dialog is hidden. The caption always follows; whether the bar follows is
// decided by m_seek from the left-button state. A PTS that SeekBarValue cannot map stops the
// player.
void TForm_play::FFPlayerPosition(int64_t pts) {
    if (!isVisible())
        return;
    Label8->setText(core::MicrosecondsToTimeText(pts));
    if (!m_seek.BarFollowsPosition(jd_bar->LeftHeld()))
        return;
    const std::optional<int> value = editing::SeekBarValue(pts, Session.CurrentDuration);
    if (!value) {
        m_player.Stop(false);
        return;
    }
    jd_bar->setValue(*value);
}

// Stop resets the caption and the bar; end of stream, only while visible, switches to the full
// stopped look; other states change nothing here.
void TForm_play::FFPlayerState(TPlayState state) {
    if (state == TPlayState::psStop) {
        Label8->setText(QStringLiteral("00:00:00"));
        jd_bar->setValue(0);
    } else if (state == TPlayState::psEnd && isVisible()) {
        stop_buttonClick();
        jd_bar->setValue(0);
    }
}

// Draws subtitles onto the frame first, then hands it to one of two boxes. DVD mode gets the item
// from DvdCurrentTask and draws only when m_dvdSubtitles is set; file mode uses the current entry
// when editing::DrawsSubtitles allows it. An unset callback is skipped.
void TForm_play::FFPlayerVideoHook(engine::TBitmap& bitmap, int64_t pts) {
    if (Session.DvdMode) {
        core::TDVDItem* task = DvdCurrentTask ? DvdCurrentTask() : nullptr;
        if (m_dvdSubtitles && task && DrawSubtitles)
            DrawSubtitles(bitmap, *task, pts);
    } else if (core::TDVDItem* entry = Session.Current()) {
        if (DrawSubtitles && editing::DrawsSubtitles(*entry))
            DrawSubtitles(bitmap, *entry, pts);
    }
    // Engine-window frames are fitted into a black picture of the cached play-area size, which
    // AlignPlayWindowToClient and resizeEvent keep up to date.
    if (m_engineWindowFrames) {
        QImage picture = editing::FitIntoBlack(bitmap, QSize(m_areaWidth, m_areaHeight));
        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            m_enginePicture = std::move(picture);
        }
        ++m_engineFrames;
        PostRepaint(PLAY_WINDOW);
        return;
    }
    // Otherwise the frame is painted at the cached dialog size for PaintBox1; a null result leaves
    // the previous picture in place and posts no repaint.
    QImage picture = editing::PaintPreviewFrame(bitmap, QSize(m_windowWidth, m_windowHeight));
    if (picture.isNull())
        return;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_videoPicture = std::move(picture);
    }
    ++m_framesComposed;
    PostRepaint(PaintBox1);
}

// Each box has its own posted flag. exchange sets it and returns the old value, so only the first
// frame after a repaint queues another; the queued lambda clears the flag before update, so a
// later frame queues again.
void TForm_play::PostRepaint(QWidget* target) {
    std::atomic<bool>& posted = target == PaintBox1 ? m_paintBoxPosted : m_playWindowPosted;
    // One repaint waiting is enough; the newest picture is taken when it runs.
    if (posted.exchange(true))
        return;
    // A queued call runs the lambda in the target's thread, so this can be called from whichever
    // thread runs the hook.
    QMetaObject::invokeMethod(
        target,
        [target, &posted] {
            posted = false;
            target->update();
        },
        Qt::QueuedConnection);
}

// Returns a copy taken under the lock.
QImage TForm_play::VideoPicture() const {
    std::lock_guard<std::mutex> lock(m_frameLock);
    return m_videoPicture;
}

// ---- Seek bar -----------------------------------------------------------------------------

void TForm_play::SetPlayedPart() {
    // Sets the played strip's width from the slider value and width through PlayedPartWidth.
    Image1->resize(editing::PlayedPartWidth(jd_bar->value(), jd_bar->width()), Image1->height());
}

// Runs on every value change, programmatic ones included, but only a held left button turns the
// change into a seek. m_seek.Dragged decides whether playback pauses, and the target is the bar
// value scaled to the duration.
void TForm_play::jd_barChange() {
    SetPlayedPart();
    if (!jd_bar->LeftHeld())
        return;
    if (m_seek.Dragged(m_player.State() == TPlayState::psPause))
        m_player.Pause();
    const int64_t target = editing::SeekBarTime(Session.CurrentDuration, jd_bar->value());
    m_player.Seek(target, engine::sfNone, false);
    // While the play button is showing, the caption and bar are moved to the target here directly.
    if (!play_button->isHidden())
        FFPlayerPosition(target);
}

// m_seek decides from the drag whether to seek and resume. The release seek uses sfAny where the
// drag used sfNone, and seek_timer then waits 5 s before m_seek.LockEnded.
void TForm_play::jd_barMouseUp() {
    const editing::SeekFlags::Release r = m_seek.Released();
    if (!r.Seek)
        return;
    m_player.Seek(editing::SeekBarTime(Session.CurrentDuration, jd_bar->value()), engine::sfAny,
                  false);
    if (r.Resume)
        m_player.Resume();
    seek_timer.start();
}

// The bar hides when the mouse leaves it, unless it is being dragged.
void TForm_play::jd_barMouseLeave() {
    if (!jd_bar->LeftHeld())
        jd_bar->hide();
}

// Ends the seek lock, and stops the timer so it does not repeat.
void TForm_play::seek_timerTimer() {
    m_seek.LockEnded();
    seek_timer.stop();
}

// m_barShown records that the bar has been brought to the front since it was last hidden, so the
// raise and relayout run once per showing, not on every mouse move. In full screen the bar is
// shown but not raised or laid out.
void TForm_play::UpdateSeekBarShown(bool wanted) {
    if (wanted) {
        jd_bar->show();
    } else {
        jd_bar->hide();
        m_barShown = false;
    }
    if (!jd_bar->isHidden() && m_barShown)
        return;
    SetPlayedPart();
    if (jd_bar->isHidden() || m_full.FullScreen())
        return;
    // Taken off and put back: in front of the video.
    jd_bar->hide();
    jd_bar->raise();
    jd_bar->show();
    LayoutBars();
    jd_bar->update();
    if (!m_barShown) {
        Image4->update();
        m_barShown = true;
    }
}

// During DVD playback, moves over PLAY_WINDOW never show the seek bar.
void TForm_play::play_windowMouseMove(const QPoint& pos) {
    if (Session.DvdMode)
        return;
    UpdateSeekBarShown(
        editing::SeekBarWanted(pos.x(), pos.y(), PLAY_WINDOW->width(), PLAY_WINDOW->height()));
}

// For PaintBox1 the height passed is the space between the bars, because the box itself is
// screen-sized.
void TForm_play::PaintBox1MouseMove(const QPoint& pos) {
    UpdateSeekBarShown(editing::SeekBarWanted(pos.x(), pos.y(), PaintBox1->width(),
                                              height() - kBottomBarHeight - kTitleBarHeight));
}

// ---- Clicks on the video and full screen --------------------------------------------------

void TForm_play::PaintBox1Click() {
    // A click on the video toggles between play and pause, depending on which button is showing.
    if (!play_button->isHidden())
        play_buttonClick();
    else
        pause_buttonClick();
}

void TForm_play::PLAY_WINDOWClick() {
    // When the menu flag is set, the click is swallowed once: the flag is cleared and no toggle
    // happens.
    if (m_full.MenuCall()) {
        m_full.ClearMenuCall();
        return;
    }
    PaintBox1Click();
}

// Both menu items mark the call as coming from the menu and run the double-click path, which
// toggles.
void TForm_play::FullScreen1Click() {
    m_full.SetMenuCall();
    play_windowDblClick();
}

void TForm_play::Exitfullscreen1Click() {
    m_full.SetMenuCall();
    play_windowDblClick();
}

// Wave view never goes full screen. When m_full.TakeClickFlip returns true, the play state is
// toggled once more before the switch.
void TForm_play::play_windowDblClick() {
    if (m_showMode == TShowMode::smWaves)
        return;
    jd_bar->hide();
    if (m_full.TakeClickFlip()) {
        if (m_player.State() == TPlayState::psPause)
            play_buttonClick();
        else
            pause_buttonClick();
    }
    ToggleFullScreen();
}

// The direction comes from m_playWindowClient: not aligned means going full screen. On the way in,
// the play window's geometry and the window state are saved, the bars are hidden, the window is
// maximised and PLAY_WINDOW is fitted to the whole client area. On the way out, the saved geometry
// is restored and PLAY_WINDOW grows with later resizes.
void TForm_play::ToggleFullScreen() {
    const bool going = !m_playWindowClient;
    // m_full may refuse the change, and then nothing is touched.
    if (!m_full.Toggle(going))
        return;
    FullScreen1->setEnabled(!going);
    Exitfullscreen1->setEnabled(going);
    if (going) {
        m_savedPlayWindow = PLAY_WINDOW->geometry();
        m_savedState = windowState();
    }
    Panel2->setVisible(!going);
    Panel1->setVisible(!going);
    jd_bar->setVisible(!going);
    ApplyFullScreenWindow(going);
    AlignPlayWindowToClient(going);
    QThread::msleep(10);
    if (!going) {
        PLAY_WINDOW->setGeometry(m_savedPlayWindow);
        m_playWindowAllAnchors = true;
    }
    PaintBox1->show();
    jd_bar->hide();
}

void TForm_play::ApplyFullScreenWindow(bool going) {
    // The window stays borderless and on top in both directions: changing a shown modal
    // window's flags would hide it and end its modal loop.
    if (going) {
        if (isMaximized())
            showNormal();
        showMaximized();
    } else if (m_savedState & Qt::WindowMaximized) {
        showMaximized();
    } else {
        showNormal();
    }
}

void TForm_play::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Esc never closes the player; maximised it toggles full screen.
        if (isMaximized()) {
            m_full.SetKeyCall();
            play_windowDblClick();
        }
        e->accept();
        return;
    }
    // Every other key gets QDialog's own handling.
    QDialog::keyPressEvent(e);
}

// The menu opens at the cursor wherever the dialog receives the context menu event.
void TForm_play::contextMenuEvent(QContextMenuEvent* e) {
    PopupMenu1->popup(e->globalPos());
}

// ---- Title bar buttons --------------------------------------------------------------------

void TForm_play::GlyfButton4Click() {
    // Maximises, then swaps the title button to restore after SwapTo's delay.
    showMaximized();
    QThread::msleep(10);
    SwapTo(GlyfButton5, GlyfButton4);
}

void TForm_play::GlyfButton5Click() {
    showNormal();
    QThread::msleep(10);
    SwapTo(GlyfButton4, GlyfButton5);
}

// ---- Volume and mute ----------------------------------------------------------------------

void TForm_play::VolumeDrag(const QPoint& global) {
    // The knob moves by the horizontal mouse change since the last event, within the limits set by
    // DraggedKnobLeft; the fill then spans the knob offset, and that width becomes the volume.
    // Example: the knob at 500, base 456 and a 4 pixel move right give left 504 within range, a
    // fill of 48, and the volume VolumeForKnobOffset(48).
    const int left =
        editing::DraggedKnobLeft(Image12->x(), global.x() - m_lastCursor.x(), m_volumeBase);
    Image12->move(left, Image12->y());
    Image13->resize(left - m_volumeBase, Image13->height());
    m_lastCursor = global;
    m_player.SetAudioVolume(editing::VolumeForKnobOffset(Image13->width()));
}

// The speaker pictures swap and the player's mute follows; the volume level is left as it is.
void TForm_play::Image14Click() {
    Image14->hide();
    Image15->show();
    m_player.SetMute(true);
}

void TForm_play::Image15Click() {
    Image15->hide();
    Image14->show();
    m_player.SetMute(false);
}

// ---- Moving and sizing --------------------------------------------------------------------

void TForm_play::StartMove(QMouseEvent* e, bool allowedWhenMaximised) {
    // Right presses never move the window. Presses on the title and bottom bars don't move a
    // maximised window, but the caption image does. A system move is tried first.
    if (e->button() == Qt::RightButton || (!allowedWhenMaximised && isMaximized()))
        return;
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // Without a window manager that moves windows: follow the mouse ourselves.
    m_moving = true;
    // Offset from the frame's top-left to the press; mouseMoveEvent places the window at the
    // cursor minus this offset, and the grab sends the moves to the dialog.
    m_moveOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
    grabMouse();
}

// Resizes by the mouse change since the last event, never below 210x150, the minimum set in the
// constructor; for example, 689x427 with a move of -500, 0 becomes 210x427.
void TForm_play::GripDrag(const QPoint& global) {
    const QPoint d = global - m_lastCursor;
    resize(std::max(width() + d.x(), 210), std::max(height() + d.y(), 150));
    m_lastCursor = global;
}

// Only moves delivered to the dialog itself, which the grabs route here, move or resize the
// window.
void TForm_play::mouseMoveEvent(QMouseEvent* e) {
    const QPoint global = e->globalPosition().toPoint();
    if (m_moving)
        move(global - m_moveOffset);
    else if (m_drag && m_pressedOn == Image9)
        GripDrag(global);
}

// Ends a manual move or a grip drag and releases the grab; the grip, hidden during its drag, is
// put back in the bottom bar's corner.
void TForm_play::mouseReleaseEvent(QMouseEvent* e) {
    if (m_moving) {
        m_moving = false;
        releaseMouse();
    }
    if (m_drag && m_pressedOn == Image9) {
        m_drag = false;
        m_pressedOn = nullptr;
        releaseMouse();
        Image9->move(width() - Image9->width(), Panel1->height() - Image9->height());
        Image9->show();
    }
    QDialog::mouseReleaseEvent(e);
}

// Builds clicks from raw presses and releases. Presses on the knob or the grip are consumed, a
// double-click on either video box is consumed and goes to play_windowDblClick, and everything
// else passes on.
bool TForm_play::MouseEvent(QObject* watched, QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    const QPoint global = e->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Remembered for every press, so a release over a different widget does not count as a
        // click.
        m_pressedOn = watched;
        if (watched == Image2)
            StartMove(e, false);
        else if (watched == Image4)
            StartMove(e, false);
        else if (watched == Image3)
            StartMove(e, true);
        else if (watched == Image12 && e->button() == Qt::LeftButton) {
            m_drag = true;
            m_lastCursor = global;
        } else if (watched == Image9 && e->button() == Qt::LeftButton) {
            m_drag = true;
            m_lastCursor = global;
            grabMouse(); // the grip hides while it is dragged
            Image9->hide();
        }
        return watched == Image12 || watched == Image9;
    case QEvent::MouseMove:
        if (watched == PLAY_WINDOW)
            play_windowMouseMove(e->position().toPoint());
        else if (watched == PaintBox1)
            PaintBox1MouseMove(e->position().toPoint());
        else if (watched == Image12 && m_drag)
            VolumeDrag(global);
        return false;
    case QEvent::MouseButtonRelease: {
        // A click is a left release on the same widget that was pressed, inside its rect; the cast
        // holds because every filtered object is a widget.
        const bool click = m_pressedOn == watched && e->button() == Qt::LeftButton &&
                           static_cast<QWidget*>(watched)->rect().contains(e->position().toPoint());
        if (watched == Image12)
            m_drag = false;
        m_pressedOn = nullptr;
        if (!click)
            return false;
        if (watched == PaintBox1)
            PaintBox1Click();
        else if (watched == PLAY_WINDOW)
            PLAY_WINDOWClick();
        else if (watched == Image14)
            Image14Click();
        else if (watched == Image15)
            Image15Click();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click: no click of its own follows.
        m_pressedOn = nullptr;
        if ((watched == PaintBox1 || watched == PLAY_WINDOW) && e->button() == Qt::LeftButton)
            play_windowDblClick();
        return watched == PaintBox1 || watched == PLAY_WINDOW;
    default:
        return false;
    }
}

// Every filtered object's four mouse event types go to MouseEvent; all other events get QDialog's
// default handling.
bool TForm_play::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return MouseEvent(watched, event);
    default:
        return QDialog::eventFilter(watched, event);
    }
}

// ---- Layout -------------------------------------------------------------------------------

QRect TForm_play::ClientArea() const {
    // Subtracts the bars that are showing: a 400 high dialog with the title bar, bottom bar and
    // seek bar visible gives top kTitleBarHeight and height 400 - kBottomBarHeight - 25 -
    // kTitleBarHeight, clamped at 0.
    int top = 0;
    int bottom = height();
    if (!Panel2->isHidden())
        top += kTitleBarHeight;
    if (!Panel1->isHidden())
        bottom -= kBottomBarHeight;
    if (!jd_bar->isHidden())
        bottom -= kSeekBarHeight;
    return QRect(0, top, width(), std::max(bottom - top, 0));
}

// on fits PLAY_WINDOW to the client area and stops it growing with the window; off only clears
// m_playWindowClient. Either way the cached area size follows PLAY_WINDOW, and the hook fits
// frames to it.
void TForm_play::AlignPlayWindowToClient(bool on) {
    m_playWindowClient = on;
    if (on) {
        PLAY_WINDOW->setGeometry(ClientArea());
        m_playWindowAllAnchors = false;
    }
    m_areaWidth = PLAY_WINDOW->width();
    m_areaHeight = PLAY_WINDOW->height();
}

// The bars keep to their edges: the title bar on top, the bottom bar at the bottom and the
// seek bar just above it; PLAY_WINDOW fills what is left while it is aligned to it.
void TForm_play::LayoutBars() {
    Panel2->setGeometry(0, 0, width(), kTitleBarHeight);
    Image2->setGeometry(0, 0, width(), kTitleBarHeight);
    Panel1->setGeometry(0, height() - kBottomBarHeight, width(), kBottomBarHeight);
    Image4->setGeometry(0, 0, width(), kBottomBarHeight);
    // With the bottom bar hidden, as in full screen, the seek bar sits at the window's bottom
    // edge.
    const int barBottom = Panel1->isHidden() ? height() : height() - kBottomBarHeight;
    jd_bar->setGeometry(0, barBottom - kSeekBarHeight, width(), kSeekBarHeight);
    if (m_playWindowClient)
        AlignPlayWindowToClient(true);
}

// Panel1 is null until BuildBottomBar has run, so earlier resizes stop here. grown is the change
// since FormResize last stored m_lastSize, and PLAY_WINDOW takes it only after leaving full
// screen.
void TForm_play::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (!Panel1)
        return;
    const QSize grown = size() - m_lastSize;
    if (m_playWindowAllAnchors)
        PLAY_WINDOW->resize(PLAY_WINDOW->size() + grown);
    // Cached sizes read by the video hook.
    m_windowWidth = width();
    m_windowHeight = height();
    m_areaWidth = PLAY_WINDOW->width();
    m_areaHeight = PLAY_WINDOW->height();
    LayoutBars();
    FormResize();
}

// Moves the title buttons by the width change and rebuilds the bottom row around the centred play
// button. Example: growing from 689 to 789 wide, with play 53 wide and the other buttons 43 wide,
// moves close from 662 to 762 and puts play at 368, previous at 325, next at 421, stop at 282, and
// the volume track at 507.
void TForm_play::FormResize() {
    const int grown = width() - m_lastSize.width();
    for (TGlyfButton* b : {GlyfButton3, GlyfButton4, GlyfButton5})
        b->move(b->x() + grown, b->y());
    play_button->move(width() / 2 - play_button->width() / 2, play_button->y());
    pause_button->move(play_button->x(), pause_button->y());
    pre_button->move(play_button->x() - pre_button->width(), pre_button->y());
    next_button->move(play_button->x() + play_button->width(), next_button->y());
    stop_button->move(pre_button->x() - stop_button->width(), stop_button->y());
    const int next = next_button->x();
    Image11->move(next + m_offset11, Image11->y());
    Image13->move(next + m_offset13, Image13->y());
    Image14->move(next + m_offset14, Image14->y());
    Image15->move(next + m_offset15, Image15->y());
    // The knob follows the fill's right edge and the base follows the fill, so a move leaves the
    // volume offset unchanged.
    Image12->move(Image13->x() + Image13->width(), Image12->y());
    m_volumeBase = Image13->x();
    CentreLogo();
    Image8->move(width() - Image8->width(), 0);
    // The grip stays in the corner (it is placed there after its own drag as well).
    if (!m_drag)
        Image9->move(width() - Image9->width(), Panel1->height() - Image9->height());
    // Stored only after every delta above has been used.
    m_lastSize = size();
    // Wave view re-fits the play window on each resize, leaving m_playWindowClient false.
    if (m_showMode == TShowMode::smWaves) {
        AlignPlayWindowToClient(true);
        AlignPlayWindowToClient(false);
    }
}

// Sets the size baseline that the first FormResize deltas are measured from.
void TForm_play::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_lastSize = size();
}

// Closing the dialog by any path stops playback first.
void TForm_play::closeEvent(QCloseEvent* e) {
    m_player.Stop(false);
    QDialog::closeEvent(e);
}

} // namespace quavix::ui
