/*
 * Provides the shared base of the effects and crop editors. Open resets the window, loads the
 * source into a new decoder and shows the first frame in both views. It then hands control to the
 * subclass hooks: LoadFields, FirstFrameShown and Redraw. Playing uses Timer_edit to decode frames
 * into the left view and move the position knob. Dragging the knob seeks. OK, and cancel with a
 * confirmed save, end in Finish, which writes the task through StoreFields. Cancel without a save
 * and a load failure reject the dialog, leaving the task untouched.
 */
#include "ui/editing/EditorWindow.h"

#include "core/TimeText.h"
#include "editing/EditorSelection.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/editing/PlayerPictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <utility>

namespace quavix::ui {

namespace {

// Vertical positions of the two picture views and of the player bar below them.
constexpr int kViewTop = 50;
constexpr int kBarTop = 400;

// Makes a 32 x 32 player button in the row 36 pixels below kBarTop, at the given x.
TGlyfButton* PlayerButton(QWidget* parent, playerart::Glyph glyph, const QString& hint, int x) {
    auto* b = new TGlyfButton(parent);
    b->SetPicture(playerart::ButtonStrip(glyph, QSize(32, 32)));
    b->setGeometry(x, kBarTop + 36, 32, 32);
    b->setToolTip(hint);
    return b;
}

} // namespace

EditorWindow::EditorWindow(const QString& appDir, core::IUserPrompt& prompt,
                           const QString& title, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(900, 600), title), m_prompt(prompt) {
    Image32 = new EditorPictureView(this);
    Image32->move(8, kViewTop);
    Image = new EditorPictureView(this);
    Image->move(452, kViewTop);
    // A selection dragged in the source view is reported to the subclass's SelectionResizing.
    connect(Image32, &EditorPictureView::selectionResizing, this,
            [this] { SelectionResizing(); });

    // The dark track is a fixed background. Image_volume is the filled part: it starts at width 0
    // and SetKnob widens it as the knob moves right.
    auto* track = new QWidget(this);
    track->setGeometry(editing::kKnobStart, kBarTop + 10, editing::kKnobTrack + 12, 6);
    track->setStyleSheet(QStringLiteral("background:#3a3a3a;"));
    Image_volume = new QWidget(this);
    Image_volume->setGeometry(editing::kKnobStart, kBarTop + 10, 0, 6);
    Image_volume->setStyleSheet(QStringLiteral("background:#3d8fd8;"));
    Image_volume_button = new QWidget(this);
    Image_volume_button->setGeometry(editing::kKnobStart, kBarTop + 5, 12, 16);
    Image_volume_button->setStyleSheet(QStringLiteral("background:#e8e8e8;border-radius:3px;"));
    // The knob has no mouse handling of its own; eventFilter turns presses and moves on it into
    // DragKnob.
    Image_volume_button->installEventFilter(this);

    // Play and pause share x = 19, and only one of them is visible at a time.
    Play_Button = PlayerButton(this, playerart::Glyph::Play, QStringLiteral("再生"), 19);
    pause_button = PlayerButton(this, playerart::Glyph::Pause, QStringLiteral("ポーズ"), 19);
    stop_button = PlayerButton(this, playerart::Glyph::Stop, QStringLiteral("ストップ"), 57);
    pause_button->hide();
    connect(Play_Button, &TGlyfButton::clicked, this, [this] { Play_ButtonClick(); });
    connect(pause_button, &TGlyfButton::clicked, this, [this] { pause_buttonClick(); });
    connect(stop_button, &TGlyfButton::clicked, this, [this] { stop_buttonClick(); });

    Label8 = new QLabel(QStringLiteral("00:00:00"), this);
    Label9 = new QLabel(QStringLiteral("/"), this);
    Label7 = new QLabel(QStringLiteral("00:00:00"), this);
    Label8->setGeometry(100, kBarTop + 42, 60, 20);
    Label9->setGeometry(162, kBarTop + 42, 8, 20);
    Label7->setGeometry(172, kBarTop + 42, 60, 20);
    // The labels take the skin's text colour, as the trim editor's times do.

    rest_button = MakeButton(QStringLiteral("rest_button"), QStringLiteral("リセット"), false);
    OK_button = MakeButton(QStringLiteral("OK_button"), QStringLiteral("OK"));
    cancel_button = MakeButton(QStringLiteral("cancel_button"), QStringLiteral("キャンセル"), false);
    // Bottom right, clear of the rounded corner.
    const int y = 600 - OK_button->height() - 14;
    cancel_button->move(900 - cancel_button->width() - 16, y);
    OK_button->move(cancel_button->x() - OK_button->width() - 10, y);
    rest_button->move(OK_button->x() - rest_button->width() - 10, y);
    // Stays disabled until a subclass calls Edited.
    rest_button->setEnabled(false);
    connect(OK_button, &TGlyfButton::clicked, this, [this] { OK_buttonClick(); });
    connect(cancel_button, &TGlyfButton::clicked, this, [this] { cancel_buttonClick(); });
    // The close button may be absent. When present, it takes the cancel path, including the save
    // question.
    if (zvxsys_max)
        connect(zvxsys_max, &TGlyfButton::clicked, this, [this] { cancel_buttonClick(); });
    SetKeyButtons(OK_button, cancel_button);

    // A 33 ms tick decodes two frames, so about 30 ticks a second go through about 60 frames.
    Timer_edit.setInterval(33);
    connect(&Timer_edit, &QTimer::timeout, this, [this] { Timer_editTimer(); });
    // Deferred so the reject lands after OpenModal has entered exec(). A reject made inside Open
    // would come before the modal loop starts.
    Timer_close.setInterval(500);
    Timer_close.setSingleShot(true);
    connect(&Timer_close, &QTimer::timeout, this, [this] { reject(); });
    Timer_SEEK.setInterval(500);
    connect(&Timer_SEEK, &QTimer::timeout, this, [this] { Timer_SEEKTimer(); });
}

EditorWindow::~EditorWindow() = default;

// State from any earlier Open is cleared first, so the same window can be reused for another task.
// On the too-short path the window stays open with no source, and Loaded() is false.
void EditorWindow::Open(core::TDVDItem& task, int64_t durationUs, const QString& sourceName) {
    m_task = &task;
    m_duration = durationUs;
    m_sourceName = sourceName;
    m_frame = QImage();
    Timer_edit.stop();
    Play_Button->show();
    pause_button->hide();
    rest_button->setEnabled(false);
    Image32->SetSelectionVisible(false);
    Image32->SetPicture({});
    Image->SetPicture({});
    LoadFields(task);
    Label7->setText(core::MicrosecondsToTimeText(m_duration));
    Label8->setText(QStringLiteral("00:00:00"));
    SetKnob(editing::kKnobStart);
    if (editing::TooShortToEdit(m_duration)) {
        m_prompt.ShowMessage(TooShortText());
        return;
    }
    // After a failure, the message is shown and the window closes 500 ms later through
    // Timer_close.
    if (!LoadSource(sourceName) || !GrabFrame()) {
        m_prompt.ShowMessage(QStringLiteral("ビデオロード失敗しました。"));
        Timer_close.start();
        return;
    }
    ShowFrame();
    Image32->SetSelectionVisible(true);
    FirstFrameShown(task);
    Redraw();
}

// Returns the exec() result: accepted after OK or a confirmed save, otherwise rejected.
int EditorWindow::OpenModal(core::TDVDItem& task, int64_t durationUs, const QString& sourceName) {
    Open(task, durationUs, sourceName);
    CentreOnOwner();
    return exec();
}

// Each call builds a new decoder, which frees the previous one. A source with no video stream
// counts as a failure, and a null m_decoder then means no source is open. The 32 bits per pixel
// matches the RGB32 images it copies into.
bool EditorWindow::LoadSource(const QString& name) {
    m_decoder = std::make_unique<engine::TFFDecoder>(m_registry);
    m_decoder->SetBitmapBitsPixel(32);
    if (!m_decoder->LoadFile(name.toStdString()) || m_decoder->VideoStreamCount() == 0) {
        m_decoder.reset();
        return false;
    }
    return true;
}

// Returns false without changing m_frame when there is no decoder, the decode fails, the size is
// not positive or the copy fails.
bool EditorWindow::GrabFrame() {
    if (!m_decoder || !m_decoder->Decode(-1))
        return false;
    const int w = m_decoder->BitmapWidth(), h = m_decoder->BitmapHeight();
    if (w <= 0 || h <= 0)
        return false;
    // The picture the left view no longer shows is decoded into again.
    QImage img = std::move(m_spareFrame);
    // If the view still shares the old buffer, writing through bits() would make a deep copy
    // anyway. A fresh image is made instead, and also when the frame size has changed.
    if (img.size() != QSize(w, h) || !img.isDetached())
        img = QImage(w, h, QImage::Format_RGB32);
    // Rows are copied with the image's own stride, so any row padding is respected.
    if (!m_decoder->CopyToBitmap(img.bits(), int(img.bytesPerLine())))
        return false;
    // The new frame becomes m_frame, and the previous one becomes the spare buffer for the next
    // grab.
    m_spareFrame = std::exchange(m_frame, img);
    return true;
}

void EditorWindow::ShowFrame() {
    Image32->SetPicture(m_frame);
    Image->SetPicture(m_frame);
}

void EditorWindow::Edited() {
    rest_button->setEnabled(true);
}

// Does nothing without a loaded decoder.
void EditorWindow::Play_ButtonClick() {
    if (!m_decoder)
        return;
    Timer_edit.start();
    Play_Button->hide();
    pause_button->show();
    stop_button->setEnabled(true);
}

void EditorWindow::pause_buttonClick() {
    Timer_edit.stop();
    pause_button->hide();
    Play_Button->show();
}

// Returns to the start by reloading the source rather than seeking. The knob and the time are
// reset even if the reload fails, in which case the decoder is gone and the last frame stays on
// show.
void EditorWindow::stop_buttonClick() {
    Timer_edit.stop();
    Play_Button->show();
    pause_button->hide();
    if (LoadSource(m_sourceName) && GrabFrame()) {
        ShowFrame();
        Redraw();
    }
    SetKnob(editing::kKnobStart);
    Label8->setText(QStringLiteral("00:00:00"));
}

// GrabFrame decodes and copies one frame, then Decode(-1) decodes a second that is not copied. If
// either fails, playback stops at end of file or with no decoder; otherwise the tick is skipped
// and the timer keeps running.
void EditorWindow::Timer_editTimer() {
    // Two frames a tick, every second one shown.
    if (!GrabFrame() || !m_decoder->Decode(-1)) {
        if (!m_decoder || m_decoder->Eof())
            stop_buttonClick();
        return;
    }
    // Only the left view gets the new frame; the result view is left to the subclass's Redraw.
    Image32->SetPicture(m_frame);
    Redraw();
    // A negative timestamp is shown as 0.
    const int64_t pos = std::max<int64_t>(0, m_decoder->CurrentPTS());
    ShowPosition(pos);
    SetKnob(editing::KnobLeftForPosition(pos, m_duration));
}

// Decodes one frame. If SeekNeedsSettling judges the decoder's position too far from the last knob
// target, it seeks to the target again. Either way the settling is marked done.
void EditorWindow::Timer_SEEKTimer() {
    if (m_decoder && m_decoder->Decode(-1) &&
        editing::SeekNeedsSettling(m_decoder->CurrentPTS(), m_seekTarget, m_duration))
        m_decoder->Seek(m_seekTarget);
    m_seekDone = true;
}

void EditorWindow::ShowPosition(int64_t us) {
    Label8->setText(core::MicrosecondsToTimeText(us));
}

// The fill width is the knob's distance from kKnobStart, so it is 0 when the knob is at the start.
void EditorWindow::SetKnob(int left) {
    Image_volume_button->move(left, Image_volume_button->y());
    Image_volume->resize(left - editing::kKnobStart, Image_volume->height());
}

int EditorWindow::KnobLeft() const {
    return Image_volume_button->x();
}

// m_seekDone stays false until a Timer_SEEK tick runs. After a successful seek with a valid
// timestamp, the frame is copied into a new image rather than the spare buffer, and it goes only
// to the left view.
void EditorWindow::DragKnob(int cursorMove) {
    const int left = editing::KnobAfterDrag(KnobLeft(), cursorMove);
    SetKnob(left);
    if (!m_decoder)
        return;
    const int64_t target = editing::SeekTargetForKnob(left, m_duration);
    m_seekTarget = target;
    m_seekDone = false;
    if (m_decoder->Seek(target) && m_decoder->CurrentPTS() >= 0) {
        const int w = m_decoder->BitmapWidth(), h = m_decoder->BitmapHeight();
        QImage img(w, h, QImage::Format_RGB32);
        if (w > 0 && h > 0 && m_decoder->CopyToBitmap(img.bits(), int(img.bytesPerLine()))) {
            m_frame = img;
            Image32->SetPicture(m_frame);
            Redraw();
        }
        ShowPosition(m_decoder->CurrentPTS());
    }
}

// Uses the global cursor x because the knob itself moves during the drag, which would shift any
// coordinates local to it. Mouse events on the knob are consumed. Any other event on the knob
// returns false without reaching SkinDialog's filter.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Image_volume_button)
        return SkinDialog::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_knobDrag = true;
        m_lastX = int(me->globalPosition().x());
        return true;
    case QEvent::MouseMove:
        if (m_knobDrag) {
            const int x = int(me->globalPosition().x());
            DragKnob(x - m_lastX);
            m_lastX = x;
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_knobDrag = false;
        return true;
    default:
        return false;
    }
}

void EditorWindow::OK_buttonClick() {
    Finish(true);
}

// The save question is asked only when a source is loaded and the subclass reports a change. With
// no change, or a "no" answer, the dialog rejects.
void EditorWindow::cancel_buttonClick() {
    Timer_edit.stop();
    const bool save = Loaded() && Changed() &&
                      m_prompt.Confirm(QStringLiteral("変更を保存しますか?"));
    Finish(save);
}

// The task is written only when storing, with a task set and a source loaded. Timers are stopped
// and the decoder is freed before the dialog ends, so no tick can touch it afterwards.
void EditorWindow::Finish(bool store) {
    Timer_edit.stop();
    Timer_SEEK.stop();
    if (store && m_task && Loaded())
        StoreFields(*m_task);
    m_decoder.reset();
    if (store)
        accept();
    else
        reject();
}

// Does the same teardown as Finish for closes that do not go through it, without writing the task.
void EditorWindow::closeEvent(QCloseEvent* e) {
    Timer_edit.stop();
    Timer_SEEK.stop();
    m_decoder.reset();
    SkinDialog::closeEvent(e);
}

} // namespace quavix::ui
